/*
 * Runs a push client against a service process on a loopback port and checks what it reports:
 * connections, hints, closings and refusals. The fixture picks the port, passes it to the service
 * and offers helpers that subscribe, save and fetch. Tests set the client's blocks before start(),
 * then cause a change or an outage. The blocks write to atomics or to lists under a mutex, which
 * the test's thread polls through waitFor() with a time limit.
 */
#include "ServiceClientFixture.h"

#include "platform/cloud/FetchRecordZoneChangesOperation.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/ModifySubscriptionsOperation.h"
#include "platform/cloud/PushClient.h"
#include "platform/cloud/RecordZoneOperations.h"

#include <QTcpServer>

#include <atomic>
#include <mutex>

using namespace cloud;

namespace {

using cloudtest::ServiceClientTest;

// The port the service restarts on: one the system gave out and took back.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe holds the port while serverPort() is read and
    // closes it when destroyed at return, so the service can bind it afterwards.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

class PushChannelTest : public ServiceClientTest {
protected:
    void SetUp() override
    {
        m_port = freeLoopbackPort();
        ServiceClientTest::SetUp();
    }
    QStringList serviceArguments() const override
    {
        return {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port)};
    }

    // Creates the zone first, so that later saves to myZone have a zone to go to. A failed ASSERT
    // leaves this helper but not the calling test.
    void subscribeToPrivateChanges()
    {
        auto zone = run(std::make_shared<ModifyRecordZonesOperation>(
            m_transport, DatabaseScope::Private, QList<RecordZoneID>{RecordZoneID::myZone()}, QList<RecordZoneID>{}));
        ASSERT_FALSE(zone->error());
        auto subscribe = run(std::make_shared<ModifySubscriptionsOperation>(
            m_transport, DatabaseScope::Private,
            QList<Subscription>{{QString::fromLatin1(kPrivateChangesSubscriptionID), Subscription::Kind::Database, {}, {}}},
            QStringList{}));
        ASSERT_FALSE(subscribe->error());
    }

    // The name serves as record name and title. A default argument cannot refer to the member
    // m_transport, so a null transport stands for it.
    void saveNote(const QString &name, std::shared_ptr<ServiceTransport> transport = {})
    {
        if (!transport)
            transport = m_transport;
        Record record(QStringLiteral("Note"), RecordID{name, RecordZoneID::myZone()});
        record.setValue(QStringLiteral("title"), RecordScalar{name});
        auto op = run(std::make_shared<ModifyRecordsOperation>(transport, DatabaseScope::Private,
                                                                QList<Record>{record}, QList<RecordID>{}));
        ASSERT_FALSE(op->error()) << op->error()->message.toStdString();
    }

    // The block collects names while run() carries out the fetch, so it has to be set first.
    // Sorting makes the result independent of arrival order; a record reported twice would appear
    // twice.
    QStringList fetchNames()
    {
        auto op = std::make_shared<FetchRecordZoneChangesOperation>(
            m_transport, DatabaseScope::Private,
            QList<FetchRecordZoneChangesOperation::ZoneConfiguration>{{RecordZoneID::myZone(), std::nullopt, 0, {}}});
        QStringList names;
        op->recordChangedBlock = [&names](const Record &record) { names.append(record.recordID().recordName); };
        run(op);
        names.sort();
        return names;
    }

    // The hints a push client reports, kept for the test's thread to read.
    struct ReceivedHints {
        // Guards hints, which hintBlock appends to while the test's thread reads. The connection
        // count is atomic and needs no lock.
        std::mutex mutex;
        QList<PushHint> hints;
        std::atomic<int> connections{0};

        // Opens the channel of `push` and waits for it.
        bool listen(PushClient &push)
        {
            push.connectedBlock = [this](int) { connections.fetch_add(1); };
            push.hintBlock = [this](const PushHint &hint) {
                std::lock_guard lock(mutex);
                hints.append(hint);
            };
            push.start();
            return waitFor([&] { return connections.load() == 1; });
        }
        bool waitForCount(qsizetype count)
        {
            // Locks anew for each look, so that hintBlock can append in between. More hints than
            // asked for also satisfy it; a test that needs an exact number checks the size itself.
            return waitFor([&] {
                std::lock_guard lock(mutex);
                return hints.size() >= count;
            });
        }
    };

    quint16 m_port = 0;
};

