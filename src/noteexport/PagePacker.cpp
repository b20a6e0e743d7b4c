#include "noteexport/PagePacker.h"

#include "annotations/pdf/PDFAnnotationClasses.h"
#include "platform/foundation/WorkScheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace noteexport {

struct PagePacker::Job {
    int page = 0;
    std::shared_ptr<annotations::PendingDrawing> drawing;
    // Or the page still to be drawn, by whoever packs it.
    QSizeF size;
    std::function<void(QPainter &)> draw;
    // Whoever sets it first packs the drawing: a worker loop, or the taker.
    std::atomic<bool> claimed{false};
    // By a worker: set under State::mutex, read without it by oldestPacked, which the exporting thread
    // asks after every page (the lock is the loops' too, and one of them may hold it).
    std::atomic<bool> packed{false};
};

// An idle loop's own wake-up. Each loop waits on a condition of its own and is woken once per wait:
// many loops waiting on one condition, woken a drawing at a time, make the adding thread wait inside
// the wake-up for the loops woken before to leave it.
struct PagePacker::LoopWake {
    std::condition_variable condition;
    bool woken = false;  // guarded by State::mutex
};

struct PagePacker::State {
    std::mutex mutex;
    std::condition_variable packed;  // the drawing the taker waits for was packed
    // Guarded by `mutex`:
    std::deque<std::shared_ptr<Job>> waiting;  // for a worker loop, oldest first (some may be claimed already)
    std::vector<std::shared_ptr<LoopWake>> idle;  // loops waiting for a drawing, the latest last
    const Job *awaited = nullptr;              // the drawing the taker waits for a worker to pack
    int loops = 0;                             // worker loops submitted and not ended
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
    std::vector<std::shared_ptr<LoopWake>> idle;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
        m_state->waiting.clear();
        idle.swap(m_state->idle);
        for (const auto &loop : idle)
            loop->woken = true;
    }
    for (const auto &loop : idle)
        loop->condition.notify_one();
}

void PagePacker::packLoop(const std::shared_ptr<State> &state)
{
    const auto wake = std::make_shared<LoopWake>();
    std::unique_lock lock(state->mutex);
    for (;;) {
        // A loop woken for a drawing someone else took first waits again; one that lingered long
        // enough without a drawing ends.
        while (state->waiting.empty() && !state->stopped) {
            wake->woken = false;
            state->idle.push_back(wake);
            wake->condition.wait_for(lock, kLoopLinger, [&] { return wake->woken; });
            if (!wake->woken) {
                std::erase(state->idle, wake);
                break;
            }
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
        if (state->awaited == job.get())
            state->packed.notify_one();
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
    std::shared_ptr<LoopWake> woken;
    bool startLoop = false;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->waiting.push_back(std::move(job));
        if (!m_state->idle.empty()) {
            woken = std::move(m_state->idle.back());
            m_state->idle.pop_back();
            woken->woken = true;
        } else if (m_state->loops < m_workers) {
            ++m_state->loops;
            startLoop = true;
        }
    }
    if (woken)
        woken->condition.notify_one();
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
            m_state->awaited = job.get();
            m_state->packed.wait(lock, [&] { return job->packed.load(); });
            m_state->awaited = nullptr;
            break;
        }
        lock.unlock();
        pack(*next);
        lock.lock();
        next->packed = true;
    }
    return {job->page, std::move(job->drawing)};
}

bool PagePacker::oldestPacked() const
{
    return m_order.front()->packed.load(std::memory_order_acquire);
}

int PagePacker::oldestPage() const
{
    return m_order.front()->page;
}

}  // namespace noteexport
