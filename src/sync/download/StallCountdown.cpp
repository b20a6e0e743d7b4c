/*
 * Runs one thread that sleeps until a deadline shared under the mutex; reset() moves that
 * deadline, while stop() sets a flag, wakes the thread and joins it.
 */
#include "sync/download/StallCountdown.h"

#include <QDebug>

namespace cloudsync {

StallCountdown::StallCountdown(std::chrono::milliseconds wait, std::function<void()> stalled)
    : m_wait(wait), m_stalled(std::move(stalled)), m_deadline(std::chrono::steady_clock::now() + wait), m_thread([this] { run(); })
{
}

StallCountdown::~StallCountdown()
{
    (void)stop();
}

void StallCountdown::reset()
{
    std::lock_guard lock(m_mutex);
    m_deadline = std::chrono::steady_clock::now() + m_wait;
}

// Must not be called from within m_stalled: that runs on m_thread, which cannot join itself.
bool StallCountdown::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    return m_ranOut;
}

void StallCountdown::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopped) {
        // reset() moves m_deadline without waking the thread. With a 30 s wait and a reset at 20
        // s, the thread wakes at 30 s, finds the deadline differs from this copy and waits on
        // until 50 s.
        const auto deadline = m_deadline;
        if (m_wake.wait_until(lock, deadline, [&] { return m_stopped || m_deadline != deadline; }))
            continue;  // stopped, or reset meanwhile
        m_ranOut = true;
        lock.unlock();
        qInfo("timeOut restart");
        m_stalled();
        return;
    }
}

}  // namespace cloudsync
