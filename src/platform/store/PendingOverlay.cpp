/*
 * Gathers the unsaved objects of one entity from a context and its ancestors. The constructor
 * links the chain, locks it and fills the pending map, the deleted set and the ordered list. The
 * two row queries walk that chain again and read the live change lists instead, so they depend on
 * the locks still being held.
 */
#include "platform/store/PendingOverlay_p.h"

#include "platform/store/Model.h"

namespace store {

using State = ManagedObject::State;
using Private = ManagedObjectContext::Private;

PendingOverlay::PendingOverlay(Private &context, const EntityDescription *entity, bool collect) : m_collects(collect)
{
    std::vector<Private *> &chain = m_chain;
    for (Private *each = &context; each; each = each->parentContext()) {
        chain.push_back(each);
        // The caller already holds the first context's lock. The rest are taken child towards
        // parent, the order a child's save uses too.
        if (each != &context)
            m_locks.emplace_back(each->mutex);
    }
    // With the chain locked up to its root, every ID pair of a save whose rows a fetch can read has been
    // handed over (IDHandOver.cpp, (6)): apply them from the root down, so the rows find the objects.
    for (auto each = chain.rbegin(); each != chain.rend(); ++each)
        (*each)->takeHandedOverIDs();
    if (!collect)
        return;
    for (Private *each : chain) {
        if (each->changes.pendingCount(entity) == 0)
            continue;
        for (const ChangeTracker::Objects *list : each->changes.all()) {
            for (const auto &object : *list) {
                const auto &state = internals(object);
                // The first entry for an ID stays: if the context deleted an object that its
                // parent updated, the ID is already in m_deleted when the parent's list comes, and
                // that update is skipped.
                if (state.entity() != entity || m_pending.contains(state.id) || m_deleted.contains(state.id))
                    continue;
                if (state.state == State::Deleted) {
                    m_deleted.insert(state.id);
                } else {
                    m_pending.insert(state.id, object.get());
                    m_pendingInOrder.push_back(object.get());
                }
            }
        }
    }
}

bool PendingOverlay::hasChangedRows(const EntityDescription *entity) const
{
    if (!m_collects)
        return false;
    // Objects of any store count here, so this can be true while changedRows is empty for a given
    // store.
    for (const Private *each : m_chain) {
        if (each->changes.pendingCount(entity) == 0)
            continue;
        for (const ChangeTracker::Objects *list : {&each->changes.updated(), &each->changes.deleted()}) {
            for (const auto &object : *list) {
                if (internals(object).entity() == entity)
                    return true;
            }
        }
    }
    return false;
}

// Keys are neither sorted nor unique: row 7 updated in both a child and its parent is listed
// twice.
QList<qint64> PendingOverlay::changedRows(const EntityDescription *entity, const PersistentStore *store) const
{
    QList<qint64> keys;
    if (!m_collects)
        return keys;
    for (const Private *each : m_chain) {
        if (each->changes.pendingCount(entity) == 0)
            continue;
        for (const ChangeTracker::Objects *list : {&each->changes.updated(), &each->changes.deleted()}) {
            for (const auto &object : *list) {
                const ObjectID &id = internals(object).id;
                if (internals(object).entity() == entity && !id.isTemporaryID() && id.persistentStore() == store)
                    keys << id.primaryKey();
            }
        }
    }
    return keys;
}

}  // namespace store
