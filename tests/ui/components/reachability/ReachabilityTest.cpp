/*
 * Checks a network reachability monitor without a real network, by giving it a scripted service in
 * place of the system's. A test sets the flag word in a script shared with the service, then
 * queries or starts the monitor or pushes a new word on its serial queue, and a recorder notes
 * each callback and notification along with its thread. The pure functions that turn flag words
 * and network snapshots into states and texts are checked by tables first. Only the last test
 * starts a monitor on the machine's own backend, so it asserts no particular state.
 */
#include "ui/components/reachability/Reachability.h"
#include "ui/components/reachability/ReachabilityService.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace components;
using namespace reachability_flag;
using Connection = ReachabilityConnection;

namespace {

// A scripted reachability service: the test sets the flags it reports and the operations that fail, and
// pushes flag words the way the system would, on the attached queue.
class FakeService : public ReachabilityService {
public:
    // Shared between the test and the service, because the service itself is handed over to the
    // monitor. The test can still change and inspect it while the monitor runs and after it is
    // destroyed.
    struct Script {
        // An absent value stands for a failed fetch, which is different from 0, a successful fetch
        // with no flag set.
        std::optional<ReachabilityFlags> flags = kReachable;
        bool refuseCallback = false;
        bool refuseQueue = false;
        qint32 error = 0;
        int setCallbackCalls = 0;
        bool hasCallback = false;
        bool hasQueue = false;
        foundation::DispatchQueue *queue = nullptr;
        Callback callback;
    };

    explicit FakeService(std::shared_ptr<Script> script) : m_script(std::move(script)) {}

    std::optional<ReachabilityFlags> currentFlags() override { return m_script->flags; }
    bool setCallback(Callback callback) override
    {
        // Counts before the refusal check, so refused calls and calls that clear the callback are
        // included.
        ++m_script->setCallbackCalls;
        // Only installing a callback can be refused. Clearing one with an empty function still
        // succeeds, so the monitor can clean up after a failed start.
        if (callback && m_script->refuseCallback)
            return false;
        // Read before the move on the next line, since a moved-from function has no specified
        // content.
        m_script->hasCallback = bool(callback);
        m_script->callback = std::move(callback);
        return true;
    }
    bool setDispatchQueue(foundation::DispatchQueue *queue) override
    {
        // As with the callback, detaching with a null queue is not refused.
        if (queue && m_script->refuseQueue)
            return false;
        m_script->hasQueue = queue != nullptr;
        m_script->queue = queue;
        return true;
    }
    qint32 lastError() const override { return m_script->error; }

private:
    std::shared_ptr<Script> m_script;
};

// Pushes a flag word through the service callback on the monitor's serial queue and waits for it to return.
void push(FakeService::Script &script, ReachabilityFlags flags)
{
    // A failed ASSERT returns from this helper only, and the calling test goes on. Both the queue
    // and the callback are there only while the notifier is started.
    ASSERT_TRUE(script.queue && script.callback);
    // The script is updated first, so a fetch made while the callback runs would see the same word
    // that is pushed.
    script.flags = flags;
    script.queue->sync([&] { script.callback(flags); });
}

// Gives up after 5 seconds and doesn't say whether the condition was met, so the caller has to
// check the result itself afterwards.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        test::waitForEvents(std::chrono::milliseconds(1));
    }
}

// The two lists grow together: entry i of threads is the thread on which entry i of events was
// recorded.
struct Recorder {
    QStringList events;
    QList<QThread *> threads;
    foundation::Subscription notifications;

    // The handlers capture this recorder by address, so it must stay in place while the monitor
    // can still call them. The observer is limited to notifications whose sender is this monitor,
    // and the subscription is kept as a member to last as long as the recorder.
    void attach(Reachability &monitor, foundation::NotificationCenter &center)
    {
        monitor.setNotificationCenter(center);
        monitor.setWhenReachable(
            [this](Reachability &r) { record("reachable " + r.currentConnectionText()); });
        monitor.setWhenUnreachable(
            [this](Reachability &r) { record("unreachable " + r.currentConnectionText()); });
        notifications = center.addObserver(
            QString::fromLatin1(Reachability::kChangedNotification), &monitor, nullptr,
            [this](const foundation::Notification &) { record(QStringLiteral("notification")); });
    }
    void record(const QString &event)
    {
        events.append(event);
        threads.append(QThread::currentThread());
    }
};

