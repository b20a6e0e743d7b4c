#pragma once

#include <QString>

#include <functional>

namespace persistence {

class PersistenceManager;

// Tidies the program's own folders. Only folders this program owns are swept: the temporary folder
// given (never the system's shared one) and the folder that holds nothing but note caches.

// Deletes the files of `temporaryFolder` whose names end in ".jpg", ".bin" or ".docx"; sub-folders and
// other files stay, and a file that cannot be deleted is skipped. Runs on the calling thread.
void removeTemporaryFiles(const QString &temporaryFolder);

// Collects the record names of every note in the main context (call on the main thread), then deletes on
// a worker thread every plain, non-hidden file of `noteCacheFolder` whose name does not begin with one of
// them (all of them when there are no notes). Sub-folders stay. `done` runs on the worker thread after
// the sweep.
void removeCachesOfDeletedNotes(PersistenceManager &manager, const QString &noteCacheFolder,
                                std::function<void()> done = {});

// The sweep itself, on the calling thread.
void deleteCachesExcept(const QString &noteCacheFolder, const QStringList &recordNames);

}  // namespace persistence
