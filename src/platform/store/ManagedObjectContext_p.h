// Internal to platform/store: the state of one context and what its parts, the other contexts of its
// chain and the coordinator call. Not for other libraries.
#pragma once

#include "platform/store/ChangeTracker_p.h"
#include "platform/store/ContextMutex_p.h"
#include "platform/store/ContextObservers_p.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SaveMetadata.h"
#include "platform/store/ManagedObject_p.h"
#include "platform/store/ObjectTable_p.h"
#include "platform/store/PermanentIDInbox_p.h"
#include "platform/store/PersistentStore.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace foundation {
class DispatchQueue;
}

namespace store {

struct SaveChanges;

// Lock order: a context's `mutex`, then its ancestors' (child towards root), then the coordinator's store
// lock. `linksMutex` and the observers' lock are leaves: nothing else is locked while they are held.
struct ManagedObjectContext::Private {
    Private(ManagedObjectContext &q, ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator,
            std::shared_ptr<ManagedObjectContext> parent);
    ~Private();

    static Private &of(ManagedObjectContext &context) { return *context.d; }
    static const Private &of(const ManagedObjectContext &context) { return *context.d; }
    // The parent's state, or null for a root context.
    Private *parentContext() const { return parent ? parent->d.get() : nullptr; }

    // Locks the context for a call of its own API. A main-queue context is used only on the main thread
    // (other contexts of its chain lock `mutex` directly from their threads).
    // Also applies the permanent IDs handed over meanwhile.
    std::unique_lock<ContextMutex> enter();
    // Applies the permanent IDs waiting in the inbox (see IDHandOver.cpp). Callers hold `mutex`.
    void takeHandedOverIDs();

    // ---- Links to the rest of the chain (ManagedObjectContext.cpp) ----
    // Registers with the parent (or, for a root, the coordinator); called once the context is shared.
    void attach();
    bool automaticallyMerges() const;
    // Queues a merge of a save of the parent (or of another root) on this context's queue; contexts that
    // do not merge automatically take only the permanent IDs.
    void scheduleMergeFromParent(const std::shared_ptr<const SaveChanges> &changes);
    void scheduleMerge(const std::shared_ptr<const SaveChanges> &changes);
    // Queues work the context does for itself (permanent IDs handed over, merges) on its queue, under its
    // lock after it took the handed-over IDs. Unlike perform, the task does not keep the context alive:
    // a context its users dropped goes at once, on their thread, and so may its coordinator with its
    // connections, rather than later on the context's queue while the files are opened again.
    void performWhileAlive(std::function<void(Private &)> block);
    void notifyChildren(const std::shared_ptr<const SaveChanges> &changes, const ManagedObjectContext *except);
    // Whether a context will merge this context's saves (a sibling, or another root), so that saves take
    // value snapshots for it.
    bool wantsChangeSnapshots() const;

    // ---- Objects (ContextObjects.cpp); callers hold `mutex` ----
    void registerObject(const std::shared_ptr<ManagedObject> &object);
    // From an object's destructor: locks the context itself.
    void forgetObject(ManagedObject *object);
    // The object of a row or of an ancestor's object, reusing the one registered under the ID.
    std::shared_ptr<ManagedObject> materialize(const ObjectID &id, RowValues &&row, PersistentStore *assignedStore);
    // The same for a row whose ID the caller found unregistered under the lock it still holds.
    std::shared_ptr<ManagedObject> materializeUnregistered(const ObjectID &id, RowValues &&row,
                                                           PersistentStore *assignedStore);
    // The values of an object as the ancestors (locking them) or else the store hold them; nothing when
    // it does not exist or an ancestor deleted it.
    std::optional<RowValues> loadRow(const ObjectID &id, PersistentStore **assignedStore);
    std::optional<RowValues> loadRowFromStore(const ObjectID &id);
    // loadRowFromStore for a caller holding the stores' lock.
    std::optional<RowValues> loadRowFromStoreUnlocked(const ObjectID &id);
    // loadRow for many objects at once: the stored rows a few hundred per query. Row i is that of ids[i].
    std::vector<std::optional<RowValues>> loadRows(const std::vector<ObjectID> &ids);
    Result<std::shared_ptr<ManagedObject>> existingObjectWithID(const ObjectID &requested);
    std::shared_ptr<ManagedObject> objectWithID(const ObjectID &id);
    // Registers the stored objects of `ids` that the context does not hold yet, reading their rows a few
    // hundred at a time instead of one query per object; IDs it holds, temporary IDs and rows that are
    // gone are skipped. Only a root context reads ahead (a child's rows may be an ancestor's values);
    // objectWithID gives the same objects with or without it. The context holds objects weakly: the
    // caller keeps the returned ones for as long as it wants them registered.
    std::vector<std::shared_ptr<ManagedObject>> prefetchRows(const std::vector<ObjectID> &ids);
    // Reads the values an object fetch left out of the object (see allowsExternalStorage and isReadOnDemand), when any of
    // them is among `needed` (slot bits; all by default). All left-out values are read together.
    void loadUnloadedSlots(ManagedObject *object, SlotMask needed = SlotMask::all());
    // loadUnloadedSlots for many objects of this context at once: one query per few hundred objects
    // of an entity and store that miss the same values. With `attributes`, only those of the values
    // left out are read, and the others stay left out.
    void loadUnloadedSlotsOfMany(const QList<std::shared_ptr<ManagedObject>> &objects,
                                 const QStringList *attributes = nullptr);
    // Brings the objects given in a notification in line with a finished save and tells the observers.
    void finishSave(ContextDidSaveNotification &notification);
    void postObjectsDidChange(const ObjectsDidChangeNotification &notification) const;

    ManagedObjectContext &q;
    const ConcurrencyType type;
    const std::shared_ptr<PersistentStoreCoordinator> coordinator;
    const std::shared_ptr<ManagedObjectContext> parent;
    // A private-queue context's queue, started by its first perform: contexts that are only used with
    // performAndWait never start a worker thread.
    foundation::DispatchQueue &privateQueue();
    std::once_flag queueStarted;
    std::atomic<bool> hasQueue = false;
    std::unique_ptr<foundation::DispatchQueue> queue;
    mutable ContextMutex mutex;

    // Guarded by `mutex`.
    MergePolicy mergePolicy = MergePolicy::Error;
    QString transactionAuthor;
    ObjectTable objects;
    ChangeTracker changes;
    // Values queued for the rows of the stores (StoredValueWrites.h), in the order they were queued.
    std::vector<StoredValueWrites> storedWrites;
    // Metadata the next save writes in its transaction (SaveMetadata.h); root contexts only.
    std::vector<SaveMetadata> saveMetadata;
    bool hasPendingWork() const { return !changes.isEmpty() || !storedWrites.empty() || !saveMetadata.empty(); }

    // Guarded by `linksMutex`.
    mutable std::mutex linksMutex;
    QString name;
    bool automaticallyMergesChanges = false;
    std::vector<std::weak_ptr<ManagedObjectContext>> children;
    // Set once a child was made; from then on a save hands its permanent IDs down to the children.
    std::atomic<bool> hadChildren = false;

    ContextObservers observers;
    // Permanent IDs posted to this context; linked into the parent's inbox by attach().
    std::shared_ptr<PermanentIDInbox> inbox;
    // What the context's objects hold of it; made by attach().
    ContextAnchor::Owned anchor;
};

}  // namespace store
