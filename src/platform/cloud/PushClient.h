#pragma once

#include "platform/cloud/Database.h"
#include "platform/cloud/RecordZoneID.h"

#include <QList>

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace cloud {

class ServiceTransport;

// A hint from the push channel that a database changed: which database and which subscription, and
// for the user's own database the zones that changed. It carries nothing else; what changed is
// fetched from the service.
struct PushHint {
    DatabaseScope database = DatabaseScope::Private;
    QString subscriptionID;
    // The zones the hinted changes lie in; none: not said (any zone of the database may have changed).
    std::optional<QList<RecordZoneID>> zones = std::nullopt;
};

// The record service's push channel: one WebSocket per signed-in session, opened with the session's
// token, so only the service that knows the session can reach it. It is reopened with growing waits
// whenever it closes; every time it is open again `connectedBlock` says so, and the caller then
// fetches changes, since hints sent while it was closed are lost.
//
// Only well-formed "changed" hints for a known database are handed on, at most one per subscription of
// a database per `hintInterval` (later ones of that subscription in the interval become one hint at its
// end, naming every zone they named, or none when one of them named none). Nothing is connected while the endpoint allows no sending or holds no session. Callbacks run on
// the transport's network thread.
class PushClient {
public:
    explicit PushClient(std::shared_ptr<ServiceTransport> transport);
    ~PushClient();
    PushClient(const PushClient &) = delete;
    PushClient &operator=(const PushClient &) = delete;

    // Set before start(). `connectionCount` is 1 for the first connection and grows with every reconnect.
    std::function<void(int connectionCount)> connectedBlock;
    std::function<void()> disconnectedBlock;
    std::function<void(const PushHint &)> hintBlock;
    // The service closed the channel because it does not know the session; it is not reopened.
    std::function<void()> sessionRejectedBlock;

    void setReconnectDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    void setHintInterval(std::chrono::milliseconds interval);

    // Opens the channel (and keeps reopening it) until stop(). Any thread.
    void start();
    // Closes the channel and stops reopening it. Any thread; returns once it is closed.
    void stop();

    bool isConnected() const { return m_connected.load(); }
    int connectionCount() const { return m_connectionCount.load(); }

    struct Private;

private:
    std::shared_ptr<ServiceTransport> m_transport;
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_connectionCount{0};
    std::shared_ptr<Private> d;
};

}  // namespace cloud
