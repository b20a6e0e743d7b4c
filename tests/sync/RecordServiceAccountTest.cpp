/*
 * Drives a RecordServiceAccount and its CloudKitManager over HTTP against a service process
 * started for each test. A test signs up or in, pumps the event loop until the account is idle,
 * and then compares three places: the account object, the secret store and the service itself,
 * asked directly or through its request log. Settings and secrets belong to the fixture, so
 * building a second manager and account over them plays the next program start. The address has to
 * be set, or be left over from an earlier account, before a session can be opened or restored.
 */
#include "LocalRecordService.h"
#include "platform/cloud/FetchDatabaseChangesOperation.h"
#include "platform/cloud/FetchRecordZoneChangesOperation.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/PushClient.h"
#include "platform/cloud/RecordZoneOperations.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/credentials/SessionCredentials.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/AccountScopedFlags.h"
#include "sync/CloudKitManager.h"
#include "sync/ProcessServerSubscriptionsOperation.h"
#include "sync/RecordServiceAccount.h"
#include "sync/SyncAlertPresenter.h"
#include "sync/SyncDefaultsKeys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

using namespace cloudsync;

namespace {

// Polls the condition while pumping this thread's Qt events, so that replies and callbacks queued
// to it can run; a plain sleep would hold them back. The condition is called many times, so it
// should only look at state and not change it.
bool waitUntil(const std::function<bool()> &done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    // Asked once more after the loop, so a condition that comes true in the very last round still
    // counts as met, even though the deadline has passed.
    return done();
}

// Stands in for the alert window and keeps the message texts in order. The title is dropped and
// the callback is never run, so nothing that hangs on the user answering an alert happens in these
// tests.
struct CountingPresenter : SyncAlertPresenter {
    QStringList messages;
    void showSyncErrorAlert(const QString &, const QString &message, std::function<void()>) override
    {
        messages.append(message);
    }
};

// Id128 gives 32 hex digits without braces or dashes; the first 16 behind a "u" make a
// 17-character name. A fresh name for each call keeps sign-ups from meeting a name already taken.
QString newUserName()
{
    return QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128).left(16);
}

// The account against the real service, started with a request log on a free loopback port.
class AccountServiceTest : public ::testing::Test {
protected:
    // The address is put together after the start because it needs the port the service is
    // listening on. When the start fails, the assertion ends the set-up with the service's own
    // output as the message.
    void SetUp() override
    {
        m_service = std::make_unique<cloudtest::LocalRecordService>(cloudtest::LocalRecordService::Options{{}, true});
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        m_log = m_service->requestLogPath();
        m_address = QStringLiteral("http://127.0.0.1:%1").arg(m_service->port());
    }

    // Each manager reads the same m_defaults, so what an earlier one left in the settings is there
    // for the next.
    std::unique_ptr<CloudKitManager> newManager() { return std::make_unique<CloudKitManager>(m_defaults); }

    // Counts line ends, so a last line still being written is left out until it is complete. A log
    // that cannot be opened counts as 0; tests compare two readings and do not rely on the
    // absolute number.
    int loggedRequests() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return static_cast<int>(file.readAll().count('\n'));
    }

    // Has to stay above m_defaults, whose initializer takes this folder's path. Members go in
    // reverse order, so the settings object is gone before the folder is removed.
    QTemporaryDir m_settings;
    foundation::UserDefaults m_defaults{QStringLiteral("account-test"), m_settings.path()};
    credentials::MemorySecretStore m_secrets;
    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    QString m_log;
    QString m_address;
};

