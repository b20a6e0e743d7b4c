// idle_cpu: the process's CPU time while its one signed-in client has nothing to do, as the event loop
// runs it (no polling by the benchmark), against 1 % of one core.
#include "SyncFigures.h"

#include "BenchMachine.h"

#include <sys/resource.h>

#include <cstdio>

namespace syncbench {

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

bool measureIdleCpu(int seconds)
{
    idle(2s);  // what the last figure left behind settles first
    const double before = cpuSeconds();
    idle(std::chrono::seconds(seconds));
    const double percent = (cpuSeconds() - before) / double(seconds) * 100.0;
    std::printf("idle_cpu: ours=%.2f%% ref=1.00%% ratio=%.2f\n", percent, percent / 1.0);
    std::fflush(stdout);
    return true;
}

}  // namespace syncbench
