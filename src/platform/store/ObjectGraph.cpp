#include "platform/store/ObjectGraph_p.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/FetchPlanner_p.h"
#include "platform/store/Model.h"

#include <QDebug>

#include <functional>

namespace store {

using State = ManagedObject::State;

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

Result<void> ObjectGraph::setValueForKey(ManagedObject *object, const QString &key, const QVariant &value)
{
    const EntityDescription *entity = internals(object).entity;
    if (const AttributeDescription *attribute = cachedAttribute(entity, key)) {
        if (isStoredAsItIs(attribute->type, value)) {
            setSlot(object, attribute->slot, value);
            return {};
        }
        auto canonical = canonicalAttributeValue(attribute->type, value);
        if (!canonical)
            return makeError(StoreError::Code::WrongValueType,
                             QStringLiteral("%1.%2: %3").arg(entity->name(), key, canonical.error().message));
        setSlot(object, attribute->slot, std::move(canonical).value());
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
        destination = d.objects.resolveAlias(value.value<ObjectID>());
        if (destination.entity() != relationship->destination)
            return makeError(StoreError::Code::WrongValueType,
                             QStringLiteral("\"%1.%2\" takes objects of \"%3\"").arg(entity->name(), key, relationship->destinationName));
    }
    setToOne(object, relationship, destination);
    return {};
}

void ObjectGraph::setSlot(ManagedObject *object, int slot, const QVariant &canonical)
{
    auto &state = internals(object);
    if (state.unloadedSlots)
        d.loadUnloadedSlots(object);
    if (state.values.slotEquals(slot, canonical))
        return;
    d.changes.markSlotChanged(object, slot);
    state.values.set(slot, canonical);
}

void ObjectGraph::setObjectIDSlot(ManagedObject *object, int slot, const ObjectID &id)
{
    auto &state = internals(object);
    if (state.values.objectID(slot) == id)
        return;
    d.changes.markSlotChanged(object, slot);
    state.values.setObjectID(slot, id);
}

void ObjectGraph::setToOne(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &destination)
{
    const ObjectID objectID = internals(object).id;
    const ObjectID previous = internals(object).values.objectID(relationship->slot);
    if (previous == destination)
        return;
    setObjectIDSlot(object, relationship->slot, destination);
    const RelationshipDescription *inverse = relationship->inverse;
    if (!inverse)
        return;
    if (previous.isValid()) {
        if (auto old = d.objectWithID(previous)) {
            if (inverse->isToMany)
                removeToManyMember(old.get(), inverse, objectID);
            else if (internals(old).values.objectID(inverse->slot) == objectID)
                setObjectIDSlot(old.get(), inverse->slot, ObjectID());
        }
    }
    if (destination.isValid()) {
        if (auto target = d.objectWithID(destination)) {
            if (inverse->isToMany) {
                addToManyMember(target.get(), inverse, objectID);
            } else {
                // One-to-one: the destination's former partner lets go of it.
                const ObjectID partnerID = internals(target).values.objectID(inverse->slot);
                if (partnerID.isValid() && partnerID != objectID) {
                    if (auto partner = d.objectWithID(partnerID))
                        setObjectIDSlot(partner.get(), relationship->slot, ObjectID());
                }
                setObjectIDSlot(target.get(), inverse->slot, objectID);
            }
        }
    }
}

void ObjectGraph::addToManyMember(ManagedObject *object, const RelationshipDescription *relationship,
                                  const ObjectID &member)
{
    d.changes.markToManyChanged(object, relationship->slot);
    auto &toMany = internals(object).toMany;
    if (toMany && (*toMany)[relationship->slot].loaded)
        (*toMany)[relationship->slot].ids.insert(member);
}

void ObjectGraph::removeToManyMember(ManagedObject *object, const RelationshipDescription *relationship,
                                     const ObjectID &member)
{
    d.changes.markToManyChanged(object, relationship->slot);
    auto &toMany = internals(object).toMany;
    if (toMany && (*toMany)[relationship->slot].loaded)
        (*toMany)[relationship->slot].ids.remove(member);
}

const QSet<ObjectID> &ObjectGraph::toManyIDs(ManagedObject *object, const RelationshipDescription *relationship)
{
    auto &state = internals(object);
    if (!state.toMany)
        state.toMany = std::make_unique<std::vector<ManagedObject::ToManySet>>(state.entity->toManySlotCount());
    ManagedObject::ToManySet &set = (*state.toMany)[relationship->slot];
    if (set.loaded)
        return set.ids;
    FetchRequestBase request;
    request.entityName = relationship->destinationName;
    auto predicate = Predicate::parse(QStringLiteral("%K == %@"),
                                      {relationship->inverse->name, QVariant::fromValue(state.id.toObjectKey())});
    if (predicate)
        request.predicate = predicate.value();
    auto candidates = FetchPlanner(d).candidates(request, FetchPlanner::Detail::IDs);
    // The fetch may have re-entered and loaded the set; start over from what it found.
    ManagedObject::ToManySet &target = (*state.toMany)[relationship->slot];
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

void ObjectGraph::deleteWithRules(ManagedObject *object)
{
    QSet<ManagedObject *> visited;
    deleteWithRules(object, visited);
}

void ObjectGraph::deleteWithRules(ManagedObject *object, QSet<ManagedObject *> &visited)
{
    auto &state = internals(object);
    if (visited.contains(object) || state.state == State::Deleted || state.context != &d.q)
        return;
    visited.insert(object);
    std::shared_ptr<ManagedObject> keep = object->shared_from_this();
    const EntityDescription *entity = state.entity;
    for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
        if (state.values.isNil(relationship->slot) || relationship->deleteRule == DeleteRule::Deny)
            continue;
        auto destination = d.objectWithID(state.values.objectID(relationship->slot));
        if (!destination)
            continue;
        if (relationship->deleteRule == DeleteRule::Cascade) {
            deleteWithRules(destination.get(), visited);
        } else if (relationship->inverse) {
            if (relationship->inverse->isToMany)
                removeToManyMember(destination.get(), relationship->inverse, state.id);
            else if (internals(destination).values.objectID(relationship->inverse->slot) == state.id)
                setSlot(destination.get(), relationship->inverse->slot, QVariant());
        }
    }
    for (const RelationshipDescription *relationship : entity->toManyRelationships()) {
        if (relationship->deleteRule == DeleteRule::Deny)
            continue;
        const QList<ObjectID> members = toManyIDs(object, relationship).values();
        for (const ObjectID &memberID : members) {
            auto member = d.objectWithID(memberID);
            if (!member)
                continue;
            if (relationship->deleteRule == DeleteRule::Cascade)
                deleteWithRules(member.get(), visited);
            else if (internals(member).values.objectID(relationship->inverse->slot) == state.id)
                setSlot(member.get(), relationship->inverse->slot, QVariant());
        }
    }
    if (state.state == State::Inserted) {
        d.changes.setState(object, State::Unchanged);
        state.deletedAndGone = true;
        d.objects.detach(object);
    } else {
        if (state.state == State::Unchanged)
            d.changes.willChange(object);
        d.changes.setState(object, State::Deleted);
    }
}

}  // namespace store
