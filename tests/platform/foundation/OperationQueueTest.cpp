/*
 * Tests a queue that runs operations on worker threads, up to a set number at once, picking among
 * the ready ones by priority and then by the order added. An operation is ready when its
 * dependencies have finished or when it has been cancelled; a cancelled one skips its body but
 * still finishes, which releases dependants and waiters. Many tests suspend the queue, add
 * everything and then resume, so that the result does not depend on how quickly a worker picks up
 * the first operation. Blocks often capture locals by reference, so the operations have to be done
 * before those locals go away.
 */
#include "platform/foundation/OperationQueue.h"

#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

using foundation::BlockOperation;
using foundation::Operation;
using foundation::OperationQueue;
using namespace std::chrono_literals;

namespace {

// Finishes only when told to, like a network request.
class ManualOperation : public Operation {
public:
    // Returning true keeps the operation executing after main returns, so it holds its slot in the
    // queue until finish is called.
    bool isAsynchronous() const override { return true; }
    // Tells a test that the work has begun, or that a cancelled operation never got as far as
    // main.
    std::atomic<bool> mainRan{false};

protected:
    void main() override { mainRan = true; }
};

// A thread-safe record of events.
class QueueJournal {
public:
    void add(const std::string &entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Returns a copy made under the lock, so a caller can compare it even while workers are still
    // adding entries.
    std::vector<std::string> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

TEST(OperationQueueTest, DependenciesFinishBeforeDependantsStartAtAnyConcurrency)
{
    for (const int concurrency : {1, 2, 4, 8}) {
        SCOPED_TRACE(concurrency);
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(concurrency);
        // Held back until the whole graph is in, so that the queue chooses among all 40 operations
        // from the start.
        queue.setSuspended(true);

        // A random graph in which every operation depends on some earlier ones; added in reverse, so
        // that the order of adding never happens to satisfy the dependencies.
        std::mt19937 random(1234 + concurrency);
        std::vector<std::shared_ptr<BlockOperation>> operations;
        std::atomic<int> violations{0};
        std::atomic<int> ran{0};
        for (int i = 0; i < 40; ++i) {
            auto operation = std::make_shared<BlockOperation>();
            for (int j = 0; j < i; ++j) {
                // Takes each earlier operation as a dependency about one time in five. Since j
                // stays below i, the graph cannot contain a cycle.
                if (random() % 5 == 0)
                    operation->addDependency(operations[j]);
            }
            // A raw pointer, because a shared one captured in the operation's own block would form
            // a cycle and keep the operation alive.
            Operation *raw = operation.get();
            operation->addExecutionBlock([raw, &violations, &ran] {
                for (const auto &dependency : raw->dependencies()) {
                    if (!dependency->isFinished())
                        ++violations;
                }
                // Stretches each operation, so that a dependant started too early would find its
                // dependency still unfinished.
                std::this_thread::sleep_for(200us);
                ++ran;
            });
            operations.push_back(operation);
        }
        for (auto it = operations.rbegin(); it != operations.rend(); ++it)
            ASSERT_TRUE(queue.addOperation(*it));
        queue.setSuspended(false);
        queue.waitUntilAllOperationsAreFinished();

        EXPECT_EQ(violations, 0);
        EXPECT_EQ(ran, 40);
        EXPECT_EQ(queue.operationCount(), 0);
    }
}

TEST(OperationQueueTest, RunsExactlyAsManyOperationsAtOnceAsTheLimitAllows)
{
    for (const int limit : {1, 2, 3}) {
        SCOPED_TRACE(limit);
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(limit);
        // The second round is handed to workers that sit idle from the first, each woken for its own work.
        for (const int round : {1, 2}) {
            SCOPED_TRACE(round);
            std::atomic<int> running{0};
            std::atomic<int> started{0};
            std::atomic<int> mostAtOnce{0};
            // Three times as many operations as slots, so the limit is under pressure: with a
            // limit of 2, six operations compete and the highest count must be 2.
            for (int i = 0; i < 3 * limit; ++i) {
                queue.addOperation([&] {
                    const int now = ++running;
                    ++started;
                    // Raises the maximum without a lock. A failed exchange loads the current
                    // maximum into seen, and the loop ends once the stored value is at least as
                    // large as this thread's count.
                    int seen = mostAtOnce;
                    while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
                    }
                    // Hold the slot until `limit` operations have started, so that a queue that runs fewer
                    // at once than allowed is seen too.
                    test::waitUntil([&] { return started >= limit; }, 5s);
                    --running;
                });
            }
            queue.waitUntilAllOperationsAreFinished();
            // Equality checks both sides: a larger value means the limit was exceeded, a smaller
            // one that allowed slots stayed empty.
            EXPECT_EQ(mostAtOnce, limit);
        }
    }
}

TEST(OperationQueueTest, RaisingTheLimitStartsWaitingOperationsOnIdleWorkers)
{
    // Workers left idle by a first round sleep; raising the limit while one operation holds the only
    // slot must wake them for the operations waiting behind it.
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(3);
    for (int i = 0; i < 3; ++i)
        queue.addOperation([] {});
    queue.waitUntilAllOperationsAreFinished();
    queue.setMaxConcurrentOperationCount(1);
    std::atomic<bool> release{false};
    std::atomic<int> started{0};
    // Takes the only slot and keeps it until release is set, so the two operations added next have
    // to wait.
    queue.addOperation([&] {
        ++started;
        test::waitUntil([&] { return release.load(); }, 10s);
    });
    for (int i = 0; i < 2; ++i)
        queue.addOperation([&] { ++started; });
    ASSERT_TRUE(test::waitUntil([&] { return started >= 1; }));
    EXPECT_EQ(started, 1);
    queue.setMaxConcurrentOperationCount(3);
    // The first operation is still blocked, as release is set only afterwards. A count of 3 can
    // therefore only come from the two new slots, not from the first one becoming free.
    EXPECT_TRUE(test::waitUntil([&] { return started == 3; }));
    release = true;
    queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueueTest, OperationsAddedFromManyThreadsAtOnceAllRun)
{
    // Each add wakes a sleeping worker after letting go of the queue's lock; none may be missed while
    // other threads add and workers finish at the same time.
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(4);
    constexpr int kThreads = 6;
    constexpr int kEach = 200;
    std::atomic<int> ran{0};
    std::vector<std::thread> adders;
    for (int t = 0; t < kThreads; ++t)
        adders.emplace_back([&] {
            for (int i = 0; i < kEach; ++i)
                queue.addOperation([&] { ++ran; });
        });
    for (std::thread &adder : adders)
        adder.join();
    // 6 threads with 200 operations each make 1200. Waiting for the count with a time limit comes
    // first, so that a missed operation is reported as a failure before the wait on the queue,
    // which is given no limit.
    EXPECT_TRUE(test::waitUntil([&] { return ran == kThreads * kEach; }, 10s));
    queue.waitUntilAllOperationsAreFinished();
}

TEST(OperationQueueTest, OneAtATimeRunsInTheOrderAdded)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    QueueJournal journal;
    for (int i = 0; i < 20; ++i)
        queue.addOperation([&journal, i] { journal.add(std::to_string(i)); });
    // Besides completing the record, this wait protects the journal: declared after the queue, it
    // is destroyed before it, while the operations write to it.
    queue.waitUntilAllOperationsAreFinished();
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(std::to_string(i));
    EXPECT_EQ(journal.entries(), expected);
}

TEST(OperationQueueTest, ReadyOperationsStartByPriorityThenInTheOrderAdded)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    // With the queue running, the first operation added could start before the others were there
    // to compete with it.
    queue.setSuspended(true);
    QueueJournal journal;
    // Listed in the order of adding. The two normal entries show how a tie is settled.
    const struct {
        const char *name;
        foundation::QueuePriority priority;
    } added[] = {
        {"raised", foundation::QueuePriority::Low},      {"normal 1", foundation::QueuePriority::Normal},
        {"very high", foundation::QueuePriority::VeryHigh}, {"normal 2", foundation::QueuePriority::Normal},
        {"very low", foundation::QueuePriority::VeryLow}, {"high", foundation::QueuePriority::High},
    };
    std::vector<std::shared_ptr<BlockOperation>> operations;
    for (const auto &entry : added) {
        auto operation = std::make_shared<BlockOperation>([&journal, name = entry.name] { journal.add(name); });
        operation->setQueuePriority(entry.priority);
        queue.addOperation(std::static_pointer_cast<Operation>(operation));
        operations.push_back(operation);
    }
    // A change before the operation starts still counts.
    operations[0]->setQueuePriority(foundation::QueuePriority::VeryHigh);
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    // "raised" was added as Low but is VeryHigh by the time the queue resumes. It ties with "very
    // high" and goes first because it was added earlier, just as "normal 1" goes before "normal
    // 2".
    EXPECT_EQ(journal.entries(),
              (std::vector<std::string>{"raised", "very high", "high", "normal 1", "normal 2", "very low"}));
}

