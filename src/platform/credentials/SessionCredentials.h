#pragma once

#include "platform/credentials/SecretStore.h"

#include <QStringList>
#include <QUrl>

namespace credentials {

// The record service's session token, kept in the secret store, one item per service address, so that
// signing in to another service keeps the first one's session apart.
class SessionCredentials {
public:
    // The secret store's service name of these items.
    static constexpr const char *kServiceName = "app.inkwarden.recordservice.session";

    explicit SessionCredentials(SecretStore &store) : m_store(store) {}

    void loadToken(const QUrl &address, SecretStore::ReadDone done);
    void saveToken(const QUrl &address, const QString &token, SecretStore::WriteDone done);
    void forgetToken(const QUrl &address, SecretStore::WriteDone done);

    // Sessions signed out of on this machine while the service could not be reached, still to be
    // ended there: their tokens, in one item per address of a service name of their own.
    static constexpr const char *kSessionsToEndServiceName = "app.inkwarden.recordservice.sessions-to-end";
    using TokensRead = std::function<void(SecretResult<QStringList>)>;
    // None stored reads as an empty list.
    void loadSessionsToEnd(const QUrl &address, TokensRead done);
    // An empty list removes the item.
    void saveSessionsToEnd(const QUrl &address, const QStringList &tokens, SecretStore::WriteDone done);

    // The item's account for an address: scheme, host, port and path, without user info, query or
    // fragment, and without a trailing slash.
    static QString accountFor(const QUrl &address);

private:
    SecretStore &m_store;
};

}  // namespace credentials
