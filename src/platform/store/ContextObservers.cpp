/*
 * Keeps the observers of a context in two lists behind one mutex and calls them outside it.
 * Posting works on a copy of the list, so an observer may add or remove observers, itself
 * included, without deadlock. Ending a subscription first flags the entry and then erases it: the
 * flag reaches posts already working from a copy, the erasure later ones.
 */
#include "platform/store/ContextObservers_p.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace store {

// Named rather than anonymous: `ContextObservers::State` holds these, and the build may compile this
// file inside a batch where an anonymous type in a class's fields is an error-prone linkage mix.
namespace observers_detail {

// Shared by the list and the copies made while posting, so the function stays alive during its
// call even if the subscription ends meanwhile. The flag is atomic because posting reads it
// without the lock.
template <typename Notification>
struct Entry {
    std::function<void(const Notification &)> call;
    std::atomic<bool> removed{false};
};

template <typename Notification>
using Entries = std::vector<std::shared_ptr<Entry<Notification>>>;

}  // namespace observers_detail

using observers_detail::Entries;
using observers_detail::Entry;

struct ContextObservers::State {
    std::mutex mutex;
    Entries<ContextDidSaveNotification> didSave;           // Guarded by `mutex`.
    Entries<ObjectsDidChangeNotification> objectsDidChange;  // Guarded by `mutex`.
};

namespace {

template <typename Notification>
foundation::Subscription add(const std::shared_ptr<ContextObservers::State> &state,
                             Entries<Notification> ContextObservers::State::*list,
                             std::function<void(const Notification &)> observer)
{
    auto entry = std::make_shared<Entry<Notification>>();
    entry->call = std::move(observer);
    {
        std::lock_guard lock(state->mutex);
        ((*state).*list).push_back(entry);
    }
    std::weak_ptr<ContextObservers::State> weakState = state;
    std::weak_ptr<Entry<Notification>> weakEntry = entry;
    // Captures weak references, so a subscription keeps neither the lists nor the observer alive.
    // The member pointer tells which of the two lists to erase from.
    return foundation::Subscription([weakState, weakEntry, list] {
        std::shared_ptr<Entry<Notification>> removed = weakEntry.lock();
        if (!removed)
            return;
        removed->removed = true;
        if (auto state = weakState.lock()) {
            std::lock_guard lock(state->mutex);
            std::erase(((*state).*list), removed);
        }
        // `removed` may hold the last reference to the observer; it goes outside the lock.
    });
}

template <typename Notification>
void post(std::mutex &mutex, const Entries<Notification> &entries, const Notification &notification)
{
    Entries<Notification> recipients;
    {
        std::lock_guard lock(mutex);
        recipients = entries;
    }
    // The flag is checked just before each call, so an observer that ends another's subscription
    // keeps that one from being called if its turn has not come.
    for (const auto &entry : recipients) {
        if (!entry->removed)
            entry->call(notification);
    }
}

}  // namespace

ContextObservers::ContextObservers() : m_state(std::make_shared<State>()) {}

ContextObservers::~ContextObservers() = default;

foundation::Subscription ContextObservers::addDidSave(std::function<void(const ContextDidSaveNotification &)> observer)
{
    return add(m_state, &State::didSave, std::move(observer));
}

foundation::Subscription
ContextObservers::addObjectsDidChange(std::function<void(const ObjectsDidChangeNotification &)> observer)
{
    return add(m_state, &State::objectsDidChange, std::move(observer));
}

bool ContextObservers::hasObservers() const
{
    std::lock_guard lock(m_state->mutex);
    return !m_state->didSave.empty() || !m_state->objectsDidChange.empty();
}

// True only for the moment of the call, as an observer may be added right after the lock is
// released.
bool ContextObservers::hasDidSaveObservers() const
{
    std::lock_guard lock(m_state->mutex);
    return !m_state->didSave.empty();
}

bool ContextObservers::hasObjectsDidChangeObservers() const
{
    std::lock_guard lock(m_state->mutex);
    return !m_state->objectsDidChange.empty();
}

void ContextObservers::postDidSave(const ContextDidSaveNotification &notification) const
{
    post(m_state->mutex, m_state->didSave, notification);
}

void ContextObservers::postObjectsDidChange(const ObjectsDidChangeNotification &notification) const
{
    post(m_state->mutex, m_state->objectsDidChange, notification);
}

}  // namespace store
