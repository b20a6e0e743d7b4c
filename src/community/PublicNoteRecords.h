#pragma once

#include "platform/cloud/Record.h"
#include "platform/store/ObjectID.h"

#include <QString>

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

std::optional<PublicNoteCopy> publicCopyOfNote(persistence::PersistenceManager &manager, const store::ObjectID &note,
                                               const QString &deviceID, const QString &assetFolder);

}  // namespace community