TEST(OperationQueueTest, AnOperationReadyLateStillGoesBeforeEqualOnesAddedAfterIt)
{
    // Among ready operations of one priority the order added counts, not the order they became ready in.
    OperationQueue upstream;
    upstream.setSuspended(true);
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    // Suspended while the producer finishes in the other queue, so all three operations are ready
    // before any of them can start.
    queue.setSuspended(true);
    QueueJournal journal;
    auto producer = std::make_shared<BlockOperation>([] {});
    auto first = std::make_shared<BlockOperation>([&] { journal.add("first"); });
    first->addDependency(producer);
    queue.addOperation(first);
    for (const char *name : {"second", "third"})
        queue.addOperation([&journal, name] { journal.add(name); });
    upstream.addOperation(producer);
    upstream.setSuspended(false);
    // Only from here on is "first" without an unfinished dependency, while the other two never had
    // one. It still has to run ahead of them.
    producer->waitUntilFinished();
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(OperationQueueTest, ADependencyAddedWhileWaitingReadyHoldsTheOperationBack)
{
    OperationQueue queue;
    queue.setSuspended(true);
    std::atomic<bool> ran{false};
    auto waiting = queue.addOperation([&] { ran = true; });
    auto blocker = std::make_shared<ManualOperation>();
    // The operation is already queued and had nothing to wait for, so the new dependency has to
    // make it unready again.
    ASSERT_TRUE(waiting->addDependency(blocker));
    queue.setSuspended(false);
    std::this_thread::sleep_for(30ms);  // gives a faulty queue the chance to start it
    EXPECT_FALSE(ran);
    EXPECT_FALSE(waiting->isExecuting());
    // The blocker belongs to no queue, so it is started on this thread. It stays unfinished when
    // start returns, and finish is what lets the waiting operation go.
    blocker->start();
    blocker->finish();
    waiting->waitUntilFinished();
    EXPECT_TRUE(ran);
}

TEST(OperationQueueTest, AnOperationFinishingAnotherFreesItsSlotWhileStillRunning)
{
    // An asynchronous operation finished from inside a running operation hands its slot on at once, not
    // when the finishing operation returns.
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(2);
    auto request = std::make_shared<ManualOperation>();
    queue.addOperation(request);
    // Makes sure the request holds one of the two slots before the others are added. Its main has
    // been entered, but the slot stays taken until finish.
    ASSERT_TRUE(test::waitUntil([&] { return request->mainRan.load(); }));
    std::atomic<bool> nextStarted{false};
    std::atomic<bool> sawNextWhileRunning{false};
    queue.addOperation([&] {
        // This block occupies the second slot, so the operation added after it can start only in
        // the one the request gives up here. The wait succeeds only if that happens before this
        // block returns.
        request->finish();
        sawNextWhileRunning = test::waitUntil([&] { return nextStarted.load(); }, 10s);
    });
    queue.addOperation([&] { nextStarted = true; });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(sawNextWhileRunning);
}

TEST(OperationQueueTest, CancelledBeforeStartSkipsTheBodyButFinishesSoDependantsRun)
{
    OperationQueue queue;
    queue.setSuspended(true);
    QueueJournal journal;
    auto first = std::make_shared<BlockOperation>([&] { journal.add("first body"); });
    first->setCompletionBlock([&] { journal.add("first completion"); });
    auto second = std::make_shared<BlockOperation>([&] { journal.add("second body"); });
    second->addDependency(first);
    queue.addOperation(first);
    queue.addOperation(second);

    // Cancelling does not finish the operation by itself. The queue still has to take it up, and
    // then it skips the body, runs the completion block and frees the dependant, which cannot
    // happen while the queue is suspended.
    first->cancel();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_FALSE(first->isFinished());
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(first->isFinished());
    EXPECT_FALSE(first->isExecuting());
    EXPECT_TRUE(second->isFinished());
    auto entries = journal.entries();  // the completion block and the dependant may overlap
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"first completion", "second body"}));
}

