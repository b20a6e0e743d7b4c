#include "platform/store/ManagedObjectContext.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/store/AttributeValue.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveChanges.h"

#include <QDebug>

#include <functional>

namespace store {

using State = ManagedObject::State;

std::shared_ptr<ManagedObjectContext>
ManagedObjectContext::create(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator)
{
    std::shared_ptr<ManagedObjectContext> context(new ManagedObjectContext(type, std::move(coordinator), nullptr));
    context->attach();
    return context;
}

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type,
                                                                   std::shared_ptr<ManagedObjectContext> parent)
{
    auto coordinator = parent->m_coordinator;
    std::shared_ptr<ManagedObjectContext> context(
        new ManagedObjectContext(type, std::move(coordinator), std::move(parent)));
    context->attach();
    return context;
}

ManagedObjectContext::ManagedObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStoreCoordinator> coordinator,
                                           std::shared_ptr<ManagedObjectContext> parent)
    : m_type(type), m_coordinator(std::move(coordinator)), m_parent(std::move(parent))
{
    m_pendingPerEntity.assign(m_coordinator->model().entities().size(), 0);
    if (type == ConcurrencyType::PrivateQueue)
        m_queue = std::make_unique<foundation::DispatchQueue>(QStringLiteral("store.context"));
}

void ManagedObjectContext::attach()
{
    if (m_parent) {
        std::lock_guard lock(m_parent->m_linksMutex);
        m_parent->m_children.push_back(weak_from_this());
        m_parent->m_hadChildren = true;
    } else {
        m_coordinator->registerRootContext(shared_from_this());
    }
}

ManagedObjectContext::~ManagedObjectContext()
{
    {
        std::lock_guard lock(m_mutex);
        clearRegistrations();
        for (auto *list : {&m_inserted, &m_updated, &m_deleted}) {
            for (const auto &object : *list)
                object->m_context = nullptr;
        }
        m_inserted.clear();
        m_updated.clear();
        m_deleted.clear();
    }
    if (m_parent) {
        std::lock_guard lock(m_parent->m_linksMutex);
        std::erase_if(m_parent->m_children, [](const std::weak_ptr<ManagedObjectContext> &child) { return child.expired(); });
    } else {
        m_coordinator->unregisterRootContext(this);
    }
}

QString ManagedObjectContext::name() const
{
    std::lock_guard lock(m_linksMutex);
    return m_name;
}

void ManagedObjectContext::setName(const QString &name)
{
    std::lock_guard lock(m_linksMutex);
    m_name = name;
}

void ManagedObjectContext::perform(std::function<void()> block)
{
    auto self = shared_from_this();
    auto task = [self, block = std::move(block)] {
        std::lock_guard lock(self->m_mutex);
        block();
    };
    if (m_type == ConcurrencyType::MainQueue)
        foundation::DispatchQueue::main().async(std::move(task));
    else
        m_queue->async(std::move(task));
}

void ManagedObjectContext::performAndWait(const std::function<void()> &block)
{
    std::lock_guard lock(m_mutex);
    block();
}

MergePolicy ManagedObjectContext::mergePolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_mergePolicy;
}

void ManagedObjectContext::setMergePolicy(MergePolicy policy)
{
    std::lock_guard lock(m_mutex);
    m_mergePolicy = policy;
}

bool ManagedObjectContext::automaticallyMergesChangesFromParent() const
{
    std::lock_guard lock(m_linksMutex);
    return m_automaticallyMerges;
}

void ManagedObjectContext::setAutomaticallyMergesChangesFromParent(bool merges)
{
    std::lock_guard lock(m_linksMutex);
    m_automaticallyMerges = merges;
}

// ---- Registration and change lists ----

void ManagedObjectContext::registerObject(const std::shared_ptr<ManagedObject> &object)
{
    object->m_registeredIn = weak_from_this();
    m_registered.insert(object->m_id, Registration{object.get(), object});
}

