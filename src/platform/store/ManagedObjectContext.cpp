/*
 * Carries out what a client asks of a context: joining the tree of contexts, queueing work,
 * changing, saving, fetching and sorting objects, and turning object IDs into predicate arguments.
 * A call that works on the context's objects first takes its mutex through `enter`, which also
 * applies permanent IDs handed over to the context, and then passes larger jobs to a short-lived
 * helper built for that call. A root context links to the coordinator and saves through StoreSave;
 * a child links to its parent and saves through ParentSave. The registry `objects` and the change
 * tracker `changes` refer to the same objects, so discarding work has to settle both. Name, child
 * list and merge flag are under the separate `linksMutex`, so reading them does not wait for a
 * running block.
 */
#include "platform/store/ManagedObjectContext.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/BatchDelete_p.h"
#include "platform/store/DictionaryFetch_p.h"
#include "platform/store/FetchPlanner_p.h"
#include "platform/store/IDHandOver_p.h"
#include "platform/store/ManagedObjectContext_p.h"
#include "platform/store/Model.h"
#include "platform/store/NamedSlots_p.h"
#include "platform/store/ObjectGraph_p.h"
#include "platform/store/ObjectSubjects_p.h"
#include "platform/store/ParentSave_p.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/Placement_p.h"
#include "platform/store/SaveChanges.h"
#include "platform/store/StoreSave_p.h"

#include <QDebug>

#include <algorithm>
#include <tuple>
#include <vector>

namespace store {

using State = ManagedObject::State;

// ---- Making and linking contexts ----

ManagedObjectContext::Private::Private(ManagedObjectContext &q, ConcurrencyType type,
                                       std::shared_ptr<PersistentStoreCoordinator> coordinator,
                                       std::shared_ptr<ManagedObjectContext> parent)
    : q(q), type(type), coordinator(std::move(coordinator)), parent(std::move(parent)),
      changes(this->coordinator->model().entities().size())
{
    // A changed object is saved whole: what a fetch left out is read before its committed values are kept.
    changes.beforeFirstChange = [this](ManagedObject *object) { loadUnloadedSlots(object); };
}

// Starts the queue at the first call; with `call_once`, threads arriving together wait for one
// queue instead of making two.
foundation::DispatchQueue &ManagedObjectContext::Private::privateQueue()
{
    std::call_once(queueStarted, [this] {
        queue = std::make_unique<foundation::DispatchQueue>(QStringLiteral("store.context"));
        // Set once the queue exists. The inbox callback made in `attach` reads it, so that an
        // arriving ID does not by itself start a queue.
        hasQueue = true;
    });
    return *queue;
}

ManagedObjectContext::Private::~Private() = default;

std::shared_ptr<ManagedObjectContext>
ManagedObjectContext::create(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator)
{
    std::shared_ptr<ManagedObjectContext> context(new ManagedObjectContext(type, std::move(coordinator), nullptr));
    // Cannot be done in the constructor: `attach` calls weak_from_this and shared_from_this, which
    // work only once a shared_ptr owns the context.
    context->d->attach();
    return context;
}

// A child shares its parent's coordinator and keeps the parent alive through a shared_ptr, while
// the parent lists its children weakly, so the two form no ownership cycle. `parent` must not be
// null, as it is dereferenced at once.
std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type,
                                                                   std::shared_ptr<ManagedObjectContext> parent)
{
    // Copied out before `parent` is moved into the constructor call below.
    auto coordinator = parent->d->coordinator;
    std::shared_ptr<ManagedObjectContext> context(
        new ManagedObjectContext(type, std::move(coordinator), std::move(parent)));
    context->d->attach();
    return context;
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator,
                                           std::shared_ptr<ManagedObjectContext> parent)
    : d(std::make_unique<Private>(*this, type, std::move(coordinator), std::move(parent)))
{
}