TEST_F(AccountServiceTest, SignUpKeepsTheSessionInTheKeyringAndTheNextStartIsSignedIn)
{
    const QString name = newUserName();
    QString userRecordName;
    {
        auto manager = newManager();
        RecordServiceAccount account(*manager, m_defaults, m_secrets);
        ASSERT_TRUE(account.setAddress(m_address));
        account.signUp(name, QStringLiteral("a good password"));
        // Both halves are needed: a refused sign-up also ends idle, but without a session. In that
        // case the wait runs out and the account's last error is printed.
        ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); })) << account.lastError().toStdString();
        EXPECT_EQ(account.userName(), name);
        userRecordName = account.userRecordName();
        EXPECT_TRUE(userRecordName.startsWith(QLatin1Char('_')));
        const auto stored = m_secrets.storedValue(QLatin1String(credentials::SessionCredentials::kServiceName),
                                                  credentials::SessionCredentials::accountFor(QUrl(m_address)));
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, manager->endpoint()->sessionToken());
        // The token is a secret: it is in no settings file.
        m_defaults.sync();
        // The sync above comes first so that pending settings are in the file; otherwise the
        // search for the token could pass merely because nothing had been written yet.
        QFile settings(m_defaults.filePath());
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_FALSE(settings.readAll().contains(stored->toUtf8()));
    }

    auto manager = newManager();
    RecordServiceAccount account(*manager, m_defaults, m_secrets);
    // No address is set on this second account. It can only come from what the first one left in
    // the shared settings and secret store, as must the session.
    account.restoreSession();
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn(); }));
    CountingPresenter presenter;
    manager->setAlertPresenter(&presenter);
    bool available = false;
    // The callback is the sign of success here, and the empty message list below shows that no
    // alert was raised on the way to it.
    manager->checkAccountStatus([&available] { available = true; });
    ASSERT_TRUE(waitUntil([&] { return available; }));
    ASSERT_TRUE(manager->userRecordID());
    EXPECT_EQ(manager->userRecordID()->recordName, userRecordName);
    EXPECT_TRUE(manager->cloudkitAccessible.load());
    EXPECT_TRUE(presenter.messages.isEmpty());
}

TEST_F(AccountServiceTest, SignOutEndsTheSessionAtTheServiceAndForgetsIt)
{
    auto manager = newManager();
    RecordServiceAccount account(*manager, m_defaults, m_secrets);
    ASSERT_TRUE(account.setAddress(m_address));
    account.signUp(newUserName(), QStringLiteral("a good password"));
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); }));
    // Copied while still signed in, because the check at the service below needs the token after
    // the client has dropped it.
    const QString token = manager->endpoint()->sessionToken();

    account.signOut();
    ASSERT_TRUE(waitUntil([&] { return !account.isSignedIn() && !account.isBusy(); }));
    // Zero items covers more than the session itself: with the service reachable, no token may be
    // left waiting to be ended later either.
    EXPECT_EQ(m_secrets.itemCount(), 0);
    EXPECT_TRUE(account.userName().isEmpty());
    rsharness::HttpClient http(m_service->port());
    // Presents the old token with a separate HTTP client, so the answer shows what the service
    // thinks of the session and not what the account object remembers.
    EXPECT_EQ(http.request("GET", QStringLiteral("/v1/accounts/current"), {}, token).errorCode(), 9);

    // Signed out, the account check finds no account and says so.
    CountingPresenter presenter;
    manager->setAlertPresenter(&presenter);
    manager->checkAccountStatus();
    ASSERT_TRUE(waitUntil([&] { return !presenter.messages.isEmpty(); }));
    EXPECT_TRUE(presenter.messages.first().startsWith(QStringLiteral("Synchronization is disabled\nThere is no CloudKit")));
    EXPECT_FALSE(manager->cloudkitAccessible.load());
}

