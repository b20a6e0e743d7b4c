/*
 * Parks the shared scheduler's workers in jobs that wait on one condition variable, so a test can
 * see what happens when no worker is free. The constructor queues the jobs and waits for them to
 * report in, and the destructor lets them return. Check allHeld() before relying on the block.
 */
#pragma once

#include "platform/foundation/WorkScheduler.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace noteexporttest {

// Holds every worker of the shared scheduler until released, so that nothing it is given starts.
class BusyScheduler {
public:
    BusyScheduler() : m_state(std::make_shared<State>())
    {
        const int workers = std::max(2, QThread::idealThreadCount());
        for (int i = 0; i < workers; ++i) {
            foundation::WorkScheduler::shared().run(foundation::WorkPriority::Visible, QString(),
                                                    [state = m_state](const std::atomic<bool> &) {
                                                        std::unique_lock lock(state->mutex);
                                                        ++state->holding;
                                                        state->changed.notify_all();
                                                        state->changed.wait(lock, [&] { return state->released; });
                                                    });
        }
        std::unique_lock lock(m_state->mutex);
        // Waits at most 20 seconds. With fewer workers than jobs the count is never reached, and
        // the flag stays false instead of the test hanging.
        m_allHeld = m_state->changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_state->holding == workers; });
    }
    ~BusyScheduler()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->released = true;
        }
        m_state->changed.notify_all();
    }
    bool allHeld() const { return m_allHeld; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int holding = 0;
        bool released = false;
    };
    // Shared with the jobs, which may still be waking after the destructor returns, as it does not
    // wait for them.
    std::shared_ptr<State> m_state;
    bool m_allHeld = false;
};

}  // namespace noteexporttest
