/*
 * Feeds hand-made setup, import and export events, along with network and account values, into a
 * SyncMonitor and checks the summary it derives from them. The summary follows an order of rules,
 * so many table rows make several rules hold at once or leave a value unknown to show which one
 * wins. Other tests cover how each status is displayed, how events change the states and reach
 * observers, and a monitor built directly with a fixed outcome.
 */
#include "sync/monitors/SyncMonitor.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using cloudsync::AccountStatus;
using cloudsync::SyncEvent;
using cloudsync::SyncMonitor;
using cloudsync::SyncState;
using Case = cloudsync::SyncSummaryStatus::Case;
using Kind = SyncState::Kind;

// An empty network or account means the monitor is never told, which is a different case from
// false or an unavailable account. An empty text means the row does not check the wording.
struct SummaryCase {
    const char *name;
    Kind setup, import, exportKind;
    std::optional<bool> network;
    std::optional<AccountStatus> account;
    Case expected;
    QString text;
};

// Builds a monitor in the state a row describes by the same calls that would report it, instead of
// setting the states directly.
SyncMonitor monitorIn(const SummaryCase &c, const QString &importError, const QString &exportError)
{
    SyncMonitor monitor;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    // The dates carry the kind: no start is NotStarted, a start alone is InProgress, and an end
    // makes it Succeeded or Failed according to the succeeded flag.
    auto feed = [&](int type, Kind kind, const QString &error) {
        SyncEvent event;
        event.type = type;
        if (kind != Kind::NotStarted)
            event.startDate = start;
        if (kind == Kind::Succeeded || kind == Kind::Failed)
            event.endDate = start.addSecs(1);
        event.succeeded = kind == Kind::Succeeded;
        // Setup is fed with an empty text, so a failed setup carries no error message.
        if (kind == Kind::Failed && !error.isEmpty())
            event.error = error;
        monitor.applyEvent(event);
    };
    feed(SyncEvent::Setup, c.setup, {});
    feed(SyncEvent::Import, c.import, importError);
    feed(SyncEvent::Export, c.exportKind, exportError);
    // Skipped when the row has no value, so the monitor keeps the network as unknown.
    if (c.network)
        monitor.setNetworkAvailable(*c.network);
    if (c.account)
        monitor.setAccountStatus(*c.account);
    return monitor;
}

// The summary's rules in their order, each case named by what it shows.
TEST(SyncMonitorTest, TheSummaryTakesTheFirstRuleThatHolds)
{
    // Neighbouring rows often differ in one input. With setup done and import not started, an
    // available account gives NotSyncing, but an unknown one gives Unknown. A failed import counts
    // as Error with the network up, yet with network and account unknown the summary is Succeeded.
    // When import and export both fail, their texts "A" and "B" are joined without a separator.
    const auto S = Kind::Succeeded, F = Kind::Failed, P = Kind::InProgress, N = Kind::NotStarted;
    const SummaryCase cases[] = {
        {"fresh", N, N, N, {}, {}, Case::NotStarted, QStringLiteral("Not Started")},
        {"no network over no account", S, S, S, false, AccountStatus::NoAccount, Case::NoNetwork, QStringLiteral("No Network")},
        {"restricted account", S, S, S, true, AccountStatus::Restricted, Case::AccountNotAvailable, QStringLiteral("Account is not available")},
        {"temporarily unavailable", S, S, S, {}, AccountStatus::TemporarilyUnavailable, Case::AccountNotAvailable, {}},
        {"could not determine", S, S, S, {}, AccountStatus::CouldNotDetermine, Case::AccountNotAvailable, {}},
        {"import and export failed", S, F, F, true, AccountStatus::Available, Case::Error, QStringLiteral("Sync Error:AB")},
        {"setup failed, network unknown", F, N, N, {}, {}, Case::Unknown, QStringLiteral("Unknown")},
        {"ready, import not started", S, N, N, true, AccountStatus::Available, Case::NotSyncing, QStringLiteral("Not syncing")},
        {"ready but account unknown", S, N, N, true, {}, Case::Unknown, {}},
        {"importing", S, P, N, true, AccountStatus::Available, Case::InProgress, QStringLiteral("In Progress")},
        {"failed import hidden while network unknown", S, F, S, {}, {}, Case::Succeeded, QStringLiteral("Succeeded")},
    };
    for (const SummaryCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SyncMonitor monitor = monitorIn(c, QStringLiteral("A"), QStringLiteral("B"));
        const auto summary = monitor.summaryStatus();
        EXPECT_EQ(summary.value(), c.expected);
        // Rows without a text still have their status checked above.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(summary.text(), c.text);
        }
    }
}