// Anchor and inbox are made before the context is linked, because from then on the parent or
// coordinator can reach it. Must run once, after a shared_ptr owns the context.
void ManagedObjectContext::Private::attach()
{
    anchor = ContextAnchor::make(&q, q.weak_from_this());
    // Contexts apply handed-over IDs at their next call, and in a queued task once they have a queue (a
    // private context used only with performAndWait is not given a worker for it).
    inbox = std::make_shared<PermanentIDInbox>([weak = q.weak_from_this()] {
        if (auto self = weak.lock()) {
            // The block can be empty: the task that performWhileAlive queues applies the
            // handed-over IDs before it calls the block.
            if (self->d->type == ConcurrencyType::MainQueue || self->d->hasQueue)
                self->d->performWhileAlive([](Private &) {});
            // `self` may have become the last reference. Dropping it here would run the
            // destructor, which locks this context's mutex and the parent's `linksMutex`, in the
            // middle of the sender's call.
            releaseOutsideContextLocks(std::move(self));
        }
    });
    if (Private *parentState = parentContext()) {
        parentState->inbox->addChild(inbox);
        // Children of one parent can be made and destroyed on different threads, so the list has
        // its own lock rather than relying on the parent's queue.
        std::lock_guard lock(parentState->linksMutex);
        parentState->children.push_back(q.weak_from_this());
        parentState->hadChildren = true;
    } else {
        PersistentStoreCoordinator::Private::of(*coordinator).registerRootContext(q.shared_from_this());
    }
}

// Objects can outlive their context, so they are cut loose first; after that
// `managedObjectContext()` gives null for them. Only then is the context unlinked from its parent
// or the coordinator.
ManagedObjectContext::~ManagedObjectContext()
{
    {
        std::lock_guard lock(d->mutex);  // the last reference may go on any thread
        d->objects.detachAll();
        // The tracker holds strong references to changed objects. `taken` is declared after the
        // lock and so destroyed before it: references that end here are let go while the mutex is
        // still held.
        ChangeTracker::Taken taken = d->changes.takeAll();
        for (auto *list : {&taken.inserted, &taken.updated, &taken.deleted}) {
            for (const auto &object : *list)
                internals(object).leaveContext();
        }
    }
    if (Private *parentState = d->parentContext()) {
        std::lock_guard lock(parentState->linksMutex);
        // The context's own entry is already expired, since the shared count reaches zero before
        // the destructor runs. Sweeping out expired entries therefore removes it without comparing
        // pointers.
        std::erase_if(parentState->children,
                      [](const std::weak_ptr<ManagedObjectContext> &child) { return child.expired(); });
    } else {
        PersistentStoreCoordinator::Private::of(*d->coordinator).unregisterRootContext(this);
    }
}

ManagedObjectContext::ConcurrencyType ManagedObjectContext::concurrencyType() const
{
    return d->type;
}

const std::shared_ptr<ManagedObjectContext> &ManagedObjectContext::parent() const
{
    return d->parent;
}

PersistentStoreCoordinator &ManagedObjectContext::coordinator() const
{
    return *d->coordinator;
}

// Takes `linksMutex` instead of calling `enter`, so the name can be read from another thread, even
// for a main-queue context or while a block is running.
QString ManagedObjectContext::name() const
{
    std::lock_guard lock(d->linksMutex);
    return d->name;
}

void ManagedObjectContext::setName(const QString &name)
{
    std::lock_guard lock(d->linksMutex);
    d->name = name;
}

// Returns at once; the block runs later on the context's queue with the mutex held. Context calls
// made inside the block lock the mutex again on the same thread, so it has to stay re-entrant.
void ManagedObjectContext::perform(std::function<void()> block)
{
    // The task holds the only reference it adds: it goes on the context's queue after the block ran,
    // outside every lock.
    auto task = [self = shared_from_this(), block = std::move(block)] {
        std::lock_guard lock(self->d->mutex);
        self->d->takeHandedOverIDs();
        block();
    };
    if (d->type == ConcurrencyType::MainQueue)
        foundation::DispatchQueue::main().async(std::move(task));
    else
        d->privateQueue().async(std::move(task));
}

// Like `perform`, but the queued task holds the context weakly: waiting work does not prolong the
// context's life, and a task that comes too late does nothing. Meant for the context's own upkeep,
// where nobody waits for the block.
void ManagedObjectContext::Private::performWhileAlive(std::function<void(Private &)> block)
{
    auto task = [weak = q.weak_from_this(), block = std::move(block)] {
        std::shared_ptr<ManagedObjectContext> self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->d->mutex);
            self->d->takeHandedOverIDs();
            block(*self->d);
        }
        // The inner scope has released the mutex by now. If `self` is the last reference, giving
        // it up destroys the context, and a mutex must not be destroyed while it is locked.
        releaseOutsideContextLocks(std::move(self));
    };
    if (type == ConcurrencyType::MainQueue)
        foundation::DispatchQueue::main().async(std::move(task));
    else
        privateQueue().async(std::move(task));
}

