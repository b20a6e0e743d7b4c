/*
 * Checks how the sync manager reacts to account states, stored preferences and the store version
 * check, without a real service. Each test gives a manager its own temporary defaults, calls the
 * handlers directly and drains the main event loop before looking at the outcome. Several tests
 * make a second manager over the same defaults to stand for a restart: what it still knows must
 * have been stored. Alerts go to a recording presenter, which keeps the callback so that a test
 * can choose "don't show again" itself.
 */
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/AccountScopedFlags.h"
#include "sync/CloudKitManager.h"
#include "sync/SyncAlertPresenter.h"
#include "sync/SyncDefaultsKeys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

using namespace cloudsync;
using cloud::AccountStatus;
using cloud::CloudError;

namespace {

struct RecordingPresenter : SyncAlertPresenter {
    QStringList messages;
    std::function<void()> lastDontShowAgain;
    void showSyncErrorAlert(const QString &title, const QString &message, std::function<void()> dontShowAgain) override
    {
        EXPECT_EQ(title, QStringLiteral("iCloud Synchronization Error"));
        messages.append(message);
        // Kept, not called: the alert counts as dismissed without that choice until a test runs
        // the callback. A later alert replaces it.
        lastDontShowAgain = std::move(dontShowAgain);
    }
};

void drainMainQueue()
{
    // Runs for the full 200 ms even when nothing is pending, because some tests have to show that
    // no alert or start-up follows.
    QDeadlineTimer deadline(200);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class ManagerAccountTest : public ::testing::Test {
protected:
    // Declared before m_defaults, whose initializer needs the folder's path.
    QTemporaryDir m_folder;
    foundation::UserDefaults m_defaults{QStringLiteral("manager-test"), m_folder.path()};
};

TEST(CloudKitManagerMessageTest, TheAlertTextFollowsTheStatusAndTheError)
{
    // The error's text is expected right after the first line and before the status's own text, as
    // the Restricted case shows with both.
    const CloudError failure{cloud::ErrorCode::NetworkFailure, QStringLiteral("Connection refused"), {}, {}};
    struct Case {
        AccountStatus status;
        std::optional<CloudError> error;
        QString message;
    };
    const Case cases[] = {
        {AccountStatus::NoAccount, std::nullopt,
         QStringLiteral("Synchronization is disabled\nThere is no CloudKit account setup.\nYou can setup iCloud in the Settings app.")},
        {AccountStatus::CouldNotDetermine, std::nullopt, QStringLiteral("Synchronization is disabled\n")},
        {AccountStatus::Restricted, failure,
         QStringLiteral("Synchronization is disabled\nConnection refusediCloud is not available due to restrictions")},
        {AccountStatus::TemporarilyUnavailable, failure, QStringLiteral("Synchronization is disabled\nConnection refused")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CloudKitManager::unavailableMessage(c.status, c.error), c.message) << static_cast<int>(c.status);
}

TEST_F(ManagerAccountTest, DontShowAgainSilencesOnlyTheAccountAndServiceItWasChosenFor)
{
    CloudKitManager manager(m_defaults);
    RecordingPresenter presenter;
    manager.setAlertPresenter(&presenter);
    manager.endpoint()->setAddress(QUrl(QStringLiteral("http://127.0.0.1:8470")));
    // The silencing goes by service address and user record name, so both are set before the first
    // alert.
    m_defaults.setString(QLatin1String(kServiceUserRecordNameKey), QStringLiteral("_aaaa"));

    manager.handleCloudKitUnavailable(AccountStatus::TemporarilyUnavailable, std::nullopt);
    drainMainQueue();
    ASSERT_EQ(presenter.messages.size(), 1);
    EXPECT_FALSE(manager.cloudkitAccessible.load());
    // Stands for the user's choice in the alert, made while _aaaa at port 8470 is current. The
    // same failure then leaves the count at 1.
    presenter.lastDontShowAgain();
    manager.handleCloudKitUnavailable(AccountStatus::TemporarilyUnavailable, std::nullopt);
    drainMainQueue();
    EXPECT_EQ(presenter.messages.size(), 1);  // silenced for this account

    // Another account at the same service, and the same account at another service, hear of errors.
    m_defaults.setString(QLatin1String(kServiceUserRecordNameKey), QStringLiteral("_bbbb"));
    manager.handleCloudKitUnavailable(AccountStatus::TemporarilyUnavailable, std::nullopt);
    drainMainQueue();
    EXPECT_EQ(presenter.messages.size(), 2);
    m_defaults.setString(QLatin1String(kServiceUserRecordNameKey), QStringLiteral("_aaaa"));
    // The account is the silenced one again and only the address differs, so the count goes from 2
    // to 3.
    manager.endpoint()->setAddress(QUrl(QStringLiteral("https://sync.example.org")));
    manager.handleCloudKitUnavailable(AccountStatus::TemporarilyUnavailable, std::nullopt);
    drainMainQueue();
    EXPECT_EQ(presenter.messages.size(), 3);

    // Back to the first: still silenced, also for a new manager (a restart).
    manager.endpoint()->setAddress(QUrl(QStringLiteral("http://127.0.0.1:8470")));
    // Shares nothing with the first manager but the defaults. The status differs too, so the
    // silence must not depend on the one it was chosen for.
    CloudKitManager restarted(m_defaults);
    restarted.setAlertPresenter(&presenter);
    restarted.endpoint()->setAddress(QUrl(QStringLiteral("http://127.0.0.1:8470")));
    restarted.handleCloudKitUnavailable(AccountStatus::NoAccount, std::nullopt);
    drainMainQueue();
    EXPECT_EQ(presenter.messages.size(), 3);
}

TEST_F(ManagerAccountTest, AFlagStoredBeforeFlagsHadAScopeHoldsForNoAccount)
{
    m_defaults.setBool(QLatin1String("subscriptionDone1"), true);  // as an older version left it
    AccountScopedFlags flags(m_defaults);
    const QString scope = AccountScopedFlags::scopeOf(QUrl(QStringLiteral("http://127.0.0.1:8470")), QStringLiteral("_aaaa"));
    // The plain value true names no account, so it must not count for this one.
    EXPECT_FALSE(flags.isSet(QStringLiteral("subscriptionDone1"), scope));
    flags.set(QStringLiteral("subscriptionDone1"), scope);
    EXPECT_TRUE(flags.isSet(QStringLiteral("subscriptionDone1"), scope));
    EXPECT_FALSE(flags.isSet(QStringLiteral("subscriptionDone1"),
                             AccountScopedFlags::scopeOf(QUrl(QStringLiteral("http://127.0.0.1:8470")), QStringLiteral("_bbbb"))));
    // No address and no user still give a scope of their own, which can't be mistaken for a
    // signed-in account's.
    EXPECT_NE(AccountScopedFlags::scopeOf(QUrl(), QString()), scope);
    // Takes no scope: the flag is cleared by name alone.
    flags.clear(QStringLiteral("subscriptionDone1"));
    EXPECT_FALSE(flags.isSet(QStringLiteral("subscriptionDone1"), scope));
}

TEST_F(ManagerAccountTest, TheDeviceIDIsMadeOnceAndANonStringIsReplaced)
{
    // An integer where the ID's string belongs; it has to give way to a new ID, not be read as "7"
    // or kept.
    m_defaults.setInteger(QLatin1String(kDeviceIDKey), 7);
    CloudKitManager manager(m_defaults);
    const QString id = manager.deviceID();
    EXPECT_FALSE(id.isEmpty());
    EXPECT_EQ(manager.deviceID(), id);
    // A new manager finds the same ID, so the first one wrote it back to the defaults.
    EXPECT_EQ(CloudKitManager(m_defaults).deviceID(), id);
}

TEST_F(ManagerAccountTest, TheSwitchDecidesWhetherAnythingMayBeSent)
{
    CloudKitManager manager(m_defaults);
    EXPECT_TRUE(manager.endpoint()->isSendingAllowed());  // on when never chosen
    m_defaults.setBool(QLatin1String(kICloudSyncPreferenceKey), false);
    // A running manager takes over a changed preference through this call.
    manager.applySyncPreference();
    EXPECT_FALSE(manager.endpoint()->isSendingAllowed());
    // A new manager reads the preference while it is constructed, without applySyncPreference().
    EXPECT_FALSE(CloudKitManager(m_defaults).endpoint()->isSendingAllowed());
    m_defaults.setBool(QLatin1String(kICloudSyncPreferenceKey), true);
    manager.applySyncPreference();
    EXPECT_TRUE(manager.endpoint()->isSendingAllowed());
}

// The chains write the flags on the queue's threads while the window reads them: they are atomics,
// so a reader sees each write whole (run under ThreadSanitizer to see the race the plain flags had).
TEST_F(ManagerAccountTest, TheStateFlagsAreWrittenAndReadAcrossThreads)
{
    CloudKitManager manager(m_defaults);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            manager.syncDone_Private.store(i % 2 == 0);
            manager.syncDone_Shared.store(i % 2 == 1);
            manager.uploadHasErrorPrivate.store(i % 3 == 0);
            manager.uploadHasErrorShared.store(i % 3 == 1);
        }
        // The last round, i = 19999, leaves the private flag false and the shared one true, so
        // both are set here to give the final check a known state.
        manager.syncDone_Private.store(true);
        manager.syncDone_Shared.store(true);
        // Stored last, so a reader that sees it also sees the final flags.
        stop.store(true);
    });
    int reads = 0;
    while (!stop.load()) {
        reads += manager.syncDone_Private.load() ? 1 : 0;
        reads += manager.uploadHasErrorShared.load() ? 1 : 0;
    }
    writer.join();
    EXPECT_TRUE(manager.syncDone_Private.load() && manager.syncDone_Shared.load());
    // How many reads see true depends on timing, so no particular count can be expected; the loop
    // is there for the concurrent access.
    EXPECT_GE(reads, 0);
}