TEST(OperationQueueTest, CancelledOperationIsReadyEvenWhileItsDependencyIsUnfinished)
{
    auto blocker = std::make_shared<ManualOperation>();
    auto waiting = std::make_shared<BlockOperation>([] { ADD_FAILURE() << "cancelled body ran"; });
    waiting->addDependency(blocker);
    EXPECT_FALSE(waiting->isReady());
    waiting->cancel();
    EXPECT_TRUE(waiting->isReady());

    OperationQueue queue;
    // Nobody starts the blocker, so the dependency is never met. Being cancelled is enough for the
    // queue to finish this operation, and the last check confirms that the blocker played no part.
    queue.addOperation(waiting);
    waiting->waitUntilFinished();
    EXPECT_FALSE(blocker->isFinished());
}

TEST(OperationQueueTest, CancelAllOperationsSkipsEveryBodyNotYetStarted)
{
    OperationQueue queue;
    queue.setSuspended(true);
    std::atomic<int> bodies{0};
    std::vector<std::shared_ptr<BlockOperation>> operations;
    for (int i = 0; i < 5; ++i)
        operations.push_back(queue.addOperation([&] { ++bodies; }));
    // Operations that are queued but not started are counted too.
    EXPECT_EQ(queue.operationCount(), 5);
    queue.cancelAllOperations();
    // The cancelled operations are still in the queue and have to pass through it to become
    // finished, so it must be resumed before the wait.
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(bodies, 0);
    for (const auto &operation : operations) {
        EXPECT_TRUE(operation->isCancelled());
        EXPECT_TRUE(operation->isFinished());
    }
}

