/*
 * Gives an object its values by key or by slot, its relationships, and its record of unsaved
 * changes. Attributes and to-one IDs sit in one row of slots, while to-many sets are numbered
 * separately from 0. The change record, the to-many sets and the assigned store share one extras
 * block that is there only while one of them is needed. Setters check their arguments here, then
 * enter the context and leave the write to ObjectGraph. Relationships are stored as IDs and turned
 * into objects through the context, so an object without a context still answers for its values
 * but cannot be changed or give related objects.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/ManagedObjectContext_p.h"
#include "platform/store/ObjectGraph_p.h"
#include "platform/store/Model.h"

#include <QDebug>

#include <algorithm>

namespace store {

namespace {

// The entity may be null: callers test for a missing entity and a missing property in one
// condition, and both end here, the first printed as "?".
StoreError unknownKey(const EntityDescription *entity, const QString &key)
{
    return makeError(StoreError::Code::UnknownKey, QStringLiteral("\"%1\" has no property \"%2\"")
                                                       .arg(entity ? entity->name() : QStringLiteral("?"), key));
}

StoreError noContext()
{
    return makeError(StoreError::Code::InvalidContext, QStringLiteral("The object is not in a context"));
}

// The object's set of a to-many relationship, or null while it is not loaded.
const ManagedObject::ToManySet *loadedSet(const ManagedObject::Internals &d, int toManySlot)
{
    // Null means "not known yet", which differs from a loaded set that is empty. The slot is an
    // index into the to-many sets, not into the values, and is not range-checked, so it must come
    // from a relationship of this object's entity.
    const std::vector<ManagedObject::ToManySet> *sets = d.toMany();
    return sets && (*sets)[toManySlot].loaded ? &(*sets)[toManySlot] : nullptr;
}

}  // namespace

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    // While the context lives it changes m_d.anchor only of objects it holds a reference to, so the anchor
    // is read here without the context's lock.
    if (ContextAnchor *anchor = m_d.anchor) {
        // The locked context stays alive while forgetObject runs. If the context has already gone,
        // there is no registration left to remove.
        if (const auto context = anchor->lock())
            ManagedObjectContext::Private::of(*context).forgetObject(this);
        // The object's hold on the anchor ends whether or not the context was still there, and
        // only after lock() has been called on it.
        anchor->release();
    }
}

ManagedObjectContext *ManagedObject::managedObjectContext() const
{
    return m_d.context();
}

// Allocates the block on first need, so an unchanged object with no to-many sets carries just a
// null pointer. The reference is good until dropExtrasIfUnused() frees the block; don't keep it
// across a call that may clear a member.
ManagedObject::Extras &ManagedObject::Internals::makeExtras()
{
    if (!extras)
        extras = std::make_unique<Extras>();
    return *extras;
}

// Each member counts as a use: an object whose change record is dropped keeps the block while it
// still has to-many sets or an assigned store. A new member of Extras must be added to this test,
// or its value would be lost when the others empty.
void ManagedObject::Internals::dropExtrasIfUnused()
{
    if (extras && !extras->change && extras->toMany.empty() && !extras->assignedStore)
        extras.reset();
}

// A null record is allowed and acts as a removal: the block may be made for it, but is freed again
// by the last step if nothing else uses it.
void ManagedObject::Internals::setChange(std::unique_ptr<ChangeRecord> record)
{
    makeExtras().change = std::move(record);
    dropExtrasIfUnused();
}

// The committed values go with the record. From then on committedValuesForKeys() takes the current
// values as the committed ones.
void ManagedObject::Internals::dropChange()
{
    if (extras) {
        extras->change.reset();
        dropExtrasIfUnused();
    }
}

// The count matters only while there are no sets; later calls return the existing vector at its
// old size. It must cover every to-many slot of the entity, since loadedSet() indexes the vector
// unchecked.
std::vector<ManagedObject::ToManySet> &ManagedObject::Internals::makeToMany(size_t count)
{
    Extras &made = makeExtras();
    if (made.toMany.empty())
        made.toMany.resize(count);
    return made.toMany;
}

void ManagedObject::Internals::dropToMany()
{
    if (extras) {
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity for as long as a change record or store holds the block.
        std::vector<ToManySet>().swap(extras->toMany);
        dropExtrasIfUnused();
    }
}

void ManagedObject::Internals::setAssignedStore(PersistentStore *store)
{
    // Clearing a store that was never assigned returns early rather than allocating a block just
    // to free it.
    if (!store && !extras)
        return;
    makeExtras().assignedStore = store;
    dropExtrasIfUnused();
}

// A negative slot asks for whatever is unloaded, any other slot for itself alone. With slots 2 and
// 5 unloaded, a read of 3 returns at once, while a read of 5 or -1 enters the context. The test
// comes before the lock, so reads of loaded slots don't pay for it. Without a context nothing can
// be loaded and the value is read as it stands.
void ManagedObject::loadUnloaded(int slot) const
{
    if (!m_d.unloadedSlots || (slot >= 0 && !m_d.unloadedSlots.contains(slot)) || !m_d.context())
        return;
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    auto lock = context.enter();
    context.loadUnloadedSlots(const_cast<ManagedObject *>(this));
}

QVariant ManagedObject::slotValue(int slot) const
{
    loadUnloaded(slot);
    return m_d.values.value(slot);
}

// An unknown key and a missing entity both give an invalid QVariant, not an error. A to-one
// relationship gives the ObjectID held in its slot, a to-many one a list of ObjectIDs.
QVariant ManagedObject::value(const QString &key) const
{
    if (!m_d.entity())
        return QVariant();
    if (const AttributeDescription *attribute = m_d.entity()->attribute(key)) {
        loadUnloaded(attribute->slot);
        return m_d.values[attribute->slot];
    }
    const RelationshipDescription *relationship = m_d.entity()->relationship(key);
    if (!relationship)
        return QVariant();
    if (!relationship->isToMany)
        return m_d.values[relationship->slot];
    QVariantList ids;
    for (const ObjectID &id : relatedObjectIDs(key))
        ids << QVariant::fromValue(id);
    return ids;
}

// Only the context is checked here. Key and value go to ObjectGraph as they are, and its result is
// the caller's.
Result<void> ManagedObject::setValue(const QString &key, const QVariant &value)
{
    if (!m_d.context())
        return noContext();
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    auto lock = context.enter();
    return ObjectGraph(context).setValueForKey(this, key, value);
}

std::shared_ptr<ManagedObject> ManagedObject::related(const QString &toOneKey) const
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(toOneKey) : nullptr;
    if (!relationship || relationship->isToMany)
        return nullptr;
    return relatedAtSlot(relationship->slot);
}

std::shared_ptr<ManagedObject> ManagedObject::relatedAtSlot(int slot) const
{
    // The order of the tests matters: the range is checked before the slot's kind is read, and the
    // kind before the slot is taken for an ID. An attribute slot therefore gives null, just as an
    // empty relationship does.
    if (slot < 0 || slot >= static_cast<int>(m_d.values.size()) || m_d.values.kind(slot) != SlotKind::ObjectId
        || m_d.values.isNil(slot) || !m_d.context())
        return nullptr;
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    auto lock = context.enter();
    // The ID is read under the lock because a hand-over of permanent IDs replaces to-one IDs under
    // that same lock.
    return context.objectWithID(m_d.values.objectID(slot));
}

// Passing null clears the relationship. All checks come before the write, since setToOne reports
// no failure.
Result<void> ManagedObject::setRelated(const QString &toOneKey, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(toOneKey) : nullptr;
    if (!relationship || relationship->isToMany)
        return unknownKey(m_d.entity(), toOneKey);
    if (!m_d.context())
        return noContext();
    // Entities are compared by address, so the object must be of exactly the destination entity.
    if (object && object->entity() != relationship->destination)
        return makeError(StoreError::Code::WrongValueType,
                         QStringLiteral("\"%1.%2\" takes objects of \"%3\", not of \"%4\"")
                             .arg(m_d.entity()->name(), toOneKey, relationship->destinationName, object->entity()->name()));
    // A copy of the right object in a parent or child context is refused too; the caller has to
    // pass the copy that lives in this object's context.
    if (object && object->managedObjectContext() != m_d.context())
        return makeError(StoreError::Code::InvalidContext,
                         QStringLiteral("Objects of different contexts cannot be related"));
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    auto lock = context.enter();
    ObjectGraph(context).setToOne(this, relationship, object ? object->objectID() : ObjectID());
    return {};
}

// The slot is turned into its name and goes through setRelated(), so the same checks apply.
// Failures are only logged, and the old relation stays.
void ManagedObject::setRelatedAtSlot(int slot, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->toOneForSlot(slot) : nullptr;
    if (!relationship) {
        qWarning() << "store: no to-one relationship at slot" << slot;
        return;
    }
    if (auto result = setRelated(relationship->name, object); !result)
        qWarning() << "store:" << result.error().message;
}

QList<ObjectID> ManagedObject::relatedObjectIDs(const QString &toManyKey) const
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return {};
    // Without a context an unloaded set cannot be fetched and gives an empty list, which the
    // caller cannot tell from a loaded set with no members.
    if (!m_d.context()) {
        if (const ToManySet *set = loadedSet(m_d, relationship->slot))
            return set->ids.values();
        return {};
    }
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    auto lock = context.enter();
    return ObjectGraph(context).toManyIDs(const_cast<ManagedObject *>(this), relationship).values();
}

QList<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjects(const QString &toManyKey) const
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return {};
    return relatedObjectsAtSlot(relationship->slot);
}

QList<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjectsAtSlot(int toManySlot) const
{
    if (!m_d.entity() || toManySlot < 0 || toManySlot >= static_cast<int>(m_d.entity()->toManyRelationships().size()))
        return {};
    const QString &key = m_d.entity()->toManyRelationships()[toManySlot]->name;
    QList<std::shared_ptr<ManagedObject>> objects;
    if (!m_d.context())
        return objects;
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    // Held across the loop so that the IDs and the objects looked up for them belong to one state
    // of the context. relatedObjectIDs() enters the same context again, so enter() has to allow
    // nesting on one thread.
    auto lock = context.enter();
    for (const ObjectID &id : relatedObjectIDs(key)) {
        // An ID that gives no object is skipped, so the list can be shorter than that of
        // relatedObjectIDs().
        if (auto object = context.objectWithID(id))
            objects.append(std::move(object));
    }
    return objects;
}

Result<void> ManagedObject::addRelated(const QString &toManyKey, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return unknownKey(m_d.entity(), toManyKey);
    if (!object)
        return makeError(StoreError::Code::WrongValueType, QStringLiteral("Cannot add nil to \"%1\"").arg(toManyKey));
    // The to-many side is changed by setting the other object's to-one inverse. As that holds a
    // single ID, adding an object that belongs to X to Y's set takes it away from X. The model
    // must give the relationship a to-one inverse, and this object must be owned by a shared_ptr
    // for shared_from_this().
    return object->setRelated(relationship->inverse->name, shared_from_this());
}

Result<void> ManagedObject::removeRelated(const QString &toManyKey, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return unknownKey(m_d.entity(), toManyKey);
    // An object that belongs to another owner, or to none, is left alone and counts as success.
    // Without this test, removing it from Y would cut its relation to X.
    if (!object || object->slotValue(relationship->inverse->slot).value<ObjectID>() != m_d.id)
        return {};
    return object->setRelated(relationship->inverse->name, nullptr);
}

QStringList ManagedObject::changedKeys() const
{
    // The keys of changedValues() in its (sorted) order, without reading out the values: saves ask every
    // changed object for them.
    QStringList keys;
    if (!m_d.entity())
        return keys;
    // An inserted object has no committed state to compare with, so every property that is not
    // nil, or not empty for a to-many set, counts as changed. The rules for picking keys are
    // repeated in changedValues() and have to stay the same in both.
    const bool inserted = m_d.state == State::Inserted;
    const ChangeRecord *change = m_d.change();
    if (!inserted && !change)
        return keys;
    const EntityDescription &entity = *m_d.entity();
    if (inserted) {
        for (const auto &attribute : entity.attributes()) {
            if (!m_d.values.isNil(attribute.slot))
                keys << attribute.name;
        }
        for (const RelationshipDescription *relationship : entity.toOneRelationships()) {
            if (!m_d.values.isNil(relationship->slot))
                keys << relationship->name;
        }
    } else {
        // Only the slots set since the last save can differ: attributes first, then to-one relationships.
        const std::vector<bool> &set = change->changedSlots;
        // Slots below this count are attributes, the rest to-one relationships. With 3 attributes
        // and 2 to-one relationships, slot 2 is the last attribute and slot 4 is looked up by
        // toOneForSlot().
        const int attributeCount = static_cast<int>(entity.attributes().size());
        for (int slot = 0; slot < static_cast<int>(set.size()); ++slot) {
            // A slot set and then set back is not a change: going from 5 to 7 and back to 5 marks
            // the slot, but it equals the committed value again.
            if (!set[slot] || m_d.values.slotEquals(slot, change->committed))
                continue;
            if (slot < attributeCount)
                keys << entity.attributes()[slot].name;
            else if (const RelationshipDescription *relationship = entity.toOneForSlot(slot))
                keys << relationship->name;
        }
    }
    for (const RelationshipDescription *relationship : m_d.entity()->toManyRelationships()) {
        const ToManySet *set = loadedSet(m_d, relationship->slot);
        // To-many changes of a saved object are taken from the flag, without comparing sets. The
        // record is read only if the object is not inserted; the early return above ensures it
        // exists then.
        const bool changed = inserted ? set && !set->ids.isEmpty() : bool(change->changedToMany[relationship->slot]);
        if (changed)
            keys << relationship->name;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

QVariantMap ManagedObject::changedValues() const
{
    QVariantMap changed;
    if (!m_d.entity())
        return changed;
    // A set that is not loaded comes out as an empty list, so a flagged relationship still gets an
    // entry.
    auto toManyValue = [this](const RelationshipDescription *relationship) {
        QVariantList ids;
        if (const ToManySet *set = loadedSet(m_d, relationship->slot)) {
            for (const ObjectID &id : set->ids)
                ids << QVariant::fromValue(id);
        }
        return QVariant(ids);
    };
    if (m_d.state == State::Inserted) {
        for (const auto &attribute : m_d.entity()->attributes()) {
            if (!m_d.values.isNil(attribute.slot))
                changed.insert(attribute.name, m_d.values[attribute.slot]);
        }
        for (const RelationshipDescription *relationship : m_d.entity()->toOneRelationships()) {
            if (!m_d.values.isNil(relationship->slot))
                changed.insert(relationship->name, m_d.values[relationship->slot]);
        }
        for (const RelationshipDescription *relationship : m_d.entity()->toManyRelationships()) {
            if (const ToManySet *set = loadedSet(m_d, relationship->slot); set && !set->ids.isEmpty())
                changed.insert(relationship->name, toManyValue(relationship));
        }
        return changed;
    }
    const ChangeRecord *change = m_d.change();
    if (!change)
        return changed;
    for (const auto &attribute : m_d.entity()->attributes()) {
        if (change->changedSlots[attribute.slot] && !m_d.values.slotEquals(attribute.slot, change->committed))
            changed.insert(attribute.name, m_d.values[attribute.slot]);
    }
    for (const RelationshipDescription *relationship : m_d.entity()->toOneRelationships()) {
        if (change->changedSlots[relationship->slot] && !m_d.values.slotEquals(relationship->slot, change->committed))
            changed.insert(relationship->name, m_d.values[relationship->slot]);
    }
    for (const RelationshipDescription *relationship : m_d.entity()->toManyRelationships()) {
        if (change->changedToMany[relationship->slot])
            changed.insert(relationship->name, toManyValue(relationship));
    }
    return changed;
}

// Gives the values as of the last save, and nothing for an inserted object, which has none.
// To-many relationships are never part of the result.
QVariantMap ManagedObject::committedValuesForKeys(const QStringList &keys) const
{
    QVariantMap committed;
    if (!m_d.entity() || m_d.state == State::Inserted)
        return committed;
    // Loads whatever is missing, as the keys may name any property, and does so before the values
    // are read below.
    loadUnloaded(-1);
    const SlotValues &values = m_d.change() ? m_d.change()->committed : m_d.values;
    const EntityDescription &entity = *m_d.entity();
    // An empty list of keys means all attributes and to-one relationships, not none.
    if (keys.isEmpty()) {
        for (const auto &attribute : entity.attributes())
            committed.insert(attribute.name, values[attribute.slot]);
        for (const RelationshipDescription *relationship : entity.toOneRelationships())
            committed.insert(relationship->name, values[relationship->slot]);
        return committed;
    }
    // The few keys asked for are looked up by name rather than every property tested against the list.
    for (const QString &key : keys) {
        // Keys that name no attribute or to-one relationship are left out of the result without an
        // error.
        if (const AttributeDescription *attribute = entity.attribute(key))
            committed.insert(key, values[attribute->slot]);
        if (const RelationshipDescription *relationship = entity.relationship(key); relationship && !relationship->isToMany)
            committed.insert(key, values[relationship->slot]);
    }
    return committed;
}

void ManagedObject::setSlotValue(int slot, const QVariant &value)
{
    // Only attribute slots are taken. With 3 attributes, slot 3 is already a to-one relationship
    // and is refused; those go through setRelatedAtSlot().
    if (!m_d.entity() || slot < 0 || slot >= static_cast<int>(m_d.entity()->attributes().size())) {
        qWarning() << "store: no attribute at slot" << slot;
        return;
    }
    const AttributeDescription &attribute = m_d.entity()->attributes()[slot];
    // Converted before the context is entered, so a value that does not fit the attribute's type
    // is logged and leaves the old one in place.
    auto canonical = canonicalAttributeValue(attribute.type, value);
    if (!canonical) {
        qWarning() << "store:" << m_d.entity()->name() << attribute.name << canonical.error().message;
        return;
    }
    if (!m_d.context()) {
        qWarning() << "store: setting" << attribute.name << "on an object without context";
        return;
    }
    auto &context = ManagedObjectContext::Private::of(*m_d.context());
    auto lock = context.enter();
    ObjectGraph(context).setSlot(this, slot, std::move(canonical).value());
}

// The cache remembers the entity but not the key, so each key needs its own. A failed lookup is
// cached as -1 too: the warning appears once, not at every access, until the cache meets another
// entity.
int ManagedObject::slotForKey(const char *key, detail::SlotCache &cache) const
{
    if (cache.entity != m_d.entity()) {
        cache.entity = m_d.entity();
        cache.slot = -1;
        const QString name = QString::fromLatin1(key);
        if (const AttributeDescription *attribute = m_d.entity() ? m_d.entity()->attribute(name) : nullptr)
            cache.slot = attribute->slot;
        else if (const RelationshipDescription *relationship = m_d.entity() ? m_d.entity()->relationship(name) : nullptr)
            cache.slot = relationship->isToMany ? -1 : relationship->slot;
        if (cache.slot < 0)
            qWarning() << "store: unknown key" << name << "of" << (m_d.entity() ? m_d.entity()->name() : QString());
    }
    return cache.slot;
}

// Works like slotForKey() but numbers the to-many sets and logs nothing. The two must not share a
// cache: for the same entity, one would return the number stored by the other.
int ManagedObject::toManySlotForKey(const char *key, detail::SlotCache &cache) const
{
    if (cache.entity != m_d.entity()) {
        cache.entity = m_d.entity();
        const RelationshipDescription *relationship =
            m_d.entity() ? m_d.entity()->relationship(QString::fromLatin1(key)) : nullptr;
        cache.slot = relationship && relationship->isToMany ? relationship->slot : -1;
    }
    return cache.slot;
}

}  // namespace store