// The member order matters. The script must exist before the monitor's service takes it, and the
// monitor, declared last, is destroyed first, while the recorder and the notification center it
// reports to still exist.
struct Fixture {
    std::shared_ptr<FakeService::Script> script = std::make_shared<FakeService::Script>();
    foundation::NotificationCenter center;
    Recorder recorder;
    std::unique_ptr<Reachability> monitor;

    // With the default null queue changes are delivered directly, on the thread where they are
    // noticed. With a queue they are posted to it.
    explicit Fixture(foundation::DispatchQueue *notificationQueue = nullptr)
        : monitor(std::make_unique<Reachability>(std::make_unique<FakeService>(script), notificationQueue))
    {
        // Attached before the test can query or start anything, so the first change is recorded
        // too.
        recorder.attach(*monitor, center);
    }
};

}  // namespace

TEST(ReachabilityFlags, classifiesFlagWords)
{
    // Without the reachable bit the result is Unavailable whatever else is set. A required
    // connection also makes it Unavailable, unless it can come up on demand or on traffic without
    // intervention: required plus on demand gives Wifi, and adding intervention turns that into
    // Unavailable. The WWAN bit leads to Cellular even when a connection is required, or to
    // Unavailable when cellular is not allowed.
    const struct {
        std::optional<ReachabilityFlags> flags;
        bool allowsCellular;
        Connection expected;
    } table[] = {
        {std::nullopt, true, Connection::Unavailable},
        {0, true, Connection::Unavailable},
        {kReachable, true, Connection::Wifi},
        {kReachable | kConnectionRequired, true, Connection::Unavailable},
        {kReachable | kConnectionRequired | kConnectionOnDemand, true, Connection::Wifi},
        {kReachable | kConnectionRequired | kConnectionOnTraffic, true, Connection::Wifi},
        {kReachable | kConnectionRequired | kConnectionOnDemand | kInterventionRequired, true,
         Connection::Unavailable},
        {kReachable | kConnectionOnDemand | kInterventionRequired, true, Connection::Wifi},
        {kReachable | kIsWWAN, true, Connection::Cellular},
        {kReachable | kIsWWAN, false, Connection::Unavailable},
        {kReachable | kIsWWAN | kConnectionRequired, true, Connection::Cellular},
        {kIsWWAN | kConnectionOnDemand | kIsDirect | kIsLocalAddress | kTransientConnection, true,
         Connection::Unavailable},
    };
    for (const auto &row : table) {
        // The flag text is added to the failure message to show which row failed, with "absent"
        // for the row that has no word.
        EXPECT_EQ(classifyReachability(row.flags, row.allowsCellular), row.expected)
            << (row.flags ? reachabilityFlagsText(*row.flags).toStdString() : "absent");
    }
}

TEST(ReachabilityFlags, flagsTextShowsEachBitInPlace)
{
    // The text is 10 characters long: two flags, a space, then seven flags, with a dash for each
    // unset bit. Case matters, as c is a required connection and C one made on traffic. The last
    // row sets all 32 bits, and the bits without a letter must not change the length.
    const struct {
        ReachabilityFlags flags;
        const char *text;
    } table[] = {
        {0, "-- -------"},
        {kReachable, "-R -------"},
        {kIsWWAN | kReachable, "WR -------"},
        {kConnectionRequired, "-- c------"},
        {kTransientConnection, "-- -t-----"},
        {kInterventionRequired, "-- --i----"},
        {kConnectionOnTraffic, "-- ---C---"},
        {kConnectionOnDemand, "-- ----D--"},
        {kIsLocalAddress, "-- -----l-"},
        {kIsDirect, "-- ------d"},
        {0xffffffffu, "WR ctiCDld"},
    };
    for (const auto &row : table)
        EXPECT_EQ(reachabilityFlagsText(row.flags), QLatin1String(row.text)) << row.text;
}