void ManagedObjectContext::clearRegistrations()
{
    // An object whose last reference is gone may be in its destructor on another thread; only objects
    // still alive are detached here (the reference taken keeps them so while they are changed).
    std::vector<std::shared_ptr<ManagedObject>> alive;
    alive.reserve(m_registered.size());
    m_registered.forEach([&alive](const Registration &registration) {
        if (auto object = registration.weak.lock()) {
            object->m_context = nullptr;
            alive.push_back(std::move(object));
        }
    });
    m_registered.clear();
}

void ManagedObjectContext::unregisterObject(ManagedObject *object)
{
    m_registered.remove(object->m_id, object);
}

void ManagedObjectContext::forgetObject(ManagedObject *object)
{
    std::lock_guard lock(m_mutex);
    unregisterObject(object);
}

void ManagedObjectContext::detachObject(ManagedObject *object)
{
    unregisterObject(object);
    object->m_context = nullptr;
}

std::vector<std::shared_ptr<ManagedObject>> *ManagedObjectContext::listForState(State state)
{
    switch (state) {
    case State::Inserted: return &m_inserted;
    case State::Updated: return &m_updated;
    case State::Deleted: return &m_deleted;
    default: return nullptr;
    }
}

void ManagedObjectContext::setState(ManagedObject *object, State state)
{
    if (object->m_state == state)
        return;
    std::shared_ptr<ManagedObject> keep;
    if (auto *list = listForState(object->m_state)) {
        const int index = object->m_changeIndex;
        keep = (*list)[index];
        if (index != static_cast<int>(list->size()) - 1) {
            (*list)[index] = std::move(list->back());
            (*list)[index]->m_changeIndex = index;
        }
        list->pop_back();
        --m_pendingPerEntity[object->m_entity->index()];
    } else {
        keep = object->shared_from_this();
    }
    object->m_state = state;
    object->m_changeIndex = -1;
    if (auto *list = listForState(state)) {
        object->m_changeIndex = static_cast<int>(list->size());
        list->push_back(keep);
        ++m_pendingPerEntity[object->m_entity->index()];
    }
}

void ManagedObjectContext::willChange(ManagedObject *object)
{
    if (object->m_state != State::Unchanged)
        return;
    auto record = std::make_unique<ManagedObject::ChangeRecord>();
    record->committed = object->m_values;
    record->changedSlots.assign(object->m_values.size(), false);
    record->changedToMany.assign(object->m_entity->toManySlotCount(), false);
    object->m_change = std::move(record);
    setState(object, State::Updated);
}

ObjectID ManagedObjectContext::resolveAlias(const ObjectID &id) const
{
    if (!id.isTemporaryID() || m_permanentAliases.isEmpty())
        return id;
    const auto it = m_permanentAliases.constFind(id.temporaryId());
    return it == m_permanentAliases.constEnd() ? id : *it;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectRegisteredForID(const ObjectID &id) const
{
    std::lock_guard lock(m_mutex);
    const Registration *registration = m_registered.find(resolveAlias(id));
    return registration ? registration->weak.lock() : nullptr;
}

bool ManagedObjectContext::hasChanges() const
{
    std::lock_guard lock(m_mutex);
    return !m_inserted.empty() || !m_updated.empty() || !m_deleted.empty();
}

QList<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertedObjects() const
{
    std::lock_guard lock(m_mutex);
    return QList<std::shared_ptr<ManagedObject>>(m_inserted.begin(), m_inserted.end());
}

QList<std::shared_ptr<ManagedObject>> ManagedObjectContext::updatedObjects() const
{
    std::lock_guard lock(m_mutex);
    return QList<std::shared_ptr<ManagedObject>>(m_updated.begin(), m_updated.end());
}

QList<std::shared_ptr<ManagedObject>> ManagedObjectContext::deletedObjects() const
{
    std::lock_guard lock(m_mutex);
    return QList<std::shared_ptr<ManagedObject>>(m_deleted.begin(), m_deleted.end());
}

int ManagedObjectContext::registeredObjectCount() const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    m_registered.forEach([&count](const Registration &registration) { count += registration.weak.expired() ? 0 : 1; });
    return count;
}

// ---- Inserting, deleting, placing ----

