/*
 * Checks a scheduler that runs work on background threads: order by priority, cancelling and
 * waiting by group, shutdown, and the return of results to the main thread. Where the order
 * matters, a test uses a single worker, blocks it with a gate, queues its work and then opens the
 * gate. What the workers themselves set is awaited with waitUntil() or the scheduler's own waits.
 * Done blocks arrive as events on the main thread, so the tests wait for them with spinUntil(),
 * even after the work itself has finished.
 */
#include "platform/foundation/WorkScheduler.h"

#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using foundation::ScheduledWork;
using foundation::WorkPriority;
using foundation::WorkScheduler;
using namespace std::chrono_literals;

namespace {

// Holds the scheduler's only worker until released, so what is scheduled meanwhile queues up.
class Gate {
public:
    // Returns once the worker is inside the loop. If it returned earlier, work scheduled next
    // could be picked before the gate and spoil the order. The work ignores its cancel flag and
    // uses this object's members, so open() must be called and the work must end before the gate
    // is destroyed.
    void hold(WorkScheduler &scheduler)
    {
        scheduler.run(WorkPriority::Visible, QStringLiteral("gate"), [this](const std::atomic<bool> &) {
            m_entered = true;
            while (!m_open)
                std::this_thread::sleep_for(1ms);
        });
        ASSERT_TRUE(test::waitUntil([&] { return m_entered.load(); }));
    }
    void open() { m_open = true; }

private:
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_open{false};
};

// Collects entries from worker threads in the order they ran; the mutex covers both adding and
// reading.
class SchedulerJournal {
public:
    void add(const std::string &entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
    }
    std::vector<std::string> entries() const
    {
        // The copy is made under the lock, so the caller's list no longer changes while workers go
        // on adding.
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

}  // namespace

TEST(WorkSchedulerTest, WaitingWorkRunsVisibleFirstThenNearThenThumbnailsThenIdle)
{
    // One worker, or the entries could be logged in another order than the work was started.
    WorkScheduler scheduler(1);
    Gate gate;
    gate.hold(scheduler);
    SchedulerJournal journal;
    const std::pair<const char *, WorkPriority> scheduled[] = {
        {"idle", WorkPriority::Idle},          {"thumbnail 1", WorkPriority::Thumbnails},
        {"near", WorkPriority::Near},          {"visible 1", WorkPriority::Visible},
        {"thumbnail 2", WorkPriority::Thumbnails}, {"visible 2", WorkPriority::Visible},
    };
    // The name is captured with an initializer because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto &[name, priority] : scheduled)
        scheduler.run(priority, QString(), [&journal, name = name](const std::atomic<bool> &) { journal.add(name); });
    gate.open();
    scheduler.waitUntilAllFinished();
    // Priority decides first; within one priority the order of scheduling holds, so "visible 1"
    // comes before "visible 2" although both were queued after "idle".
    EXPECT_EQ(journal.entries(),
              (std::vector<std::string>{"visible 1", "visible 2", "near", "thumbnail 1", "thumbnail 2", "idle"}));
}

TEST(WorkSchedulerTest, ResultsArriveOnTheMainQueue)
{
    WorkScheduler scheduler;
    // The outer optional tells whether the done block was called, the inner one is what it
    // received.
    std::optional<std::optional<int>> received;
    // Plain pointers are enough: the worker writes its own before the done block is posted, and
    // the test reads both after that block has run.
    QThread *workerThread = nullptr;
    QThread *doneThread = nullptr;
    scheduler.schedule<int>(
        WorkPriority::Near, QStringLiteral("answers"),
        [&](const std::atomic<bool> &) {
            workerThread = QThread::currentThread();
            return 42;
        },
        [&](std::optional<int> value) {
            doneThread = QThread::currentThread();
            received = value;
        });
    ASSERT_TRUE(test::spinUntil([&] { return received.has_value(); }));
    EXPECT_EQ(*received, std::optional<int>(42));
    EXPECT_EQ(doneThread, QCoreApplication::instance()->thread());
    EXPECT_NE(workerThread, doneThread);
}

// Counts the events of our own kinds (the main queue's among them) that reach objects of the main thread.
class CustomEventCounter : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() >= QEvent::User)
            ++count;
        // False lets the event go on to its receiver; true would swallow the done block that the
        // test waits for.
        return false;
    }
    int count = 0;
};

