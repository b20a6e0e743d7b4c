#include "platform/store/ManagedObject.h"

#include "platform/store/AttributeValue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QDebug>

namespace store {

namespace {

StoreError unknownKey(const EntityDescription *entity, const QString &key)
{
    return makeError(StoreError::Code::UnknownKey, QStringLiteral("\"%1\" has no property \"%2\"")
                                                       .arg(entity ? entity->name() : QStringLiteral("?"), key));
}

StoreError noContext()
{
    return makeError(StoreError::Code::InvalidContext, QStringLiteral("The object is not in a context"));
}

}  // namespace

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject()
{
    // A context that expired no longer looks at this object, so m_context is not read without it: while
    // the context lives it changes m_context only for objects it holds a reference to.
    if (const auto context = m_registeredIn.lock(); context && m_context == context.get())
        context->forgetObject(this);
}

QVariant ManagedObject::slotValue(int slot) const
{
    return m_values.value(slot);
}

QVariant ManagedObject::value(const QString &key) const
{
    if (!m_entity)
        return QVariant();
    if (const AttributeDescription *attribute = m_entity->attribute(key))
        return m_values[attribute->slot];
    const RelationshipDescription *relationship = m_entity->relationship(key);
    if (!relationship)
        return QVariant();
    if (!relationship->isToMany)
        return m_values[relationship->slot];
    QVariantList ids;
    for (const ObjectID &id : relatedObjectIDs(key))
        ids << QVariant::fromValue(id);
    return ids;
}

Result<void> ManagedObject::setValue(const QString &key, const QVariant &value)
{
    if (!m_context)
        return noContext();
    std::lock_guard lock(m_context->m_mutex);
    return m_context->setValueForKey(this, key, value);
}

std::shared_ptr<ManagedObject> ManagedObject::related(const QString &toOneKey) const
{
    const RelationshipDescription *relationship = m_entity ? m_entity->relationship(toOneKey) : nullptr;
    if (!relationship || relationship->isToMany)
        return nullptr;
    return relatedAtSlot(relationship->slot);
}

std::shared_ptr<ManagedObject> ManagedObject::relatedAtSlot(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(m_values.size()) || m_values.kind(slot) != SlotKind::ObjectId
        || m_values.isNil(slot) || !m_context)
        return nullptr;
    return m_context->objectWithID(m_values.objectID(slot));
}

Result<void> ManagedObject::setRelated(const QString &toOneKey, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_entity ? m_entity->relationship(toOneKey) : nullptr;
    if (!relationship || relationship->isToMany)
        return unknownKey(m_entity, toOneKey);
    if (!m_context)
        return noContext();
    if (object && object->entity() != relationship->destination)
        return makeError(StoreError::Code::WrongValueType,
                         QStringLiteral("\"%1.%2\" takes objects of \"%3\", not of \"%4\"")
                             .arg(m_entity->name(), toOneKey, relationship->destinationName, object->entity()->name()));
    if (object && object->managedObjectContext() != m_context)
        return makeError(StoreError::Code::InvalidContext,
                         QStringLiteral("Objects of different contexts cannot be related"));
    std::lock_guard lock(m_context->m_mutex);
    m_context->setToOne(this, relationship, object ? object->objectID() : ObjectID());
    return {};
}

void ManagedObject::setRelatedAtSlot(int slot, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_entity ? m_entity->toOneForSlot(slot) : nullptr;
    if (!relationship) {
        qWarning() << "store: no to-one relationship at slot" << slot;
        return;
    }
    if (auto result = setRelated(relationship->name, object); !result)
        qWarning() << "store:" << result.error().message;
}

QList<ObjectID> ManagedObject::relatedObjectIDs(const QString &toManyKey) const
{
    const RelationshipDescription *relationship = m_entity ? m_entity->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return {};
    if (!m_context) {
        if (m_toMany && (*m_toMany)[relationship->slot].loaded)
            return (*m_toMany)[relationship->slot].ids.values();
        return {};
    }
    std::lock_guard lock(m_context->m_mutex);
    return m_context->toManyIDs(const_cast<ManagedObject *>(this), relationship).values();
}

QList<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjects(const QString &toManyKey) const
{
    const RelationshipDescription *relationship = m_entity ? m_entity->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return {};
    return relatedObjectsAtSlot(relationship->slot);
}

QList<std::shared_ptr<ManagedObject>> ManagedObject::relatedObjectsAtSlot(int toManySlot) const
{
    if (!m_entity || toManySlot < 0 || toManySlot >= static_cast<int>(m_entity->toManyRelationships().size()))
        return {};
    const QString &key = m_entity->toManyRelationships()[toManySlot]->name;
    QList<std::shared_ptr<ManagedObject>> objects;
    if (!m_context)
        return objects;
    std::lock_guard lock(m_context->m_mutex);
    for (const ObjectID &id : relatedObjectIDs(key)) {
        if (auto object = m_context->objectWithID(id))
            objects.append(std::move(object));
    }
    return objects;
}

Result<void> ManagedObject::addRelated(const QString &toManyKey, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_entity ? m_entity->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return unknownKey(m_entity, toManyKey);
    if (!object)
        return makeError(StoreError::Code::WrongValueType, QStringLiteral("Cannot add nil to \"%1\"").arg(toManyKey));
    return object->setRelated(relationship->inverse->name, shared_from_this());
}