Result<std::shared_ptr<ManagedObject>> ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *entity = m_coordinator->model().entity(entityName);
    if (!entity)
        return makeError(StoreError::Code::UnknownEntity, QStringLiteral("The model has no entity \"%1\"").arg(entityName));
    std::lock_guard lock(m_mutex);
    std::shared_ptr<ManagedObject> object = entity->instantiate();
    object->m_entity = entity;
    object->m_context = this;
    object->m_id = ObjectID::temporary(entity, m_coordinator->nextTemporaryId());
    object->m_values = entity->defaultValues();
    registerObject(object);
    setState(object.get(), State::Inserted);
    return object;
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject> &object)
{
    if (!object)
        return;
    std::lock_guard lock(m_mutex);
    if (object->m_context != this) {
        qWarning() << "store: deleteObject with an object of another context";
        return;
    }
    QSet<ManagedObject *> visited;
    deleteWithRules(object.get(), visited);
}

void ManagedObjectContext::deleteWithRules(ManagedObject *object, QSet<ManagedObject *> &visited)
{
    if (visited.contains(object) || object->m_state == State::Deleted || object->m_context != this)
        return;
    visited.insert(object);
    std::shared_ptr<ManagedObject> keep = object->shared_from_this();
    const EntityDescription *entity = object->m_entity;
    for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
        if (object->m_values.isNil(relationship->slot) || relationship->deleteRule == DeleteRule::Deny)
            continue;
        auto destination = objectWithID(object->m_values.objectID(relationship->slot));
        if (!destination)
            continue;
        if (relationship->deleteRule == DeleteRule::Cascade) {
            deleteWithRules(destination.get(), visited);
        } else if (relationship->inverse) {
            if (relationship->inverse->isToMany)
                removeToManyMember(destination.get(), relationship->inverse, object->m_id);
            else if (destination->m_values.objectID(relationship->inverse->slot) == object->m_id)
                setSlot(destination.get(), relationship->inverse->slot, QVariant(), false);
        }
    }
    for (const RelationshipDescription *relationship : entity->toManyRelationships()) {
        if (relationship->deleteRule == DeleteRule::Deny)
            continue;
        const QList<ObjectID> members = toManyIDs(object, relationship).values();
        for (const ObjectID &memberID : members) {
            auto member = objectWithID(memberID);
            if (!member)
                continue;
            if (relationship->deleteRule == DeleteRule::Cascade)
                deleteWithRules(member.get(), visited);
            else if (member->m_values.objectID(relationship->inverse->slot) == object->m_id)
                setSlot(member.get(), relationship->inverse->slot, QVariant(), false);
        }
    }
    if (object->m_state == State::Inserted) {
        setState(object, State::Unchanged);
        object->m_deletedAndGone = true;
        detachObject(object);
    } else {
        if (object->m_state == State::Unchanged)
            willChange(object);
        setState(object, State::Deleted);
    }
}

Result<void> ManagedObjectContext::assignObject(const std::shared_ptr<ManagedObject> &object, PersistentStore *store)
{
    std::lock_guard lock(m_mutex);
    if (!object || object->m_context != this || object->m_state != State::Inserted)
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("Only objects inserted in this context can be assigned to a store"));
    if (!store || !store->holdsEntity(object->m_entity))
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("The store \"%1\" does not hold \"%2\"")
                             .arg(store ? store->configurationName() : QStringLiteral("(none)"), object->m_entity->name()));
    if (!object->m_id.isTemporaryID() && object->m_id.persistentStore() != store)
        return makeError(StoreError::Code::InvalidStoreAssignment,
                         QStringLiteral("The object already has a permanent ID in another store"));
    object->m_assignedStore = store;
    return {};
}

PersistentStore *ManagedObjectContext::storeForObject(const std::shared_ptr<ManagedObject> &object)
{
    if (!object)
        return nullptr;
    std::lock_guard lock(m_mutex);
    QHash<ManagedObject *, PersistentStore *> placements;
    return placement(object.get(), placements, 0);
}

