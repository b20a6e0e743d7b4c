#pragma once

#include "persistence/manager/SaveInterfaces.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <memory>

namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace persistence {

// The entities our own pipeline uploads, parents' entities first.
const QStringList &allEntityNames();

// What a save will hand to the upload collector, worked out before the save.
struct SavePlan {
    QDateTime saveTime;
    // Inserted synced objects of the "Shared" store, in upload order (by entity, parents first).
    QList<std::shared_ptr<store::ManagedObject>> inserted;
    // Updated synced objects of the "Shared" store, without those changed only by their record ID.
    QList<std::shared_ptr<store::ManagedObject>> updated;
    // The record IDs of the tombstones inserted by this save, each once.
    QList<cloud::RecordID> deletedRecordIDs;
    // Whether synced objects of the "Cloud" store (the user's own library, which is mirrored from its
    // change log) were inserted, updated or deleted.
    bool libraryChanged = false;
};

// Prepares the pending changes of `context` for saving, on its queue: gives inserted objects permanent
// IDs, reads the tombstones' record IDs, stamps `lastUpdate` of updated objects with the save time
// (not of objects whose only change is their record ID: they are neither stamped nor uploaded again),
// stamps the ancestors of the first inserted object, gives uploaded objects without one a record ID, and
// picks and orders the objects to hand over. Saves nothing.
SavePlan prepareSave(store::ManagedObjectContext &context, const QDateTime &saveTime);

// Brings each folder or folder group before the objects filed in it: repeated passes swap an object
// with a later one that is its parent, until a pass changes nothing. A stored cycle cannot settle, so the
// passes stop after as many as there are objects.
void orderParentsFirst(QList<std::shared_ptr<store::ManagedObject>> &objects);

// Splits a plan by the owner of each object (after the save, with the IDs it gave): the current user's
// objects (an empty owner or the marker) go to the private database, other owners' to the shared one,
// objects without an owner to neither; deleted record IDs by the owner of their zone.
SavedChanges splitByDatabase(const SavePlan &plan);

}  // namespace persistence