// Signed out while the service is down, the session is forgotten here at once, and its token waits in
// the keyring (never in a settings file) until the service answers again: then it is ended there and
// forgotten, as is a token the service no longer knows.
TEST_F(AccountServiceTest, ASignOutWhileTheServiceIsDownEndsTheSessionThereOnceItAnswers)
{
    // The same address-derived item name is used under two keyring service names, one for the
    // current session and one for sessions still to be ended. Signing out offline therefore
    // empties the first and fills the second.
    const QString toEnd = QLatin1String(credentials::SessionCredentials::kSessionsToEndServiceName);
    const QString item = credentials::SessionCredentials::accountFor(QUrl(m_address));
    QString token;
    {
        auto manager = newManager();
        RecordServiceAccount account(*manager, m_defaults, m_secrets);
        ASSERT_TRUE(account.setAddress(m_address));
        account.signUp(newUserName(), QStringLiteral("a good password"));
        ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); }));
        token = manager->endpoint()->sessionToken();

        m_service->stop();
        account.signOut();
        ASSERT_TRUE(waitUntil([&] { return !account.isSignedIn() && !account.isBusy(); }));
        EXPECT_TRUE(account.userName().isEmpty());
        EXPECT_FALSE(m_secrets.storedValue(QLatin1String(credentials::SessionCredentials::kServiceName), item));
        // Waited for separately, since being signed out and idle does not promise that the parked
        // token has already reached the store.
        ASSERT_TRUE(waitUntil([&] { return m_secrets.storedValue(toEnd, item).has_value(); }));
        EXPECT_EQ(*m_secrets.storedValue(toEnd, item), token);
        m_defaults.sync();
        QFile settings(m_defaults.filePath());
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        EXPECT_FALSE(settings.readAll().contains(token.toUtf8()));

        // Still down: the attempt changes nothing.
        bool settled = false;
        // The callback comes even though the service cannot be reached, so it marks the end of the
        // attempt and not its success. Only after it does the unchanged stored token prove
        // anything.
        account.endSessionsLeftOpen([&] { settled = true; });
        ASSERT_TRUE(waitUntil([&] { return settled; }));
        EXPECT_EQ(m_secrets.storedValue(toEnd, item).value_or(QString()), token);
    }

    // Next start, with the service back (same data, same port) and a second, long-gone session besides.
    const QString unknown = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    bool kept = false;
    credentials::SessionCredentials(m_secrets).saveSessionsToEnd(QUrl(m_address), {token, unknown},
                                                                 [&](credentials::SecretResult<void> saved) { kept = saved.ok(); });
    ASSERT_TRUE(waitUntil([&] { return kept; }));
    // Takes the old port from m_address. The keyring item is named after that address, and a
    // service on another port would not be the one the parked tokens are looked up for.
    ASSERT_TRUE(m_service->start(QUrl(m_address).port())) << m_service->output().toStdString();
    rsharness::HttpClient http(m_service->port());
    // Shows that the session is still open after the restart. Without this, the error 9 at the end
    // could just as well mean that the token had died with the service process.
    ASSERT_EQ(http.request("GET", QStringLiteral("/v1/accounts/current"), {}, token).status, 200) << "the service's session lived on";
    auto manager = newManager();
    RecordServiceAccount account(*manager, m_defaults, m_secrets);
    // There is no session to restore, yet this call alone has to set off the ending of the parked
    // tokens. The item count reaches 0 only when both the live token and the unknown one are dealt
    // with.
    account.restoreSession();
    EXPECT_TRUE(waitUntil([&] { return m_secrets.itemCount() == 0; })) << m_secrets.itemCount();
    EXPECT_EQ(http.request("GET", QStringLiteral("/v1/accounts/current"), {}, token).errorCode(), 9) << "ended at the service";
}

TEST_F(AccountServiceTest, RefusedSignInsAndBadAddressesSayWhyAndChangeNothing)
{
    auto manager = newManager();
    RecordServiceAccount account(*manager, m_defaults, m_secrets);
    // Plain http elsewhere than this machine would send the password and token in the clear.
    for (const char *bad : {"ftp://127.0.0.1:1", "127.0.0.1:8470", "http://", "https://user:pw@host",
                            "https://h/?x=1", "http://sync.example.org", "http://192.168.1.5:8470"})
        EXPECT_FALSE(account.setAddress(QLatin1String(bad))) << bad;
    // parseAddress is static and leaves the account alone, which is why the address can still be
    // expected empty below, after good addresses have been tried.
    for (const char *good : {"https://sync.example.org/records", "http://localhost:8470", "http://[::1]:8470"})
        EXPECT_TRUE(RecordServiceAccount::parseAddress(QLatin1String(good))) << good;
    EXPECT_TRUE(account.address().isEmpty());
    ASSERT_TRUE(account.setAddress(m_address));

    const QString name = newUserName();
    // Registers the name and signs out again, so that the first case has a real account with
    // another password and the third has a name that is taken.
    account.signUp(name, QStringLiteral("a good password"));
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); }));
    account.signOut();
    ASSERT_TRUE(waitUntil([&] { return !account.isSignedIn() && !account.isBusy(); }));

    struct Case {
        bool signUp;
        QString name;
        QString password;
        QString message;
    };
    // A wrong password and an unknown user name must give the same text, so the answer does not
    // tell whether an account of that name exists.
    const Case cases[] = {
        {false, name, QStringLiteral("not the password"), QStringLiteral("The user name or password is not right.")},
        {false, newUserName(), QStringLiteral("a good password"), QStringLiteral("The user name or password is not right.")},
        {true, name, QStringLiteral("a good password"), QStringLiteral("That user name is taken.")},
    };
    for (const Case &c : cases) {
        if (c.signUp)
            account.signUp(c.name, c.password);
        else
            account.signIn(c.name, c.password);
        // Relies on signUp and signIn being busy by the time they return; were that set later,
        // this wait would end at once and the checks would see the state of the previous case.
        ASSERT_TRUE(waitUntil([&] { return !account.isBusy(); }));
        EXPECT_FALSE(account.isSignedIn());
        EXPECT_EQ(account.lastError(), c.message);
    }
    EXPECT_EQ(m_secrets.itemCount(), 0);
}