TEST(OperationQueueTest, SuspendedQueueStartsNothingUntilResumed)
{
    OperationQueue queue;
    queue.setSuspended(true);
    EXPECT_TRUE(queue.isSuspended());
    std::atomic<bool> ran{false};
    auto operation = queue.addOperation([&] { ran = true; });
    std::this_thread::sleep_for(50ms);  // gives a faulty queue the chance to run it
    EXPECT_FALSE(ran);
    EXPECT_FALSE(operation->isExecuting());
    queue.setSuspended(false);
    operation->waitUntilFinished();
    EXPECT_TRUE(ran);
}

TEST(OperationQueueTest, HoldsTakenOnManyThreadsAtOnceLeaveTheQueueRunningEverything)
{
    // Each thread adds its operations under a hold of its own, as the sync chains do, while the others
    // take and release theirs: the count, not a remembered switch, decides when the queue starts again.
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // Lives to the end of the round, so both operations are added under it and its
                // destructor lets go of the queue.
                const OperationQueue::Hold hold = queue.hold();
                queue.addOperation([&] { ++ran; });
                queue.addOperation([&] { ++ran; });
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    // Every hold ended with its round, and the owner's own suspension was never set, so neither
    // may still keep the queue back.
    EXPECT_FALSE(queue.isHeldBack());
    EXPECT_FALSE(queue.isSuspended());
    // 4 threads, 300 rounds and 2 operations a round make 2400. The time limit turns a queue that
    // stays held back into a failure.
    ASSERT_TRUE(test::waitUntil([&] { return ran.load() == kThreads * kRounds * 2; }, 20s)) << ran.load();
}

