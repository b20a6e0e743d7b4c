// The hand-over of permanent IDs.
//
// An object gets a temporary ID when it is inserted and keeps it through saves into parent contexts;
// the root save that writes it (or obtainPermanentIDs) gives it its permanent ID. Every context holding
// a copy of the object must then find it by either ID.
//
// Invariants:
//   (1) A temporary number is unique in the process: a temporary ID names the same object in every
//       context that holds a copy of it.
//   (2) A primary key is allocated once, under the coordinator's store lock, by the root save that
//       writes the object or by obtainPermanentIDs; the pair temporary → permanent never changes.
//   (3) A context applies a pair under its own lock, all at once: the registration moves to the
//       permanent ID and the ID is replaced in to-one values (current and committed) and loaded to-many
//       sets, so no value of the context mixes both IDs of one object.
//   (4) Every context keeps each pair it applied as an alias, and every lookup by ID resolves aliases
//       first: callers may still hold the temporary ID (objectRegisteredForID, objectWithID in any
//       context of the tree, a lone root included), and children may hand it over (in saves, in lookups
//       of their ancestors' objects).
//   (5) Pairs reach every context of the tree at once: the context that makes them (a root save, or
//       obtainPermanentIDs) applies them itself and, still under its lock, posts them to the inbox of
//       every context below (PermanentIDInbox: one lock for the whole tree, parents filled before their
//       children). A context applies what its inbox holds under its own lock: at each call of its API,
//       in each queued task, when a row's ID is not registered, after locking its chain for a fetch,
//       and, for a save into its parent, after the parent applied its own.
//   (6) A root posts before it releases its lock, and fetches lock the chain up to the root before they
//       read rows: a fetch never reads a row whose permanent ID its context has not been given, so rows
//       map onto the objects the context holds instead of making second ones.
//   (7) Where a child's values meet its parent's (conflict checks, pushed values), IDs are resolved
//       through the parent's aliases, so a pair applied on one side only is never taken for a change.
#include "platform/store/IDHandOver_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/Placement_p.h"

namespace store {

using Private = ManagedObjectContext::Private;

Result<void> IDHandOver::obtainPermanentIDs(const QList<std::shared_ptr<ManagedObject>> &objects)
{
    Placement placement(d);
    QHash<ObjectID, ObjectID> pairs;
    {
        std::vector<std::pair<ManagedObject *, PersistentStore *>> targets;
        for (const auto &object : objects) {
            if (!object || internals(object).context() != &d.q || !internals(object).id.isTemporaryID())
                continue;
            PersistentStore *store = placement.storeFor(object.get());
            if (!store)
                return makeError(StoreError::Code::InvalidStoreAssignment,
                                 QStringLiteral("No store holds \"%1\"").arg(internals(object).entity()->name()));
            targets.emplace_back(object.get(), store);
        }
        auto storeLock = d.coordinator->lockStores();  // (2)
        for (const auto &[object, store] : targets) {
            const auto &state = internals(object);
            pairs.insert(state.id, ObjectID::permanent(state.entity(), store, store->allocatePrimaryKey(state.entity())));
        }
    }
    if (pairs.isEmpty())
        return {};
    apply(pairs, false);
    // (5): ancestors holding the same objects (from earlier saves of this context) take the IDs now,
    // every other context of the tree (children, siblings that fetched them) through its inbox.
    std::vector<std::unique_lock<ContextMutex>> locks;
    for (Private *ancestor = d.parentContext(); ancestor; ancestor = ancestor->parentContext()) {
        locks.emplace_back(ancestor->mutex);
        IDHandOver(*ancestor).apply(pairs, true);
    }
    d.inbox->top()->postToDescendants(std::make_shared<const PermanentIDInbox::Pairs>(pairs));
    return {};
}

void IDHandOver::apply(const QHash<ObjectID, ObjectID> &pairs, bool allRegistered)
{
    if (pairs.isEmpty())
        return;
    for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
        Q_ASSERT(it.key().isTemporaryID() && !it.value().isTemporaryID());
        if (const ObjectTable::Registration *registration = d.objects.find(it.key())) {
            internals(registration->object).id = it.value();
            d.objects.rekey(it.key(), it.value());
        }
        d.objects.addAlias(it.key(), it.value());  // (4)
    }
    // (3)
    remapValues(
        [&pairs](const ObjectID &id) {
            const auto mapped = pairs.constFind(id);
            return mapped == pairs.constEnd() ? ObjectID() : *mapped;
        },
        allRegistered);
}

void IDHandOver::remapValues(const std::function<ObjectID(const ObjectID &)> &permanentFor, bool allRegistered)
{
    auto remap = [&permanentFor](ManagedObject *object) {
        auto &state = internals(object);
        for (const RelationshipDescription *relationship : state.entity()->toOneRelationships()) {
            for (SlotValues *values : {&state.values, state.change() ? &state.change()->committed : nullptr}) {
                if (!values)
                    continue;
                const ObjectID id = values->objectID(relationship->slot);
                if (!id.isTemporaryID() || !id.isValid())
                    continue;
                if (const ObjectID mapped = permanentFor(id); mapped.isValid())
                    values->setObjectID(relationship->slot, mapped);
            }
        }
        if (auto *toMany = state.toMany()) {
            for (ManagedObject::ToManySet &set : *toMany) {
                if (!set.loaded)
                    continue;
                QList<ObjectID> replaced;
                for (auto member = set.ids.begin(); member != set.ids.end();) {
                    const ObjectID mapped = member->isTemporaryID() ? permanentFor(*member) : ObjectID();
                    if (mapped.isValid()) {
                        replaced << mapped;
                        member = set.ids.erase(member);
                    } else {
                        ++member;
                    }
                }
                for (const ObjectID &id : std::as_const(replaced))
                    set.ids.insert(id);
            }
        }
    };
    if (allRegistered) {
        d.objects.forEach([&remap](const ObjectTable::Registration &registration) { remap(registration.object); });
    } else {
        for (const ChangeTracker::Objects *list : d.changes.all()) {
            for (const auto &object : *list)
                remap(object.get());
        }
    }
}

}  // namespace store