TEST(ReachabilityFlags, texts)
{
    // None and Unavailable are separate values with different texts, so one can't stand in for the
    // other where the text is shown.
    EXPECT_EQ(reachabilityConnectionText(Connection::None), "unavailable");
    EXPECT_EQ(reachabilityConnectionText(Connection::Unavailable), "No Connection");
    EXPECT_EQ(reachabilityConnectionText(Connection::Wifi), "WiFi");
    EXPECT_EQ(reachabilityConnectionText(Connection::Cellular), "Cellular");
    EXPECT_EQ(reachabilityNetworkStatusText(ReachabilityNetworkStatus::NotReachable), "No Connection");
    EXPECT_EQ(reachabilityNetworkStatusText(ReachabilityNetworkStatus::ReachableViaWiFi), "WiFi");
    EXPECT_EQ(reachabilityNetworkStatusText(ReachabilityNetworkStatus::ReachableViaWWAN), "Cellular");
}

TEST(ReachabilityFlags, networkSnapshotsBecomeFlagWords)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    // With the first field false, even Disconnected gives a reachable word. Otherwise Disconnected
    // gives 0 despite the other fields, Local and Site give a required connection without the
    // reachable bit, and Online gives the reachable bit. The last field adds the WWAN bit even on
    // a WiFi medium, and the one before it adds the two bits that make an online network classify
    // as Unavailable.
    const struct {
        NetworkSnapshot snapshot;
        ReachabilityFlags flags;
        Connection connection;
    } table[] = {
        {{false, R::Disconnected, M::Unknown, false, false}, kReachable, Connection::Wifi},
        {{true, R::Unknown, M::Unknown, false, false}, kReachable, Connection::Wifi},
        {{true, R::Disconnected, M::Cellular, true, true}, 0, Connection::Unavailable},
        {{true, R::Local, M::Ethernet, false, false}, kConnectionRequired, Connection::Unavailable},
        {{true, R::Site, M::WiFi, true, false}, kConnectionRequired, Connection::Unavailable},
        {{true, R::Online, M::WiFi, false, false}, kReachable, Connection::Wifi},
        {{true, R::Online, M::Ethernet, false, false}, kReachable, Connection::Wifi},
        {{true, R::Online, M::Cellular, false, false}, kReachable | kIsWWAN, Connection::Cellular},
        {{true, R::Online, M::WiFi, false, true}, kReachable | kIsWWAN, Connection::Cellular},
        {{true, R::Online, M::WiFi, true, false},
         kReachable | kConnectionRequired | kInterventionRequired,
         Connection::Unavailable},
    };
    for (const auto &row : table) {
        const ReachabilityFlags flags = reachabilityFlags(row.snapshot);
        // The words are compared as text, so that a failure shows the letters of the flags and not
        // two numbers.
        EXPECT_EQ(reachabilityFlagsText(flags), reachabilityFlagsText(row.flags));
        EXPECT_EQ(classifyReachability(flags, true), row.connection);
    }
}

TEST(Reachability, queriesFetchAbsentFlagsOnceAndDescribeThem)
{
    Fixture f;
    // The script already offers a reachable word, but neither the description nor flags() fetches
    // it. They only show what is stored.
    EXPECT_EQ(f.monitor->flagsDescription(), "unavailable flags");
    EXPECT_FALSE(f.monitor->flags());

    f.script->flags = kReachable;
    // The first query for the connection finds nothing stored, so it fetches the word, stores it
    // and classifies it.
    EXPECT_EQ(f.monitor->currentConnection(), Connection::Wifi);
    EXPECT_EQ(f.monitor->flagsDescription(), "-R -------");
    // Storing the first word delivered a change even though the notifier is stopped.
    EXPECT_EQ(f.recorder.events, QStringList({"reachable WiFi", "notification"}));

    // Later queries classify the stored word without fetching again.
    f.script->flags = 0;
    EXPECT_EQ(f.monitor->currentConnectionText(), "WiFi");
    EXPECT_TRUE(f.monitor->hasConnection());
    EXPECT_TRUE(f.monitor->hasWiFiConnection());
    EXPECT_FALSE(f.monitor->hasCellularConnection());
    EXPECT_EQ(f.monitor->currentStatus(), Connection::Wifi);
}

