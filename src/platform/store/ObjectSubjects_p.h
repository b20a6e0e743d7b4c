// Internal to platform/store: objects as the predicate evaluator sees them.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"
#include "platform/store/predicate/PredicateSubject.h"

#include <QHash>
#include <QSet>

#include <deque>
#include <vector>

namespace store {

// Predicate subjects over value blocks, resolving related objects through the context, the unsaved
// objects of its ancestors and the stores. Subjects live as long as the cache. Callers hold the
// context's lock.
class ObjectSubjectCache {
public:
    class Subject : public PredicateSubject {
    public:
        Subject(ObjectSubjectCache *cache, ObjectID id, const SlotValues *values)
            : m_cache(cache), m_id(id), m_values(values)
        {
        }
        QVariant valueForKey(const QString &key) const override;
        const PredicateSubject *relatedObject(const QString &toOneKey) const override;
        std::optional<ObjectKey> objectKey() const override { return m_id.toObjectKey(); }
        // The object a to-one relationship names; invalid when none does.
        ObjectID relatedID(const QString &toOneKey) const;

    private:
        ObjectSubjectCache *m_cache;
        ObjectID m_id;
        const SlotValues *m_values;
    };

    // `pending` and `deleted` are the ancestors' unsaved objects and deletions a fetch collected.
    ObjectSubjectCache(ManagedObjectContext::Private &context, const QHash<ObjectID, const ManagedObject *> &pending,
                       const QSet<ObjectID> &deleted);
    explicit ObjectSubjectCache(ManagedObjectContext::Private &context);

    // A subject over values the caller keeps alive.
    const Subject *subject(const ObjectID &id, const SlotValues *values);
    // The object with this ID as the context sees it; null when it does not exist or is deleted.
    const Subject *subjectFor(const ObjectID &id);
    // Makes subjectFor of these IDs answer from values read together (the stored rows a few hundred per
    // query) instead of one read each; the subjects are the same.
    void prefetch(const std::vector<ObjectID> &ids);
    // prefetch of the objects the to-one key paths (such as "parent.parent.order") lead to from these
    // subjects, one relationship at a time.
    void prefetchAlong(const std::vector<const Subject *> &from, const QList<QStringList> &keyPaths);

private:
    ManagedObjectContext::Private &d;
    const QHash<ObjectID, const ManagedObject *> m_noPending;
    const QSet<ObjectID> m_noDeletions;
    const QHash<ObjectID, const ManagedObject *> &m_pending;
    const QSet<ObjectID> &m_deleted;
    std::deque<Subject> m_subjects;
    std::deque<SlotValues> m_rows;
    QHash<ObjectID, const Subject *> m_byId;
};

}  // namespace store
