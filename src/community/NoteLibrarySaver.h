#pragma once

#include "platform/cloud/Record.h"

#include <QString>

#include <optional>

namespace persistence {
class PersistenceManager;
}

namespace community {

// Writes a downloaded published note into the library, in one save of the "Shared" store: each record
// becomes an object of its entity (or updates the one that already has its record name), applied in
// the record mapping's download mode, so the copy takes its own identity (a record ID in "myZone",
// `added` and `lastUpdate` now) and the note goes into a new folder group instead of under its
// publisher's profile. Parents are applied before their children. Nothing is saved when any record
// fails the mapping's checks. Synchronous; any thread.
class NoteLibrarySaver {
public:
    NoteLibrarySaver(persistence::PersistenceManager &manager, QString deviceID, QString assetFolder);

    // None on success, else why nothing was saved.
    std::optional<QString> save(const QList<cloud::Record> &records);

private:
    persistence::PersistenceManager &m_manager;
    QString m_deviceID;
    QString m_assetFolder;
};

}  // namespace community
