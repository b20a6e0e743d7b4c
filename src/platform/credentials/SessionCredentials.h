#pragma once

#include "platform/credentials/SecretStore.h"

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

    // The item's account for an address: scheme, host, port and path, without user info, query or
    // fragment, and without a trailing slash.
    static QString accountFor(const QUrl &address);

private:
    SecretStore &m_store;
};

}  // namespace credentials