// Runs the block on the calling thread, under the mutex, and not on the context's queue. It waits
// while another thread is inside the context, and it starts no queue of its own.
void ManagedObjectContext::performAndWait(const std::function<void()> &block)
{
    auto lock = d->enter();
    block();
}

MergePolicy ManagedObjectContext::mergePolicy() const
{
    auto lock = d->enter();
    return d->mergePolicy;
}

void ManagedObjectContext::setMergePolicy(MergePolicy policy)
{
    auto lock = d->enter();
    d->mergePolicy = policy;
}

QString ManagedObjectContext::transactionAuthor() const
{
    auto lock = d->enter();
    return d->transactionAuthor;
}

void ManagedObjectContext::setTransactionAuthor(const QString &author)
{
    auto lock = d->enter();
    d->transactionAuthor = author;
}

bool ManagedObjectContext::automaticallyMergesChangesFromParent() const
{
    return d->automaticallyMerges();
}

void ManagedObjectContext::setAutomaticallyMergesChangesFromParent(bool merges)
{
    std::lock_guard lock(d->linksMutex);
    d->automaticallyMergesChanges = merges;
}

// The common entry of calls that touch the context's state. The caller has to keep the returned
// lock in a named variable, since a discarded one would unlock at once. Handed-over IDs are
// applied before the caller does anything, so lookups that follow work with the current IDs. The
// thread check is a Q_ASSERT_X and is gone from builds with QT_NO_DEBUG.
std::unique_lock<ContextMutex> ManagedObjectContext::Private::enter()
{
    Q_ASSERT_X(type != ConcurrencyType::MainQueue || foundation::DispatchQueue::main().isCurrent(), "store",
               "a main-queue context is used only on the main thread");
    std::unique_lock<ContextMutex> lock(mutex);
    takeHandedOverIDs();
    return lock;
}

// Uses `linksMutex` so that the flag can be read without entering this context.
bool ManagedObjectContext::Private::automaticallyMerges() const
{
    std::lock_guard lock(linksMutex);
    return automaticallyMergesChanges;
}

// ---- Objects ----

Result<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *entity = d->coordinator->model().entity(entityName);
    if (!entity)
        return makeError(StoreError::Code::UnknownEntity, QStringLiteral("The model has no entity \"%1\"").arg(entityName));
    auto lock = d->enter();
    std::shared_ptr<ManagedObject> object = entity->instantiate();
    auto &state = internals(object);
    // The number comes from the coordinator, not from this context, so contexts sharing a
    // coordinator draw from one sequence. The ID is set before the object is registered because
    // the registry finds objects by ID.
    state.id = ObjectID::temporary(entity, PersistentStoreCoordinator::Private::of(*d->coordinator).nextTemporaryId());
    state.values = entity->defaultValues();
    d->registerObject(object);
    // Being tracked as inserted is what keeps the object alive until it is saved or rolled back,
    // even if the caller drops the returned pointer.
    d->changes.setState(object.get(), State::Inserted);
    return object;
}

// Null is ignored. An object of another context is only warned about and left alone, because this
// context's mutex does not guard it. The deletion is recorded here and reaches the parent or the
// stores with the next save.
void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject> &object)
{
    if (!object)
        return;
    auto lock = d->enter();
    if (internals(object).context() != this) {
        qWarning() << "store: deleteObject with an object of another context";
        return;
    }
    ObjectGraph(*d).deleteWithRules(object.get());
}

void ManagedObjectContext::deleteObjects(const QList<std::shared_ptr<ManagedObject>> &objects)
{
    auto lock = d->enter();
    std::vector<ManagedObject *> ours;
    ours.reserve(size_t(objects.size()));
    for (const auto &object : objects) {
        if (!object)
            continue;
        if (internals(object).context() != this) {
            qWarning() << "store: deleteObjects with an object of another context";
            continue;
        }
        // Raw pointers are enough here: the caller's list holds the objects for the whole call.
        ours.push_back(object.get());
    }
    ObjectGraph graph(*d);
    // Gets the whole list before the first deletion, so that the relationship members the delete
    // rules need can be loaded together and not object by object.
    graph.loadToManyIDsForDelete(ours);
    for (ManagedObject *object : ours)
        graph.deleteWithRules(object);
}