PersistentStore *ManagedObjectContext::placement(ManagedObject *object,
                                                 QHash<ManagedObject *, PersistentStore *> &placements, int depth,
                                                 bool remember)
{
    if (!object->m_id.isTemporaryID())
        return object->m_id.persistentStore();
    if (object->m_assignedStore)
        return object->m_assignedStore;
    if (const auto it = placements.constFind(object); it != placements.constEnd())
        return *it;
    PersistentStore *store = nullptr;
    // An unassigned object goes where its parent (the first related object with a store) goes.
    if (depth < 64) {
        for (const RelationshipDescription *relationship : object->m_entity->toOneRelationships()) {
            const ObjectID destinationID = object->m_values.objectID(relationship->slot);
            if (!destinationID.isValid())
                continue;
            PersistentStore *candidate = nullptr;
            if (!destinationID.isTemporaryID()) {
                candidate = destinationID.persistentStore();
            } else if (auto destination = objectWithID(destinationID)) {
                candidate = placement(destination.get(), placements, depth + 1);
            }
            if (candidate && candidate->holdsEntity(object->m_entity)) {
                store = candidate;
                break;
            }
        }
    }
    if (!store)
        store = m_coordinator->defaultStore(object->m_entity);
    if (remember)
        placements.insert(object, store);
    return store;
}

Result<void> ManagedObjectContext::obtainPermanentIDs(const QList<std::shared_ptr<ManagedObject>> &objects)
{
    std::lock_guard lock(m_mutex);
    QHash<ManagedObject *, PersistentStore *> placements;
    QHash<ObjectID, ObjectID> map;
    {
        std::vector<std::pair<ManagedObject *, PersistentStore *>> targets;
        for (const auto &object : objects) {
            if (!object || object->m_context != this || !object->m_id.isTemporaryID())
                continue;
            PersistentStore *store = placement(object.get(), placements, 0);
            if (!store)
                return makeError(StoreError::Code::InvalidStoreAssignment,
                                 QStringLiteral("No store holds \"%1\"").arg(object->m_entity->name()));
            targets.emplace_back(object.get(), store);
        }
        auto storeLock = m_coordinator->lockStores();
        for (const auto &[object, store] : targets)
            map.insert(object->m_id, ObjectID::permanent(object->m_entity, store, store->allocatePrimaryKey(object->m_entity)));
    }
    if (map.isEmpty())
        return {};
    applyPermanentIDs(map, false);
    // Ancestors holding the same objects (from earlier saves of this context) take the IDs too.
    std::vector<std::unique_lock<std::recursive_mutex>> locks;
    for (ManagedObjectContext *ancestor = m_parent.get(); ancestor; ancestor = ancestor->m_parent.get()) {
        locks.emplace_back(ancestor->m_mutex);
        ancestor->applyPermanentIDs(map, true);
    }
    return {};
}

void ManagedObjectContext::applyPermanentIDs(const QHash<ObjectID, ObjectID> &map, bool allRegistered)
{
    if (map.isEmpty())
        return;
    const bool keepAliases = m_hadChildren;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (const Registration *registration = m_registered.find(it.key())) {
            registration->object->m_id = it.value();
            m_registered.rekey(it.key(), it.value());
        }
        if (keepAliases)
            m_permanentAliases.insert(it.key().temporaryId(), it.value());
    }
    remapTemporaryIDs(
        [&map](const ObjectID &id) {
            const auto mapped = map.constFind(id);
            return mapped == map.constEnd() ? ObjectID() : *mapped;
        },
        allRegistered);
}

