#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <utility>
#include <thread>

namespace test {

// Waits (without an event loop) until `condition` holds; false after a generous timeout.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One turn of the main thread's event loop, objects whose deletion was asked for included (a nested
// loop would delete them; a bare processEvents does not).
inline void spinOnce()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sleeps until the main thread has an event to handle (and handles it) or `most` has passed. A bare
// processEvents returns at once when nothing is pending, so a loop of them would keep a core busy for
// the whole wait, slowing the worker threads the test waits for.
inline void waitForEvents(std::chrono::milliseconds most)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(most);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Runs the main thread's event loop until `condition` holds; false after a generous timeout.
template <typename Condition>
bool spinUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        spinOnce();
        // The condition may change on another thread without an event: look again within a millisecond.
        waitForEvents(std::chrono::milliseconds(1));
    }
    return true;
}

// The same with the timeout in milliseconds.
template <typename Condition>
bool spinUntil(Condition condition, int timeoutMs)
{
    return spinUntil(std::move(condition), std::chrono::milliseconds(timeoutMs));
}

// Runs the main thread's event loop for `duration`.
inline void spinFor(std::chrono::milliseconds duration)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < duration.count()) {
        spinOnce();
        if (const qint64 left = duration.count() - timer.elapsed(); left > 0)
            waitForEvents(std::chrono::milliseconds(left));
    }
}

inline void spinFor(int milliseconds)
{
    spinFor(std::chrono::milliseconds(milliseconds));
}

}  // namespace test
