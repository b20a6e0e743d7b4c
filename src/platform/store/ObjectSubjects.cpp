#include "platform/store/ObjectSubjects_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace store {

QVariant ObjectSubjectCache::Subject::valueForKey(const QString &key) const
{
    const EntityDescription *entity = m_id.entity();
    if (const AttributeDescription *attribute = entity->attribute(key))
        return (*m_values)[attribute->slot];
    if (const RelationshipDescription *relationship = entity->relationship(key)) {
        if (relationship->isToMany)
            return QVariant();
        const ObjectID id = m_values->objectID(relationship->slot);
        return id.isValid() ? QVariant::fromValue(id.toObjectKey()) : QVariant();
    }
    return QVariant();
}

const PredicateSubject *ObjectSubjectCache::Subject::relatedObject(const QString &toOneKey) const
{
    const RelationshipDescription *relationship = m_id.entity()->relationship(toOneKey);
    if (!relationship || relationship->isToMany)
        return nullptr;
    const ObjectID id = m_values->objectID(relationship->slot);
    return id.isValid() ? m_cache->subjectFor(id) : nullptr;
}

ObjectSubjectCache::ObjectSubjectCache(ManagedObjectContext::Private &context,
                                       const QHash<ObjectID, const ManagedObject *> &pending,
                                       const QSet<ObjectID> &deleted)
    : d(context), m_pending(pending), m_deleted(deleted)
{
}

ObjectSubjectCache::ObjectSubjectCache(ManagedObjectContext::Private &context)
    : d(context), m_pending(m_noPending), m_deleted(m_noDeletions)
{
}

const ObjectSubjectCache::Subject *ObjectSubjectCache::subject(const ObjectID &id, const SlotValues *values)
{
    m_subjects.emplace_back(this, id, values);
    return &m_subjects.back();
}

const ObjectSubjectCache::Subject *ObjectSubjectCache::subjectFor(const ObjectID &id)
{
    if (const auto it = m_byId.constFind(id); it != m_byId.constEnd())
        return *it;
    const Subject *found = nullptr;
    if (m_deleted.contains(id)) {
        found = nullptr;
    } else if (const auto *registered = d.objects.find(id); registered && !registered->weak.expired()) {
        d.loadUnloadedSlots(registered->object);
        found = subject(id, &internals(registered->object).values);
    } else if (const auto pending = m_pending.constFind(id); pending != m_pending.constEnd()) {
        found = subject(id, &internals(*pending).values);
    } else if (auto row = d.loadRow(id, nullptr)) {
        if (row->unloadedSlots && id.persistentStore()) {
            auto lock = d.coordinator->lockStores();
            if (!id.persistentStore()->readLazySlots(id.entity(), id.primaryKey(), row->unloadedSlots, row->values))
                row->values = id.entity()->emptyValues();
        }
        m_rows.push_back(std::move(row->values));
        found = subject(id, &m_rows.back());
    }
    m_byId.insert(id, found);
    return found;
}

}  // namespace store