void ManagedObjectContext::remapTemporaryIDs(const std::function<ObjectID(const ObjectID &)> &permanentFor,
                                             bool allRegistered)
{
    auto remap = [&permanentFor](ManagedObject *object) {
        const EntityDescription *entity = object->m_entity;
        for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
            for (SlotValues *values : {&object->m_values, object->m_change ? &object->m_change->committed : nullptr}) {
                if (!values)
                    continue;
                const ObjectID id = values->objectID(relationship->slot);
                if (!id.isTemporaryID() || !id.isValid())
                    continue;
                if (const ObjectID mapped = permanentFor(id); mapped.isValid())
                    values->setObjectID(relationship->slot, mapped);
            }
        }
        if (object->m_toMany) {
            for (ManagedObject::ToManySet &set : *object->m_toMany) {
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
        m_registered.forEach([&remap](const Registration &registration) { remap(registration.object); });
    } else {
        for (auto *list : {&m_inserted, &m_updated, &m_deleted}) {
            for (const auto &object : *list)
                remap(object.get());
        }
    }
}

// ---- Values and relationships ----

namespace {

// Keys are mostly string literals, so their data pointer repeats from call to call: a small per-thread
// table from (entity, key data) to the attribute spares hashing the name on every set. A hit is
// confirmed against the entity's own attributes and the name, so reused addresses cannot mislead it.
const AttributeDescription *cachedAttribute(const EntityDescription *entity, const QString &key)
{
    struct Entry {
        const EntityDescription *entity = nullptr;
        const QChar *data = nullptr;
        const AttributeDescription *attribute = nullptr;
    };
    static thread_local Entry table[64];
    const quintptr mix = reinterpret_cast<quintptr>(key.constData()) ^ (reinterpret_cast<quintptr>(entity) >> 4);
    Entry &entry = table[(mix >> 3) % 64];
    if (entry.entity == entity && entry.data == key.constData()) {
        // The entity at this address may be a newer one than the cached pointer was taken from: trust
        // the pointer only if it lies in this entity's attributes.
        const auto &attributes = entity->attributes();
        const AttributeDescription *begin = attributes.data();
        if (std::less_equal<>()(begin, entry.attribute) && std::less<>()(entry.attribute, begin + attributes.size())
            && entry.attribute->name == key)
            return entry.attribute;
    }
    const AttributeDescription *attribute = entity->attribute(key);
    if (attribute)
        entry = Entry{entity, key.constData(), attribute};
    return attribute;
}

// True when a value can go into its slot as it is: it already has the canonical type of the attribute
// (or is a date, which the slot keeps as UTC milliseconds either way), so canonicalAttributeValue would
// give back the same thing.
bool isStoredAsItIs(AttributeType type, const QVariant &value)
{
    switch (type) {
    case AttributeType::Integer64:
        return value.metaType() == QMetaType::fromType<qint64>();
    case AttributeType::Float:
        return value.metaType() == QMetaType::fromType<float>();
    case AttributeType::Double:
        return value.metaType() == QMetaType::fromType<double>();
    case AttributeType::Boolean:
        return value.metaType() == QMetaType::fromType<bool>();
    case AttributeType::String:
        return value.metaType() == QMetaType::fromType<QString>();
    case AttributeType::Binary:
        return value.metaType() == QMetaType::fromType<QByteArray>();
    case AttributeType::Date:
        return value.metaType() == QMetaType::fromType<QDateTime>();
    default:
        return false;
    }
}

}  // namespace

Result<void> ManagedObjectContext::setValueForKey(ManagedObject *object, const QString &key, const QVariant &value)
{
    const EntityDescription *entity = object->m_entity;
    if (const AttributeDescription *attribute = cachedAttribute(entity, key)) {
        if (isStoredAsItIs(attribute->type, value)) {
            setSlot(object, attribute->slot, value, false);
            return {};
        }
        auto canonical = canonicalAttributeValue(attribute->type, value);
        if (!canonical)
            return makeError(StoreError::Code::WrongValueType,
                             QStringLiteral("%1.%2: %3").arg(entity->name(), key, canonical.error().message));
        setSlot(object, attribute->slot, std::move(canonical).value(), false);
        return {};
    }
    const RelationshipDescription *relationship = entity->relationship(key);
    if (!relationship)
        return makeError(StoreError::Code::UnknownKey, QStringLiteral("\"%1\" has no property \"%2\"").arg(entity->name(), key));
    if (relationship->isToMany)
        return makeError(StoreError::Code::WrongValueType,
                         QStringLiteral("\"%1.%2\" is a to-many relationship; add or remove objects instead")
                             .arg(entity->name(), key));
    ObjectID destination;
    if (value.isValid() && !value.isNull()) {
        if (value.metaType() != QMetaType::fromType<ObjectID>())
            return makeError(StoreError::Code::WrongValueType,
                             QStringLiteral("\"%1.%2\" takes an object ID").arg(entity->name(), key));
        destination = resolveAlias(value.value<ObjectID>());
        if (destination.entity() != relationship->destination)
            return makeError(StoreError::Code::WrongValueType,
                             QStringLiteral("\"%1.%2\" takes objects of \"%3\"").arg(entity->name(), key, relationship->destinationName));
    }
    setToOne(object, relationship, destination);
    return {};
}

void ManagedObjectContext::setSlot(ManagedObject *object, int slot, const QVariant &canonical, bool)
{
    if (object->m_values.slotEquals(slot, canonical))
        return;
    willChange(object);
    if (object->m_change)
        object->m_change->changedSlots[slot] = true;
    object->m_values.set(slot, canonical);
}

void ManagedObjectContext::setObjectIDSlot(ManagedObject *object, int slot, const ObjectID &id)
{
    if (object->m_values.objectID(slot) == id)
        return;
    willChange(object);
    if (object->m_change)
        object->m_change->changedSlots[slot] = true;
    object->m_values.setObjectID(slot, id);
}

void ManagedObjectContext::setToOne(ManagedObject *object, const RelationshipDescription *relationship,
                                    const ObjectID &destination)
{
    const ObjectID previous = object->m_values.objectID(relationship->slot);
    if (previous == destination)
        return;
    setObjectIDSlot(object, relationship->slot, destination);
    const RelationshipDescription *inverse = relationship->inverse;
    if (!inverse)
        return;
    if (previous.isValid()) {
        if (auto old = objectWithID(previous)) {
            if (inverse->isToMany)
                removeToManyMember(old.get(), inverse, object->m_id);
            else if (old->m_values.objectID(inverse->slot) == object->m_id)
                setObjectIDSlot(old.get(), inverse->slot, ObjectID());
        }
    }
    if (destination.isValid()) {
        if (auto target = objectWithID(destination)) {
            if (inverse->isToMany) {
                addToManyMember(target.get(), inverse, object->m_id);
            } else {
                // One-to-one: the destination's former partner lets go of it.
                const ObjectID partnerID = target->m_values.objectID(inverse->slot);
                if (partnerID.isValid() && partnerID != object->m_id) {
                    if (auto partner = objectWithID(partnerID))
                        setObjectIDSlot(partner.get(), relationship->slot, ObjectID());
                }
                setObjectIDSlot(target.get(), inverse->slot, object->m_id);
            }
        }
    }
}

void ManagedObjectContext::markToManyChanged(ManagedObject *object, int toManySlot)
{
    willChange(object);
    if (object->m_change)
        object->m_change->changedToMany[toManySlot] = true;
}

void ManagedObjectContext::addToManyMember(ManagedObject *object, const RelationshipDescription *relationship,
                                           const ObjectID &member)
{
    markToManyChanged(object, relationship->slot);
    if (object->m_toMany && (*object->m_toMany)[relationship->slot].loaded)
        (*object->m_toMany)[relationship->slot].ids.insert(member);
}

void ManagedObjectContext::removeToManyMember(ManagedObject *object, const RelationshipDescription *relationship,
                                              const ObjectID &member)
{
    markToManyChanged(object, relationship->slot);
    if (object->m_toMany && (*object->m_toMany)[relationship->slot].loaded)
        (*object->m_toMany)[relationship->slot].ids.remove(member);
}

const QSet<ObjectID> &ManagedObjectContext::toManyIDs(ManagedObject *object, const RelationshipDescription *relationship)
{
    if (!object->m_toMany)
        object->m_toMany = std::make_unique<std::vector<ManagedObject::ToManySet>>(object->m_entity->toManySlotCount());
    ManagedObject::ToManySet &set = (*object->m_toMany)[relationship->slot];
    if (set.loaded)
        return set.ids;
    FetchRequestBase request;
    request.entityName = relationship->destinationName;
    auto predicate = Predicate::parse(QStringLiteral("%K == %@"),
                                      {relationship->inverse->name, QVariant::fromValue(object->m_id.toObjectKey())});
    if (predicate)
        request.predicate = predicate.value();
    auto candidates = fetchCandidates(request, CandidateDetail::IDs);
    // The fetch may have re-entered and loaded the set; start over from what it found.
    ManagedObject::ToManySet &target = (*object->m_toMany)[relationship->slot];
    target.ids.clear();
    if (candidates) {
        for (const FetchCandidate &candidate : candidates.value())
            target.ids.insert(candidate.id);
    } else {
        qWarning() << "store: loading" << relationship->name << "failed:" << candidates.error().message;
    }
    target.loaded = true;
    return target.ids;
}

// ---- Loading ----

std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(const ObjectID &id, RowValues &&row,
                                                                 PersistentStore *assignedStore)
{
    if (const Registration *registration = m_registered.find(id)) {
        if (auto existing = registration->weak.lock())
            return existing;
    }
    std::shared_ptr<ManagedObject> object = id.entity()->instantiate();
    object->m_entity = id.entity();
    object->m_context = this;
    object->m_id = id;
    object->m_values = std::move(row.values);
    object->m_version = row.version;
    object->m_assignedStore = assignedStore;
    registerObject(object);
    return object;
}

std::optional<RowValues> ManagedObjectContext::loadRowFromStore(const ObjectID &id)
{
    PersistentStore *store = id.persistentStore();
    if (id.isTemporaryID() || !store)
        return std::nullopt;
    auto lock = m_coordinator->lockStores();
    SqliteStatement *statement = store->selectByKeyStatement(id.entity());
    if (!statement)
        return std::nullopt;
    statement->bindInt64(1, id.primaryKey());
    std::optional<RowValues> row;
    if (statement->step())
        row = store->readRow(*statement, 0, id.entity());
    statement->reset();
    return row;
}

std::optional<RowValues> ManagedObjectContext::loadRow(const ObjectID &id, PersistentStore **assignedStore)
{
    std::vector<std::unique_lock<std::recursive_mutex>> locks;
    ObjectID current = id;
    for (ManagedObjectContext *ancestor = m_parent.get(); ancestor; ancestor = ancestor->m_parent.get()) {
        locks.emplace_back(ancestor->m_mutex);
        current = ancestor->resolveAlias(current);
        const Registration *registration = ancestor->m_registered.find(current);
        if (!registration)
            continue;
        std::shared_ptr<ManagedObject> object = registration->weak.lock();
        if (!object)
            continue;
        if (object->m_state == State::Deleted)
            return std::nullopt;
        if (assignedStore)
            *assignedStore = object->m_assignedStore;
        return RowValues{object->m_values, object->m_version};
    }
    return loadRowFromStore(current);
}

Result<std::shared_ptr<ManagedObject>> ManagedObjectContext::existingObjectWithID(const ObjectID &requested)
{
    if (!requested.isValid() || &requested.entity()->model() != &m_coordinator->model())
        return makeError(StoreError::Code::ObjectNotFound, QStringLiteral("Invalid object ID"));
    std::lock_guard lock(m_mutex);
    const ObjectID id = resolveAlias(requested);
    if (const Registration *registration = m_registered.find(id)) {
        if (auto existing = registration->weak.lock())
            return existing;
    }
    PersistentStore *assignedStore = nullptr;
    auto row = loadRow(id, &assignedStore);
    if (!row)
        return makeError(StoreError::Code::ObjectNotFound, QStringLiteral("No object %1").arg(id.toString()));
    // An ancestor may have turned a temporary ID permanent meanwhile.
    ObjectID finalID = id;
    if (id.isTemporaryID()) {
        for (ManagedObjectContext *ancestor = m_parent.get(); ancestor; ancestor = ancestor->m_parent.get()) {
            std::lock_guard ancestorLock(ancestor->m_mutex);
            finalID = ancestor->resolveAlias(finalID);
        }
    }
    return materialize(finalID, std::move(*row), assignedStore);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ObjectID &id)
{
    auto found = existingObjectWithID(id);
    return found ? found.value() : nullptr;
}

// ---- Rollback, reset, refresh ----

void ManagedObjectContext::rollback()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<ManagedObject>> inserted;
    inserted.swap(m_inserted);
    for (const auto &object : inserted) {
        object->m_state = State::Unchanged;
        object->m_changeIndex = -1;
        detachObject(object.get());
    }
    for (auto *list : {&m_updated, &m_deleted}) {
        std::vector<std::shared_ptr<ManagedObject>> objects;
        objects.swap(*list);
        for (const auto &object : objects) {
            if (object->m_change)
                object->m_values = std::move(object->m_change->committed);
            object->m_change.reset();
            object->m_toMany.reset();
            object->m_state = State::Unchanged;
            object->m_changeIndex = -1;
        }
    }
    std::fill(m_pendingPerEntity.begin(), m_pendingPerEntity.end(), 0);
}