TEST(WorkSchedulerTest, WorkWithoutADoneBlockPostsNothingToTheMainQueue)
{
    // Work that only frees memory may end as the program does, with no application left to post to.
    CustomEventCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    WorkScheduler scheduler;
    std::atomic<int> ran{0};
    for (int i = 0; i < 5; ++i)
        scheduler.run(WorkPriority::Idle, QString(), [&](const std::atomic<bool> &) { ++ran; });
    scheduler.waitUntilAllFinished();
    // Gives any event that was posted the chance to be delivered and counted before the zero is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.load(), 5);
    EXPECT_EQ(counter.count, 0);

    // The counter-check: with a done block the same filter does count an event, so the zero above
    // means that none was posted and not that the filter is blind.
    bool reported = false;
    scheduler.run(WorkPriority::Idle, QString(), [](const std::atomic<bool> &) {}, [&](bool) { reported = true; });
    ASSERT_TRUE(test::spinUntil([&] { return reported; }));
    EXPECT_GE(counter.count, 1) << "a done block arrives as such an event";
    QCoreApplication::instance()->removeEventFilter(&counter);
}

TEST(WorkSchedulerTest, CancellingAGroupBeforeItStartsSkipsItsWorkButStillReportsOnce)
{
    WorkScheduler scheduler(1);
    Gate gate;
    gate.hold(scheduler);
    std::atomic<int> ran{0};
    // An empty entry means not reported yet, which keeps it apart from a report of false.
    std::vector<std::optional<bool>> reports(4);
    const QString groups[] = {QStringLiteral("page 1"), QStringLiteral("page 2"), QStringLiteral("page 1"),
                              QStringLiteral("page 3")};
    for (int i = 0; i < 4; ++i)
        scheduler.run(WorkPriority::Visible, groups[i], [&](const std::atomic<bool> &) { ++ran; },
                      [&reports, i](bool didRun) { reports[size_t(i)] = didRun; });
    EXPECT_EQ(scheduler.pendingCount(QStringLiteral("page 1")), 2);
    // The gate is still closed, so neither work of "page 1" can have started.
    scheduler.cancelGroup(QStringLiteral("page 1"));
    gate.open();
    scheduler.waitUntilAllFinished();
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(reports.begin(), reports.end(), [](const auto &r) { return r.has_value(); });
    }));
    EXPECT_EQ(ran.load(), 2);
    // Positions 0 and 2 belong to "page 1" and report false; "page 2" and "page 3" ran, which
    // makes the count of 2 above.
    EXPECT_EQ(reports, (std::vector<std::optional<bool>>{false, true, false, true}));
    EXPECT_EQ(scheduler.pendingCount(QStringLiteral("page 1")), 0);
}

TEST(WorkSchedulerTest, CancellingRunningWorkRaisesItsAbortFlag)
{
    WorkScheduler scheduler;
    std::atomic<bool> started{false};
    std::optional<std::optional<std::string>> received;
    const std::shared_ptr<ScheduledWork> work = scheduler.schedule<std::string>(
        WorkPriority::Visible, QStringLiteral("tile"),
        [&](const std::atomic<bool> &cancelled) -> std::string {
            started = true;
            // If the flag were never raised, the work would end after 20 seconds with another
            // string, so the test fails instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!cancelled.load()) {
                if (std::chrono::steady_clock::now() > deadline)
                    return "ran to its end";
                std::this_thread::sleep_for(1ms);
            }
            return "stopped";
        },
        [&](std::optional<std::string> value) { received = value; });
    // Cancelling before the start would skip the work altogether, and its flag would not be
    // tested.
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    scheduler.cancelGroup(QStringLiteral("tile"));
    EXPECT_TRUE(work->isCancelled());
    ASSERT_TRUE(test::spinUntil([&] { return received.has_value(); }));
    // Work that was already running still delivers what it returned, even though it was cancelled.
    EXPECT_EQ(*received, std::optional<std::string>("stopped"));
}