TEST(OperationQueueTest, AHoldAndTheOwnersSuspensionEachKeepTheQueueBackUntilBothAreGone)
{
    // The orders in which an owner's suspension and a hold can begin and end; the operation starts only
    // once the later of the two is gone.
    enum class Step { Suspend, Resume, Hold, Release };
    // In each case the last step removes the last reason for holding back, and after every earlier
    // step at least one of the two is still in force.
    const struct {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"a hold inside the owner's suspension", {Step::Suspend, Step::Hold, Step::Release, Step::Resume}},
        {"the owner suspends inside a hold", {Step::Hold, Step::Suspend, Step::Release, Step::Resume}},
        {"the owner resumes inside a hold", {Step::Suspend, Step::Hold, Step::Resume, Step::Release}},
        {"the owner's suspension inside a hold", {Step::Hold, Step::Suspend, Step::Resume, Step::Release}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.name);
        OperationQueue queue;
        std::atomic<bool> ran{false};
        // Optional because the hold begins partway through a case, at the step that asks for it.
        std::optional<OperationQueue::Hold> hold;
        std::shared_ptr<BlockOperation> operation;
        for (std::size_t i = 0; i < entry.steps.size(); ++i) {
            switch (entry.steps[i]) {
            case Step::Suspend: queue.setSuspended(true); break;
            case Step::Resume: queue.setSuspended(false); break;
            case Step::Hold: hold.emplace(queue.hold()); break;
            case Step::Release: hold->release(); break;
            }
            // Added after the first step, when the queue is already kept back, so the operation
            // cannot slip through before the case has begun.
            if (!operation)
                operation = queue.addOperation([&] { ran = true; });
            if (i + 1 < entry.steps.size()) {
                std::this_thread::sleep_for(20ms);  // gives a faulty queue the chance to run it
                EXPECT_FALSE(ran) << "after step " << i;
                EXPECT_TRUE(queue.isHeldBack());
            }
        }
        operation->waitUntilFinished();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(queue.isHeldBack());
        hold->release();  // a second release changes nothing
        EXPECT_FALSE(queue.isHeldBack());
    }
}

TEST(OperationQueueTest, SuspendingLetsTheRunningOperationFinish)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> secondRan{false};
    auto first = queue.addOperation([&] {
        started = true;
        test::waitUntil([&] { return release.load(); });
    });
    auto second = queue.addOperation([&] { secondRan = true; });
    // Suspending before the first operation has started would keep it back as well, and there
    // would be no running one to observe.
    ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    queue.setSuspended(true);
    release = true;
    first->waitUntilFinished();
    std::this_thread::sleep_for(30ms);
    // The slot is free again by now, so only the suspension can be what keeps the second operation
    // from starting.
    EXPECT_FALSE(secondRan);
    queue.setSuspended(false);
    second->waitUntilFinished();
    EXPECT_TRUE(secondRan);
}

TEST(OperationQueueTest, AsynchronousOperationHoldsItsSlotUntilItCallsFinish)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    auto request = std::make_shared<ManualOperation>();
    std::atomic<bool> completion{false};
    request->setCompletionBlock([&] { completion = true; });
    std::atomic<bool> nextRan{false};
    queue.addOperation(request);
    auto next = queue.addOperation([&] { nextRan = true; });

    ASSERT_TRUE(test::waitUntil([&] { return request->mainRan.load(); }));
    // The request is still executing although its main has nothing more to do, and with a limit of
    // 1 that keeps the next operation and the completion block waiting.
    EXPECT_TRUE(request->isExecuting());
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(nextRan);
    EXPECT_FALSE(completion);

    // finish comes from a thread that is neither the worker nor the one that added the request,
    // and it has to give the slot back all the same.
    std::thread finisher([&] { request->finish(); });
    next->waitUntilFinished();
    finisher.join();
    EXPECT_TRUE(request->isFinished());
    EXPECT_TRUE(completion);
    EXPECT_TRUE(nextRan);

    request->finish();  // a second finish changes nothing
    EXPECT_TRUE(request->isFinished());
}

