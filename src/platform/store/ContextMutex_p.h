// Internal to platform/store: the lock of a context, and releasing contexts outside every such lock.
#pragma once

#include <memory>
#include <mutex>

namespace store {

class ManagedObjectContext;

// A context's recursive lock. It also counts, per thread, how many context locks the thread holds, so
// that references to other contexts can be dropped once it holds none: dropping the last reference
// destroys a context, which takes its own lock, and doing so under another context's lock would order
// the two locks against the rule (child, then its ancestors).
class ContextMutex {
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    std::recursive_mutex m_mutex;
};

// Drops the reference now when the calling thread holds no context lock, else as soon as it releases
// its last one.
void releaseOutsideContextLocks(std::shared_ptr<ManagedObjectContext> &&context);

}  // namespace store
