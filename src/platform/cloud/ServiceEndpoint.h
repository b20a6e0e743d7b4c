#pragma once

#include <QString>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace cloud {

// Where the record service is and who talks to it: the service address, the signed-in session's
// token, and whether anything may be sent at all (the user's sync switch). Shared by the transport,
// the operations and the push client; thread-safe.
//
// While sending is not allowed the transport refuses every request before it reaches the network.
class ServiceEndpoint {
public:
    ServiceEndpoint() = default;
    ServiceEndpoint(const ServiceEndpoint &) = delete;
    ServiceEndpoint &operator=(const ServiceEndpoint &) = delete;

    QUrl address() const;
    void setAddress(const QUrl &address);

    // Empty while signed out. Never logged.
    QString sessionToken() const;
    void setSessionToken(const QString &token);
    bool hasSession() const;

    bool isSendingAllowed() const { return m_sendingAllowed.load(); }
    void setSendingAllowed(bool allowed) { m_sendingAllowed.store(allowed); }

    // The address a service path is reached at ("/v1/…").
    QUrl urlFor(const QString &path) const;

private:
    mutable std::mutex m_mutex;
    QUrl m_address;
    QString m_sessionToken;
    std::atomic<bool> m_sendingAllowed{false};
};

}  // namespace cloud
