// Internal to platform/store: the observers of one context's notifications.
#pragma once

#include "platform/foundation/Subscription.h"
#include "platform/store/ContextNotifications.h"

#include <functional>
#include <memory>

namespace store {

// Observer lists of one context. Registering gives a subscription that ends the registration when it
// is destroyed, also after the context is gone (the lists live in a state the subscription holds
// weakly). Posting calls the observers on the posting thread, outside the lists' lock; an observer
// removed meanwhile is not called unless its call had already started. Thread-safe.
class ContextObservers {
public:
    ContextObservers();
    ~ContextObservers();

    foundation::Subscription addDidSave(std::function<void(const ContextDidSaveNotification &)> observer);
    foundation::Subscription addObjectsDidChange(std::function<void(const ObjectsDidChangeNotification &)> observer);

    // Whether anyone observes; a save makes its notifications only for observers.
    bool hasObservers() const;
    bool hasDidSaveObservers() const;
    bool hasObjectsDidChangeObservers() const;

    void postDidSave(const ContextDidSaveNotification &notification) const;
    void postObjectsDidChange(const ObjectsDidChangeNotification &notification) const;

    // The lists; held weakly by subscriptions.
    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace store
