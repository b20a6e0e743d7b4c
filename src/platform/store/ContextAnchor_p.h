// Internal to platform/store: what the objects registered in a context keep of it.
#pragma once

#include <atomic>
#include <memory>

namespace store {

class ManagedObjectContext;

// Shared by a context and the objects it registered: the context's address, and a way for an object's
// destructor, on any thread, to find out whether the context still lives. Each object then holds one
// pointer for its context rather than a pointer and a weak reference of its own, which a fetch of many
// rows pays once per row. Lives while the context or any object registered in it holds a reference.
// Counted by hand: a std::shared_ptr would cost each object as much as the weak reference it replaces.
class ContextAnchor {
public:
    // Gives up a reference, as the deleter of the context's own.
    struct Release {
        void operator()(ContextAnchor *anchor) const { anchor->release(); }
    };
    using Owned = std::unique_ptr<ContextAnchor, Release>;
    // With one reference: the context's.
    static Owned make(ManagedObjectContext *context, std::weak_ptr<ManagedObjectContext> alive)
    {
        return Owned(new ContextAnchor(context, std::move(alive)));
    }
    ContextAnchor(const ContextAnchor &) = delete;
    ContextAnchor &operator=(const ContextAnchor &) = delete;

    ManagedObjectContext *context() const { return m_context; }
    // The context, or null once its last reference went (it may be being destroyed on another thread).
    std::shared_ptr<ManagedObjectContext> lock() const { return m_alive.lock(); }

    void retain() { m_references.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    ContextAnchor(ManagedObjectContext *context, std::weak_ptr<ManagedObjectContext> alive)
        : m_context(context), m_alive(std::move(alive))
    {
    }
    ~ContextAnchor() = default;

    std::atomic<int> m_references{1};
    ManagedObjectContext *const m_context;
    const std::weak_ptr<ManagedObjectContext> m_alive;
};

}  // namespace store
