#include "sync/AccountScopedFlags.h"

#include "platform/credentials/SessionCredentials.h"
#include "platform/foundation/UserDefaults.h"

namespace cloudsync {

QString AccountScopedFlags::scopeOf(const QUrl &address, const QString &userRecordName)
{
    // Signed out is a scope of its own, so that its alert can be silenced too.
    const QString service = address.isValid() && !address.isEmpty()
                                ? credentials::SessionCredentials::accountFor(address)
                                : QStringLiteral("-");
    return service + QLatin1Char(' ') + (userRecordName.isEmpty() ? QStringLiteral("-") : userRecordName);
}

bool AccountScopedFlags::isSet(const QString &key, const QString &scope) const
{
    // A flag set before flags had a scope holds for no account: the alert shows, the subscriptions are
    // saved, once more.
    return !scope.isEmpty() && m_defaults.boolValue(key) && m_defaults.string(scopeKey(key)) == scope;
}

void AccountScopedFlags::set(const QString &key, const QString &scope)
{
    if (scope.isEmpty())
        return;
    m_defaults.setString(scopeKey(key), scope);
    m_defaults.setBool(key, true);
}

void AccountScopedFlags::clear(const QString &key)
{
    m_defaults.setBool(key, false);
    m_defaults.removeObject(scopeKey(key));
}

}  // namespace cloudsync
