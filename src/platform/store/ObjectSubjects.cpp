/*
 * Answers predicate look-ups by key over blocks of slot values, and finds the subject of a related
 * object from its ID. A subject holds only a pointer to its values, which belong to a live managed
 * object, to the caller, or to a row kept in m_rows. subjectFor resolves one ID and remembers the
 * answer in m_byId. prefetch fills the same map from rows loaded together, and prefetchAlong
 * repeats that for each relationship of a key path, so later evaluation finds its subjects without
 * single reads.
 */
#include "platform/store/ObjectSubjects_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QSet>

namespace store {

QVariant ObjectSubjectCache::Subject::valueForKey(const QString &key) const
{
    const EntityDescription *entity = m_id.entity();
    if (const AttributeDescription *attribute = entity->attribute(key))
        return (*m_values)[attribute->slot];
    if (const RelationshipDescription *relationship = entity->relationship(key)) {
        // A to-many relationship has no single value here, so it reads as null, just as an unknown
        // key does.
        if (relationship->isToMany)
            return QVariant();
        // A to-one relationship yields the key of the object it names, without resolving that
        // object; an unset one yields null.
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

ObjectID ObjectSubjectCache::Subject::relatedID(const QString &toOneKey) const
{
    const RelationshipDescription *relationship = m_id.entity()->relationship(toOneKey);
    if (!relationship || relationship->isToMany)
        return ObjectID();
    return m_values->objectID(relationship->slot);
}

// Both collections are kept by reference, so they must outlive the cache.
ObjectSubjectCache::ObjectSubjectCache(ManagedObjectContext::Private &context,
                                       const QHash<ObjectID, const ManagedObject *> &pending,
                                       const QSet<ObjectID> &deleted)
    : d(context), m_pending(pending), m_deleted(deleted)
{
}

// Without ancestors to consult, the references bind to the cache's own empty members, which live
// as long as it does.
ObjectSubjectCache::ObjectSubjectCache(ManagedObjectContext::Private &context)
    : d(context), m_pending(m_noPending), m_deleted(m_noDeletions)
{
}

const ObjectSubjectCache::Subject *ObjectSubjectCache::subject(const ObjectID &id, const SlotValues *values)
{
    // A deque never moves its elements when it grows at the end, so pointers handed out earlier
    // stay valid. The subject is not entered in m_byId; callers that want it found by ID do that.
    m_subjects.emplace_back(this, id, values);
    return &m_subjects.back();
}

const ObjectSubjectCache::Subject *ObjectSubjectCache::subjectFor(const ObjectID &id)
{
    if (const auto it = m_byId.constFind(id); it != m_byId.constEnd())
        return *it;
    const Subject *found = nullptr;
    // The order decides which version wins: a deletion hides even a registered object, the
    // context's own object comes before an ancestor's unsaved one, and the stores are asked last.
    if (m_deleted.contains(id)) {
        found = nullptr;
    } else if (const auto *registered = d.objects.find(id); registered && !registered->weak.expired()) {
        d.loadUnloadedSlots(registered->object);
        found = subject(id, &internals(registered->object).values);
    } else if (const auto pending = m_pending.constFind(id); pending != m_pending.constEnd()) {
        found = subject(id, &internals(*pending).values);
    } else if (auto row = d.loadRow(id, nullptr)) {
        // Slots the row load left out are read now, under the coordinator's store lock, since a
        // subject cannot load them later. If that read fails, the object still gets a subject, but
        // with its entity's empty values.
        if (row->unloadedSlots && id.persistentStore()) {
            auto lock = d.coordinator->lockStores();
            if (!id.persistentStore()->readLazySlots(id.entity(), id.primaryKey(), row->unloadedSlots, row->values))
                row->values = id.entity()->emptyValues();
        }
        m_rows.push_back(std::move(row->values));
        found = subject(id, &m_rows.back());
    }
    // A null answer is remembered too, so an ID without an object costs one read, not one per
    // look-up.
    m_byId.insert(id, found);
    return found;
}

void ObjectSubjectCache::prefetch(const std::vector<ObjectID> &ids)
{
    // Strong references keep the registered objects alive until their left-out slots are loaded.
    QList<std::shared_ptr<ManagedObject>> registered;
    std::vector<ObjectID> unregistered;
    QSet<ObjectID> seen;
    for (const ObjectID &id : ids) {
        // Deleted IDs are left to subjectFor, which answers null without a read; repeated IDs are
        // loaded once.
        if (!id.isValid() || m_byId.contains(id) || m_deleted.contains(id) || seen.contains(id))
            continue;
        seen.insert(id);
        const auto *entry = d.objects.find(id);
        if (auto object = entry ? entry->weak.lock() : nullptr) {
            registered.append(std::move(object));
        } else if (!m_pending.contains(id)) {
            unregistered.push_back(id);
        }
    }
    // Registered objects and unsaved ones of the ancestors are resolved by subjectFor without a read
    // once their left-out values are in.
    d.loadUnloadedSlotsOfMany(registered);
    if (unregistered.empty())
        return;
    std::vector<std::optional<RowValues>> rows = d.loadRows(unregistered);
    for (size_t i = 0; i < unregistered.size(); ++i) {
        const ObjectID &id = unregistered[i];
        // Rows are matched to IDs by position; an ID without a row is recorded as null so that
        // subjectFor does not ask the stores again.
        std::optional<RowValues> &row = rows[i];
        if (!row) {
            m_byId.insert(id, nullptr);
            continue;
        }
        if (row->unloadedSlots && id.persistentStore()) {
            auto lock = d.coordinator->lockStores();
            if (!id.persistentStore()->readLazySlots(id.entity(), id.primaryKey(), row->unloadedSlots, row->values))
                row->values = id.entity()->emptyValues();
        }
        m_rows.push_back(std::move(row->values));
        m_byId.insert(id, subject(id, &m_rows.back()));
    }
}

void ObjectSubjectCache::prefetchAlong(const std::vector<const Subject *> &from, const QList<QStringList> &keyPaths)
{
    for (const QStringList &path : keyPaths) {
        std::vector<const Subject *> current = from;
        // The last key is read from the final subject, not followed. "parent.parent.order" thus
        // takes two hops, and a path of one key takes none.
        for (int hop = 0; hop + 1 < path.size() && !current.empty(); ++hop) {
            std::vector<ObjectID> related;
            related.reserve(current.size());
            for (const Subject *subject : current) {
                if (subject)
                    related.push_back(subject->relatedID(path[hop]));
            }
            // The IDs may hold invalid or repeated ones, when several subjects share a parent;
            // prefetch skips them.
            prefetch(related);
            std::vector<const Subject *> next;
            next.reserve(related.size());
            for (const ObjectID &id : related) {
                // This can add a null for a missing or deleted object; the next hop drops it.
                if (id.isValid())
                    next.push_back(subjectFor(id));
            }
            current = std::move(next);
        }
    }
}

}  // namespace store