TEST(Reachability, failedFetchInAQueryCountsAsUnavailable)
{
    Fixture f;
    f.script->flags = std::nullopt;
    // A failed fetch stores nothing, so the description still says that there are no flags, and no
    // change is delivered although the query itself answers Unavailable.
    EXPECT_EQ(f.monitor->currentConnection(), Connection::Unavailable);
    EXPECT_EQ(f.monitor->flagsDescription(), "unavailable flags");
    EXPECT_TRUE(f.recorder.events.isEmpty());
}

TEST(Reachability, notifierDeliversOnlyRealChangesOnTheSerialQueue)
{
    Fixture f;
    f.script->flags = kReachable;
    // An empty result means that the start succeeded, since startNotifier returns only an error.
    // Starting also fetches the current word, and that delivers the first change at once.
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    EXPECT_TRUE(f.monitor->notifierRunning());
    EXPECT_EQ(f.recorder.events, QStringList({"reachable WiFi", "notification"}));

    // No notification queue: the owner hears of the change before the service callback returns, off
    // the main thread.
    f.recorder.events.clear();
    push(*f.script, kReachable | kIsWWAN);
    EXPECT_EQ(f.recorder.events, QStringList({"reachable Cellular", "notification"}));
    // push waits for the serial queue, so the last entry is in place by now, and its thread must
    // not be the one that runs the test.
    EXPECT_NE(f.recorder.threads.last(), QThread::currentThread());

    f.recorder.events.clear();
    push(*f.script, kReachable | kIsWWAN);
    EXPECT_TRUE(f.recorder.events.isEmpty()) << "a repeated word delivers nothing";

    f.monitor->setAllowsCellularConnection(false);
    // The transient flag is added only to make the word differ from the stored one. The same word
    // again would be dropped as a repeat, and the new cellular setting would not show up as an
    // event.
    push(*f.script, kReachable | kIsWWAN | kTransientConnection);
    EXPECT_EQ(f.recorder.events, QStringList({"unreachable No Connection", "notification"}));
}

TEST(Reachability, notificationIsPostedWithoutCallbacks)
{
    Fixture f;
    // Empty functions remove the handlers that the fixture attached. The notification doesn't
    // depend on them and is still posted.
    f.monitor->setWhenReachable({});
    f.monitor->setWhenUnreachable({});
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    EXPECT_EQ(f.recorder.events, QStringList({"notification"}));
}

TEST(Reachability, secondStartRegistersNothingAndRestartWithSameFlagsIsSilent)
{
    Fixture f;
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    // The count is taken after the first start, so the test relies only on the second start adding
    // no call and not on how many a start needs.
    const int calls = f.script->setCallbackCalls;
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    EXPECT_EQ(f.script->setCallbackCalls, calls);

    f.monitor->stopNotifier();
    EXPECT_FALSE(f.monitor->notifierRunning());
    EXPECT_FALSE(f.script->hasCallback);
    EXPECT_FALSE(f.script->hasQueue);
    EXPECT_EQ(f.monitor->flagsDescription(), "-R -------") << "stopping keeps the last flags";

    f.recorder.events.clear();
    // The word fetched on restart is compared with the one kept from before the stop. They are
    // equal, so nothing is delivered.
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    EXPECT_TRUE(f.recorder.events.isEmpty());
    f.monitor->stopNotifier();
    // The word changes while the notifier is stopped and nothing is pushed. The next start fetches
    // it, finds it different and reports it.
    f.script->flags = 0;
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    EXPECT_EQ(f.recorder.events, QStringList({"unreachable No Connection", "notification"}));
}

TEST(Reachability, startFailuresLeaveTheNotifierStopped)
{
    using Kind = ReachabilityError::Kind;
    // Each row lets one step of the start fail: installing the callback, attaching the queue or
    // fetching the flags.
    const struct {
        bool refuseCallback;
        bool refuseQueue;
        bool failFetch;
        Kind kind;
    } table[] = {
        {true, false, false, Kind::UnableToSetCallback},
        {false, true, false, Kind::UnableToSetDispatchQueue},
        {false, false, true, Kind::UnableToGetFlags},
    };
    for (const auto &row : table) {
        Fixture f;
        f.script->refuseCallback = row.refuseCallback;
        f.script->refuseQueue = row.refuseQueue;
        if (row.failFetch)
            f.script->flags = std::nullopt;
        f.script->error = 1001;
        const std::optional<ReachabilityError> error = f.monitor->startNotifier();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, row.kind);
        // The code comes from the service's last error, which the script sets to the same number
        // for each row.
        EXPECT_EQ(error->code, 1001);
        EXPECT_FALSE(f.monitor->notifierRunning());
        // A failed start must undo the steps that had already succeeded. When the fetch fails, for
        // example, both the callback and the queue were in place and have to be removed again.
        EXPECT_FALSE(f.script->hasCallback);
        EXPECT_FALSE(f.script->hasQueue);

        // It can be started again once the service cooperates.
        *f.script = FakeService::Script{};
        EXPECT_EQ(f.monitor->startNotifier(), std::nullopt);
        EXPECT_TRUE(f.monitor->notifierRunning());
    }
}