void ManagedObjectContext::reset()
{
    std::lock_guard lock(m_mutex);
    clearRegistrations();
    for (auto *list : {&m_inserted, &m_updated, &m_deleted}) {
        for (const auto &object : *list) {
            object->m_context = nullptr;
            object->m_changeIndex = -1;
        }
        list->clear();
    }
    m_permanentAliases.clear();
    std::fill(m_pendingPerEntity.begin(), m_pendingPerEntity.end(), 0);
}

void ManagedObjectContext::refreshObject(const std::shared_ptr<ManagedObject> &object, bool mergeChanges)
{
    std::lock_guard lock(m_mutex);
    if (!object || object->m_context != this || object->m_state == State::Inserted)
        return;
    auto row = loadRow(object->m_id, nullptr);
    if (!row)
        return;
    object->m_toMany.reset();
    object->m_version = row->version;
    if (!mergeChanges || !object->m_change || object->m_state == State::Unchanged) {
        object->m_values = std::move(row->values);
        object->m_change.reset();
        setState(object.get(), State::Unchanged);
        return;
    }
    for (size_t slot = 0; slot < row->values.size(); ++slot) {
        if (!object->m_change->changedSlots[slot])
            object->m_values.copySlot(static_cast<int>(slot), row->values);
    }
    object->m_change->committed = std::move(row->values);
}

