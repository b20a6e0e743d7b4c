#include "platform/pdf/DrawingThreads_p.h"

#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Drawings one after another reuse the thread that has finished the last one.
TEST(DrawingThreads, ADrawingAfterAnotherRunsOnTheThreadThatWaits)
{
    pdf::DrawingThreads threads(60s);
    std::mutex mutex;
    std::set<std::thread::id> seen;
    for (int i = 0; i < 5; ++i) {
        std::atomic<bool> ran{false};
        threads.start([&] {
            std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
            ran = true;
        });
        ASSERT_TRUE(test::waitUntil([&] { return ran.load(); }));
        ASSERT_TRUE(test::waitUntil([&] { return threads.threadsWaiting() == 1; }));
    }
    EXPECT_EQ(threads.threadsStarted(), 1);
    EXPECT_EQ(seen.size(), 1u);
}

// A drawing that is stuck (given up, still in poppler) never holds up the next one.
TEST(DrawingThreads, AStuckDrawingDoesNotDelayTheNext)
{
    pdf::DrawingThreads threads(60s);
    std::atomic<bool> release{false};
    std::atomic<int> finished{0};
    threads.start([&] {
        while (!release)
            std::this_thread::sleep_for(1ms);
        ++finished;
    });
    std::atomic<bool> second{false};
    threads.start([&] { second = true; });
    EXPECT_TRUE(test::waitUntil([&] { return second.load(); }));
    EXPECT_EQ(finished.load(), 0);
    EXPECT_EQ(threads.threadsStarted(), 2);
    release = true;
    EXPECT_TRUE(test::waitUntil([&] { return finished.load() == 1; }));
}

// Drawings started together each get a thread; idle threads end after their idle life, and what a
// drawing held is let go when it ends, not when the thread takes its next one.
TEST(DrawingThreads, IdleThreadsEndAndDrawingsLetGoOfWhatTheyHold)
{
    pdf::DrawingThreads threads(50ms);
    std::atomic<int> running{0};
    std::atomic<bool> release{false};
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i) {
        threads.start([&, held] {
            ++running;
            while (!release)
                std::this_thread::sleep_for(1ms);
        });
    }
    EXPECT_TRUE(test::waitUntil([&] { return running.load() == 3; }));
    EXPECT_EQ(threads.threadsStarted(), 3);
    release = true;
    EXPECT_TRUE(test::waitUntil([&] { return held.use_count() == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return threads.threadsWaiting() == 0; }));
    std::atomic<bool> later{false};
    threads.start([&] { later = true; });
    EXPECT_TRUE(test::waitUntil([&] { return later.load(); }));
    EXPECT_EQ(threads.threadsStarted(), 4);
}

}  // namespace
