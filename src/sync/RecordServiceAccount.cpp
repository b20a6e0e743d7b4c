#include "sync/RecordServiceAccount.h"

#include "platform/cloud/AccountRequests.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/credentials/SessionCredentials.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/CloudKitManager.h"
#include "sync/SyncDefaultsKeys.h"

#include <QHostAddress>
#include <QPointer>

namespace cloudsync {

RecordServiceAccount::RecordServiceAccount(CloudKitManager &manager, foundation::UserDefaults &defaults,
                                           credentials::SecretStore &secrets, QObject *parent)
    : QObject(parent), m_manager(manager), m_defaults(defaults), m_secrets(secrets)
{
}

QUrl RecordServiceAccount::address() const
{
    return m_manager.endpoint()->address();
}

std::optional<QUrl> RecordServiceAccount::parseAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https"))
        return url.adjusted(QUrl::StripTrailingSlash);
    // Plain http only to this machine: elsewhere the password and the session token would cross the
    // network in the clear (a service on a network sits behind a TLS proxy).
    const QHostAddress host(url.host());
    const bool loopback = url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                          (!host.isNull() && host.isLoopback());
    if (url.scheme() != QLatin1String("http") || !loopback)
        return std::nullopt;
    return url.adjusted(QUrl::StripTrailingSlash);
}

bool RecordServiceAccount::setAddress(const QString &text)
{
    const auto url = parseAddress(text);
    if (!url)
        return false;
    if (*url == address())
        return true;
    ++m_generation;
    m_manager.endpoint()->setSessionToken({});
    m_defaults.removeObject(QLatin1String(kServiceUserNameKey));
    m_defaults.removeObject(QLatin1String(kServiceUserRecordNameKey));
    m_manager.endpoint()->setAddress(*url);
    m_defaults.setString(QLatin1String(kServiceAddressKey), url->toString());
    m_busy = false;
    m_lastError.clear();
    emit changed();
    restoreSession();
    return true;
}

bool RecordServiceAccount::isSignedIn() const
{
    return m_manager.endpoint()->hasSession();
}

QString RecordServiceAccount::userName() const
{
    return m_defaults.string(QLatin1String(kServiceUserNameKey)).value_or(QString());
}

QString RecordServiceAccount::userRecordName() const
{
    return m_defaults.string(QLatin1String(kServiceUserRecordNameKey)).value_or(QString());
}

void RecordServiceAccount::restoreSession(std::function<void()> done)
{
    const QUrl url = address();
    if (url.isEmpty() || userRecordName().isEmpty()) {
        if (done)
            done();
        return;
    }
    const int generation = m_generation;
    QPointer<RecordServiceAccount> self(this);
    credentials::SessionCredentials(m_secrets).loadToken(url, [self, generation, done = std::move(done)](
                                                                  credentials::SecretResult<QString> token) {
        if (!self)
            return;  // the caller went with the account
        // The caller's next step (the account check) runs once this answer is in, also when a sign-in
        // made meanwhile superseded it: the caller would otherwise wait for ever.
        struct RunAfter {
            const std::function<void()> &work;
            ~RunAfter()
            {
                if (work)
                    work();
            }
        } runAfter{done};
        if (generation != self->m_generation)
            return;
        if (!token.ok() || token.value().isEmpty()) {
            // No session kept for this service: signed out, and the user signs in again.
            self->m_defaults.removeObject(QLatin1String(kServiceUserRecordNameKey));
            if (token.ok() || token.error().code == credentials::SecretError::Code::NoPassword)
                self->m_lastError.clear();
            else
                self->m_lastError = QStringLiteral("The keyring could not be read: %1").arg(token.error().message);
            emit self->changed();
            return;
        }
        self->m_manager.endpoint()->setSessionToken(token.value());
        emit self->changed();
        emit self->signedIn();
    });
}

void RecordServiceAccount::signIn(const QString &userName, const QString &password)
{
    setBusy(true);
    const int generation = ++m_generation;
    QPointer<RecordServiceAccount> self(this);
    cloud::signIn(*m_manager.transport(), userName, password,
                  [self, generation](foundation::Result<cloud::ServiceSession, cloud::CloudError> answer) {
                      foundation::DispatchQueue::main().async([self, generation, answer] {
                          if (!self || generation != self->m_generation)
                              return;
                          if (!answer.ok()) {
                              self->setBusy(false, describe(answer.error()));
                              return;
                          }
                          self->becomeSignedIn(answer->userName, answer->userRecordName, answer->sessionToken);
                      });
                  });
}

