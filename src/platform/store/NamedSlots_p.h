// Internal to platform/store: the attribute slots a predicate or sort reads directly.
#pragma once

#include "platform/store/predicate/PredicateNode.h"
#include "platform/store/predicate/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class EntityDescription;

// Bits of the first 64 attribute slots of `entity` that key paths name with their first component
// ("order" and "order.x" name slot of "order"; relationships and unknown keys name none). An object
// whose left-out slots miss all of these bits can be evaluated or sorted without reading the store.
quint64 slotsNamedByKeyPath(const EntityDescription *entity, const QString &keyPath);
quint64 slotsNamedByPredicate(const EntityDescription *entity, const PredicateNode &node);
quint64 slotsNamedBySort(const EntityDescription *entity, const QList<SortDescriptor> &descriptors);

// slotsNamedBySort for the objects of a list, worked out again only when the entity changes.
class SortSlots {
public:
    explicit SortSlots(const QList<SortDescriptor> &descriptors) : m_descriptors(descriptors) {}
    quint64 of(const EntityDescription *entity)
    {
        if (entity != m_entity) {
            m_entity = entity;
            m_named = slotsNamedBySort(entity, m_descriptors);
        }
        return m_named;
    }

private:
    const QList<SortDescriptor> &m_descriptors;
    const EntityDescription *m_entity = nullptr;
    quint64 m_named = 0;
};

}  // namespace store
