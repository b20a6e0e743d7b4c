/*
 * Keeps the signed-in state in step across the endpoint (the token in use), the user defaults (the
 * names) and the keyring (the token for the next start). The work is asynchronous: service answers
 * hop to the main thread, and answers that change the sign-in state are dropped when m_generation
 * has moved on since the request. signIn and signUp meet in becomeSignedIn, signOut ends in
 * forgetSession. Tokens the service could not be told about go onto a keyring list per address,
 * which endSessionsLeftOpen works through later over a separate transport. Changes to that list
 * run strictly one after another.
 */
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

namespace {

// The service was not asked, or could not answer: a session it was to end is still open there.
bool serviceNotReached(const cloud::CloudError &error)
{
    switch (error.code) {
    case cloud::ErrorCode::NetworkFailure:
    case cloud::ErrorCode::ServiceUnavailable:
    case cloud::ErrorCode::RequestRateLimited:
    case cloud::ErrorCode::ZoneBusy:
    case cloud::ErrorCode::OperationCancelled:
    case cloud::ErrorCode::SyncDisabled:
        return true;
    // Other codes count as an answer about the token, NotAuthenticated among them, so the callers
    // stop keeping it for another attempt.
    default:
        return false;
    }
}

}  // namespace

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
    // Strict parsing refuses malformed text instead of repairing it. User info, a query or a
    // fragment is refused too, so the result is a plain base address.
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
    // Entering the address already in use must not sign the user out.
    if (*url == address())
        return true;
    // Sign-in, sign-out and keyring answers still on their way for the old address no longer match
    // and are dropped.
    ++m_generation;
    // The token goes before the address changes, so that the old service's token is not paired
    // with the new address.
    m_manager.endpoint()->setSessionToken({});
    m_defaults.removeObject(QLatin1String(kServiceUserNameKey));
    m_defaults.removeObject(QLatin1String(kServiceUserRecordNameKey));
    m_manager.endpoint()->setAddress(*url);
    m_defaults.setString(QLatin1String(kServiceAddressKey), url->toString());
    // The dropped answers would have ended the busy state, so it is ended here.
    m_busy = false;
    m_lastError.clear();
    emit changed();
    restoreSession();
    return true;
}

