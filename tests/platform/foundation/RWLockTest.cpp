/*
 * Runs closures under a read-write lock from two threads to check that reads overlap, a write
 * shuts readers out, and a throw still releases the lock. A closure's value comes back in an
 * optional, which is empty when the lock was not obtained. Each test builds its own lock, so none
 * depends on another.
 */
#include "platform/foundation/RWLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

using foundation::RWLock;
using foundation::Timeout;

TEST(RWLockTest, ReadersShareTheLockAndAWriterExcludesThem)
{
    RWLock lock;
    lock.withReadLock([&] {
        // Joining inside the outer closure keeps the first read lock held throughout the second
        // read.
        std::thread second([&] { EXPECT_EQ(lock.tryWithReadLock([] { return 7; }), std::optional<int>(7)); });
        second.join();
    });
    lock.withWriteLock([&] {
        std::thread reader([&] {
            // Each attempt must give up by itself: the writer stays in join() until this thread
            // ends, so an endless wait would deadlock.
            EXPECT_FALSE(lock.tryWithReadLock([] { return 1; }).has_value());
            EXPECT_FALSE(lock.withReadLock(Timeout::interval(0), [] {}));
            EXPECT_FALSE(lock.withReadLock(Timeout::interval(5), [] { return 1; }).has_value());
        });
        reader.join();
    });
}

TEST(RWLockTest, AForeverReadWaitsUntilTheWriterIsDone)
{
    RWLock lock;
    std::atomic<bool> writing{true};
    std::atomic<bool> writerHoldsTheLock{false};
    std::atomic<bool> readerSawWriter{false};
    std::thread writer([&] {
        lock.withWriteLock([&] {
            writerHoldsTheLock = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            writing = false;
        });
    });
    // Without this wait the main thread could read first, see writing still true and fail.
    while (!writerHoldsTheLock.load())
        std::this_thread::yield();
    const auto read = lock.withReadLock(Timeout::waitForever(), [&] {
        readerSawWriter = writing.load();
        return 3;
    });
    writer.join();
    EXPECT_EQ(read, std::optional<int>(3));
    EXPECT_FALSE(readerSawWriter.load());
}

TEST(RWLockTest, AThrowingWorkReleasesTheLock)
{
    RWLock lock;
    EXPECT_THROW(lock.withWriteLock([]() -> int { throw std::runtime_error("no"); }), std::runtime_error);
    EXPECT_TRUE(lock.tryWithReadLock([] {}));
}

TEST(RWLockTest, TimeoutsAreEqualByKindAndInterval)
{
    EXPECT_EQ(Timeout::interval(5), Timeout::interval(5));
    EXPECT_FALSE(Timeout::interval(5) == Timeout::interval(6));
    EXPECT_EQ(Timeout::now(), Timeout::now());
    EXPECT_FALSE(Timeout::now() == Timeout::waitForever());
}
