/*
 * Checks how a wait for the sync begins and ends, first in the rules that turn a summary into a
 * decision, then with the overlay itself. SyncWait::start receives two functions that read the
 * fixture's summary and complete members, so a test steers a running wait by changing those and
 * letting the event loop run. The continuation appends to outcomes and errors, which show how a
 * wait ended and that it was told once.
 */
#include "mainwindow/SyncWait.h"

#include "support/WaitHelpers.h"
#include "ui/components/alerts/Overlays.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using Case = cloudsync::SyncSummaryStatus::Case;
using Rules = SyncWaitRules;
using Status = cloudsync::SyncSummaryStatus;

TEST(SyncWaitRulesTest, AWaitStartsAndEndsByTheSummary)
{
    // Start is the decision when a wait is asked for, tick the one while it runs. Succeeded is
    // done only when complete is true as well; an unavailable account fails even then. An error
    // does not stop a wait from starting, but a tick that sees it fails.
    const struct {
        Status summary;
        bool complete;
        Rules::Start start;
        Rules::Tick tick;
    } rows[] = {
        {Case::NotStarted, false, Rules::Start::Nothing, Rules::Tick::KeepWaiting},
        {Case::NoNetwork, false, Rules::Start::FailAtOnce, Rules::Tick::Fail},
        {Case::AccountNotAvailable, true, Rules::Start::FailAtOnce, Rules::Tick::Fail},
        {Case::Succeeded, true, Rules::Start::DoneAtOnce, Rules::Tick::Done},
        {Case::Succeeded, false, Rules::Start::Wait, Rules::Tick::KeepWaiting},  // saves still pending
        {Case::InProgress, false, Rules::Start::Wait, Rules::Tick::KeepWaiting},
        {{Case::Error, QStringLiteral("T")}, false, Rules::Start::Wait, Rules::Tick::Fail},
        {Case::NotSyncing, false, Rules::Start::Wait, Rules::Tick::Fail},
        {Case::Unknown, false, Rules::Start::Wait, Rules::Tick::Fail},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.summary.text().toStdString());
        EXPECT_EQ(Rules::start(row.summary, row.complete), row.start);
        EXPECT_EQ(Rules::tick(row.summary, row.complete), row.tick);
    }
    // The message wraps the summary's own text, here "Sync Error:T", between a fixed prefix and a
    // line of advice.
    EXPECT_EQ(Rules::errorText(Status(Case::Error, QStringLiteral("T"))),
              QStringLiteral("iCloud error:Sync Error:T\nPlease check iCloud state."));
    EXPECT_EQ(Rules::errorText(Case::NoNetwork), QStringLiteral("iCloud error:No Network\nPlease check iCloud state."));
}

// The overlay over a view, driven by a summary the test moves: it goes when the wait ends, by the
// sync settling, by its Cancel button, by failing, or by its time-out; the continuation hears once.
class SyncWaitTest : public ::testing::Test {
protected:
    void SetUp() override { view.resize(600, 400); }

    // Returns null when no wait was started, either because there is nothing to wait for or
    // because it failed at once.
    SyncWait *begin(std::chrono::milliseconds timeout = SyncWait::kDefaultTimeout)
    {
        return SyncWait::start(&view, {[this] { return summary; }, [this] { return complete; }},
                               [this](SyncWait::Outcome outcome, const QString &error) {
                                   outcomes.append(outcome);
                                   errors.append(error);
                               },
                               true, {}, timeout);
    }
    QWidget *overlay() const { return components::findOverlay(&view, components::kBusyOverlayTag); }
    // True when an outcome came within ten seconds, it is the expected one and the only one, and
    // the overlay is gone. Comparing whole lists makes a continuation called twice fail.
    bool endedWith(SyncWait::Outcome outcome)
    {
        return test::waitUntil([&] {
            // The condition runs the event loop itself, so the wait can move on between two looks.
            test::spinOnce();
            return !outcomes.isEmpty();
        }, std::chrono::seconds(10)) && outcomes == QList<SyncWait::Outcome>{outcome} && !overlay();
    }

