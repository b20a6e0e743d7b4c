// Helpers shared by the object-store figures.
#pragma once

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace storebench {

// One figure: "NAME: ours=…ms ref=…ms ratio=…".
inline void report(const char *name, double ours, double reference)
{
    std::printf("%s: ours=%.3fms ref=%.3fms ratio=%.2f\n", name, ours, reference, ours / reference);
    std::fflush(stdout);
}

// One memory figure: "NAME: ours=…MiB ref=…MiB ratio=…".
inline void reportMemory(const char *name, double oursMiB, double referenceMiB)
{
    // A reference of zero, as when memory did not grow, prints a ratio of 0.00 instead of dividing
    // by it.
    std::printf("%s: ours=%.2fMiB ref=%.2fMiB ratio=%.2f\n", name, oursMiB, referenceMiB,
                referenceMiB > 0 ? oursMiB / referenceMiB : 0.0);
    std::fflush(stdout);
}

inline double elapsedMs(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

template <typename Work>
double timeMs(Work work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return elapsedMs(timer);
}

// Takes its own copy, so sorting leaves the caller's order alone. The list must not be empty. With
// an even count the upper middle value is taken: of 200 times, the 101st.
inline double medianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs both sides `runs` times, alternating which goes first, after one untimed run of each; gives the
// medians.
template <typename Ours, typename Reference>
std::pair<double, double> interleavedMedians(int runs, Ours ours, Reference reference)
{
    // A run number of -1 marks the untimed turn; timed runs count from 0.
    ours(-1);
    reference(-1);
    std::vector<double> oursTimes;
    std::vector<double> referenceTimes;
    for (int run = 0; run < runs; ++run) {
        // Whoever goes second may find caches already filled by the other, so the order alternates
        // to spread that advantage.
        if (run % 2 == 0) {
            oursTimes.push_back(timeMs([&] { ours(run); }));
            referenceTimes.push_back(timeMs([&] { reference(run); }));
        } else {
            referenceTimes.push_back(timeMs([&] { reference(run); }));
            oursTimes.push_back(timeMs([&] { ours(run); }));
        }
    }
    return {medianOf(oursTimes), medianOf(referenceTimes)};
}

// Reads the kernel's own figure: a line such as "VmRSS:   5120 kB" gives 5120. The result is 0
// when the file cannot be opened or has no such line.
inline long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

}  // namespace storebench