bool RecordServiceAccount::isSignedIn() const
{
    // Asks the endpoint, not the defaults: after a start the names can be there while the token is
    // still being read from the keyring.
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
    endSessionsLeftOpen();
    const QUrl url = address();
    // The record name marks that a session was kept. Without it the keyring is not asked for a
    // token, and `done` runs before this method returns.
    if (url.isEmpty() || userRecordName().isEmpty()) {
        if (done)
            done();
        return;
    }
    // Taken without raising it: restoring supersedes nothing, while a sign-in started meanwhile
    // makes this answer stale.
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
        // The token read is older than what the user has done since and must not replace it.
        if (generation != self->m_generation)
            return;
        if (!token.ok() || token.value().isEmpty()) {
            // No session kept for this service: signed out, and the user signs in again.
            self->m_defaults.removeObject(QLatin1String(kServiceUserRecordNameKey));
            // Having no stored token is an ordinary signed-out state and shows no error; a keyring
            // that failed to answer does.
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
    // Raising the number makes this the current attempt. If it becomes 5 here and setAddress
    // raises it to 6, the answer carrying 5 is ignored.
    const int generation = ++m_generation;
    QPointer<RecordServiceAccount> self(this);
    cloud::signIn(*m_manager.transport(), userName, password,
                  [self, generation](foundation::Result<cloud::ServiceSession, cloud::CloudError> answer) {
                      // The object is looked at on the main thread only, where it lives, so the
                      // check of `self` and its use cannot be split by its destruction.
                      foundation::DispatchQueue::main().async([self, generation, answer] {
                          if (!self || generation != self->m_generation)
                              return;
                          if (!answer.ok()) {
                              self->setBusy(false, describe(answer.error()));
                              return;
                          }
                          // Still busy at this point: becomeSignedIn ends that once the keyring
                          // has answered.
                          self->becomeSignedIn(answer->userName, answer->userRecordName, answer->sessionToken);
                      });
                  });
}

void RecordServiceAccount::signUp(const QString &userName, const QString &password)
{
    setBusy(true);
    // Shares the counter with signIn and signOut, so whichever was started last decides the
    // outcome.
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

// Takes the names from the service's answer, not from what was typed. The token is in the endpoint
// before the keyring is asked, so requests can use the session even if saving it fails.
void RecordServiceAccount::becomeSignedIn(const QString &userName, const QString &userRecordName, const QString &token)
{
    m_manager.endpoint()->setSessionToken(token);
    m_defaults.setString(QLatin1String(kServiceUserNameKey), userName);
    m_defaults.setString(QLatin1String(kServiceUserRecordNameKey), userRecordName);
    // The number of the attempt that got here; a sign-out or change of address before the keyring
    // answers suppresses both the message and signedIn().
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
    endSessionsLeftOpen();  // the service answers again
}

void RecordServiceAccount::signOut()
{
    const int generation = ++m_generation;
    setBusy(true);
    QPointer<RecordServiceAccount> self(this);
    // Address and token are copied now, because by the time the answer is handled either may have
    // changed.
    const QUrl url = address();
    const QString token = m_manager.endpoint()->sessionToken();
    cloud::signOut(*m_manager.transport(), [self, generation, url, token](const std::optional<cloud::CloudError> &error) {
        const bool ended = !error || !serviceNotReached(*error);
        foundation::DispatchQueue::main().async([self, generation, url, token, ended] {
            if (!self)
                return;
            // Signed out here whatever the service said. A session it was not told of stays valid there
            // until it expires: its token waits in the keyring, to be ended once the service answers.
            if (!ended && !token.isEmpty()) {
                // Done before the generation check: even when a newer sign-in has overtaken this
                // sign-out, the old token still has to be ended. The contains test keeps a
                // repeated sign-out from listing it twice.
                self->changeSessionsToEnd(url, [token](QStringList tokens) {
                    if (!tokens.contains(token))
                        tokens.append(token);
                    return tokens;
                }, {});
            }
            // A newer sign-in or another address owns the endpoint's token and the names by now,
            // and forgetting would wipe those.
            if (generation == self->m_generation)
                self->forgetSession();
        });
    });
}

void RecordServiceAccount::endSessionsLeftOpen(std::function<void()> done)
{
    const QUrl url = address();
    // One round at a time: a call during a running round starts nothing and runs its `done` at
    // once.
    if (url.isEmpty() || m_endingSessions) {
        if (done)
            done();
        return;
    }
    m_endingSessions = true;
    // The address is carried along by value, so a round finishes against the service it began with
    // even if the user switches meanwhile.
    QPointer<RecordServiceAccount> self(this);
    credentials::SessionCredentials(m_secrets).loadSessionsToEnd(url, [self, url, done = std::move(done)](
                                                                          credentials::SecretResult<QStringList> tokens) {
        if (!self)
            return;
        if (!tokens.ok() || tokens.value().isEmpty()) {
            self->m_endingSessions = false;
            if (done)
                done();
            return;
        }
        // An endpoint holds one token, so ending old sessions through the manager's endpoint would
        // displace the token of the user signed in now.
        auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
        endpoint->setAddress(url);
        // The sync switch holds for these requests too: with it off nothing goes out, and they wait.
        endpoint->setSendingAllowed(self->m_manager.endpoint()->isSendingAllowed());
        self->m_endingTransport = std::make_shared<cloud::ServiceTransport>(std::move(endpoint));
        self->endSessions(url, tokens.value(), {}, done);
    });
}

// Handles one token per call and calls itself again from the answer until `remaining` is empty.
// `answered` collects the tokens that need no further attempt; one that failed is not tried again
// in this round.
void RecordServiceAccount::endSessions(const QUrl &address, QStringList remaining, QStringList answered, std::function<void()> done)
{
    if (remaining.isEmpty()) {
        m_endingTransport.reset();  // here, on the main thread: never on its own network thread
        QPointer<RecordServiceAccount> self(this);
        // Removes the answered tokens from the list as it is now instead of writing back what is
        // left of this round. With A and B loaded, A answered and C added by a sign-out meanwhile,
        // [A, B, C] becomes [B, C].
        changeSessionsToEnd(address, [answered](QStringList tokens) {
            tokens.removeIf([&](const QString &token) { return answered.contains(token); });
            return tokens;
        }, [self, done](bool) {
            // Cleared after the list is written, so a new round does not load tokens this one has
            // already ended.
            if (self)
                self->m_endingSessions = false;
            if (done)
                done();
        });
        return;
    }
    const QString token = remaining.takeFirst();
    // Changing the token is sound because the previous request has been answered before the next
    // call gets here.
    m_endingTransport->endpoint()->setSessionToken(token);
    QPointer<RecordServiceAccount> self(this);
    cloud::signOut(*m_endingTransport, [self, address, remaining, answered, token, done](const std::optional<cloud::CloudError> &error) {
        const bool settled = !error || !serviceNotReached(*error);
        foundation::DispatchQueue::main().async([self, address, remaining, answered, token, done, settled]() mutable {
            if (!self)
                return;
            if (settled)
                answered.append(token);
            self->endSessions(address, std::move(remaining), std::move(answered), std::move(done));
        });
    });
}

// A change is a read, an edit and a write, with the keyring answering in between. If two sign-outs
// overlapped, both could read an empty list and the later write would lose the other's token,
// hence the queue.
void RecordServiceAccount::changeSessionsToEnd(const QUrl &address, std::function<QStringList(QStringList)> change,
                                               std::function<void(bool)> done)
{
    m_sessionsChanges.push_back({address, std::move(change), std::move(done)});
    if (!m_changingSessions)
        runNextSessionsChange();
}

void RecordServiceAccount::runNextSessionsChange()
{
    if (m_sessionsChanges.empty()) {
        m_changingSessions = false;
        return;
    }
    // Stays true until the queue is found empty, so a change added in the meantime, even from a
    // `done`, waits its turn.
    m_changingSessions = true;
    SessionsChange next = std::move(m_sessionsChanges.front());
    m_sessionsChanges.pop_front();
    QPointer<RecordServiceAccount> self(this);
    // Each change that gets an answer ends here, whether kept or not, so a failed one does not
    // hold up those behind it. `done` runs before the next change starts.
    auto finish = [self, done = next.done](bool kept) {
        if (!kept)
            qWarning("The keyring could not keep the list of sessions still to end at the record service");
        if (done)
            done(kept);
        if (self)
            self->runNextSessionsChange();
    };
    credentials::SessionCredentials(m_secrets).loadSessionsToEnd(next.address, [self, next, finish](credentials::SecretResult<QStringList> tokens) {
        if (!self)
            return;
        // Nothing is written after a failed read: an edit made on an empty list would overwrite
        // tokens the keyring may still hold.
        if (!tokens.ok()) {
            finish(false);
            return;
        }
        credentials::SessionCredentials(self->m_secrets)
            .saveSessionsToEnd(next.address, next.change(tokens.value()), [finish](credentials::SecretResult<void> saved) { finish(saved.ok()); });
    });
}

// Last step of a sign-out. Token and names go at once, whatever the keyring then says; with the
// record name gone, a token it could not remove is not picked up by restoreSession at the next
// start.
void RecordServiceAccount::forgetSession()
{
    const QUrl url = address();
    m_manager.endpoint()->setSessionToken({});
    m_defaults.removeObject(QLatin1String(kServiceUserNameKey));
    m_defaults.removeObject(QLatin1String(kServiceUserRecordNameKey));
    // Not raised, since this continues the sign-out that called it; a sign-in begun before the
    // keyring answers keeps its own busy state.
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

// Replaces the last error each time, so starting a new attempt with the default empty text clears
// the message of the one before.
void RecordServiceAccount::setBusy(bool busy, const QString &error)
{
    m_busy = busy;
    m_lastError = error;
    emit changed();
}

// Worded for sign-in and sign-up, the two callers here: NotAuthenticated is read as wrong
// credentials and ConstraintViolation as a name already in use.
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
    // Codes without a text of their own show the service's message and the code, so the user has
    // something to pass on.
    default:
        return QStringLiteral("The service refused (%1, code %2). Try again; if this stays, ask whoever runs the "
                              "service.")
            .arg(error.message)
            .arg(error.code);
    }
}

}  // namespace cloudsync