TEST_F(PushChannelTest, AChangeArrivesAsAHintNamingTheDatabaseAndSubscription)
{
    subscribeToPrivateChanges();
    PushClient push(m_transport);
    ReceivedHints received;
    ASSERT_TRUE(received.listen(push));

    saveNote(QStringLiteral("Note.1"), secondDevice());
    ASSERT_TRUE(received.waitForCount(1));
    // Held to the end, since the reference below reads the shared list. It comes after
    // waitForCount(), which locks the same non-recursive mutex.
    std::lock_guard lock(received.mutex);
    const QList<PushHint> &hints = received.hints;
    EXPECT_EQ(hints.first().database, DatabaseScope::Private);
    EXPECT_EQ(hints.first().subscriptionID, QStringLiteral("private-changes"));
    // An unset optional never equals a list, so this also fails when the hint names no zones.
    EXPECT_EQ(hints.first().zones, QList<RecordZoneID>{RecordZoneID::myZone()}) << "the hint names the zone that changed";
}

// Hints held back to the end of the interval become one that names every zone they named.
TEST_F(PushChannelTest, HintsHeldBackNameEveryZoneTheyNamed)
{
    subscribeToPrivateChanges();
    const RecordZoneID second{QStringLiteral("Second"), QString::fromLatin1(kCurrentUserOwnerName)};
    auto zone = run(std::make_shared<ModifyRecordZonesOperation>(m_transport, DatabaseScope::Private, QList<RecordZoneID>{second},
                                                                 QList<RecordZoneID>{}));
    ASSERT_FALSE(zone->error());
    PushClient push(m_transport);
    push.setHintInterval(std::chrono::milliseconds(1500));
    ReceivedHints received;
    ASSERT_TRUE(received.listen(push));
    const auto otherDevice = secondDevice();
    // Reported at once, this save opens the 1500 ms interval. The two saves in the loop are meant
    // to fall inside it, one in each zone, and to arrive as a single second hint.
    saveNote(QStringLiteral("Held.0"), otherDevice);
    ASSERT_TRUE(received.waitForCount(1));
    for (const RecordZoneID &each : {second, RecordZoneID::myZone()}) {
        Record record(QStringLiteral("Note"), RecordID{QStringLiteral("Held.") + each.zoneName, each});
        auto op = run(std::make_shared<ModifyRecordsOperation>(otherDevice, DatabaseScope::Private, QList<Record>{record}, QList<RecordID>{}));
        ASSERT_FALSE(op->error());
    }
    ASSERT_TRUE(received.waitForCount(2));
    std::lock_guard lock(received.mutex);
    const QList<PushHint> &hints = received.hints;
    ASSERT_EQ(hints.size(), 2);
    ASSERT_TRUE(hints.last().zones);
    EXPECT_EQ(hints.last().zones->size(), 2);
    EXPECT_TRUE(hints.last().zones->contains(second));
    EXPECT_TRUE(hints.last().zones->contains(RecordZoneID::myZone()));
}

TEST_F(PushChannelTest, ABurstOfChangesBecomesAtMostTwoHintsPerInterval)
{
    subscribeToPrivateChanges();
    PushClient push(m_transport);
    push.setHintInterval(std::chrono::milliseconds(3000));
    std::atomic<int> connections{0};
    std::atomic<int> hints{0};
    push.connectedBlock = [&connections](int) { connections.fetch_add(1); };
    push.hintBlock = [&hints](const PushHint &) { hints.fetch_add(1); };
    push.start();
    ASSERT_TRUE(waitFor([&] { return connections.load() == 1; }));
    const auto otherDevice = secondDevice();
    for (int i = 0; i < 5; ++i)
        saveNote(QStringLiteral("Burst.%1").arg(i), otherDevice);
    // The first at once, the rest of the interval as one at its end.
    ASSERT_TRUE(waitFor([&] { return hints.load() >= 1; }));
    // The condition is never true, so this is a plain pause: 3500 ms outlasts the 3000 ms interval
    // and lets the held hint arrive. Five saves reported one by one would give 5.
    waitFor([] { return false; }, 3500);
    EXPECT_GE(hints.load(), 1);
    EXPECT_LE(hints.load(), 2);
}