void RecordServiceAccount::signUp(const QString &userName, const QString &password)
{
    setBusy(true);
    const int generation = ++m_generation;
    QPointer<RecordServiceAccount> self(this);
    cloud::signUp(*m_manager.transport(), userName, password,
                  [self, generation](foundation::Result<cloud::ServiceSession, cloud::CloudError> answer) {
                      foundation::DispatchQueue::main().async([self, generation, answer] {
                          if (!self || generation != self->m_generation)
                              return;
                          if (!answer.ok()) {
                              self->setBusy(false, describe(answer.error()));
                              return;
                          }
                          self->becomeSignedIn(answer->userName, answer->userRecordName, answer->sessionToken);
                      });
                  });
}

void RecordServiceAccount::becomeSignedIn(const QString &userName, const QString &userRecordName, const QString &token)
{
    m_manager.endpoint()->setSessionToken(token);
    m_defaults.setString(QLatin1String(kServiceUserNameKey), userName);
    m_defaults.setString(QLatin1String(kServiceUserRecordNameKey), userRecordName);
    const int generation = m_generation;
    QPointer<RecordServiceAccount> self(this);
    credentials::SessionCredentials(m_secrets).saveToken(address(), token, [self, generation](credentials::SecretResult<void> saved) {
        if (!self || generation != self->m_generation)
            return;
        // Signed in either way; without a keyring the session lasts only until the program ends.
        self->setBusy(false, saved.ok() ? QString()
                                        : QStringLiteral("Signed in, but the keyring could not keep the session (%1): "
                                                         "you will be asked to sign in again next time.")
                                              .arg(saved.error().message));
        emit self->signedIn();
    });
}

void RecordServiceAccount::signOut()
{
    const int generation = ++m_generation;
    setBusy(true);
    QPointer<RecordServiceAccount> self(this);
    cloud::signOut(*m_manager.transport(), [self, generation](const std::optional<cloud::CloudError> &) {
        // Signed out here whatever the service said: an unreachable service ends the session later.
        foundation::DispatchQueue::main().async([self, generation] {
            if (self && generation == self->m_generation)
                self->forgetSession();
        });
    });
}

void RecordServiceAccount::forgetSession()
{
    const QUrl url = address();
    m_manager.endpoint()->setSessionToken({});
    m_defaults.removeObject(QLatin1String(kServiceUserNameKey));
    m_defaults.removeObject(QLatin1String(kServiceUserRecordNameKey));
    const int generation = m_generation;
    QPointer<RecordServiceAccount> self(this);
    credentials::SessionCredentials(m_secrets).forgetToken(url, [self, generation](credentials::SecretResult<void> removed) {
        if (!self || generation != self->m_generation)
            return;
        self->setBusy(false, removed.ok() ? QString()
                                          : QStringLiteral("The keyring could not remove the session: %1")
                                                .arg(removed.error().message));
    });
}

void RecordServiceAccount::setBusy(bool busy, const QString &error)
{
    m_busy = busy;
    m_lastError = error;
    emit changed();
}

QString RecordServiceAccount::describe(const cloud::CloudError &error)
{
    switch (error.code) {
    case cloud::ErrorCode::NotAuthenticated:
        return QStringLiteral("The user name or password is not right.");
    case cloud::ErrorCode::ConstraintViolation:
        return QStringLiteral("That user name is taken.");
    case cloud::ErrorCode::InvalidArguments:
        return QStringLiteral("User names are 3 to 64 letters, digits, dots, dashes or underscores; "
                              "passwords at least 8 characters.");
    case cloud::ErrorCode::RequestRateLimited:
        return QStringLiteral("Too many attempts. Try again in a little while.");
    case cloud::ErrorCode::NetworkFailure:
        return QStringLiteral("The service could not be reached (%1). Check the service address and that the "
                              "service is running, then try again.")
            .arg(error.message);
    case cloud::ErrorCode::SyncDisabled:
        return QStringLiteral("Turn Sync on first.");
    default:
        return QStringLiteral("The service refused (%1, code %2). Try again; if this stays, ask whoever runs the "
                              "service.")
            .arg(error.message)
            .arg(error.code);
    }
}

}  // namespace cloudsync