TEST(WorkSchedulerTest, WaitingForAGroupLeavesTheOthersRunning)
{
    // Two workers are needed: with one, the slow work would occupy it and the wait for "quick"
    // would never end.
    WorkScheduler scheduler(2);
    std::atomic<bool> release{false};
    std::atomic<bool> quickDone{false};
    scheduler.run(WorkPriority::Idle, QStringLiteral("slow"), [&](const std::atomic<bool> &) {
        while (!release)
            std::this_thread::sleep_for(1ms);
    });
    scheduler.run(WorkPriority::Visible, QStringLiteral("quick"),
                  [&](const std::atomic<bool> &) { quickDone = true; });
    scheduler.waitForGroup(QStringLiteral("quick"));
    EXPECT_TRUE(quickDone.load());
    // Running work still counts as pending until it has ended.
    EXPECT_EQ(scheduler.pendingCount(QStringLiteral("slow")), 1);
    // Has to precede the wait, since the slow work ends only on this flag.
    release = true;
    scheduler.waitForGroup(QStringLiteral("slow"));
    EXPECT_EQ(scheduler.pendingCount(QStringLiteral("slow")), 0);
}

TEST(WorkSchedulerTest, AGroupThatEmptiedIsCountedAndWaitedForAfreshWhenReused)
{
    WorkScheduler scheduler(1);
    const QString group = QStringLiteral("page");
    // From the second round on, the group has already fallen to zero once, so a count or a
    // finished state left over would show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Gate gate;
        gate.hold(scheduler);
        std::atomic<int> ran{0};
        for (int i = 0; i < 2; ++i)
            scheduler.run(WorkPriority::Near, group, [&](const std::atomic<bool> &) { ++ran; });
        EXPECT_EQ(scheduler.pendingCount(group), 2);
        gate.open();
        scheduler.waitForGroup(group);
        EXPECT_EQ(ran.load(), 2);
        EXPECT_EQ(scheduler.pendingCount(group), 0);
        // The gate belongs to this round and its work to another group, so everything is waited
        // for before the gate is destroyed.
        scheduler.waitUntilAllFinished();
    }
}

TEST(WorkSchedulerTest, DestroyingTheSchedulerAbortsRunningWorkAndReportsWhatNeverRan)
{
    // Declared outside the block because the done blocks may arrive after the scheduler is gone.
    std::vector<std::optional<bool>> reports(3);
    std::atomic<bool> sawAbort{false};
    {
        WorkScheduler scheduler(1);
        std::atomic<bool> started{false};
        scheduler.run(
            WorkPriority::Visible, QString(),
            [&](const std::atomic<bool> &cancelled) {
                started = true;
                // Nobody cancels this work; only the scheduler's destructor can raise the flag and
                // end the loop.
                while (!cancelled.load())
                    std::this_thread::sleep_for(1ms);
                sawAbort = true;
            },
            [&](bool ran) { reports[0] = ran; });
        for (int i = 1; i < 3; ++i)
            scheduler.run(WorkPriority::Idle, QString(), [](const std::atomic<bool> &) {},
                          [&reports, i](bool ran) { reports[size_t(i)] = ran; });
        // Makes sure the first work has started and occupies the only worker, so the two behind it
        // cannot begin before the scheduler is destroyed.
        ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    }
    EXPECT_TRUE(sawAbort.load());
    ASSERT_TRUE(test::spinUntil([&] {
        return std::all_of(reports.begin(), reports.end(), [](const auto &r) { return r.has_value(); });
    }));
    // The aborted work reports true because it did run; false is for the two that were never
    // started.
    EXPECT_EQ(reports, (std::vector<std::optional<bool>>{true, false, false}));
}
