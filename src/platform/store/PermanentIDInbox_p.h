// Internal to platform/store: permanent IDs on their way to the contexts of one chain.
#pragma once

#include "platform/store/ObjectID.h"

#include <QHash>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace store {

// The temporary → permanent pairs a context has yet to apply. The inboxes of a context tree (a root
// context and everything below it) form the same tree and share one lock, so a post reaches every inbox
// below its start at once: no context can take pairs that another of the tree has not been given yet.
// Thread-safe; the lock is a leaf (nothing else is locked under it).
class PermanentIDInbox : public std::enable_shared_from_this<PermanentIDInbox> {
public:
    using Pairs = QHash<ObjectID, ObjectID>;

    // `wake` is called, outside the lock, for every inbox a post filled (so that an idle context
    // applies the pairs on its queue).
    explicit PermanentIDInbox(std::function<void()> wake);
    // Links a new child inbox, not yet used by anyone, into this tree.
    void addChild(const std::shared_ptr<PermanentIDInbox> &child);
    // Gives the pairs to every inbox below this one (not to this one).
    void postToDescendants(const std::shared_ptr<const Pairs> &pairs);
    // The inbox at the top of this tree.
    std::shared_ptr<PermanentIDInbox> top();

    bool hasPending() const { return m_hasPending.load(std::memory_order_acquire); }
    // Empties the inbox; the batches in the order they were posted.
    std::vector<std::shared_ptr<const Pairs>> take();

private:
    void collect(const std::shared_ptr<const Pairs> &pairs, std::vector<std::function<void()>> &wakes);

    const std::function<void()> m_wake;
    std::shared_ptr<std::mutex> m_treeMutex;
    std::weak_ptr<PermanentIDInbox> m_parent;                // Guarded by the tree lock.
    std::vector<std::weak_ptr<PermanentIDInbox>> m_children;  // Guarded by the tree lock.
    std::vector<std::shared_ptr<const Pairs>> m_pending;      // Guarded by the tree lock.
    std::atomic<bool> m_hasPending{false};
};

}  // namespace store
