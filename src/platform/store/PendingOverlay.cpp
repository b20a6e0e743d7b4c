#include "platform/store/PendingOverlay_p.h"

#include "platform/store/Model.h"

namespace store {

using State = ManagedObject::State;
using Private = ManagedObjectContext::Private;

PendingOverlay::PendingOverlay(Private &context, const EntityDescription *entity, bool collect)
{
    if (!collect)
        return;
    for (Private *each = &context; each; each = each->parentContext()) {
        if (each != &context)
            m_locks.emplace_back(each->mutex);
        if (each->changes.pendingCount(entity) == 0)
            continue;
        for (const ChangeTracker::Objects *list : each->changes.all()) {
            for (const auto &object : *list) {
                const auto &state = internals(object);
                if (state.entity != entity || m_pending.contains(state.id) || m_deleted.contains(state.id))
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

}  // namespace store