// ---- Observers ----

ManagedObjectContext::ObserverId
ManagedObjectContext::addDidSaveObserver(std::function<void(const ContextDidSaveNotification &)> observer)
{
    std::lock_guard lock(m_linksMutex);
    const ObserverId id = m_nextObserverId++;
    m_didSaveObservers.emplace_back(id, std::move(observer));
    return id;
}

ManagedObjectContext::ObserverId
ManagedObjectContext::addObjectsDidChangeObserver(std::function<void(const ObjectsDidChangeNotification &)> observer)
{
    std::lock_guard lock(m_linksMutex);
    const ObserverId id = m_nextObserverId++;
    m_didChangeObservers.emplace_back(id, std::move(observer));
    return id;
}

void ManagedObjectContext::removeObserver(ObserverId id)
{
    std::lock_guard lock(m_linksMutex);
    std::erase_if(m_didSaveObservers, [id](const auto &entry) { return entry.first == id; });
    std::erase_if(m_didChangeObservers, [id](const auto &entry) { return entry.first == id; });
}

void ManagedObjectContext::postObjectsDidChange(const ObjectsDidChangeNotification &notification)
{
    std::vector<std::function<void(const ObjectsDidChangeNotification &)>> observers;
    {
        std::lock_guard lock(m_linksMutex);
        for (const auto &entry : m_didChangeObservers)
            observers.push_back(entry.second);
    }
    for (const auto &observer : observers)
        observer(notification);
}

// ---- Predicate arguments ----

QVariant predicateArgument(const ObjectID &id)
{
    return id.isValid() ? QVariant::fromValue(id.toObjectKey()) : QVariant();
}

QVariant predicateArgument(const std::shared_ptr<ManagedObject> &object)
{
    return object ? predicateArgument(object->objectID()) : QVariant();
}

QVariant predicateArgument(const QList<ObjectID> &ids)
{
    QVariantList list;
    list.reserve(ids.size());
    for (const ObjectID &id : ids)
        list << predicateArgument(id);
    return list;
}

namespace {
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

PredicateResult<Predicate> makePredicate(const QString &format, const QVariantList &arguments)
{
    QVariantList converted;
    converted.reserve(arguments.size());
    for (const QVariant &argument : arguments)
        converted << convertArgument(argument);
    return Predicate::parse(format, converted);
}

}  // namespace store