TEST_F(AccountServiceTest, SubscriptionsAreSavedOncePerAccountAndServiceAndAgainForAnother)
{
    auto manager = newManager();
    RecordServiceAccount account(*manager, m_defaults, m_secrets);
    ASSERT_TRUE(account.setAddress(m_address));
    account.signUp(newUserName(), QStringLiteral("a good password"));
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); }));
    // Builds a new operation for each run, so only the flags stored in the settings can tell a
    // later run that the work is done. Waiting for the end lets the flags and the log be read
    // straight afterwards.
    auto runOnce = [&] {
        auto op = std::make_shared<ProcessServerSubscriptionsOperation>(*manager, m_defaults);
        manager->operationQueue().addOperation(op);
        op->waitUntilFinished();
    };

    runOnce();
    // Kept for later: it is compared with the second account's scope, and it is what the flags of
    // the first account are filed under.
    const QString scope = manager->accountScope();
    AccountScopedFlags flags(m_defaults);
    EXPECT_TRUE(flags.isSet(QLatin1String(kPrivateSubscriptionDoneKey), scope));
    EXPECT_TRUE(flags.isSet(QLatin1String(kSharedSubscriptionDoneKey), scope));
    rsharness::HttpClient http(m_service->port());
    const auto listed = http.post(QStringLiteral("/v1/private/subscriptions/list"), QJsonObject{},
                                  manager->endpoint()->sessionToken());
    EXPECT_TRUE(listed.body.contains("private-changes")) << listed.body.toStdString();

    // Done for this account: nothing is sent.
    const int before = loggedRequests();
    // The count was taken after the subscription listing above, which is a request too, so any
    // difference now comes from this run.
    runOnce();
    EXPECT_EQ(loggedRequests(), before);

    // Another account on the same installation saves its own.
    account.signOut();
    ASSERT_TRUE(waitUntil([&] { return !account.isSignedIn() && !account.isBusy(); }));
    account.signUp(newUserName(), QStringLiteral("a good password"));
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); }));
    // The rest depends on this: with an equal scope the flags of the first account would count for
    // the second, and its subscriptions would not be saved.
    ASSERT_NE(manager->accountScope(), scope);
    runOnce();
    EXPECT_TRUE(flags.isSet(QLatin1String(kPrivateSubscriptionDoneKey), manager->accountScope()));
    const auto second = http.post(QStringLiteral("/v1/private/subscriptions/list"), QJsonObject{},
                                  manager->endpoint()->sessionToken());
    EXPECT_TRUE(second.body.contains("private-changes")) << second.body.toStdString();

    // A service that cannot be reached: the saves are tried again, twice in all, and stay undone.
    flags.clear(QLatin1String(kPrivateSubscriptionDoneKey));
    // Both flags were set by the previous run. Left set, they would make the operation skip the
    // service, and the checks below would find them still set.
    flags.clear(QLatin1String(kSharedSubscriptionDoneKey));
    m_service->kill();
    runOnce();
    EXPECT_FALSE(flags.isSet(QLatin1String(kPrivateSubscriptionDoneKey), manager->accountScope()));
    EXPECT_FALSE(flags.isSet(QLatin1String(kSharedSubscriptionDoneKey), manager->accountScope()));
}