Result<void> ManagedObject::removeRelated(const QString &toManyKey, const std::shared_ptr<ManagedObject> &object)
{
    const RelationshipDescription *relationship = m_entity ? m_entity->relationship(toManyKey) : nullptr;
    if (!relationship || !relationship->isToMany)
        return unknownKey(m_entity, toManyKey);
    if (!object || object->slotValue(relationship->inverse->slot).value<ObjectID>() != m_id)
        return {};
    return object->setRelated(relationship->inverse->name, nullptr);
}

QStringList ManagedObject::changedKeys() const
{
    return changedValues().keys();
}

QVariantMap ManagedObject::changedValues() const
{
    QVariantMap changed;
    if (!m_entity)
        return changed;
    auto toManyValue = [this](const RelationshipDescription *relationship) {
        QVariantList ids;
        if (m_toMany && (*m_toMany)[relationship->slot].loaded) {
            for (const ObjectID &id : (*m_toMany)[relationship->slot].ids)
                ids << QVariant::fromValue(id);
        }
        return QVariant(ids);
    };
    if (m_state == State::Inserted) {
        for (const auto &attribute : m_entity->attributes()) {
            if (!m_values.isNil(attribute.slot))
                changed.insert(attribute.name, m_values[attribute.slot]);
        }
        for (const RelationshipDescription *relationship : m_entity->toOneRelationships()) {
            if (!m_values.isNil(relationship->slot))
                changed.insert(relationship->name, m_values[relationship->slot]);
        }
        for (const RelationshipDescription *relationship : m_entity->toManyRelationships()) {
            if (m_toMany && (*m_toMany)[relationship->slot].loaded && !(*m_toMany)[relationship->slot].ids.isEmpty())
                changed.insert(relationship->name, toManyValue(relationship));
        }
        return changed;
    }
    if (!m_change)
        return changed;
    for (const auto &attribute : m_entity->attributes()) {
        if (m_change->changedSlots[attribute.slot] && !m_values.slotEquals(attribute.slot, m_change->committed))
            changed.insert(attribute.name, m_values[attribute.slot]);
    }
    for (const RelationshipDescription *relationship : m_entity->toOneRelationships()) {
        if (m_change->changedSlots[relationship->slot]
            && !m_values.slotEquals(relationship->slot, m_change->committed))
            changed.insert(relationship->name, m_values[relationship->slot]);
    }
    for (const RelationshipDescription *relationship : m_entity->toManyRelationships()) {
        if (m_change->changedToMany[relationship->slot])
            changed.insert(relationship->name, toManyValue(relationship));
    }
    return changed;
}

QVariantMap ManagedObject::committedValuesForKeys(const QStringList &keys) const
{
    QVariantMap committed;
    if (!m_entity || m_state == State::Inserted)
        return committed;
    const SlotValues &values = m_change ? m_change->committed : m_values;
    auto add = [&](const QString &key, int slot) {
        if (keys.isEmpty() || keys.contains(key))
            committed.insert(key, values[slot]);
    };
    for (const auto &attribute : m_entity->attributes())
        add(attribute.name, attribute.slot);
    for (const RelationshipDescription *relationship : m_entity->toOneRelationships())
        add(relationship->name, relationship->slot);
    return committed;
}

void ManagedObject::setSlotValue(int slot, const QVariant &value)
{
    if (!m_entity || slot < 0 || slot >= static_cast<int>(m_entity->attributes().size())) {
        qWarning() << "store: no attribute at slot" << slot;
        return;
    }
    const AttributeDescription &attribute = m_entity->attributes()[slot];
    auto canonical = canonicalAttributeValue(attribute.type, value);
    if (!canonical) {
        qWarning() << "store:" << m_entity->name() << attribute.name << canonical.error().message;
        return;
    }
    if (!m_context) {
        qWarning() << "store: setting" << attribute.name << "on an object without context";
        return;
    }
    std::lock_guard lock(m_context->m_mutex);
    m_context->setSlot(this, slot, std::move(canonical).value(), false);
}

int ManagedObject::slotForKey(const char *key, detail::SlotCache &cache) const
{
    if (cache.entity != m_entity) {
        cache.entity = m_entity;
        cache.slot = -1;
        const QString name = QString::fromLatin1(key);
        if (const AttributeDescription *attribute = m_entity ? m_entity->attribute(name) : nullptr)
            cache.slot = attribute->slot;
        else if (const RelationshipDescription *relationship = m_entity ? m_entity->relationship(name) : nullptr)
            cache.slot = relationship->isToMany ? -1 : relationship->slot;
        if (cache.slot < 0)
            qWarning() << "store: unknown key" << name << "of" << (m_entity ? m_entity->name() : QString());
    }
    return cache.slot;
}

int ManagedObject::toManySlotForKey(const char *key, detail::SlotCache &cache) const
{
    if (cache.entity != m_entity) {
        cache.entity = m_entity;
        const RelationshipDescription *relationship =
            m_entity ? m_entity->relationship(QString::fromLatin1(key)) : nullptr;
        cache.slot = relationship && relationship->isToMany ? relationship->slot : -1;
    }
    return cache.slot;
}

}  // namespace store
