#pragma once

#include "platform/store/ChangeLog.h"

#include <QList>
#include <QStringList>

namespace cloudsync {

// One object's changes waiting in a store's change log, folded together: what the upload must do for it
// and which entries it acknowledges once the service took it.
struct PendingObject {
    store::ObjectID objectID;
    QString entityName;
    QString recordName;     // the newest entry's that has one
    bool inserted = false;  // an entry says it was inserted: the service may not have it yet
    bool deleted = false;   // the newest entry says it was deleted
    QList<qint64> tokens;   // every entry of the object, oldest first
    qint64 newestToken() const { return tokens.isEmpty() ? 0 : tokens.last(); }
};

// What the change log holds for the upload. Entries of this process's own changes are folded per object
// (one save and one entry per save are the usual case; an object edited in ten saves is uploaded once),
// in the order of each object's first entry. Entries the upload never carries are listed to be
// acknowledged at once: changes that came from the record service (their author is the sync author, so
// they never travel back and forth between two machines) and entities that are not uploaded.
struct PendingChanges {
    QList<PendingObject> objects;
    QList<qint64> notUploaded;
};

// `syncAuthor`: the transaction author of saves applying what the service sent. `uploadedEntities`: the
// entity names that travel.
PendingChanges collectPendingChanges(const QList<store::ChangeLogEntry> &entries, const QString &syncAuthor,
                                     const QStringList &uploadedEntities);

}  // namespace cloudsync