TEST(OperationQueueTest, CancelledAsynchronousOperationFinishesWithoutStartingItsWork)
{
    OperationQueue queue;
    queue.setSuspended(true);
    auto request = std::make_shared<ManualOperation>();
    queue.addOperation(request);
    // Nobody calls finish in this test, so a cancelled asynchronous operation has to finish
    // without it, or the wait below would not end.
    request->cancel();
    queue.setSuspended(false);
    request->waitUntilFinished();
    EXPECT_FALSE(request->mainRan);
}

TEST(OperationQueueTest, CompletionBlockRunsAfterFinishingAndBeforeWaitersReturn)
{
    OperationQueue queue;
    auto operation = std::make_shared<BlockOperation>([] {});
    std::atomic<bool> finishedSeenInCompletion{false};
    std::atomic<bool> completed{false};
    // Captured raw so that the completion block does not keep its own operation alive.
    Operation *raw = operation.get();
    operation->setCompletionBlock([&, raw] {
        finishedSeenInCompletion = raw->isFinished();
        // Keeps the completion block busy long enough that a waiter let go too early would find
        // completed still false.
        std::this_thread::sleep_for(20ms);
        completed = true;
    });
    queue.addOperation(operation);
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(finishedSeenInCompletion);
}

TEST(OperationQueueTest, OneAtATimeQueueStartsTheNextOperationAfterTheCompletionBlock)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    QueueJournal journal;
    auto first = std::make_shared<BlockOperation>([&] { journal.add("first"); });
    first->setCompletionBlock([&] {
        // Gives the second operation time to write its entry first if the slot were handed on as
        // soon as the body ended.
        std::this_thread::sleep_for(10ms);
        journal.add("first completion");
    });
    queue.addOperation(first);
    queue.addOperation([&] { journal.add("second"); });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"first", "first completion", "second"}));
}

TEST(OperationQueueTest, DependencyOnAnOperationOfAnotherQueue)
{
    OperationQueue upstream;
    OperationQueue downstream;
    // Only the producer's queue is suspended. The consumer's queue is running, so the dependency
    // alone holds the consumer back.
    upstream.setSuspended(true);
    QueueJournal journal;
    auto producer = std::make_shared<BlockOperation>([&] { journal.add("produce"); });
    auto consumer = std::make_shared<BlockOperation>([&] { journal.add("consume"); });
    consumer->addDependency(producer);
    downstream.addOperation(consumer);
    upstream.addOperation(producer);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(consumer->isFinished());
    upstream.setSuspended(false);
    consumer->waitUntilFinished();
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"produce", "consume"}));
}

TEST(OperationQueueTest, DependencyOnAnAlreadyFinishedOperationDoesNotBlock)
{
    auto done = std::make_shared<BlockOperation>([] {});
    // Runs the operation on this thread without a queue, so it is finished before anything depends
    // on it.
    done->start();
    ASSERT_TRUE(done->isFinished());
    OperationQueue queue;
    queue.setSuspended(true);
    auto later = std::make_shared<BlockOperation>([] {});
    queue.addOperation(later);
    // The dependency will not finish a second time, so its finished state has to be noticed when
    // it is added. The queue is suspended so that the operation cannot start before this line.
    later->addDependency(done);
    queue.setSuspended(false);
    later->waitUntilFinished();
    EXPECT_TRUE(later->isFinished());
}

TEST(OperationQueueTest, RefusesDependenciesThatCouldNeverBeSatisfied)
{
    auto a = std::make_shared<BlockOperation>([] {});
    auto b = std::make_shared<BlockOperation>([] {});
    auto c = std::make_shared<BlockOperation>([] {});
    // An operation that waits for itself could never become ready, and a null pointer names
    // nothing to wait for. Both are refused and leave the list of dependencies empty.
    EXPECT_FALSE(a->addDependency(a));
    EXPECT_FALSE(a->addDependency(nullptr));
    EXPECT_TRUE(b->addDependency(a));
    EXPECT_TRUE(c->addDependency(b));
    EXPECT_FALSE(a->addDependency(c));  // c → b → a → c
    EXPECT_TRUE(a->dependencies().empty());
    EXPECT_TRUE(c->addDependency(b));  // adding twice keeps one entry
    EXPECT_EQ(c->dependencies().size(), 1u);
    c->removeDependency(b);
    EXPECT_TRUE(c->dependencies().empty());
    // Its dependency never ran; removing it is enough to make the operation ready again.
    EXPECT_TRUE(c->isReady());
}

