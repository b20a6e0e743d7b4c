#pragma once

#include "support/WaitHelpers.h"
#include "platform/foundation/WorkScheduler.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace test {

// Keeps workers of a scheduler busy (all of them unless a count is given) until they are let go, so that
// a test can show what work does while it waits for a worker. The destructor lets them go and waits until
// they are free.
class HeldWorkers {
public:
    explicit HeldWorkers(foundation::WorkScheduler &scheduler, int count = 0)
        : m_scheduler(scheduler), m_count(count > 0 ? count : scheduler.concurrency())
    {
        for (int i = 0; i < m_count; ++i) {
            m_scheduler.run(foundation::WorkPriority::Visible, group(), [this](const std::atomic<bool> &) {
                ++m_entered;
                while (m_holding)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        }
    }
    ~HeldWorkers() { release(); }
    HeldWorkers(const HeldWorkers &) = delete;
    HeldWorkers &operator=(const HeldWorkers &) = delete;

    // True once every held worker runs the holding work; false after waitUntil's timeout.
    bool allHeld() const { return waitUntil([this] { return m_entered.load() == m_count; }); }
    // Lets the workers go without waiting for them.
    void letGo() { m_holding = false; }
    // Lets the workers go and waits until they are free.
    void release()
    {
        letGo();
        m_scheduler.waitForGroup(group());
    }

private:
    static QString group() { return QStringLiteral("held"); }

    foundation::WorkScheduler &m_scheduler;
    const int m_count;
    std::atomic<bool> m_holding{true};
    std::atomic<int> m_entered{0};
};

}  // namespace test