TEST(Reachability, notificationQueueCarriesDeliveryToTheMainThread)
{
    Fixture f(&foundation::DispatchQueue::main());
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    EXPECT_TRUE(f.recorder.events.isEmpty()) << "delivery waits for the main queue";
    // Two events are expected, the callback and the notification. The helper may also stop on its
    // time limit, so the list is compared again below.
    spinUntil([&] { return f.recorder.events.size() == 2; });
    EXPECT_EQ(f.recorder.events, QStringList({"reachable WiFi", "notification"}));
    // Both deliveries must run on the test's own thread, although the monitor works on its serial
    // queue.
    EXPECT_EQ(f.recorder.threads, QList<QThread *>({QThread::currentThread(), QThread::currentThread()}));
}

TEST(Reachability, lateCallbacksAfterDestructionDoNothing)
{
    Fixture f(&foundation::DispatchQueue::main());
    // The first change is now queued for the main thread but not delivered, because the event loop
    // has not run yet.
    ASSERT_EQ(f.monitor->startNotifier(), std::nullopt);
    // Keep the service callback (and its box) alive past the monitor, as a late system callback would.
    const ReachabilityService::Callback late = f.script->callback;
    f.monitor.reset();
    EXPECT_FALSE(f.script->hasCallback) << "destruction stops the notifier";
    late(kReachable | kIsWWAN);
    // Runs what was queued for the main thread before and after the destruction. The second pass
    // also catches work that the first one posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.recorder.events.isEmpty()) << "the queued delivery found no monitor";
}

TEST(Reachability, hostNamesAreChecked)
{
    // A null name, a blank one, one with a space inside and one with a slash. Each must give an
    // error and no monitor.
    for (const QString &bad :
         {QString(), QStringLiteral("  "), QStringLiteral("a b"), QStringLiteral("x/y")}) {
        auto result = Reachability::forHost(bad, nullptr);
        ASSERT_TRUE(std::holds_alternative<ReachabilityError>(result)) << bad.toStdString();
        EXPECT_EQ(std::get<ReachabilityError>(result).kind,
                  ReachabilityError::Kind::FailedToCreateWithHostname);
        // The error carries the name exactly as it was passed: two spaces come back as two spaces
        // and are not trimmed.
        EXPECT_EQ(std::get<ReachabilityError>(result).hostname, bad);
    }
}

TEST(Reachability, systemMonitorReportsAState)
{
    // Whatever backend this machine has (none in CI), the monitor starts and gives a classified state.
    auto result = Reachability::forInternet(nullptr);
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Reachability>>(result));
    Reachability &monitor = *std::get<std::unique_ptr<Reachability>>(result);
    foundation::NotificationCenter center;
    monitor.setNotificationCenter(center);
    EXPECT_EQ(monitor.startNotifier(), std::nullopt);
    EXPECT_TRUE(monitor.flags());
    // None is not a valid answer to a query, as even a missing network is reported as Unavailable.
    EXPECT_NE(monitor.currentConnection(), Connection::None);
    // A flag word always prints as 10 characters, while the text for absent flags is longer, so
    // the length shows that a word was stored.
    EXPECT_EQ(monitor.flagsDescription().size(), 10);
    // The length is given for the first part so that exactly 2 bytes are taken. With the 14 zero
    // bytes the address is 16 bytes long.
    EXPECT_EQ(Reachability::internetAddress(), QByteArray("\x10\x02", 2) + QByteArray(14, '\0'));
}