// Chooses the store an inserted object will be saved into. Each check comes before the first
// change, so a refused assignment leaves the object as it was.
Result<void> ManagedObjectContext::assignObject(const std::shared_ptr<ManagedObject> &object, PersistentStore *store)
{
    auto lock = d->enter();
    if (!object || internals(object).context() != this || internals(object).state != State::Inserted)
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("Only objects inserted in this context can be assigned to a store"));
    auto &state = internals(object);
    if (!store || !store->holdsEntity(state.entity()))
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("The store \"%1\" does not hold \"%2\"")
                             .arg(store ? store->configurationName() : QStringLiteral("(none)"), state.entity()->name()));
    // An inserted object can already have a permanent ID, for instance after obtainPermanentIDs,
    // and such an ID belongs to one store. Assigning that same store again is accepted; a
    // different one is refused.
    if (!state.id.isTemporaryID() && state.id.persistentStore() != store)
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("The object already has a permanent ID in another store"));
    state.setAssignedStore(store);
    // The ID carries the chosen store as well, so it is replaced together with the bookkeeping
    // above.
    state.id = state.id.assignedTo(store);
    return {};
}

Result<void> ManagedObjectContext::obtainPermanentIDs(const QList<std::shared_ptr<ManagedObject>> &objects)
{
    auto lock = d->enter();
    return IDHandOver(*d).obtainPermanentIDs(objects);
}

PersistentStore *ManagedObjectContext::storeForObject(const std::shared_ptr<ManagedObject> &object)
{
    if (!object)
        return nullptr;
    auto lock = d->enter();
    return Placement(*d).storeFor(object.get());
}

Result<std::shared_ptr<ManagedObject>> ManagedObjectContext::existingObjectWithID(const ObjectID &id)
{
    auto lock = d->enter();
    return d->existingObjectWithID(id);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ObjectID &id)
{
    auto lock = d->enter();
    return d->objectWithID(id);
}

// Looks in the registry only and reads nothing from a store. The given ID is resolved first, so
// that an older ID of an object can still lead to it.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectRegisteredForID(const ObjectID &id) const
{
    auto lock = d->enter();
    return d->objects.object(d->objects.resolveAlias(id));
}

bool ManagedObjectContext::hasChanges() const
{
    auto lock = d->enter();
    return d->hasPendingWork();
}

// Gives a copy holding strong references, so a caller can change or delete objects while going
// through it without disturbing the tracker's own list.
QList<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertedObjects() const
{
    auto lock = d->enter();
    return QList<std::shared_ptr<ManagedObject>>(d->changes.inserted().begin(), d->changes.inserted().end());
}

QList<std::shared_ptr<ManagedObject>> ManagedObjectContext::updatedObjects() const
{
    auto lock = d->enter();
    return QList<std::shared_ptr<ManagedObject>>(d->changes.updated().begin(), d->changes.updated().end());
}

QList<std::shared_ptr<ManagedObject>> ManagedObjectContext::deletedObjects() const
{
    auto lock = d->enter();
    return QList<std::shared_ptr<ManagedObject>>(d->changes.deleted().begin(), d->changes.deleted().end());
}

int ManagedObjectContext::registeredObjectCount() const
{
    auto lock = d->enter();
    return d->objects.liveCount();
}

// ---- Saving and discarding ----

Result<void> ManagedObjectContext::save()
{
    return save({});
}

// `saved` is called with the context's mutex still held. A save with nothing pending counts as
// successful and calls it too.
Result<void> ManagedObjectContext::save(const std::function<void()> &saved)
{
    auto lock = d->enter();
    if (!d->hasPendingWork()) {
        if (saved)
            saved();
        return {};
    }
    // A root context hands the callback down, leaving the moment of the call to StoreSave. For a
    // child it is called here, and only on success; its changes are then in the parent and not yet
    // in a store.
    if (!d->parent)
        return StoreSave(*d).save(saved);
    auto outcome = ParentSave(*d).save();
    if (outcome && saved)
        saved();
    return outcome;
}

// Queues metadata for a later save of this context; `rollback` and `reset` throw it away. Empty
// metadata succeeds without being queued, but only after its store has passed the check.
Result<void> ManagedObjectContext::addSaveMetadata(SaveMetadata metadata)
{
    auto lock = d->enter();
    if (d->parent)
        return makeError(StoreError::Code::InvalidContext,
                         QStringLiteral("Save metadata is written by a root context's save only"));
    if (!metadata.store || !d->coordinator->persistentStores().contains(metadata.store))
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("Save metadata names a store this context does not save into"));
    if (!metadata.isEmpty())
        d->saveMetadata.push_back(std::move(metadata));
    return {};
}