TEST(SyncMonitorTest, EachStatusShowsItsSymbolColourAndWhetherItIsBroken)
{
    // The Error row is built with a text, the others from the case alone. NoNetwork and NotStarted
    // share one symbol, so the symbol by itself does not identify a status.
    const struct {
        cloudsync::SyncSummaryStatus status;
        const char *symbol;
        bool broken;
    } rows[] = {
        {{Case::Error, QStringLiteral("x")}, "exclamationmark.icloud", true},
        {Case::NoNetwork, "bolt.horizontal.icloud", false},
        {Case::AccountNotAvailable, "lock.icloud", false},
        {Case::NotSyncing, "xmark.icloud", true},
        {Case::NotStarted, "bolt.horizontal.icloud", false},
        {Case::InProgress, "arrow.clockwise.icloud", false},
        {Case::Succeeded, "icloud", false},
        {Case::Unknown, "icloud.slash", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.symbol);
        EXPECT_EQ(row.status.symbolName(), QLatin1String(row.symbol));
        EXPECT_EQ(row.status.isBroken(), row.broken);
        EXPECT_EQ(row.status.isInProgress(), row.status.value() == Case::InProgress);
        // Compared in both directions: a broken status must have exactly this red, and one that is
        // not broken must not have it.
        EXPECT_EQ(row.status.color() == QColor(0xFF, 0x3B, 0x30), row.broken) << "broken ones are red";
    }
    EXPECT_EQ(cloudsync::SyncSummaryStatus(Case::Succeeded).color(), QColor(0x34, 0xC7, 0x59));
    // Equality takes in the text as well as the case, so two errors with different messages are
    // different statuses.
    EXPECT_EQ(cloudsync::SyncSummaryStatus(Case::Error, QStringLiteral("a")), cloudsync::SyncSummaryStatus(Case::Error, QStringLiteral("a")));
    EXPECT_FALSE(cloudsync::SyncSummaryStatus(Case::Error, QStringLiteral("a")) == cloudsync::SyncSummaryStatus(Case::Error, QStringLiteral("b")));
}

// Sends three events and counts them by two routes, the posted notification and the monitor's own
// observer; both must see each event, even one that belongs to no known state.
TEST(SyncMonitorTest, EventsMoveTheirStateAndEveryEventIsAnnounced)
{
    SyncMonitor monitor;
    int announced = 0;
    int observed = 0;
    auto subscription = foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("iCloudStateChangedNotification"), nullptr, nullptr, [&](const foundation::Notification &) { ++announced; });
    monitor.setObserver([&] { ++observed; });
    const QDateTime start = QDateTime::currentDateTimeUtc();
    SyncEvent running;
    running.type = SyncEvent::Import;
    running.startDate = start;
    monitor.applyEvent(running);
    EXPECT_EQ(monitor.importState().kind, Kind::InProgress);

    // Copies the running event, so the type and start stay the same. The added end date without
    // success is what turns the import from InProgress into Failed.
    SyncEvent failed = running;
    failed.endDate = start.addSecs(2);
    failed.error = QStringLiteral("The service did not answer.");
    monitor.applyEvent(failed);
    EXPECT_EQ(monitor.importState().kind, Kind::Failed);
    EXPECT_EQ(monitor.lastError(), QStringLiteral("The service did not answer."));

    // Type 7 is none of setup, import or export, so the setup and export states must stay as they
    // were.
    SyncEvent other;
    other.type = 7;
    other.startDate = start;
    monitor.applyEvent(other);
    EXPECT_EQ(monitor.setupState().kind, Kind::NotStarted);
    EXPECT_EQ(monitor.exportState().kind, Kind::NotStarted);
    EXPECT_EQ(announced, 3) << "an event of another type is announced too";
    EXPECT_EQ(observed, 3);

    // No account status was ever set here, so the one that is kept is still empty; only the error
    // text is recorded.
    monitor.accountStatusFailed(QStringLiteral("offline"));
    EXPECT_FALSE(monitor.accountStatus()) << "a failed account request keeps the status it had";
    EXPECT_EQ(monitor.accountStatusUpdateError(), QStringLiteral("offline"));
}

// The two monitors differ in the second flag and the error text. A false flag there turns the
// summary into an error carrying the given text, even though the other flags are true and the
// account is available.
TEST(SyncMonitorTest, AFixedMonitorIsSucceededOrFailedWithItsText)
{
    const SyncMonitor failing(true, false, true, true, AccountStatus::Available, QStringLiteral("disk full"));
    EXPECT_EQ(failing.summaryStatus().text(), QStringLiteral("Sync Error:disk full"));
    const SyncMonitor fine(true, true, true, true, AccountStatus::Available);
    EXPECT_EQ(fine.summaryStatus().value(), Case::Succeeded);
    EXPECT_TRUE(fine.isReady());
}

}  // namespace
