#include "platform/credentials/SessionCredentials.h"

namespace credentials {

QString SessionCredentials::accountFor(const QUrl &address)
{
    QUrl normal = address.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                   QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    normal.setHost(normal.host().toLower());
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

}  // namespace credentials
