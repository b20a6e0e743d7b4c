#pragma once

#include "platform/foundation/Subscription.h"
#include "platform/store/ContextNotifications.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SaveMetadata.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoredValueWrites.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace store {

class FetchReadAhead;
class PersistentStore;
class PersistentStoreCoordinator;

// How a save resolves an object that changed underneath it (in the parent or the store) since this
// context read it.
enum class MergePolicy {
    Error,                   // the save fails with a MergeConflict error and changes nothing
    PropertyObjectTrump,     // per property: this context's changed values win, other values are taken over
    PropertyStoreTrump,      // per property: the newer values of the parent or store win
};

// A scratch pad of objects over a coordinator (a root context) or over another context (a child).
//
// A main-queue context is used on the main thread; a private-queue context owns a serial queue and is
// used inside `perform` / `performAndWait`. Both methods run the block under the context's recursive
// lock; `performAndWait` runs it on the calling thread and may be nested. Locks are only ever taken from
// a child towards its ancestors, and no context waits for the main thread, so contexts cannot deadlock
// each other.
class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
public:
    enum class ConcurrencyType { MainQueue, PrivateQueue };

    static std::shared_ptr<ManagedObjectContext> create(ConcurrencyType type,
                                                        std::shared_ptr<PersistentStoreCoordinator> coordinator);
    static std::shared_ptr<ManagedObjectContext> create(ConcurrencyType type,
                                                        std::shared_ptr<ManagedObjectContext> parent);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext &) = delete;
    ManagedObjectContext &operator=(const ManagedObjectContext &) = delete;

    ConcurrencyType concurrencyType() const;
    const std::shared_ptr<ManagedObjectContext> &parent() const;
    PersistentStoreCoordinator &coordinator() const;
    QString name() const;
    void setName(const QString &name);

    void perform(std::function<void()> block);
    void performAndWait(const std::function<void()> &block);

    MergePolicy mergePolicy() const;
    void setMergePolicy(MergePolicy policy);
    // Who this context's changes are by, as its owner names them (empty: nobody in particular). Each
    // save carries the author of every change it makes: into the did-save and objects-did-change
    // notifications, into the parent (where the change keeps its author up to the stores), and into
    // the merges of other contexts (ContextNotifications.h, ChangeAuthors). A change counts as made at
    // the save that takes it on: the author at that moment is the one it carries.
    QString transactionAuthor() const;
    void setTransactionAuthor(const QString &author);
    bool automaticallyMergesChangesFromParent() const;
    void setAutomaticallyMergesChangesFromParent(bool merges);

    // ---- Objects ----
    template <typename T>
    std::shared_ptr<T> insertNewObject()
    {
        auto inserted = insertNewObject(T::entityName());
        return inserted ? std::dynamic_pointer_cast<T>(inserted.value()) : nullptr;
    }
    Result<std::shared_ptr<ManagedObject>> insertNewObject(const QString &entityName);
    // Marks the object deleted and applies the delete rules of its relationships (nullify, cascade);
    // deny rules are checked when saving. Deleting an inserted object just removes it.
    void deleteObject(const std::shared_ptr<ManagedObject> &object);
    // Deletes each object as deleteObject does, in order; what their delete rules walk is read for all
    // of them at once.
    void deleteObjects(const QList<std::shared_ptr<ManagedObject>> &objects);
    // Places an inserted object in a store holding its entity; from then on its ID reports that store.
    Result<void> assignObject(const std::shared_ptr<ManagedObject> &object, PersistentStore *store);
    // Gives inserted objects their final IDs now instead of at the save that reaches the stores.
    Result<void> obtainPermanentIDs(const QList<std::shared_ptr<ManagedObject>> &objects);
    // The store an object is saved into, or will be (its assignment, its parent's store, or the first
    // store holding its entity). Unlike the store its ID reports, never null while a store holds the
    // entity.
    PersistentStore *storeForObject(const std::shared_ptr<ManagedObject> &object);

    // The object with this ID as this context sees it, loading it from the ancestors or the store;
    // an error when it does not exist (or is deleted).
    Result<std::shared_ptr<ManagedObject>> existingObjectWithID(const ObjectID &id);
    // Like existingObjectWithID, null when the object does not exist.
    std::shared_ptr<ManagedObject> objectWithID(const ObjectID &id);
    // Only an object this context already holds.
    std::shared_ptr<ManagedObject> objectRegisteredForID(const ObjectID &id) const;

    bool hasChanges() const;
    QList<std::shared_ptr<ManagedObject>> insertedObjects() const;
    QList<std::shared_ptr<ManagedObject>> updatedObjects() const;
    QList<std::shared_ptr<ManagedObject>> deletedObjects() const;
    int registeredObjectCount() const;

    // A root context saves into the stores (one transaction); a child saves into its parent. Either
    // all changes are saved or, on an error, none.
    Result<void> save();
    // The same save; `saved` runs once on the saving thread when it succeeds: for a root context as soon
    // as the stores committed, before its objects are brought in line and other contexts hear of it
    // (what only needs the committed rows need not wait for that); otherwise just before save returns.
    // Never on a failure. It runs under the context's lock and must not wait for another context.
    Result<void> save(const std::function<void()> &saved);
    // Queues metadata for the next save of this root context, which writes it in its own transaction
    // with the objects (SaveMetadata.h); a save with nothing else to write writes just the metadata.
    // Discarded by rollback and reset; kept by a failed save, like the changes. Refused with
    // InvalidContext for a child context and with InvalidStoreAssignment for a store of another
    // coordinator.
    Result<void> addSaveMetadata(SaveMetadata metadata);
    // Discards the unsaved changes.
    void rollback();
    // Discards the changes and forgets every object; objects handed out before stay readable.
    void reset();
    // Reloads an object's values; with mergeChanges its unsaved changes are kept over the new values.
    void refreshObject(const std::shared_ptr<ManagedObject> &object, bool mergeChanges);
    // Reads the values a fetch left out of these objects (loadedAttributes, read on demand, external
    // storage) a few hundred objects per query, as a first read of each would one by one. Objects of
    // other contexts and objects missing nothing are skipped.
    void loadLeftOutValues(const QList<std::shared_ptr<ManagedObject>> &objects);
    // The same for the named attributes only; the other values left out are still read on first use.
    void loadLeftOutValues(const QList<std::shared_ptr<ManagedObject>> &objects, const QStringList &attributes);

    // Queues values to be written straight into saved rows by the save that takes this context's changes
    // to the stores (a child's save hands them to its parent), in that save's transaction after its
    // object updates (StoredValueWrites.h). Refused, with nothing queued, when a key is not a stored
    // attribute, a value is not of its type, an ID is not a saved row of the entity, or this context or
    // an ancestor holds unsaved changes of the entity: the caller then changes the objects instead.
    // Fetches do not see the values before they are saved (absorbStoredValueWrites makes them changes of
    // the objects, for a caller about to read the rows again), and the rows must not also be changed as
    // objects before that save; a child's save of changes of the entity turns the parent's writes of it
    // into such changes first.
    Result<void> writeStoredValues(StoredValueWrites writes);
    // Whether this context or one of its ancestors holds unsaved changes of objects of the entity, or
    // writes of its rows queued.
    bool chainHasChangesOf(const QString &entityName) const;
    // Turns the writes of the entity's rows queued in this context and its ancestors into changes of
    // their objects (each in the context holding the writes), so that reads through the chain see them.
    void absorbStoredValueWrites(const QString &entityName);
    // The writes queued in this context.
    QList<StoredValueWrites> pendingStoredValueWrites() const;
    // Every queued write of an entity with the attribute writes it too, with this value (a save's time).
    void setInPendingStoredValueWrites(const QString &key, const QVariant &value);

    // ---- Fetching ----
    template <typename T>
    Result<QList<std::shared_ptr<T>>> execute(const FetchRequest<T> &request)
    {
        auto fetched = executeFetch(request);
        if (!fetched)
            return fetched.error();
        QList<std::shared_ptr<T>> typed;
        typed.reserve(fetched.value().size());
        for (const auto &object : fetched.value()) {
            auto cast = std::dynamic_pointer_cast<T>(object);
            if (!cast)
                return makeError(StoreError::Code::UnknownEntity,
                                 QStringLiteral("Objects of \"%1\" are not of the requested class").arg(request.entityName));
            typed.append(std::move(cast));
        }
        return typed;
    }
    Result<QList<std::shared_ptr<ManagedObject>>> executeFetch(const FetchRequestBase &request);
    // The same fetch making its objects from rows read ahead for this request (FetchReadAhead.h) instead
    // of reading the stores, when they still stand for the stores' rows; rows it takes leave readAhead.
    Result<QList<std::shared_ptr<ManagedObject>>> executeFetch(const FetchRequestBase &request,
                                                               FetchReadAhead &readAhead);
    Result<QList<ObjectID>> executeForObjectIDs(const FetchRequestBase &request);
    // One map per row: property name (as requested) → value. Reads the stores only.
    Result<QList<QVariantMap>> executeForDictionaries(const FetchRequestBase &request);
    Result<int> count(const FetchRequestBase &request);

    // Deletes the matching rows of the entity in SQL (all of its stores, or the request's affected
    // stores) without loading them and returns their IDs. Delete rules apply as for deleteObject (rows
    // related by cascade go too, nullify clears references to deleted rows, a deny rule that holds fails
    // the batch with DeleteDenied and deletes nothing). Every deleted row and every row whose reference
    // was cleared is then merged into the given contexts, on their queues.
    Result<QList<ObjectID>> executeBatchDelete(const FetchRequestBase &request,
                                               const QList<std::shared_ptr<ManagedObjectContext>> &mergeInto);

    // Evaluates a predicate on an object of this context in memory (related objects as this context
    // sees them), and sorts objects by descriptors the same way fetches do.
    bool evaluatePredicate(const Predicate &predicate, const std::shared_ptr<ManagedObject> &object);
    void sortObjects(QList<std::shared_ptr<ManagedObject>> &objects, const QList<SortDescriptor> &descriptors);
    // The same order for a list whose objects outside `unsettled` (positions, ascending) are already in
    // order among themselves: those stay and are read only where the search for a place looks, the
    // others are placed by binary search, ties falling where a stable sort of the whole list puts them.
    void sortObjects(QList<std::shared_ptr<ManagedObject>> &objects, const QList<SortDescriptor> &descriptors,
                     const QList<int> &unsettled);
    // The value at the end of a key path through to-one relationships, as this context sees it.
    QVariant valueForKeyPath(const std::shared_ptr<ManagedObject> &object, const QString &keyPath);

    // ---- Notifications ----
    // Each observer stays registered while its subscription lives (ending it is safe after the context
    // is gone). Did-save observers are called on the saving thread, objects-did-change observers on the
    // context's queue; see ContextNotifications.h.
    foundation::Subscription addDidSaveObserver(std::function<void(const ContextDidSaveNotification &)> observer);
    foundation::Subscription addObjectsDidChangeObserver(
        std::function<void(const ObjectsDidChangeNotification &)> observer);

    // The context's state, defined in ManagedObjectContext_p.h for the store's own parts.
    struct Private;

private:
    ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator,
                         std::shared_ptr<ManagedObjectContext> parent);

    std::unique_ptr<Private> d;
};

// Arguments for Predicate::parse that stand for stored objects: object IDs and objects become the
// ObjectKey the predicate compares by identity; lists are converted element by element.
QVariant predicateArgument(const ObjectID &id);
QVariant predicateArgument(const std::shared_ptr<ManagedObject> &object);
QVariant predicateArgument(const QList<ObjectID> &ids);
// Parses a predicate; QVariant-wrapped ObjectIDs among the arguments (also inside lists) are converted.
PredicateResult<Predicate> makePredicate(const QString &format, const QVariantList &arguments = {});

}  // namespace store
