#pragma once

#include "platform/foundation/WorkScheduler.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace foundation {

// Work started on the shared scheduler that the caller may also do itself: whoever comes first runs
// it. When no worker has taken it by the time the caller asks for its value, the caller runs it, so
// work waiting on such values never waits for a free worker (it may itself run on one). One caller,
// one thread; the work may run on another thread, so it must hold or own everything it reads.
template <typename T>
class ClaimableWork {
public:
    ClaimableWork(WorkPriority priority, std::function<T()> work) : m_state(std::make_shared<State>())
    {
        m_state->work = std::move(work);
        WorkScheduler::shared().run(priority, QString(), [state = m_state](const std::atomic<bool> &) {
            if (state->claimed.exchange(true))
                return;
            T value = state->work();
            std::lock_guard lock(state->mutex);
            state->value.emplace(std::move(value));
            state->finished.notify_all();
        });
    }
    ClaimableWork(const ClaimableWork &) = delete;
    ClaimableWork &operator=(const ClaimableWork &) = delete;
    // Work no worker has started never runs; work a worker runs is waited for, since it may read what
    // the caller keeps alive until then.
    ~ClaimableWork()
    {
        if (!m_taken && m_state->claimed.exchange(true)) {
            std::unique_lock lock(m_state->mutex);
            m_state->finished.wait(lock, [&] { return m_state->value.has_value(); });
        }
    }

    // The work's value, run here when no worker has started it, else waited for. Asked for once.
    T take()
    {
        m_taken = true;
        if (!m_state->claimed.exchange(true))
            return m_state->work();
        std::unique_lock lock(m_state->mutex);
        m_state->finished.wait(lock, [&] { return m_state->value.has_value(); });
        return std::move(*m_state->value);
    }

private:
    struct State {
        std::atomic<bool> claimed{false};
        std::function<T()> work;
        std::mutex mutex;
        std::condition_variable finished;
        std::optional<T> value;  // guarded by mutex
    };
    std::shared_ptr<State> m_state;
    bool m_taken = false;
};

}  // namespace foundation
