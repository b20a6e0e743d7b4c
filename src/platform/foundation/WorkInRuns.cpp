/*
 * Cuts independent items into contiguous runs and works through them in parallel, the caller
 * taking the first.
 */
#include "platform/foundation/WorkInRuns.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace foundation {

qsizetype runsFor(qsizetype count, qsizetype leastPerRun, qsizetype mostRuns)
{
    // hardware_concurrency() may return 0 when the count is unknown.
    const qsizetype processors = std::max<qsizetype>(1, std::thread::hardware_concurrency());
    return std::clamp<qsizetype>(count / std::max<qsizetype>(1, leastPerRun), 1, std::max<qsizetype>(1, std::min(mostRuns, processors)));
}

void workInRuns(qsizetype runs, qsizetype count, const std::function<void(qsizetype run, qsizetype from, qsizetype to)> &work)
{
    runs = std::max<qsizetype>(1, runs);
    // Neighbouring runs share a bound, so nothing is skipped or repeated: 10 items in 3 runs give
    // 0-3, 3-6 and 6-10.
    auto runAt = [&](qsizetype run) { work(run, count * run / runs, count * (run + 1) / runs); };
    std::vector<std::jthread> helpers;
    helpers.reserve(size_t(runs - 1));
    // Declared outside the try, so after a throw it still names the first run without a thread.
    qsizetype run = 1;
    try {
        for (; run < runs; ++run)
            helpers.emplace_back(runAt, run);
    } catch (const std::system_error &) {
        // No thread to be had: the runs not started are done here.
    }
    runAt(0);
    for (; run < runs; ++run)
        runAt(run);
}  // the helpers are joined here

}  // namespace foundation
