/*
 * Builds object IDs and turns them into text and predicate keys, with the sign of m_key telling a
 * temporary ID (negative) from a permanent one (positive).
 */
#include "platform/store/ObjectID.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStore.h"

namespace store {

ObjectID ObjectID::temporary(const EntityDescription *entity, quint64 temporaryId)
{
    ObjectID id;
    id.m_entity = entity;
    // Number 7 becomes key -7, and temporaryId() negates it back to 7. The number must be above 0,
    // since key 0 is neither kind.
    id.m_key = -static_cast<qint64>(temporaryId);
    return id;
}

ObjectID ObjectID::permanent(const EntityDescription *entity, PersistentStore *store, qint64 primaryKey)
{
    ObjectID id;
    id.m_entity = entity;
    id.m_store = store;
    id.m_key = primaryKey;
    return id;
}

ObjectID ObjectID::assignedTo(PersistentStore *store) const
{
    ObjectID id = *this;
    if (isTemporaryID())
        id.m_store = store;
    return id;
}

QString ObjectID::entityName() const
{
    return m_entity ? m_entity->name() : QString();
}

QString ObjectID::toString() const
{
    if (!m_entity)
        return QStringLiteral("x-store://invalid");
    // Tested before m_store is used, as a temporary ID may have no store.
    if (isTemporaryID())
        return QStringLiteral("x-store://temporary/%1/t%2").arg(m_entity->name()).arg(temporaryId());
    return QStringLiteral("x-store://%1/%2/p%3").arg(m_store->identifier(), m_entity->name()).arg(m_key);
}

ObjectKey ObjectID::toObjectKey() const
{
    ObjectKey key;
    if (!m_entity)
        return key;
    key.entityName = m_entity->name();
    key.primaryKey = primaryKey();
    key.temporaryId = temporaryId();
    // Left out for a temporary ID, so its key stays the same after assignedTo.
    if (m_store && !isTemporaryID())
        key.storeIdentifier = m_store->identifier();
    return key;
}

}  // namespace store
