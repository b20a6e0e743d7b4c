/*
 * Keeps the address and token behind one mutex and hands out copies, so a caller's value stays
 * unchanged when another thread sets a new one.
 */
#include "platform/cloud/ServiceEndpoint.h"

namespace cloud {

QUrl ServiceEndpoint::address() const
{
    std::lock_guard lock(m_mutex);
    return m_address;
}

void ServiceEndpoint::setAddress(const QUrl &address)
{
    std::lock_guard lock(m_mutex);
    m_address = address;
}

QString ServiceEndpoint::sessionToken() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionToken;
}

void ServiceEndpoint::setSessionToken(const QString &token)
{
    std::lock_guard lock(m_mutex);
    m_sessionToken = token;
}

bool ServiceEndpoint::hasSession() const
{
    std::lock_guard lock(m_mutex);
    return !m_sessionToken.isEmpty();
}

QUrl ServiceEndpoint::urlFor(const QString &path) const
{
    // Reads m_address directly, as address() would lock this non-recursive mutex again.
    std::lock_guard lock(m_mutex);
    QUrl url = m_address;
    QString base = url.path();
    // Avoids a doubled slash: "/api/" and "/v1/x" give "/api/v1/x".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

}  // namespace cloud
