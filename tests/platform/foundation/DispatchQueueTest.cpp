/*
 * Exercises work queues that each run their items one after another on a worker thread, and the
 * main queue, whose items run on the Qt application's thread. The items record order, thread and
 * lifetime in captured locals, which the test reads once the items are known to have run. For a
 * worker queue an empty sync is enough for that, because it returns only after the items queued
 * ahead of it. Items posted to the main queue from elsewhere need the main thread to turn its
 * event loop, so those tests wait with test::spinUntil instead of blocking.
 */
#include "platform/foundation/DispatchQueue.h"

#include "support/WaitHelpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using foundation::DispatchQueue;
using namespace std::chrono_literals;

namespace {

TEST(DispatchQueueTest, SerialQueueRunsItemsInOrderOnOneWorkerThread)
{
    DispatchQueue queue(QStringLiteral("ordered"));
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 200; ++i) {
        queue.async([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Serves as a barrier: a serial queue runs this empty item after the 200 above, so both
    // vectors are complete once sync returns.
    queue.sync([] {});

    std::lock_guard lock(mutex);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    // Equal ids prove a single worker; the second check proves that the items did not run on the
    // thread that queued them.
    for (const auto &id : threads) {
        EXPECT_EQ(id, threads.front());
        EXPECT_NE(id, std::this_thread::get_id());
    }
}

TEST(DispatchQueueTest, TwoQueuesUseDifferentThreads)
{
    DispatchQueue first(QStringLiteral("first"));
    DispatchQueue second(QStringLiteral("second"));
    std::thread::id a;
    std::thread::id b;
    // Both queues are alive during the comparison, which matters because the id of an ended thread
    // may be given to a new one.
    first.sync([&] { a = std::this_thread::get_id(); });
    second.sync([&] { b = std::this_thread::get_id(); });
    EXPECT_NE(a, b);
}

TEST(DispatchQueueTest, IsCurrentOnlyInsideItsOwnItems)
{
    DispatchQueue queue(QStringLiteral("current"));
    DispatchQueue other(QStringLiteral("other"));
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_TRUE(DispatchQueue::main().isCurrent());  // tests run on the main thread

    // Each flag starts as the opposite of the value expected later, so an item that never ran
    // fails the test too.
    bool insideOwn = false;
    bool insideOther = true;
    bool mainInsideWorker = true;
    queue.sync([&] {
        insideOwn = queue.isCurrent();
        insideOther = other.isCurrent();
    });
    other.sync([&] {});
    queue.async([&] { mainInsideWorker = DispatchQueue::main().isCurrent(); });
    // Makes sure the async item above has written its flag before the flag is read and before the
    // captured locals go away.
    queue.sync([] {});
    EXPECT_TRUE(insideOwn);
    EXPECT_FALSE(insideOther);
    EXPECT_FALSE(mainInsideWorker);
    EXPECT_EQ(queue.label(), QStringLiteral("current"));
}

TEST(DispatchQueueTest, SyncOnOwnQueueRunsInline)
{
    DispatchQueue queue(QStringLiteral("reentrant"));
    std::vector<int> steps;
    queue.sync([&] {
        steps.push_back(1);
        // The worker is busy with the outer item, so queuing this one and waiting for it would
        // never end. Running it at once gives 1, 2, 3.
        queue.sync([&] { steps.push_back(2); });
        steps.push_back(3);
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST(DispatchQueueTest, SyncBackOntoAQueueFurtherUpTheChainRunsInline)
{
    DispatchQueue a(QStringLiteral("chain-a"));
    DispatchQueue b(QStringLiteral("chain-b"));
    std::vector<int> steps;
    a.sync([&] {
        // While this item runs, the item of the first queue is blocked waiting for it. Both queues
        // therefore count as current, and a sync back onto the first has to run in place, or each
        // would wait for the other.
        b.sync([&] {
            EXPECT_TRUE(a.isCurrent());
            EXPECT_TRUE(b.isCurrent());
            a.sync([&] { steps.push_back(1); });
        });
        steps.push_back(2);
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST(DispatchQueueTest, SyncWaitsForEarlierItemsAndSeesTheirEffects)
{
    DispatchQueue queue(QStringLiteral("sync-waits"));
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    int value = 0;  // written only on the queue, read after sync returns
    // Keeps the queue busy until release is set, so that the sync below finds an unfinished item
    // ahead of it.
    queue.async([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
        value = 41;
    });
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    std::thread releaser([&] { release = true; });
    // Run in order, the items give 41 and then 42. Had this one overtaken the first, the value
    // would go from 0 to 1 and end as 41.
    queue.sync([&] { ++value; });
    releaser.join();
    EXPECT_EQ(value, 42);
}

TEST(DispatchQueueTest, SyncPassesExceptionsToTheCaller)
{
    DispatchQueue queue(QStringLiteral("throws"));
    // The exception is thrown inside the item and has to come out of sync in the caller. The sync
    // after it shows that the queue still runs items.
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("boom"); }), std::runtime_error);
    bool stillRuns = false;
    queue.sync([&] { stillRuns = true; });
    EXPECT_TRUE(stillRuns);
}

TEST(DispatchQueueTest, MainAsyncRunsOnTheMainThreadInOrder)
{
    DispatchQueue worker(QStringLiteral("poster"));
    std::vector<int> order;  // touched only on the main thread
    bool allOnMain = true;
    worker.sync([&] {
        for (int i = 0; i < 5; ++i) {
            DispatchQueue::main().async([&, i] {
                // The && keeps the flag false once one item has run on the wrong thread, whatever
                // the later ones find.
                allOnMain = allOnMain && QThread::currentThread() == qApp->thread() &&
                            DispatchQueue::main().isCurrent();
                order.push_back(i);
            });
        }
    });
    ASSERT_TRUE(test::spinUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
}

TEST(DispatchQueueTest, MainSyncFromTheMainThreadRunsInline)
{
    bool ran = false;
    // Waiting for a queued item would hang here, since the main thread is the one that would have
    // to run it.
    DispatchQueue::main().sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(DispatchQueueTest, MainSyncFromAWorkerRunsOnTheMainThreadWhileItSpinsAnEventLoop)
{
    DispatchQueue worker(QStringLiteral("main-sync"));
    std::atomic<bool> done{false};
    std::thread::id ranOn;
    // Queued with async so that the main thread stays free to turn its event loop, which the inner
    // sync depends on.
    worker.async([&] {
        DispatchQueue::main().sync([&] { ranOn = std::this_thread::get_id(); });
        done = true;
    });
    ASSERT_TRUE(test::spinUntil([&] { return done.load(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(DispatchQueueTest, MainThreadWaitingInSyncOnAWorkerDoesNotDeadlockWhenTheWorkerSyncsToMain)
{
    DispatchQueue worker(QStringLiteral("back-to-main"));
    std::vector<int> steps;
    // The main thread is blocked here with no event loop turning, yet it has to run the item the
    // worker sends back. The order 1, 2 shows that the inner sync finished before the worker went
    // on.
    worker.sync([&] {
        DispatchQueue::main().sync([&] { steps.push_back(1); });
        steps.push_back(2);
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST(DispatchQueueTest, AsyncAfterRunsLaterInDeadlineOrder)
{
    DispatchQueue queue(QStringLiteral("delayed"));
    std::mutex mutex;
    std::vector<int> order;
    const auto record = [&](int value) {
        std::lock_guard lock(mutex);
        order.push_back(value);
    };
    // Taken before the items are queued, so the time measured from here cannot come out shorter
    // than the delay.
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point firstDelayedAt;
    // Queued in the reverse of the expected order: 60 ms, then 30 ms, then no delay. The result 0,
    // 1, 2 can only come from the deadlines.
    queue.asyncAfter(60ms, [&] { record(2); });
    queue.asyncAfter(30ms, [&] {
        // Written before record takes the mutex, so the thread that finds the entry under that
        // mutex also sees this time.
        firstDelayedAt = std::chrono::steady_clock::now();
        record(1);
    });
    queue.async([&] { record(0); });
    ASSERT_TRUE(test::waitUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == 3;
    }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_GE(firstDelayedAt - start, 30ms);
}

TEST(DispatchQueueTest, MainAsyncAfterRunsOnTheMainThreadNotBeforeItsDelay)
{
    DispatchQueue worker(QStringLiteral("main-delayed"));
    bool ran = false;
    bool onMain = false;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point ranAt;
    // The delay is asked for on a worker, but the item still has to land on the main thread, which
    // is why plain variables are enough for its results.
    worker.sync([&] {
        DispatchQueue::main().asyncAfter(40ms, [&] {
            ranAt = std::chrono::steady_clock::now();
            onMain = QThread::currentThread() == qApp->thread();
            ran = true;
        });
    });
    ASSERT_TRUE(test::spinUntil([&] { return ran; }));
    EXPECT_TRUE(onMain);
    EXPECT_GE(ranAt - start, 40ms);
}

TEST(DispatchQueueTest, DestroyingAQueueDropsPendingItemsUnrunAndReleasesThem)
{
    // The running item is released by the destruction of a dropped item's captures, which proves the
    // pending items were dropped (not run) before the worker was joined.
    struct SetOnDestruction {
        explicit SetOnDestruction(std::atomic<bool> &flag) : flag(flag) {}
        ~SetOnDestruction() { flag = true; }
        std::atomic<bool> &flag;
    };
    auto queue = std::make_unique<DispatchQueue>(QStringLiteral("dropped"));
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> droppedRan{false};
    std::atomic<bool> delayedRan{false};
    // Spins until release is set, and only the destruction of the dropped item does that. A
    // destructor that joined the worker before dropping the pending items would hang here.
    queue->async([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
    });
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    auto releaser = std::make_shared<SetOnDestruction>(release);
    queue->async([&droppedRan, releaser] { droppedRan = true; });
    // Leaves the queued lambda with the last reference, so release is set at the moment that
    // lambda is destroyed.
    releaser.reset();
    // May already be due when the queue is destroyed, but it must not run, as the worker is still
    // inside the first item.
    queue->asyncAfter(1ms, [&] { delayedRan = true; });

    queue.reset();
    EXPECT_TRUE(release);
    EXPECT_FALSE(droppedRan);
    EXPECT_FALSE(delayedRan);
}

TEST(DispatchQueueTest, AQueueCanBeDestroyedByItsOwnItem)
{
    auto *queue = new DispatchQueue(QStringLiteral("self-destroy"));
    std::atomic<bool> done{false};
    queue->async([&] {
        // Runs on the queue's own worker, and a thread cannot join itself, so the destructor must
        // not wait for this item. The flag set afterwards shows that the delete returned and the
        // item carried on.
        delete queue;
        done = true;
    });
    EXPECT_TRUE(test::waitUntil([&] { return done.load(); }));
}

}  // namespace
