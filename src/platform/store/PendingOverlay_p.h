// Internal to platform/store: the unsaved changes of a context chain, as fetches lay them over the rows.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QHash>
#include <QSet>

#include <mutex>
#include <vector>

namespace store {

class EntityDescription;

// The unsaved inserts, changes and deletions of one entity in a context and its ancestors; where two
// contexts hold the same object, the nearest one wins. Locks the ancestors (also when it collects
// nothing) and applies the permanent IDs handed over to the chain, and keeps the ancestors locked while
// it lives, so that their objects stay as collected. Made with the context's own lock held.
class PendingOverlay {
public:
    // With collect false nothing is collected and the overlay stands for no change at all (a request
    // that ignores pending changes sees exactly the stored rows, decided by their stored values).
    PendingOverlay(ManagedObjectContext::Private &context, const EntityDescription *entity, bool collect);

    bool isEmpty() const { return m_pending.isEmpty() && m_deleted.isEmpty(); }
    // Whether a row's ID stands for an object the overlay replaces or removes.
    bool covers(const ObjectID &id) const { return m_pending.contains(id) || m_deleted.contains(id); }
    const QHash<ObjectID, const ManagedObject *> &pending() const { return m_pending; }
    const QSet<ObjectID> &deleted() const { return m_deleted; }
    // The pending objects in the order collected (nearest context first, then its change lists).
    const std::vector<const ManagedObject *> &pendingInOrder() const { return m_pendingInOrder; }

    // Whether any context of the chain holds a changed or deleted saved object of the entity (never
    // without collecting).
    bool hasChangedRows(const EntityDescription *entity) const;
    // The primary keys of those objects in one store (none without collecting).
    QList<qint64> changedRows(const EntityDescription *entity, const PersistentStore *store) const;

private:
    bool m_collects = true;
    std::vector<ManagedObjectContext::Private *> m_chain;
    std::vector<std::unique_lock<ContextMutex>> m_locks;
    QHash<ObjectID, const ManagedObject *> m_pending;
    QSet<ObjectID> m_deleted;
    std::vector<const ManagedObject *> m_pendingInOrder;
};

}  // namespace store
