#pragma once

#include "ui/components/reachability/ReachabilityFlags.h"

#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class DispatchQueue;
}

namespace components {

// The system service a reachability monitor watches one target through: it gives the target's current
// flag word, and once a callback and a queue are attached it calls back on that queue whenever the word
// may have changed. Failing operations leave an error code behind.
class ReachabilityService {
public:
    using Callback = std::function<void(ReachabilityFlags flags)>;

    virtual ~ReachabilityService() = default;

    virtual std::optional<ReachabilityFlags> currentFlags() = 0;
    // An empty callback removes the current one (and whatever it holds).
    virtual bool setCallback(Callback callback) = 0;
    // Null detaches the queue; no callbacks are delivered without one.
    virtual bool setDispatchQueue(foundation::DispatchQueue *queue) = 0;
    virtual qint32 lastError() const = 0;
};

namespace reachability_error {
inline constexpr qint32 kNone = 0;
inline constexpr qint32 kInvalidArgument = 1;
}  // namespace reachability_error

// The service over the system's network information (its default backend, loaded on first use). Every
// target sees the system-wide state; see reachabilityFlags() for how it becomes a flag word. Create it on
// the main thread: the backend reports there, and the service forwards each report to the attached queue.
class NetworkInformationReachabilityService : public ReachabilityService {
public:
    NetworkInformationReachabilityService();
    ~NetworkInformationReachabilityService() override;

    std::optional<ReachabilityFlags> currentFlags() override;
    bool setCallback(Callback callback) override;
    bool setDispatchQueue(foundation::DispatchQueue *queue) override;
    qint32 lastError() const override { return reachability_error::kNone; }

    NetworkSnapshot snapshot() const;

private:
    void update();

    mutable QMutex m_mutex;
    NetworkSnapshot m_snapshot;
    Callback m_callback;
    foundation::DispatchQueue *m_queue = nullptr;
    std::unique_ptr<QObject> m_receiver;  // context of the backend's signal connections
};

}  // namespace components