void ManagedObjectContext::rollback()
{
    auto lock = d->enter();
    d->storedWrites.clear();
    d->saveMetadata.clear();
    // Empties the tracker in one step, while `taken` keeps the objects alive until their state has
    // been put back.
    ChangeTracker::Taken taken = d->changes.takeAll();
    for (const auto &object : taken.inserted) {
        resetTracking(object.get());
        // An inserted object has no committed row to go back to, so it leaves the context.
        d->objects.detach(object.get());
    }
    for (auto *list : {&taken.updated, &taken.deleted}) {
        for (const auto &object : *list) {
            auto &state = internals(object);
            // A deleted object may have no change record; its values are then still the committed
            // ones. Otherwise the move comes before dropChange, which destroys the record. With
            // "A" committed and "B" set, `values` holds "B" and `committed` "A", so the move
            // brings "A" back.
            if (state.change())
                state.values = std::move(state.change()->committed);
            state.dropChange();
            // The loaded sets may contain unsaved additions and removals, so they are dropped
            // whole and loaded again when next needed.
            state.dropToMany();
            resetTracking(object.get());
        }
    }
}

// Empties the context. Unlike `rollback`, it puts no values back: objects that callers still hold
// stay readable with the values they had, but belong to no context.
void ManagedObjectContext::reset()
{
    auto lock = d->enter();
    d->storedWrites.clear();
    d->saveMetadata.clear();
    d->objects.detachAll();
    ChangeTracker::Taken taken = d->changes.takeAll();
    for (auto *list : {&taken.inserted, &taken.updated, &taken.deleted}) {
        for (const auto &object : *list) {
            internals(object).leaveContext();
            // The index pointed into a tracker list that has just been emptied; -1 says the object
            // is in none.
            internals(object).changeIndex = -1;
        }
    }
}

// Reads the object's row again. Inserted objects are skipped because they have no row yet, and if
// no row can be read the object keeps its values and changes.
void ManagedObjectContext::refreshObject(const std::shared_ptr<ManagedObject> &object, bool mergeChanges)
{
    auto lock = d->enter();
    if (!object || internals(object).context() != this || internals(object).state == State::Inserted)
        return;
    auto &state = internals(object);
    auto row = d->loadRow(state.id, nullptr);
    if (!row)
        return;
    state.dropToMany();
    state.version = row->version;
    state.committedIsStoredRow = row->isStoredRow;
    // Nothing to merge, or no merging wanted: the row replaces everything and the object becomes
    // unchanged. That also withdraws a pending deletion, with `mergeChanges` set as well when the
    // deleted object has no change record.
    if (!mergeChanges || !state.change() || state.state == State::Unchanged) {
        state.values = std::move(row->values);
        // Goes together with the new values: it names the slots that are nil in them only because
        // they were not read.
        state.unloadedSlots = row->unloadedSlots;
        state.dropChange();
        d->changes.setState(object.get(), State::Unchanged);
        return;
    }
    if (row->unloadedSlots) {
        // An ancestor's copy that a fetch left incomplete: the rest comes from the store.
        auto storeLock = d->coordinator->lockStores();
        if (auto read = state.id.persistentStore()->readLazySlots(state.entity(), state.id.primaryKey(), row->unloadedSlots,
                                                                  row->values);
            !read)
            qWarning() << "store: refreshing" << state.id.toString() << "failed:" << read.error().message;
    }
    // Slots the user changed keep their value, the others take the row's. With title "A" and size
    // 1 committed and title set to "B", a row of "C" and 2 gives the values "B" and 2, and the
    // committed values "C" and 2.
    for (size_t slot = 0; slot < row->values.size(); ++slot) {
        if (!state.change()->changedSlots[slot])
            state.values.copySlot(static_cast<int>(slot), row->values);
    }
    // Moved only after the loop, which still reads from the row. Later rollbacks and comparisons
    // then start from the refreshed row.
    state.change()->committed = std::move(row->values);
}

// Brings in what a fetch left out for a whole list in one call, sparing a separate read when each
// object's value is first used.
void ManagedObjectContext::loadLeftOutValues(const QList<std::shared_ptr<ManagedObject>> &objects)
{
    auto lock = d->enter();
    d->loadUnloadedSlotsOfMany(objects);
}

void ManagedObjectContext::loadLeftOutValues(const QList<std::shared_ptr<ManagedObject>> &objects,
                                             const QStringList &attributes)
{
    auto lock = d->enter();
    d->loadUnloadedSlotsOfMany(objects, &attributes);
}

// ---- Fetching ----

