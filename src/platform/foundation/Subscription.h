#pragma once

#include <functional>
#include <utility>

namespace foundation {

// One observer registration. Move-only; destroying it (or calling cancel()) ends the registration,
// so an observer can never outlive the object that holds its subscription. A default-made
// subscription observes nothing.
//
// The registry that issues a subscription gives it the function that unregisters; that function
// must be safe to call after the registry itself is gone (registries capture a weak reference to
// their state for this).
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> unregister) : m_unregister(std::move(unregister)) {}
    Subscription(Subscription &&other) noexcept : m_unregister(std::exchange(other.m_unregister, {})) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_unregister = std::exchange(other.m_unregister, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    bool isActive() const { return static_cast<bool>(m_unregister); }

    // Ends the registration now; afterwards the observer is never called again. Idempotent.
    void cancel()
    {
        if (auto unregister = std::exchange(m_unregister, {}))
            unregister();
    }

private:
    std::function<void()> m_unregister;
};

}  // namespace foundation
