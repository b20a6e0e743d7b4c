#include "platform/pdf/DrawingThreads_p.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pdf {

// Shared by the pool and its threads, which may outlive it.
struct DrawingThreads::Private {
    std::chrono::milliseconds idleLife;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> drawings;  // Guarded by `mutex`.
    int waiting = 0;                             // threads waiting for work. Guarded by `mutex`.
    int started = 0;                             // Guarded by `mutex`.

    // A thread's life: the drawings it is given, until it has waited idleLife for one in vain.
    static void serve(const std::shared_ptr<Private> &self)
    {
        std::unique_lock lock(self->mutex);
        for (;;) {
            ++self->waiting;
            const bool given =
                self->wake.wait_for(lock, self->idleLife, [&] { return !self->drawings.empty(); });
            --self->waiting;
            if (!given)
                return;
            std::function<void()> drawing = std::move(self->drawings.front());
            self->drawings.pop_front();
            lock.unlock();
            drawing();
            // What the drawing held goes before the next wait, not when the next drawing replaces it.
            drawing = nullptr;
            lock.lock();
        }
    }
};

DrawingThreads::DrawingThreads(std::chrono::milliseconds idleLife) : d(std::make_shared<Private>())
{
    d->idleLife = idleLife;
}

DrawingThreads::~DrawingThreads() = default;

DrawingThreads &DrawingThreads::shared()
{
    static DrawingThreads threads;
    return threads;
}

void DrawingThreads::start(std::function<void()> drawing)
{
    bool startThread = false;
    {
        std::lock_guard lock(d->mutex);
        d->drawings.push_back(std::move(drawing));
        // Each drawing not yet taken needs a waiting thread of its own; a thread woken for an earlier
        // one still counts as waiting until it takes it.
        startThread = int(d->drawings.size()) > d->waiting;
        if (startThread)
            ++d->started;
    }
    if (startThread)
        std::thread([self = d] { Private::serve(self); }).detach();
    else
        d->wake.notify_one();
}

int DrawingThreads::threadsStarted() const
{
    std::lock_guard lock(d->mutex);
    return d->started;
}

int DrawingThreads::threadsWaiting() const
{
    std::lock_guard lock(d->mutex);
    return d->waiting;
}

}  // namespace pdf
