#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>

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

// Runs the main thread's event loop until `condition` holds; false after a generous timeout.
template <typename Condition>
bool spinUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        spinOnce();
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
    while (timer.elapsed() < duration.count())
        spinOnce();
}

inline void spinFor(int milliseconds)
{
    spinFor(std::chrono::milliseconds(milliseconds));
}

}  // namespace test