TEST_F(PushChannelTest, AHintOfOneSubscriptionIsNotHeldBackByAnotherOfTheSameDatabase)
{
    subscribeToPrivateChanges();
    const QString zoneSubscription = QStringLiteral("zone-changes");
    auto subscribe = run(std::make_shared<ModifySubscriptionsOperation>(
        m_transport, DatabaseScope::Private,
        QList<Subscription>{{zoneSubscription, Subscription::Kind::Zone, RecordZoneID::myZone(), {}}}, QStringList{}));
    ASSERT_FALSE(subscribe->error());
    PushClient push(m_transport);
    // Far longer than the wait below: a hint held until the window's end would come too late.
    push.setHintInterval(std::chrono::milliseconds(20'000));
    std::mutex mutex;
    QStringList subscriptions;
    std::atomic<int> connections{0};
    push.connectedBlock = [&connections](int) { connections.fetch_add(1); };
    push.hintBlock = [&](const PushHint &hint) {
        std::lock_guard lock(mutex);
        subscriptions.append(hint.subscriptionID);
    };
    push.start();
    ASSERT_TRUE(waitFor([&] { return connections.load() == 1; }));

    saveNote(QStringLiteral("Note.1"), secondDevice());
    // One save matches both subscriptions. Were the interval shared by the database, the second
    // hint would come after 20 s, past this 5 s limit.
    EXPECT_TRUE(waitFor([&] {
        std::lock_guard lock(mutex);
        return subscriptions.contains(QStringLiteral("private-changes")) && subscriptions.contains(zoneSubscription);
    }, 5000));
    std::lock_guard lock(mutex);
    EXPECT_EQ(subscriptions.size(), 2) << subscriptions.join(u',').toStdString();
}

TEST_F(PushChannelTest, TheChannelComesBackAfterTheServiceWasGoneAndSaysSoSoChangesAreFetched)
{
    subscribeToPrivateChanges();
    saveNote(QStringLiteral("Note.before"));
    PushClient push(m_transport);
    push.setReconnectDelays(std::chrono::milliseconds(50), std::chrono::milliseconds(400));
    std::atomic<int> connections{0};
    std::atomic<int> disconnections{0};
    // Stores the number the client passes instead of counting calls, so 2 below is the client's
    // own count.
    push.connectedBlock = [&connections](int count) { connections.store(count); };
    push.disconnectedBlock = [&disconnections] { disconnections.fetch_add(1); };
    push.start();
    ASSERT_TRUE(waitFor([&] { return connections.load() == 1; }));

    // Gone: requests fail with a network failure, and the channel says it closed.
    m_service->kill();
    ASSERT_TRUE(waitFor([&] { return disconnections.load() == 1; }));
    auto whileGone = run(std::make_shared<FetchAllRecordZonesOperation>(m_transport, DatabaseScope::Private));
    ASSERT_TRUE(whileGone->error());
    EXPECT_EQ(whileGone->error()->code, ErrorCode::NetworkFailure);
    EXPECT_FALSE(push.isConnected());

    // Back on the same address, with what another device saved meanwhile: the reconnect is reported,
    // and the fetch it asks for sees the new record.
    startService(m_port);
    saveNote(QStringLiteral("Note.whileAway"), secondDevice());
    ASSERT_TRUE(waitFor([&] { return connections.load() == 2; }, 20000)) << m_service->output().toStdString();
    EXPECT_TRUE(push.isConnected());
    // In sorted order, as fetchNames() returns it. Note.before was saved ahead of the outage, so
    // the restarted service must still have its data.
    EXPECT_EQ(fetchNames(), (QStringList{"Note.before", "Note.whileAway"}));
    push.stop();
    EXPECT_FALSE(push.isConnected());
}

TEST_F(PushChannelTest, AChannelRefusedForItsSessionIsNotReopened)
{
    m_endpoint->setSessionToken(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    PushClient push(m_transport);
    push.setReconnectDelays(std::chrono::milliseconds(20), std::chrono::milliseconds(50));
    std::atomic<int> rejected{0};
    push.sessionRejectedBlock = [&rejected] { rejected.fetch_add(1); };
    push.start();
    ASSERT_TRUE(waitFor([&] { return rejected.load() == 1; }));
    // With retries 20 to 50 ms apart, 300 ms leaves room for several, so a second refusal would be
    // counted.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(rejected.load(), 1);
    EXPECT_EQ(push.connectionCount(), 0);
}

TEST_F(PushChannelTest, NoChannelIsOpenedWithoutASessionOrWithSyncOff)
{
    PushClient push(m_transport);
    std::atomic<int> connections{0};
    push.connectedBlock = [&connections](int) { connections.fetch_add(1); };
    // Each condition is tried alone: first a token with sending off, then sending on without a
    // token. Sending is restored before the second start() so that one cannot hide the other.
    m_endpoint->setSendingAllowed(false);
    push.start();
    m_endpoint->setSendingAllowed(true);
    const QString token = m_endpoint->sessionToken();
    m_endpoint->setSessionToken({});
    push.start();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(connections.load(), 0);

    // The same client connects once both conditions hold, so the earlier start() calls left
    // nothing behind that blocks a later one.
    m_endpoint->setSessionToken(token);
    push.start();
    EXPECT_TRUE(waitFor([&] { return connections.load() == 1; }));
}

}  // namespace
