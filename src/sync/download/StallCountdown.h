#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace cloudsync {

// The time-out of a zone fetch that stopped delivering: counts down on a thread of its own (the fetching
// thread blocks on the service), is reset by every record that arrives, and once it ran out calls
// `stalled` once, on its own thread. Stopped (or destroyed) before the fetch's state goes.
class StallCountdown {
public:
    StallCountdown(std::chrono::milliseconds wait, std::function<void()> stalled);
    ~StallCountdown();
    StallCountdown(const StallCountdown &) = delete;
    StallCountdown &operator=(const StallCountdown &) = delete;

    // Something arrived: the count starts again.
    void reset();
    // Ends the countdown; whether it had run out.
    bool stop();

private:
    void run();

    const std::chrono::milliseconds m_wait;
    std::function<void()> m_stalled;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_stopped = false;
    bool m_ranOut = false;
    std::thread m_thread;  // last: it starts once the rest is set
};

}  // namespace cloudsync
