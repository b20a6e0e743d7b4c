// Internal to platform/store: the attribute slots a predicate or sort reads directly.
#pragma once

#include "platform/store/SlotMask.h"
#include "platform/store/predicate/PredicateNode.h"
#include "platform/store/predicate/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class EntityDescription;

// The attribute slots of `entity` that key paths name with their first component ("order" and "order.x"
// name the slot of "order"; relationships and unknown keys name none). An object whose left-out slots
// miss all of these can be evaluated or sorted without reading the store.
SlotMask slotsNamedByKeyPath(const EntityDescription *entity, const QString &keyPath);
SlotMask slotsNamedByPredicate(const EntityDescription *entity, const PredicateNode &node);
SlotMask slotsNamedBySort(const EntityDescription *entity, const QList<SortDescriptor> &descriptors);

// slotsNamedBySort for the objects of a list, worked out again only when the entity changes.
class SortSlots {
public:
    explicit SortSlots(const QList<SortDescriptor> &descriptors) : m_descriptors(descriptors) {}
    SlotMask of(const EntityDescription *entity)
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
    SlotMask m_named;
};

}  // namespace store