Result<QList<std::shared_ptr<ManagedObject>>> ManagedObjectContext::executeFetch(const FetchRequestBase &request)
{
    FetchReadAhead none;
    return executeFetch(request, none);
}

Result<QList<std::shared_ptr<ManagedObject>>> ManagedObjectContext::executeFetch(const FetchRequestBase &request,
                                                                                FetchReadAhead &readAhead)
{
    auto lock = d->enter();
    auto candidates = FetchPlanner(*d).candidates(request, FetchPlanner::Detail::Rows, nullptr, &readAhead);
    if (!candidates)
        return candidates.error();
    std::vector<FetchCandidate> &found = candidates.value();
    // Made at full length with null pointers, so that objects can be filled in by index in
    // whatever order they are made.
    QList<std::shared_ptr<ManagedObject>> objects(static_cast<qsizetype>(found.size()));
    std::vector<size_t> unregistered;
    for (size_t i = 0; i < found.size(); ++i) {
        FetchCandidate &candidate = found[i];
        if (candidate.object)
            objects[qsizetype(i)] = std::move(candidate.object);
        else if (candidate.unregistered)
            unregistered.push_back(i);
        else
            objects[qsizetype(i)] = d->materialize(candidate.id, std::move(candidate.row), candidate.assignedStore);
    }
    // Rows fetched by an IN list, or from several stores, come out of key order. Made in key order, the
    // new objects are appended to their runs of the context's registry instead of being hashed.
    auto runKey = [](const ObjectID &id) {
        // The two addresses only bring rows of one entity and store together; which group comes
        // first has no meaning. Within a group the primary key decides.
        return std::make_tuple(quintptr(id.entity()), quintptr(id.persistentStore()), id.primaryKey());
    };
    auto byKey = [&found, &runKey](size_t a, size_t b) { return runKey(found[a].id) < runKey(found[b].id); };
    // Sorts the indices, not the candidates. With keys 7, 3, 5 at indices 0, 1, 2 the objects are
    // made in the order 1, 2, 0, yet each is stored at its own index, so the caller still gets 7,
    // 3, 5. The check first saves the sort when rows already arrive in key order.
    if (!std::is_sorted(unregistered.begin(), unregistered.end(), byKey))
        std::sort(unregistered.begin(), unregistered.end(), byKey);
    for (size_t i : unregistered) {
        FetchCandidate &candidate = found[i];
        objects[qsizetype(i)] = d->materializeUnregistered(candidate.id, std::move(candidate.row), candidate.assignedStore);
    }
    return objects;
}

Result<QList<ObjectID>> ManagedObjectContext::executeForObjectIDs(const FetchRequestBase &request)
{
    auto lock = d->enter();
    auto candidates = FetchPlanner(*d).candidates(request, FetchPlanner::Detail::IDs);
    if (!candidates)
        return candidates.error();
    QList<ObjectID> ids;
    ids.reserve(static_cast<qsizetype>(candidates.value().size()));
    for (const FetchCandidate &candidate : candidates.value())
        ids.append(candidate.id);
    return ids;
}

Result<int> ManagedObjectContext::count(const FetchRequestBase &request)
{
    auto lock = d->enter();
    std::optional<int> count;
    // The number comes back through `count`; the returned candidates are used only for their
    // error.
    auto candidates = FetchPlanner(*d).candidates(request, FetchPlanner::Detail::IDs, &count);
    if (!candidates)
        return candidates.error();
    return count.value_or(0);
}

Result<QList<QVariantMap>> ManagedObjectContext::executeForDictionaries(const FetchRequestBase &request)
{
    auto lock = d->enter();
    return DictionaryFetch(*d->coordinator).execute(request);
}

// Deletes through the coordinator straight away, past this context's change tracking, so neither
// `save` nor `rollback` plays a part. The changes are passed on here only to the contexts in
// `mergeInto`; this context is not among them unless the caller lists it.
Result<QList<ObjectID>> ManagedObjectContext::executeBatchDelete(
    const FetchRequestBase &request, const QList<std::shared_ptr<ManagedObjectContext>> &mergeInto)
{
    auto lock = d->enter();
    auto deleted = BatchDelete(*d->coordinator).execute(request);
    if (!deleted)
        return deleted.error();
    const auto &changes = deleted.value().changes;
    // Set before the changes are handed out, because from then on the contexts share the same
    // object.
    changes->authors.author = d->transactionAuthor;
    if (!changes->deleted.empty() || !changes->updated.empty()) {
        for (const auto &context : mergeInto) {
            if (context)
                context->d->scheduleMerge(changes);
        }
    }
    return deleted.value().matched;
}

