#pragma once

#include "platform/cloud/Record.h"
#include "platform/store/ObjectID.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace persistence {
class PersistenceManager;
}

namespace community {

// What publishing a library note sends: a public copy of the note (the community fields of a first
// upload, every record name followed by one new suffix, so the copy never collides with the original
// or an earlier upload) written as records for the public database, the note first. The copy is made
// in a context of its own that is never saved, so the library is unchanged. Asset files go into
// `assetFolder`.
struct PublicNoteCopy {
    QString title;
    QString originalRecordName;  // the library note's record name
    QList<cloud::Record> records;
};

// How far a copy has come, and whether to stop. Either part may be left out. `progress` hears, on the
// copying thread, the records written of all once the copy is made (0 of n first), then after each
// record; `cancelled` is read between records, and a copy stopped by it returns none.
struct PublicCopyWatch {
    std::function<void(qsizetype written, qsizetype total)> progress;
    const std::atomic<bool> *cancelled = nullptr;
};

// Runs on any thread: it reads the library through a context of its own.
std::optional<PublicNoteCopy> publicCopyOfNote(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                               const QString &deviceID, const QString &assetFolder,
                                               const PublicCopyWatch &watch = {});

// Removes the asset files the copy's records name, for a copy that will not be published (cancelled,
// failed or dropped). Only files inside `assetFolder`, where copies write them, are removed.
void removePublicCopyFiles(const QList<cloud::Record> &records, const QString &assetFolder);

}  // namespace community
