/*
 * Maps a service address to an account name and keeps two kinds of item under it, the current
 * session token and the list of sessions still to be ended. Separate service names stop the two
 * from overwriting each other. All calls derive the account through accountFor, so a changed
 * result there would leave existing items unfound.
 */
#include "platform/credentials/SessionCredentials.h"

namespace credentials {

QString SessionCredentials::accountFor(const QUrl &address)
{
    QUrl normal = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                   QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    normal.setHost(normal.host().toLower());
    // Stripping the trailing slash leaves a bare "/" in place, so it is cleared here to make an
    // address with and without it one account.
    if (normal.path() == QLatin1String("/"))
        normal.setPath(QString());
    return normal.toString(QUrl::FullyEncoded);
}

void SessionCredentials::loadToken(const QUrl &address, SecretStore::ReadDone done)
{
    m_store.readItem(QLatin1String(kServiceName), accountFor(address), std::move(done));
}

void SessionCredentials::saveToken(const QUrl &address, const QString &token, SecretStore::WriteDone done)
{
    m_store.saveItem(QLatin1String(kServiceName), accountFor(address), token, std::move(done));
}

void SessionCredentials::forgetToken(const QUrl &address, SecretStore::WriteDone done)
{
    m_store.deleteItem(QLatin1String(kServiceName), accountFor(address), std::move(done));
}

void SessionCredentials::loadSessionsToEnd(const QUrl &address, TokensRead done)
{
    // The callback captures only done, so it does not depend on this object still existing.
    m_store.readItem(QLatin1String(kSessionsToEndServiceName), accountFor(address), [done = std::move(done)](SecretResult<QString> read) {
        if (read.ok())
            done(read.value().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        else if (read.error().code == SecretError::Code::NoPassword)
            done(QStringList());
        else
            done(read.error());
    });
}

// The list replaces the stored one, so adding a token means loading, appending and saving the
// whole.
void SessionCredentials::saveSessionsToEnd(const QUrl &address, const QStringList &tokens, SecretStore::WriteDone done)
{
    // Tokens are base64url: a line each.
    if (tokens.isEmpty())
        m_store.deleteItem(QLatin1String(kSessionsToEndServiceName), accountFor(address), std::move(done));
    else
        m_store.saveItem(QLatin1String(kSessionsToEndServiceName), accountFor(address), tokens.join(QLatin1Char('\n')), std::move(done));
}

}  // namespace credentials