TEST(OperationQueueTest, AnOperationJoinsOnlyOneQueueAndRunsOnce)
{
    OperationQueue first;
    OperationQueue second;
    // Suspended so that the operation is still waiting in the first queue when the later calls try
    // to add it again.
    first.setSuspended(true);
    std::atomic<int> runs{0};
    auto operation = std::make_shared<BlockOperation>([&] { ++runs; });
    EXPECT_TRUE(first.addOperation(operation));
    EXPECT_FALSE(second.addOperation(operation));
    EXPECT_FALSE(first.addOperation(operation));
    EXPECT_FALSE(first.addOperation(std::shared_ptr<Operation>()));
    first.setSuspended(false);
    first.waitUntilAllOperationsAreFinished();
    // The second queue took nothing on, so this returns without the operation having run there.
    second.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(second.addOperation(operation));  // finished operations are not run again
}

TEST(OperationQueueTest, StartOutsideAQueueRunsOnTheCallingThreadOnlyWhenReady)
{
    auto dependency = std::make_shared<BlockOperation>([] {});
    std::thread::id ranOn;
    auto operation = std::make_shared<BlockOperation>([&] { ranOn = std::this_thread::get_id(); });
    operation->addDependency(dependency);
    operation->start();  // not ready: ignored
    EXPECT_FALSE(operation->isFinished());
    // start runs the body here and finishes the operation before returning, which is what makes
    // the dependent one ready for its second start.
    dependency->start();
    operation->start();
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(OperationQueueTest, AddOperationsCanWaitForThem)
{
    OperationQueue queue;
    std::atomic<int> ran{0};
    std::vector<std::shared_ptr<Operation>> operations;
    for (int i = 0; i < 6; ++i)
        operations.push_back(std::make_shared<BlockOperation>([&] {
            std::this_thread::sleep_for(2ms);
            ++ran;
        }));
    // The second argument makes the call return only once the operations are done. Without it the
    // count would probably be read while they are still sleeping.
    queue.addOperations(operations, true);
    EXPECT_EQ(ran, 6);
}

TEST(OperationQueueTest, BlockOperationRunsItsBlocksInOrderAndIgnoresBlocksAddedLater)
{
    QueueJournal journal;
    auto operation = std::make_shared<BlockOperation>([&] { journal.add("a"); });
    operation->addExecutionBlock([&] { journal.add("b"); });
    operation->start();
    // The operation has already finished, so this block has no run left to take part in and "c"
    // must not appear.
    operation->addExecutionBlock([&] { journal.add("c"); });
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"a", "b"}));
}

TEST(OperationQueueTest, DestroyingTheQueueCancelsWhatHasNotStartedAndReleasesWaiters)
{
    std::shared_ptr<BlockOperation> pending;
    // Atomic because the running operation polls it while this thread is still setting it.
    std::atomic<const Operation *> pendingSeen{nullptr};
    std::shared_ptr<BlockOperation> running;
    std::atomic<bool> pendingRan{false};
    std::atomic<bool> runningFinishedItsWork{false};
    std::atomic<bool> started{false};
    OperationQueue other;
    std::shared_ptr<BlockOperation> dependantElsewhere;
    {
        OperationQueue queue;
        // One slot keeps the pending operation behind the running one until the queue is
        // destroyed.
        queue.setMaxConcurrentOperationCount(1);
        running = queue.addOperation([&] {
            started = true;
            // Still working when the queue goes away: the destructor cancels the rest first.
            test::waitUntil([&] {
                // Null until the pending operation has been added. The wait ends once the
                // destructor has cancelled that operation, and until then this body holds the only
                // slot, so the pending one cannot start.
                const Operation *next = pendingSeen.load();
                return next != nullptr && next->isCancelled();
            });
            runningFinishedItsWork = true;
        });
        pending = queue.addOperation([&] { pendingRan = true; });
        pendingSeen = pending.get();
        dependantElsewhere = std::make_shared<BlockOperation>([] {});
        // Sits in a queue that outlives the destroyed one. If the pending operation were dropped
        // without being finished, the wait at the end of the test would not return.
        dependantElsewhere->addDependency(pending);
        other.addOperation(dependantElsewhere);
        // Leaving the block earlier could cancel the first operation before it starts, and the
        // test would no longer see a running one.
        ASSERT_TRUE(test::waitUntil([&] { return started.load(); }));
    }
    EXPECT_TRUE(runningFinishedItsWork);
    EXPECT_TRUE(running->isFinished());
    EXPECT_TRUE(pending->isFinished());
    EXPECT_TRUE(pending->isCancelled());
    EXPECT_FALSE(pendingRan);
    dependantElsewhere->waitUntilFinished();
}

