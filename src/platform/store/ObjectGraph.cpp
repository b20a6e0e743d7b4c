/*
 * Changes the values and relationships of managed objects, keeps both ends of a relationship in
 * step, and deletes objects by their delete rules. A value set by key goes through setSlot, or
 * through setToOne for a to-one relationship, and the change is recorded in d.changes before the
 * slot is written. To-many sets hold IDs found by querying the destinations' inverse; once loaded,
 * setToOne edits them in place. A delete walks the relationships with the same methods and changes
 * the object's own state last.
 */
#include "platform/store/ObjectGraph_p.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/FetchPlanner_p.h"
#include "platform/store/Model.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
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
    // Both addresses pick the entry: key data at 0x1048 and an entity at 0x2000 give 0x1048 ^
    // 0x200 = 0x1248, which shifted right by 3 is 585, and 585 % 64 is entry 9. Pairs that land on
    // one entry replace each other, which costs only a new lookup.
    const quintptr mix = reinterpret_cast<quintptr>(key.constData()) ^ (reinterpret_cast<quintptr>(entity) >> 4);
    Entry &entry = table[(mix >> 3) % 64];
    if (entry.entity == entity && entry.data == key.constData()) {
        // The entity at this address may be a newer one than the cached pointer was taken from: trust
        // the pointer only if it lies in this entity's attributes.
        const auto &attributes = entity->attributes();
        const AttributeDescription *begin = attributes.data();
        // The range is tested before the name, since && stops at the first false: a remembered
        // pointer outside this array is not read. std::less orders pointers into different arrays,
        // where a bare < gives no dependable result.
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
    // Types are compared exactly, without conversion: an int 5 for an Integer64 attribute is not a
    // qint64, so the answer is false and the value goes through canonicalAttributeValue, as does
    // an invalid QVariant.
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

// Tries the key as an attribute, then as a relationship. Every error is returned before the first
// write, so a refused value leaves the object's slots as they were.
Result<void> ObjectGraph::setValueForKey(ManagedObject *object, const QString &key, const QVariant &value)
{
    const EntityDescription *entity = internals(object).entity();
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
    // Stays invalid for a null or empty value, which makes setToOne clear the relationship.
    ObjectID destination;
    if (value.isValid() && !value.isNull()) {
        if (value.metaType() != QMetaType::fromType<ObjectID>())
            return makeError(StoreError::Code::WrongValueType,
                             QStringLiteral("\"%1.%2\" takes an object ID").arg(entity->name(), key));
        // Resolved first, so that the entity check, setToOne's comparison with the current
        // destination and the stored slot all use the resolved ID.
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
    // Has to come before the comparison: a left-out slot does not hold the object's real value
    // yet, so comparing it could drop a real change or record a false one.
    if (state.unloadedSlots)
        d.loadUnloadedSlots(object);
    if (state.values.slotEquals(slot, canonical))
        return;
    d.changes.markSlotChanged(object, slot);
    state.values.set(slot, canonical);
}

void ObjectGraph::copySlot(ManagedObject *object, int slot, const SlotValues &from)
{
    auto &state = internals(object);
    if (state.unloadedSlots)
        d.loadUnloadedSlots(object);
    if (state.values.slotEquals(slot, from))
        return;
    d.changes.markSlotChanged(object, slot);
    state.values.copySlot(slot, from);
}

void ObjectGraph::setObjectIDSlot(ManagedObject *object, int slot, const ObjectID &id)
{
    // Writes one end only and leaves the inverse to the caller. setToOne uses it for the to-one
    // ends it touches, so fixing the other end does not start another round of inverse updates.
    auto &state = internals(object);
    if (state.values.objectID(slot) == id)
        return;
    d.changes.markSlotChanged(object, slot);
    state.values.setObjectID(slot, id);
}

void ObjectGraph::setToOne(ManagedObject *object, const RelationshipDescription *relationship, const ObjectID &destination)
{
    const ObjectID objectID = internals(object).id;
    // Copied before the write below, as the old destination is needed afterwards to undo its side
    // of the link.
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
                // Example: A1-B1 and A2-B2 are linked and A1 is set to B2. A1 already names B2 and
                // B1 is cleared; here partnerID is A2, so A2 is cleared, and then B2 names A1.
                // When the destination already names this object, clearing the partner would wipe
                // the slot just written, hence the second test.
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
    // Marked even when the set is not loaded. An unloaded set needs no edit: toManyIDs later finds
    // its members by their inverse, unsaved changes included.
    d.changes.markToManyChanged(object, relationship->slot);
    auto *toMany = internals(object).toMany();
    if (toMany && (*toMany)[relationship->slot].loaded)
        (*toMany)[relationship->slot].ids.insert(member);
}

void ObjectGraph::removeToManyMember(ManagedObject *object, const RelationshipDescription *relationship,
                                     const ObjectID &member)
{
    d.changes.markToManyChanged(object, relationship->slot);
    auto *toMany = internals(object).toMany();
    if (toMany && (*toMany)[relationship->slot].loaded)
        (*toMany)[relationship->slot].ids.remove(member);
}

const QSet<ObjectID> &ObjectGraph::toManyIDs(ManagedObject *object, const RelationshipDescription *relationship)
{
    // The result refers to the live set, which later link changes edit, so a caller that changes
    // relationships while walking it needs a copy, as deleteWithRules takes.
    auto &state = internals(object);
    ManagedObject::ToManySet &set = state.makeToMany(state.entity()->toManySlotCount())[relationship->slot];
    if (set.loaded)
        return set.ids;
    FetchRequestBase request;
    request.entityName = relationship->destinationName;
    // The set is found from the other end: the destinations whose inverse names this object. Their
    // IDs are all that is needed.
    auto predicate = Predicate::parse(QStringLiteral("%K == %@"),
                                      {relationship->inverse->name, QVariant::fromValue(state.id.toObjectKey())});
    if (predicate)
        request.predicate = predicate.value();
    auto candidates = FetchPlanner(d).candidates(request, FetchPlanner::Detail::IDs);
    // The fetch may have re-entered and loaded the set; start over from what it found.
    ManagedObject::ToManySet &target = state.makeToMany(state.entity()->toManySlotCount())[relationship->slot];
    target.ids.clear();
    if (candidates) {
        for (const FetchCandidate &candidate : candidates.value())
            target.ids.insert(candidate.id);
    } else {
        qWarning() << "store: loading" << relationship->name << "failed:" << candidates.error().message;
    }
    // From here on addToManyMember and removeToManyMember edit this set; until then they leave its
    // IDs alone.
    target.loaded = true;
    return target.ids;
}

ManagedObject::ToManySet &ObjectGraph::toManySet(ManagedObject *object, const RelationshipDescription *relationship)
{
    auto &state = internals(object);
    return state.makeToMany(state.entity()->toManySlotCount())[relationship->slot];
}

void ObjectGraph::loadToManyIDs(const std::vector<ManagedObject *> &objects, const RelationshipDescription *relationship)
{
    if (!relationship || !relationship->isToMany || !relationship->inverse)
        return;
    std::vector<std::shared_ptr<ManagedObject>> kept;  // alive while the fetches run
    QSet<ManagedObject *> seen;
    for (ManagedObject *object : objects) {
        // Null is tested first because the later tests look into the object. Duplicates, objects
        // of another context and objects whose entity is not exactly relationship->entity are
        // passed over silently.
        if (!object || seen.contains(object) || internals(object).context() != &d.q
            || internals(object).entity() != relationship->entity)
            continue;
        seen.insert(object);
        if (!toManySet(object, relationship).loaded)
            kept.push_back(object->shared_from_this());
    }
    std::vector<ManagedObject *> chunk;
    // Example: 1,201 unloaded objects make chunks of 500, 500 and 201; with 1,001 the last chunk
    // has one object, which goes straight to toManyIDs because batching would save nothing.
    for (size_t begin = 0; begin < kept.size(); begin += kToManyChunk) {
        chunk.clear();
        for (size_t i = begin; i < std::min(kept.size(), begin + size_t(kToManyChunk)); ++i)
            chunk.push_back(kept[i].get());
        // loadToManyChunk returns false before it writes any set, so the fallback can load each
        // object afresh; toManyIDs returns at once for a set that was loaded meanwhile.
        if (chunk.size() == 1 || !loadToManyChunk(chunk, relationship)) {
            for (ManagedObject *object : chunk)
                toManyIDs(object, relationship);
        }
    }
}

// One query for the members of a chunk of objects: the destinations whose inverse is any of them, read
// as the stores and the chain's unsaved changes give them, then shared out by that inverse. False when
// a member cannot be placed with one object; the caller then loads the chunk one object at a time.
bool ObjectGraph::loadToManyChunk(const std::vector<ManagedObject *> &objects, const RelationshipDescription *relationship)
{
    QHash<ObjectKey, ManagedObject *> owners;
    QVariantList keys;
    keys.reserve(qsizetype(objects.size()));
    for (ManagedObject *object : objects) {
        const ObjectKey key = internals(object).id.toObjectKey();
        if (owners.contains(key))
            return false;
        owners.insert(key, object);
        keys.append(QVariant::fromValue(key));
    }
    FetchRequestBase request;
    request.entityName = relationship->destinationName;
    auto predicate = Predicate::parse(QStringLiteral("%K IN %@"), {relationship->inverse->name, QVariant(keys)});
    if (!predicate)
        return false;
    request.predicate = predicate.value();
    // Only the relationships are needed to share the members out; no attribute is read.
    request.loadedAttributes = {relationship->inverse->name};
    auto candidates = FetchPlanner(d).candidates(request, FetchPlanner::Detail::RowsAsStored);
    if (!candidates)
        return false;
    // Collected aside first, so that giving up halfway leaves no object with a partial set.
    QHash<ManagedObject *, QSet<ObjectID>> members;
    for (const FetchCandidate &candidate : candidates.value()) {
        const SlotValues *values = nullptr;
        // A candidate carries its values in the row or, when the row is empty, through its live
        // object; with neither, its owner is unknown and the whole chunk is given up.
        if (!candidate.row.values.empty())
            values = &candidate.row.values;
        else if (candidate.object)
            values = &internals(candidate.object).values;
        if (!values)
            return false;
        // The member's inverse slot names its owner: a member whose inverse is the second object's
        // ID joins that object's set. An ID outside the chunk finds a null owner.
        ManagedObject *owner = owners.value(values->objectID(relationship->inverse->slot).toObjectKey());
        if (!owner)
            return false;
        members[owner].insert(candidate.id);
    }
    // The fetch may have re-entered and loaded some of the sets; those keep what they found.
    for (ManagedObject *object : objects) {
        ManagedObject::ToManySet &set = toManySet(object, relationship);
        if (set.loaded)
            continue;
        // An object that no candidate named gets QHash's default, an empty set, and is still
        // marked loaded, so toManyIDs does not query for it again.
        set.ids = members.value(object);
        set.loaded = true;
    }
    return true;
}

void ObjectGraph::loadToManyIDsForDelete(const std::vector<ManagedObject *> &objects)
{
    // Grouped because loadToManyIDs passes over objects of other entities: three orders and two
    // customers become two groups, each walked with its own to-many relationships.
    QHash<const EntityDescription *, std::vector<ManagedObject *>> byEntity;
    for (ManagedObject *object : objects) {
        const auto &state = internals(object);
        if (state.context() == &d.q && state.state != State::Deleted)
            byEntity[state.entity()].push_back(object);
    }
    for (auto it = byEntity.cbegin(); it != byEntity.cend(); ++it) {
        for (const RelationshipDescription *relationship : it.key()->toManyRelationships()) {
            if (relationship->deleteRule != DeleteRule::Deny)
                loadToManyIDs(it.value(), relationship);
        }
    }
}

void ObjectGraph::deleteWithRules(ManagedObject *object)
{
    QSet<ManagedObject *> visited;
    deleteWithRules(object, visited);
}

void ObjectGraph::deleteWithRules(ManagedObject *object, QSet<ManagedObject *> &visited)
{
    auto &state = internals(object);
    if (visited.contains(object) || state.state == State::Deleted || state.context() != &d.q)
        return;
    // Entered before the relationships are walked, so that a cycle ends: if A cascades to B and B
    // back to A, the second call for A returns at the test above.
    visited.insert(object);
    // Holds the object for the whole walk, as `state` refers to its internals and is used until
    // the end.
    std::shared_ptr<ManagedObject> keep = object->shared_from_this();
    const EntityDescription *entity = state.entity();
    for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
        if (state.values.isNil(relationship->slot) || relationship->deleteRule == DeleteRule::Deny)
            continue;
        auto destination = d.objectWithID(state.values.objectID(relationship->slot));
        if (!destination)
            continue;
        if (relationship->deleteRule == DeleteRule::Cascade) {
            deleteWithRules(destination.get(), visited);
        } else if (relationship->inverse) {
            // The destination stays, so only its link back to this object is taken away; a to-one
            // link that already names another object is left alone.
            if (relationship->inverse->isToMany)
                removeToManyMember(destination.get(), relationship->inverse, state.id);
            else if (internals(destination).values.objectID(relationship->inverse->slot) == state.id)
                setSlot(destination.get(), relationship->inverse->slot, QVariant());
        }
    }
    for (const RelationshipDescription *relationship : entity->toManyRelationships()) {
        if (relationship->deleteRule == DeleteRule::Deny)
            continue;
        // Copied, not referred to: a cascaded member that nullifies its own to-one back to this
        // object calls removeToManyMember on this very set during the loop.
        const QList<ObjectID> members = toManyIDs(object, relationship).values();
        // Held until they are deleted, so that what is loaded for them below stays.
        std::vector<std::shared_ptr<ManagedObject>> doomed;
        if (relationship->deleteRule == DeleteRule::Cascade && members.size() > 1) {
            // The members go too: what their own delete rules walk is loaded for all of them at once.
            std::vector<ManagedObject *> pointers;
            for (const ObjectID &memberID : members) {
                if (auto member = d.objectWithID(memberID)) {
                    pointers.push_back(member.get());
                    doomed.push_back(std::move(member));
                }
            }
            loadToManyIDsForDelete(pointers);
        }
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
    // An inserted object has no saved row to delete, so it does not become Deleted: it is set back
    // to Unchanged, flagged deletedAndGone and detached from d.objects.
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
