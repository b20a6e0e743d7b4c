/*
 * Checks that values given to noteexport::Leftovers stay alive until it is released or destroyed,
 * and are then freed on another thread. A Tracked value adds the id of the thread destroying it to
 * a Frees, which the test waits on. The Frees is declared outside the scope of the Leftovers, so
 * it is still there when the last value reports.
 */
#include "noteexport/Leftovers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Where and whether the values kept were freed.
struct Frees {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::thread::id> threads;

    bool waitFor(size_t count)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return threads.size() >= count; });
    }
    size_t count()
    {
        std::lock_guard lock(mutex);
        return threads.size();
    }
};

// Tells `frees` when it is destroyed; moved-from ones say nothing.
class Tracked {
public:
    explicit Tracked(Frees &frees) : m_frees(&frees) {}
    // Nulling the source makes a value report once, however often it was moved on the way.
    Tracked(Tracked &&other) noexcept : m_frees(std::exchange(other.m_frees, nullptr)) {}
    ~Tracked()
    {
        if (!m_frees)
            return;
        std::lock_guard lock(m_frees->mutex);
        m_frees->threads.push_back(std::this_thread::get_id());
        // Notified under the lock, so a waiter cannot return and destroy the Frees first.
        m_frees->changed.notify_all();
    }

private:
    Frees *m_frees;
};

}  // namespace

TEST(Leftovers, WhatIsKeptLivesUntilReleasedThenIsFreedOffTheCallingThread)
{
    const struct {
        const char *name;
        bool releasedExplicitly;
    } cases[] = {{"released", true}, {"dropped", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frees frees;
        {
            noteexport::Leftovers leftovers;
            leftovers.keep(Tracked(frees));
            // Holds no Tracked, so three calls to keep() lead to two frees.
            leftovers.keep(std::vector<Tracked>{});
            leftovers.keep(Tracked(frees));
            EXPECT_EQ(frees.count(), 0u) << "kept values stay alive while the export goes on";
            if (c.releasedExplicitly) {
                leftovers.releaseOnWorker();
                ASSERT_TRUE(frees.waitFor(2));
                leftovers.releaseOnWorker();  // nothing left: no second free
            }
        }
        ASSERT_TRUE(frees.waitFor(2));
        std::lock_guard lock(frees.mutex);
        EXPECT_EQ(frees.threads.size(), 2u);
        for (const std::thread::id &thread : frees.threads)
            EXPECT_NE(thread, std::this_thread::get_id());
    }
}
