#pragma once

#include <QString>

#include <chrono>

namespace foundation {

// A QLockFile holder locks its file (flock) at once after making it and writes its process into it
// right after. A program killed between those steps leaves an empty lock file that names no process,
// which QLockFile waits out for its whole stale time (30 s by default) before taking it over: every
// write of the settings it guards, and the quit that flushes them, would stall that long.
//
// Removes the lock file at `path` when no one holds its lock. A file younger than `settleTime` may be
// a live holder's that has not locked it yet: it is looked at again once it is that old. Returns
// whether it removed one.
bool removeAbandonedLockFile(const QString &path,
                             std::chrono::milliseconds settleTime = std::chrono::milliseconds(500));

}  // namespace foundation