// With the switch off nothing reaches the service, which the service's own request log shows: not a
// sign-in, not the account check, no operation and no push channel.
TEST_F(AccountServiceTest, WithSyncOffNothingIsSent)
{
    // Switched off before the manager is built, so there is no moment at which it could start out
    // with sync on.
    m_defaults.setBool(QLatin1String(kICloudSyncPreferenceKey), false);
    auto manager = newManager();
    RecordServiceAccount account(*manager, m_defaults, m_secrets);
    ASSERT_TRUE(account.setAddress(m_address));
    const int before = loggedRequests();

    account.signIn(newUserName(), QStringLiteral("a good password"));
    ASSERT_TRUE(waitUntil([&] { return !account.isBusy(); }));
    EXPECT_EQ(account.lastError(), QStringLiteral("Turn Sync on first."));
    account.signUp(newUserName(), QStringLiteral("a good password"));
    ASSERT_TRUE(waitUntil([&] { return !account.isBusy(); }));
    EXPECT_FALSE(account.isSignedIn());

    // Even holding a session, nothing goes out.
    manager->endpoint()->setSessionToken(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    CountingPresenter presenter;
    manager->setAlertPresenter(&presenter);
    manager->checkAccountStatus();
    const auto transport = manager->transport();
    // Each operation is given something to do, a zone or a record, so that an empty request cannot
    // be the reason why nothing is sent.
    std::vector<std::shared_ptr<cloud::CloudOperation>> operations{
        std::make_shared<cloud::FetchDatabaseChangesOperation>(transport, cloud::DatabaseScope::Private),
        std::make_shared<cloud::FetchRecordZoneChangesOperation>(
            transport, cloud::DatabaseScope::Private,
            QList<cloud::FetchRecordZoneChangesOperation::ZoneConfiguration>{{cloud::RecordZoneID::myZone(), {}, 0, {}}}),
        std::make_shared<cloud::ModifyRecordsOperation>(
            transport, cloud::DatabaseScope::Private,
            QList<cloud::Record>{cloud::Record(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.1"), cloud::RecordZoneID::myZone()})},
            QList<cloud::RecordID>{}),
        std::make_shared<cloud::ModifyRecordZonesOperation>(transport, cloud::DatabaseScope::Private,
                                                            QList<cloud::RecordZoneID>{cloud::RecordZoneID::myZone()},
                                                            QList<cloud::RecordZoneID>{}),
    };
    for (const auto &op : operations)
        manager->operationQueue().addOperation(op);
    for (const auto &op : operations) {
        op->waitUntilFinished();
        // Checked before the code is read, since the error is optional and reading through an
        // empty one is undefined. Finishing without an error would mean that the operation had got
        // past the switch.
        ASSERT_TRUE(op->error());
        EXPECT_EQ(op->error()->code, cloud::ErrorCode::SyncDisabled);
    }
    cloud::PushClient push(transport);
    push.start();
    ASSERT_TRUE(waitUntil([&] { return !presenter.messages.isEmpty(); }));
    // A condition that never holds turns the wait into a fixed 300 ms of event handling, time in
    // which the push client could connect or a late request reach the log. The false result is
    // expected and ignored.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(push.connectionCount(), 0);
    EXPECT_EQ(loggedRequests(), before);

    // The log does see requests: turning sync on sends the account check.
    m_defaults.setBool(QLatin1String(kICloudSyncPreferenceKey), true);
    manager->applySyncPreference();
    // Drops the alert from the check made with sync off; otherwise the next wait would be met at
    // once by the old message.
    presenter.messages.clear();
    // The made-up token is still in place, so this check has to end in an alert as well, but this
    // time after asking the service.
    manager->checkAccountStatus();
    ASSERT_TRUE(waitUntil([&] { return !presenter.messages.isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return loggedRequests() > before; }));
}

}  // namespace
