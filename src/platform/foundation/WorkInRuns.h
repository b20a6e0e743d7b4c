#pragma once

#include <QtGlobal>

#include <functional>

namespace foundation {

// How many runs `count` independent items are cut into: one per `leastPerRun` items (a thread costs more
// than fewer of them), at least one, at most `mostRuns` and no more than the processors.
qsizetype runsFor(qsizetype count, qsizetype leastPerRun, qsizetype mostRuns);

// Calls `work(run, from, to)` for each of `runs` runs of `count` items (run k covers items from
// count * k / runs up to count * (k + 1) / runs), the first on the calling thread and each other on a
// thread of its own, and returns once every run is done. Where no thread can be had, the runs not
// started are done on the calling thread. For a burst of work too short to queue behind the shared
// scheduler's and that must end before the caller goes on.
void workInRuns(qsizetype runs, qsizetype count, const std::function<void(qsizetype run, qsizetype from, qsizetype to)> &work);

}  // namespace foundation
