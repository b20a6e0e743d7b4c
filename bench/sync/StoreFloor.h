#pragma once

// What writing a library into a store file costs by itself: every row a client's store file holds,
// inserted by plain SQLite statements into an empty file of the same tables and indexes, with the
// store's own durability, in commits of `rowsPerCommit` rows of the entity tables; `runs` times, each into
// a new file.
#include <QString>

namespace syncbench {

// The median of the runs' milliseconds from the first insert to the last commit's return, or a negative
// number when the file could not be read or written (said on stderr). The rows are read before.
double storeWriteFloor(const QString &storeFile, int rowsPerCommit, int runs);

}  // namespace syncbench