bool ManagedObjectContext::evaluatePredicate(const Predicate &predicate, const std::shared_ptr<ManagedObject> &object)
{
    // A null object never matches, not even a predicate that is always true. For a real object
    // such a predicate needs no values, so the lock is skipped.
    if (!object || predicate.isAlwaysTrue())
        return object != nullptr;
    auto lock = d->enter();
    // Only values the predicate reads are brought in; the rest may stay in the store.
    d->loadUnloadedSlots(object.get(), slotsNamedByPredicate(object->entity(), predicate.root()));
    ObjectSubjectCache subjects(*d);
    // Evaluated against the object's current values, unsaved changes included.
    return predicate.evaluate(*subjects.subject(internals(object).id, &internals(object).values));
}

void ManagedObjectContext::sortObjects(QList<std::shared_ptr<ManagedObject>> &objects,
                                       const QList<SortDescriptor> &descriptors)
{
    if (descriptors.isEmpty() || objects.size() < 2)
        return;
    auto lock = d->enter();
    ObjectSubjectCache subjects(*d);
    SortSlots sortSlots(descriptors);
    // Each object's sort values are read once, not on every comparison.
    std::vector<std::pair<QVariantList, qsizetype>> keyed;
    keyed.reserve(objects.size());
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const auto &object = objects[i];
        d->loadUnloadedSlots(object.get(), sortSlots.of(object->entity()));
        // The index stored with the keys leads back to the object after sorting, so the sort moves
        // keys and not shared pointers.
        keyed.emplace_back(sortKeys(*subjects.subject(internals(object).id, &internals(object).values), descriptors), i);
    }
    // Stable, so objects with equal sort values keep their order from the given list. The other
    // overload relies on the same rule.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        return compareSortKeys(a.first, b.first, descriptors) < 0;
    });
    QList<std::shared_ptr<ManagedObject>> sorted;
    sorted.reserve(objects.size());
    // Moving is fine because each index occurs once in `keyed`.
    for (const auto &entry : keyed)
        sorted.append(std::move(objects[entry.second]));
    objects = std::move(sorted);
}

// Re-sorts a list in which only the objects at the positions in `unsettled` may be out of place.
// The positions must be ascending and distinct, and the remaining objects must already be in
// order. With values 1, 9, 3, 5 and `unsettled` holding 1, the settled positions are 0, 2, 3; the
// search puts 9 after all three, giving 1, 3, 5, 9. Sort values are read for the unsettled objects
// and for the few settled ones a search touches.
void ManagedObjectContext::sortObjects(QList<std::shared_ptr<ManagedObject>> &objects,
                                       const QList<SortDescriptor> &descriptors, const QList<int> &unsettled)
{
    if (descriptors.isEmpty() || objects.size() < 2 || unsettled.isEmpty())
        return;
    auto lock = d->enter();
    ObjectSubjectCache subjects(*d);
    SortSlots sortSlots(descriptors);
    // An object's sort values, read once.
    auto keysOf = [&](const std::shared_ptr<ManagedObject> &object) {
        d->loadUnloadedSlots(object.get(), sortSlots.of(object->entity()));
        return sortKeys(*subjects.subject(internals(object).id, &internals(object).values), descriptors);
    };
    // An object's place is decided by its values, then by its position in the list as given: that is the
    // order std::stable_sort gives the whole list.
    struct Entry {
        int position;
        QVariantList keys;
    };
    auto before = [&](const Entry &a, const Entry &b) {
        const int order = compareSortKeys(a.keys, b.keys, descriptors);
        return order < 0 || (order == 0 && a.position < b.position);
    };
    QList<Entry> placed;
    placed.reserve(unsettled.size());
    QList<int> settled;  // positions of the objects that stay in order
    settled.reserve(objects.size() - unsettled.size());
    // Walks both lists once, with `next` advancing only on a match. A repeated or descending
    // position would stop it there, and the later ones would count as settled.
    for (int i = 0, next = 0; i < objects.size(); ++i) {
        if (next < unsettled.size() && unsettled[next] == i) {
            placed.append({i, keysOf(objects[i])});
            ++next;
        } else {
            settled.append(i);
        }
    }
    // A plain sort is enough: `before` breaks ties by position, so no two entries compare equal.
    std::sort(placed.begin(), placed.end(), before);

    // Where each placed object goes among the settled ones; settled objects' sort values are read as the
    // searches reach them.
    QHash<int, Entry> settledEntries;
    // The reference points into the hash and may become invalid at the next insertion, so it is to
    // be used before another entry is asked for.
    auto settledEntry = [&](int index) -> const Entry & {
        const int position = settled[index];
        auto it = settledEntries.find(position);
        if (it == settledEntries.end())
            it = settledEntries.insert(position, Entry{position, keysOf(objects[position])});
        return *it;
    };
    QList<int> places;  // count of settled objects before each placed one; non-decreasing
    places.reserve(placed.size());
    // Not set back between searches. The placed entries ascend, so none belongs before the place
    // of the one preceding it.
    int low = 0;
    for (const Entry &entry : std::as_const(placed)) {
        int high = static_cast<int>(settled.size());
        while (low < high) {
            const int middle = low + (high - low) / 2;
            if (before(settledEntry(middle), entry))
                low = middle + 1;
            else
                high = middle;
        }
        places.append(low);
    }

    QList<std::shared_ptr<ManagedObject>> merged;
    merged.reserve(objects.size());
    int s = 0;
    for (int p = 0; p < placed.size(); ++p) {
        // `places` counts settled objects, so those before the entry's place go in first. `s`
        // carries on from entry to entry, and each object is moved once.
        for (; s < places[p]; ++s)
            merged.append(std::move(objects[settled[s]]));
        merged.append(std::move(objects[placed[p].position]));
    }
    for (; s < settled.size(); ++s)
        merged.append(std::move(objects[settled[s]]));
    objects = std::move(merged);
}

