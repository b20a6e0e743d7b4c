#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace store {

class ManagedObject;
class ManagedObjectContext;

// Who made the changes of one save: the transaction authors of the contexts they were made in
// (ManagedObjectContext::setTransactionAuthor). A change saved into a parent keeps its author there and
// on up the chain, so a save of a context that gathered the saves of several children names each
// change's own author. An empty author is a context that was given none.
struct ChangeAuthors {
    QString author;                      // of every change not listed below
    QHash<ObjectID, QString> others;     // changes by other authors, by the ID they are reported under
    const QString &authorOf(const ObjectID &id) const
    {
        const auto it = others.constFind(id);
        return it == others.constEnd() ? author : it.value();
    }
};

// Posted by a context right after each successful save, on the saving thread, while the saving
// context is still locked: observers must not wait for other contexts (use perform to hand work on).
struct ContextDidSaveNotification {
    const ManagedObjectContext *context = nullptr;
    QList<ObjectID> insertedObjectIDs;  // permanent when the save reached the stores
    QList<ObjectID> updatedObjectIDs;
    QList<ObjectID> deletedObjectIDs;
    QHash<ObjectID, QStringList> changedKeys;  // of each updated object
    // The saving context's objects; deleted ones stay readable with their last values.
    QList<std::shared_ptr<ManagedObject>> insertedObjects;
    QList<std::shared_ptr<ManagedObject>> updatedObjects;
    QList<std::shared_ptr<ManagedObject>> deletedObjects;
    ChangeAuthors authors;  // of each change, by the IDs above
};

// Posted by a context, on its own queue, after a save or a merge changed its objects.
struct ObjectsDidChangeNotification {
    const ManagedObjectContext *context = nullptr;
    QList<std::shared_ptr<ManagedObject>> insertedObjects;
    QList<std::shared_ptr<ManagedObject>> updatedObjects;
    QList<std::shared_ptr<ManagedObject>> deletedObjects;  // readable, no longer in the context
    QHash<ObjectID, QStringList> changedKeys;               // of each updated object
    QHash<ObjectID, QVariantMap> oldValues;                 // of each updated object, for its changed keys
    ChangeAuthors authors;  // of the save behind each change, by the objects' IDs
};

}  // namespace store
