#pragma once

#include <QtGlobal>

#include <chrono>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace foundation {

// How long a timed read waits for the lock.
struct Timeout {
    enum class Kind { Interval, Now, Forever };
    Kind kind = Kind::Forever;
    quint64 milliseconds = 0;  // Interval only

    static Timeout interval(quint64 ms) { return {Kind::Interval, ms}; }
    static Timeout now() { return {Kind::Now, 0}; }
    static Timeout waitForever() { return {Kind::Forever, 0}; }

    friend bool operator==(const Timeout &a, const Timeout &b)
    {
        return a.kind == b.kind && (a.kind != Kind::Interval || a.milliseconds == b.milliseconds);
    }
};

// Any number of readers or one writer. Each call runs the work with the lock held and releases it
// afterwards, also when the work throws (the exception passes through). Not re-entrant: a thread that
// holds the lock must not take it again.
class RWLock {
public:
    template <typename Work> auto withWriteLock(Work &&work)
    {
        std::unique_lock lock(m_mutex);
        return std::forward<Work>(work)();
    }

    template <typename Work> auto withReadLock(Work &&work)
    {
        std::shared_lock lock(m_mutex);
        return std::forward<Work>(work)();
    }

    // One attempt: none while a writer holds the lock, else the work's result. For work returning
    // void the result is a bool: whether the work ran.
    template <typename Work> auto tryWithReadLock(Work &&work)
    {
        return withReadLock(Timeout::now(), std::forward<Work>(work));
    }

    // Polls for the read lock with 1 ms sleeps until the timeout; after the deadline one last attempt.
    // None (false for void work) when the lock could not be taken; the work then did not run.
    template <typename Work> auto withReadLock(Timeout timeout, Work &&work)
    {
        using Value = std::invoke_result_t<Work>;
        std::shared_lock lock(m_mutex, std::defer_lock);
        if (!acquire(lock, timeout)) {
            if constexpr (std::is_void_v<Value>)
                return false;
            else
                return std::optional<Value>();
        }
        if constexpr (std::is_void_v<Value>) {
            std::forward<Work>(work)();
            return true;
        } else {
            return std::optional<Value>(std::forward<Work>(work)());
        }
    }

private:
    static bool acquire(std::shared_lock<std::shared_mutex> &lock, Timeout timeout)
    {
        if (lock.try_lock())
            return true;
        if (timeout.kind == Timeout::Kind::Now)
            return false;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout.milliseconds);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (lock.try_lock())
                return true;
            if (timeout.kind == Timeout::Kind::Interval && std::chrono::steady_clock::now() >= deadline)
                return lock.try_lock();
        }
    }

    std::shared_mutex m_mutex;
};

}  // namespace foundation