TEST(OperationQueueTest, DestroyingTheQueueRightAfterAddingJoinsEveryWorker)
{
    // Workers are started outside the queue's lock; a queue destroyed while they start must still wait
    // for each, and the work they were handed still finishes.
    for (int round = 0; round < 30; ++round) {
        std::atomic<int> finished{0};
        {
            OperationQueue queue;
            queue.setMaxConcurrentOperationCount(8);
            for (int i = 0; i < 8; ++i) {
                auto operation = std::make_shared<BlockOperation>([] {});
                // Counts the operation whether it ran or was cancelled by the destructor, so the
                // total is 8 however far the workers had got.
                operation->setCompletionBlock([&] { ++finished; });
                queue.addOperation(operation);
            }
        }
        EXPECT_EQ(finished, 8);
    }
}

TEST(OperationQueueTest, AQueueCanBeDestroyedByItsOwnOperation)
{
    auto queue = std::make_unique<OperationQueue>();
    queue->setMaxConcurrentOperationCount(1);
    std::atomic<bool> destroyed{false};
    auto pending = std::make_shared<BlockOperation>([] { ADD_FAILURE() << "work queued behind the destroyer ran"; });
    auto destroyer = std::make_shared<BlockOperation>([&] {
        // Runs on one of the queue's own workers, so the destructor cannot wait for this operation
        // to finish. It still has to cancel and finish the one queued behind it.
        queue.reset();
        destroyed = true;
    });
    // Both operations must be in before the first runs, because that one destroys the queue and
    // nothing can be added afterwards.
    queue->setSuspended(true);
    queue->addOperation(destroyer);
    queue->addOperation(pending);
    queue->setSuspended(false);
    // Waits on the operation, which the test still holds, since the queue may be gone by now.
    destroyer->waitUntilFinished();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(pending->isFinished());
    EXPECT_TRUE(pending->isCancelled());
}

TEST(OperationQueueTest, ConcurrentProducersAndCancellationLeaveNothingBehind)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(3);
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 4; ++p) {
        producers.emplace_back([&, p] {
            std::shared_ptr<Operation> previous;
            for (int i = 0; i < 50; ++i) {
                auto operation = std::make_shared<BlockOperation>([] {});
                operation->setCompletionBlock([&] { ++finished; });
                // Links each operation to the one before it, which gives four independent chains
                // of 50, each queued while the other producers add theirs.
                if (previous)
                    operation->addDependency(previous);
                queue.addOperation(operation);
                // Cancels some operations after adding them, so they may be waiting, running or
                // finished at that moment. For p = 0 these are i = 0, 7, 14 and so on up to 49,
                // eight in all.
                if ((i + p) % 7 == 0)
                    operation->cancel();
                previous = operation;
            }
        });
    }
    // The producers have to be done first, or the wait below could find the queue empty between
    // two additions and return too soon.
    for (auto &producer : producers)
        producer.join();
    queue.waitUntilAllOperationsAreFinished();
    // 4 producers with 50 operations each make 200. Cancelled ones are included, as they finish
    // and run their completion block too.
    EXPECT_EQ(finished, 200);
    EXPECT_EQ(queue.operationCount(), 0);
}

}  // namespace
