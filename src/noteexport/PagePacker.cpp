#include "noteexport/PagePacker.h"

#include "annotations/pdf/PDFAnnotationClasses.h"
#include "platform/foundation/WorkScheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace noteexport {

struct PagePacker::Job {
    int page = 0;
    std::shared_ptr<annotations::PendingDrawing> drawing;
    // Or the page still to be drawn, by whoever packs it.
    QSizeF size;
    std::function<void(QPainter &)> draw;
    // Whoever sets it first packs the drawing: a worker loop, or the taker.
    std::atomic<bool> claimed{false};
    bool packed = false;  // by a worker; guarded by State::mutex
};

struct PagePacker::State {
    std::mutex mutex;
    std::condition_variable added;   // a drawing was added, or the packer stopped
    std::condition_variable packed;  // a worker packed a drawing
    // Guarded by `mutex`:
    std::deque<std::shared_ptr<Job>> waiting;  // for a worker loop, oldest first (some may be claimed already)
    int loops = 0;                             // worker loops submitted and not ended
    int idle = 0;                              // loops waiting for a drawing
    bool stopped = false;
};

namespace {

// How long a worker loop waits for the next drawing before it gives its worker back. Pages come far
// quicker than this while an export draws; waking a waiting loop costs much less than starting one.
constexpr std::chrono::milliseconds kLoopLinger(20);

}  // namespace

PagePacker::PagePacker(int workers) : m_workers(std::max(1, workers)), m_state(std::make_shared<State>()) {}

PagePacker::~PagePacker()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
        m_state->waiting.clear();
    }
    m_state->added.notify_all();
}

void PagePacker::packLoop(const std::shared_ptr<State> &state)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->waiting.empty() && !state->stopped) {
            ++state->idle;
            state->added.wait_for(lock, kLoopLinger, [&] { return state->stopped || !state->waiting.empty(); });
            --state->idle;
        }
        if (state->stopped || state->waiting.empty()) {
            --state->loops;
            return;
        }
        const std::shared_ptr<Job> job = std::move(state->waiting.front());
        state->waiting.pop_front();
        if (job->claimed.exchange(true))
            continue;  // the taker packed it
        lock.unlock();
        pack(*job);
        lock.lock();
        job->packed = true;
        state->packed.notify_all();
    }
}

void PagePacker::pack(Job &job)
{
    if (job.draw) {
        job.drawing = std::make_shared<annotations::PendingDrawing>(annotations::pendingOnePageDrawing(job.size, job.draw));
        job.draw = nullptr;
    }
    job.drawing->pack();
}

void PagePacker::add(int page, std::shared_ptr<annotations::PendingDrawing> drawing)
{
    auto job = std::make_shared<Job>();
    job->page = page;
    job->drawing = std::move(drawing);
    enqueue(std::move(job));
}

void PagePacker::add(int page, const QSizeF &size, std::function<void(QPainter &)> draw)
{
    auto job = std::make_shared<Job>();
    job->page = page;
    job->size = size;
    job->draw = std::move(draw);
    enqueue(std::move(job));
}

void PagePacker::enqueue(std::shared_ptr<Job> job)
{
    m_order.push_back(job);
    bool wake = false;
    bool startLoop = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->waiting.push_back(std::move(job));
        if (m_state->idle > 0) {
            wake = true;
        } else if (m_state->loops < m_workers) {
            ++m_state->loops;
            startLoop = true;
        }
    }
    if (wake)
        m_state->added.notify_one();
    if (startLoop) {
        foundation::WorkScheduler::shared().run(
            foundation::WorkPriority::Visible, QString(), [state = m_state](const std::atomic<bool> &) { packLoop(state); },
            [state = m_state](bool ran) {
                // A loop cancelled before it started (the scheduler stopping) counts no longer.
                if (!ran) {
                    std::lock_guard lock(state->mutex);
                    --state->loops;
                }
            });
    }
}

PagePacker::Packed PagePacker::takeOldest()
{
    std::shared_ptr<Job> job = std::move(m_order.front());
    m_order.pop_front();
    if (!job->claimed.exchange(true)) {
        pack(*job);
        return {job->page, std::move(job->drawing)};
    }
    // A worker packs it: meanwhile the taker packs the next drawings no worker has started, rather than
    // wait idle.
    std::unique_lock lock(m_state->mutex);
    while (!job->packed) {
        std::shared_ptr<Job> next;
        while (!m_state->waiting.empty() && !next) {
            next = std::move(m_state->waiting.front());
            m_state->waiting.pop_front();
            if (next->claimed.exchange(true))
                next.reset();
        }
        if (!next) {
            m_state->packed.wait(lock, [&] { return job->packed; });
            break;
        }
        lock.unlock();
        pack(*next);
        lock.lock();
        next->packed = true;
    }
    return {job->page, std::move(job->drawing)};
}

int PagePacker::oldestPage() const
{
    return m_order.front()->page;
}

}  // namespace noteexport
