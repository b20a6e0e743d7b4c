/*
 * Passes batches of ID pairs down a tree of inboxes, each keeping them until they are taken. One
 * mutex, shared by the whole tree, guards both the links and the pending lists. A batch is shared
 * by pointer, not copied per inbox.
 */
#include "platform/store/PermanentIDInbox_p.h"

namespace store {

PermanentIDInbox::PermanentIDInbox(std::function<void()> wake)
    : m_wake(std::move(wake)), m_treeMutex(std::make_shared<std::mutex>())
{
}

void PermanentIDInbox::addChild(const std::shared_ptr<PermanentIDInbox> &child)
{
    // Only this inbox's mutex is locked while the child's is replaced, so the child must be new:
    // descendants of its own would keep the old mutex.
    std::lock_guard lock(*m_treeMutex);
    child->m_treeMutex = m_treeMutex;
    child->m_parent = weak_from_this();
    std::erase_if(m_children, [](const auto &weak) { return weak.expired(); });
    m_children.push_back(child);
}

std::shared_ptr<PermanentIDInbox> PermanentIDInbox::top()
{
    std::lock_guard lock(*m_treeMutex);
    std::shared_ptr<PermanentIDInbox> current = shared_from_this();
    // A context holds its parent, so the inboxes above a live one are alive.
    while (auto parent = current->m_parent.lock())
        current = std::move(parent);
    return current;
}

void PermanentIDInbox::postToDescendants(const std::shared_ptr<const Pairs> &pairs)
{
    if (!pairs || pairs->isEmpty())
        return;
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard lock(*m_treeMutex);
        for (const auto &weak : m_children) {
            if (auto child = weak.lock())
                child->collect(pairs, wakes);
        }
    }
    // Called after unlocking, since a wake that reached take() would lock the same non-recursive
    // mutex again.
    for (const auto &wake : wakes)
        wake();
}

// Recurses with the tree mutex already held by postToDescendants, so it must not lock.
void PermanentIDInbox::collect(const std::shared_ptr<const Pairs> &pairs, std::vector<std::function<void()>> &wakes)
{
    m_pending.push_back(pairs);
    m_hasPending.store(true, std::memory_order_release);
    if (m_wake)
        wakes.push_back(m_wake);
    for (const auto &weak : m_children) {
        if (auto child = weak.lock())
            child->collect(pairs, wakes);
    }
}

std::vector<std::shared_ptr<const PermanentIDInbox::Pairs>> PermanentIDInbox::take()
{
    std::lock_guard lock(*m_treeMutex);
    // Cleared under the mutex collect runs under, so a later batch sets it again.
    m_hasPending.store(false, std::memory_order_relaxed);
    std::vector<std::shared_ptr<const Pairs>> taken;
    taken.swap(m_pending);
    return taken;
}

}  // namespace store
