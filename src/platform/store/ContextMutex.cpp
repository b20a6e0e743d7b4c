/*
 * Counts, per thread, the context locks held and postpones dropping context references until that
 * count is zero. Each successful lock adds one, recursive ones included, and the unlock that
 * brings the count to zero empties the thread's own list. That list is thread-local, so it needs
 * no lock.
 */
#include "platform/store/ContextMutex_p.h"

#include "platform/store/ManagedObjectContext.h"

#include <vector>

namespace store {

namespace {

thread_local int tlsHeldContextLocks = 0;
thread_local std::vector<std::shared_ptr<ManagedObjectContext>> tlsReleaseLater;

void releaseDeferred()
{
    // Destroying a context locks and unlocks it, which comes back here: take the list first.
    while (!tlsReleaseLater.empty()) {
        std::vector<std::shared_ptr<ManagedObjectContext>> batch;
        batch.swap(tlsReleaseLater);
        batch.clear();
    }
}

}  // namespace

void ContextMutex::lock()
{
    m_mutex.lock();
    ++tlsHeldContextLocks;
}

bool ContextMutex::try_lock()
{
    if (!m_mutex.try_lock())
        return false;
    ++tlsHeldContextLocks;
    return true;
}

void ContextMutex::unlock()
{
    m_mutex.unlock();
    // The mutex is released before the count is checked, so a context destroyed by the deferred
    // release is destroyed with no context lock held.
    if (--tlsHeldContextLocks == 0)
        releaseDeferred();
}

void releaseOutsideContextLocks(std::shared_ptr<ManagedObjectContext> &&context)
{
    if (!context)
        return;
    if (tlsHeldContextLocks > 0)
        tlsReleaseLater.push_back(std::move(context));
    else
        context.reset();
}

}  // namespace store