// After the user record ID the start-up waits for the store version check: a newer version starts
// nothing in this run, while the account stays accessible for uploads. The check answers from another
// thread; the start-up goes on on the main thread.
TEST_F(ManagerAccountTest, TheStartUpGoesOnOnlyWhenTheStoreHasNoNewerVersion)
{
    struct Case {
        const char *name;
        bool syncOn;
        // Three states: no check installed, a check that finds a newer version (true), and one
        // that finds none (false).
        std::optional<bool> storeAnswer;  // none: no check set
        bool asked;
        bool started;
    };
    const Case cases[] = {
        {"newer version", true, true, true, false},
        {"no newer version", true, false, true, true},
        {"no check set", true, std::nullopt, false, true},
        {"sync off", false, true, false, false},
    };
    for (const Case &c : cases) {
        // A folder for each case, so that no stored preference carries over to the next.
        QTemporaryDir folder;
        foundation::UserDefaults defaults(QStringLiteral("manager-test"), folder.path());
        defaults.setBool(QLatin1String(kICloudSyncPreferenceKey), c.syncOn);
        CloudKitManager manager(defaults);
        bool asked = false;
        // Stays empty when the start-up callback never runs; otherwise it tells whether that was
        // on the main thread.
        std::optional<bool> startedOnMainThread;
        manager.checkAccountStatus([&] { startedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread(); });
        drainMainQueue();  // no service address: the status request is refused and answered first
        if (c.storeAnswer) {
            manager.setStoreVersionCheck([&, answer = *c.storeAnswer](std::function<void(bool)> done) {
                asked = true;
                // The main thread waits in join() while the answer is delivered, so the manager
                // has to post the rest of the start-up; waiting for the main thread inside `done`
                // would hang. The drain below lets the posted part run.
                std::thread([done = std::move(done), answer] { done(answer); }).join();
            });
        }
        // The user record ID arrives without an error. The check has to be installed by now, since
        // this call is what leads to it.
        manager.handleUserRecordID(cloud::RecordID{QStringLiteral("_user"), {}}, std::nullopt);
        drainMainQueue();
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(startedOnMainThread.has_value(), c.started) << c.name;
        // The thread can be checked only when the start-up ran; reading an empty optional is
        // undefined.
        if (startedOnMainThread) {
            EXPECT_TRUE(*startedOnMainThread) << c.name;
        }
        // Expected in all four cases, even with sync off: accessibility follows from the account,
        // not from whether the start-up went on.
        EXPECT_TRUE(manager.cloudkitAccessible.load()) << c.name << ": uploads still run";
    }
}

}  // namespace