    QWidget view;
    Status summary = Case::InProgress;
    bool complete = false;
    QList<SyncWait::Outcome> outcomes;
    QStringList errors;
};

TEST_F(SyncWaitTest, TheOverlayStaysUntilTheSyncSettlesWithNothingPending)
{
    ASSERT_TRUE(begin());
    ASSERT_TRUE(overlay());
    EXPECT_EQ(overlay()->objectName(), QStringLiteral("syncWaitOverlay"));
    summary = Case::Succeeded;  // saves still pending: it waits on
    // Real time has to pass here, so that a wait which wrongly took Succeeded as enough would have
    // ended by now.
    test::spinFor(std::chrono::milliseconds(700));
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(overlay());
    complete = true;
    EXPECT_TRUE(endedWith(SyncWait::Outcome::Done));
}

TEST_F(SyncWaitTest, CancelEndsTheWaitAtOnce)
{
    ASSERT_TRUE(begin());
    QPushButton *cancel = nullptr;
    // The button is found by its text, so the test does not depend on what other buttons the
    // overlay has.
    for (QPushButton *button : overlay()->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_TRUE(endedWith(SyncWait::Outcome::Cancelled));
    // Leaves time for a second call of the continuation to show up in the count.
    test::spinFor(std::chrono::milliseconds(400));
    EXPECT_EQ(outcomes.size(), 1) << "told once";
}

TEST_F(SyncWaitTest, AnErrorOrTheTimeOutEndsTheWaitWithWhatToTell)
{
    ASSERT_TRUE(begin());
    summary = Status(Case::Error, QStringLiteral("the service refused the session"));
    EXPECT_TRUE(endedWith(SyncWait::Outcome::Failed));
    EXPECT_EQ(errors.value(0), QStringLiteral("iCloud error:Sync Error:the service refused the session\nPlease check iCloud state."));

    // Emptied because endedWith accepts exactly one outcome.
    outcomes.clear();
    errors.clear();
    // Set back before the new wait begins, which would otherwise fail on the old error. As the
    // summary now stays in progress, just the time-out can end the wait.
    summary = Case::InProgress;
    ASSERT_TRUE(begin(std::chrono::milliseconds(700)));
    EXPECT_TRUE(endedWith(SyncWait::Outcome::TimedOut)) << "a sync that never ends leaves no overlay for ever";
    EXPECT_EQ(errors.value(0), SyncWaitRules::timedOutText());
}

TEST_F(SyncWaitTest, NothingStartedShowsNothingAndNoNetworkFailsAtOnce)
{
    summary = Case::NotStarted;
    EXPECT_FALSE(begin());
    EXPECT_FALSE(overlay());
    EXPECT_TRUE(outcomes.isEmpty());
    summary = Case::NoNetwork;
    EXPECT_FALSE(begin());
    // The failure is reported from inside start, so no event loop has to run before it is checked.
    EXPECT_EQ(outcomes, QList<SyncWait::Outcome>{SyncWait::Outcome::Failed});
    EXPECT_FALSE(overlay());
}

TEST_F(SyncWaitTest, ASecondWaitTakesTheOverlayOverAndTheFirstEndsUntold)
{
    // Both waits write to the same lists, so the single Done at the end shows that the first one
    // ended without calling its continuation.
    ASSERT_TRUE(begin());
    ASSERT_TRUE(begin());
    test::spinFor(std::chrono::milliseconds(400));
    EXPECT_TRUE(overlay());
    summary = Case::Succeeded;
    complete = true;
    EXPECT_TRUE(endedWith(SyncWait::Outcome::Done));
    test::spinFor(std::chrono::milliseconds(400));
    EXPECT_EQ(outcomes.size(), 1);
}

}  // namespace
}  // namespace mainwindow