// Gives an invalid QVariant for a null object. Otherwise only the left-out slots that the key path
// names are loaded before it is followed.
QVariant ManagedObjectContext::valueForKeyPath(const std::shared_ptr<ManagedObject> &object, const QString &keyPath)
{
    if (!object)
        return QVariant();
    auto lock = d->enter();
    d->loadUnloadedSlots(object.get(), slotsNamedByKeyPath(object->entity(), keyPath));
    ObjectSubjectCache subjects(*d);
    // The qualifier is needed: inside this class the plain name finds the member function and
    // hides the one in the namespace.
    return store::valueForKeyPath(*subjects.subject(internals(object).id, &internals(object).values), keyPath);
}

// ---- Observers ----

foundation::Subscription
ManagedObjectContext::addDidSaveObserver(std::function<void(const ContextDidSaveNotification &)> observer)
{
    return d->observers.addDidSave(std::move(observer));
}

foundation::Subscription
ManagedObjectContext::addObjectsDidChangeObserver(std::function<void(const ObjectsDidChangeNotification &)> observer)
{
    return d->observers.addObjectsDidChange(std::move(observer));
}

// ---- Predicate arguments ----

QVariant predicateArgument(const ObjectID &id)
{
    // Predicates get an ID as its object key. An invalid ID becomes a null QVariant.
    return id.isValid() ? QVariant::fromValue(id.toObjectKey()) : QVariant();
}

QVariant predicateArgument(const std::shared_ptr<ManagedObject> &object)
{
    return object ? predicateArgument(object->objectID()) : QVariant();
}

// Keeps one element per ID in the given order; invalid IDs stay in the list as null values.
QVariant predicateArgument(const QList<ObjectID> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (const ObjectID &id : ids)
        list << predicateArgument(id);
    return list;
}

namespace {
// Replaces IDs by object keys at any depth of nested variant lists and passes other values through
// unchanged: a list of an ID and the number 5 becomes its key and 5. Types are matched exactly, so
// an object pointer in a QVariant is not converted and has to go through predicateArgument first.
QVariant convertArgument(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<ObjectID>())
        return predicateArgument(argument.value<ObjectID>());
    if (argument.metaType() == QMetaType::fromType<QList<ObjectID>>())
        return predicateArgument(argument.value<QList<ObjectID>>());
    if (argument.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList converted;
        for (const QVariant &element : argument.toList())
            converted << convertArgument(element);
        return converted;
    }
    return argument;
}
}  // namespace

// Arguments are converted one for one and in order, so they still line up with the places in
// `format` that refer to them.
PredicateResult<Predicate> makePredicate(const QString &format, const QVariantList &arguments)
{
    QVariantList converted;
    converted.reserve(arguments.size());
    for (const QVariant &argument : arguments)
        converted << convertArgument(argument);
    return Predicate::parse(format, converted);
}

}  // namespace store
