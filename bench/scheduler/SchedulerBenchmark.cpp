// Handing small pieces of work to background workers and waiting for them, through the scheduler the
// program uses, against a plain pool of as many threads on one mutex and condition variable.
#include "platform/foundation/WorkScheduler.h"

#include "Timing.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The ratio is ours over the reference: 6 against 4 prints 1.50, so a value above 1 means the
// scheduler took longer. A zero reference prints 0.00 instead of dividing by zero.
void report(const char *name, double ours, double ref)
{
    std::printf("%s: ours=%.2f ref=%.2f ratio=%.2f\n", name, ours, ref, ref > 0 ? ours / ref : 0.0);
    std::fflush(stdout);
}

// A few microseconds of arithmetic the compiler cannot drop.
void smallPiece()
{
    // Each call starts from the stored result of an earlier one and stores its own, so the loop
    // has an effect that outlives it. Calls running at once may overwrite each other's result.
    // That does no harm, because the value feeds only later calls and orders no other memory, and
    // so relaxed access is enough.
    static std::atomic<unsigned> sink{0};
    unsigned value = sink.load(std::memory_order_relaxed);
    for (int i = 0; i < 2000; ++i)
        value = value * 1664525u + 1013904223u;
    sink.store(value, std::memory_order_relaxed);
}

// The reference: closures taken in order from one deque by a fixed set of threads.
class PlainPool {
public:
    explicit PlainPool(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }
    ~PlainPool()
    {
        {
            // The flag changes under the mutex, so a worker cannot test it, miss the change and
            // then sleep through the wake-up. The lock must be released before the joins, because
            // the workers need it to leave their wait. Pieces still queued are run first: a worker
            // returns only when the deque is empty.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_workAvailable.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }
    PlainPool(const PlainPool &) = delete;
    PlainPool &operator=(const PlainPool &) = delete;

    void submit(std::function<void()> piece)
    {
        {
            // The piece and its count go in under one lock, so a waiter never sees zero while a
            // piece is queued.
            std::lock_guard lock(m_mutex);
            m_pieces.push_back(std::move(piece));
            ++m_unfinished;
        }
        m_workAvailable.notify_one();
    }

    void waitUntilAllFinished()
    {
        std::unique_lock lock(m_mutex);
        m_allFinished.wait(lock, [this] { return m_unfinished == 0; });
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_workAvailable.wait(lock, [this] { return m_stopping || !m_pieces.empty(); });
            // The wait ended with nothing queued, so the pool is stopping.
            if (m_pieces.empty())
                return;
            std::function<void()> piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            // The piece runs with the mutex free; otherwise the workers would run one at a time.
            lock.unlock();
            piece();
            lock.lock();
            // Counted down only after the piece has run, so zero means finished and not merely
            // taken from the deque.
            if (--m_unfinished == 0)
                m_allFinished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_workAvailable;
    std::condition_variable m_allFinished;
    std::deque<std::function<void()>> m_pieces;
    int m_unfinished = 0;
    bool m_stopping = false;
    // Declared last, so that the mutex, conditions and deque exist before the constructor starts
    // threads that use them.
    std::vector<std::thread> m_threads;
};

// Median microseconds per burst of `pieces`, ours and the reference timed in turn.
void measureBursts(const char *name, int threads, int pieces, int bursts)
{
    foundation::WorkScheduler scheduler(threads);
    PlainPool pool(threads);
    std::vector<double> ours;
    std::vector<double> ref;
    const int warmUp = 5;
    // The first five bursts run but are not recorded: 60 bursts make 65 turns and 60 samples.
    for (int burst = 0; burst < bursts + warmUp; ++burst) {
        const double oursMs = benchtiming::millis([&] {
            for (int i = 0; i < pieces; ++i)
                scheduler.run(foundation::WorkPriority::Visible, QString(),
                              [](const std::atomic<bool> &) { smallPiece(); });
            scheduler.waitUntilAllFinished();
        });
        const double refMs = benchtiming::millis([&] {
            for (int i = 0; i < pieces; ++i)
                pool.submit(smallPiece);
            pool.waitUntilAllFinished();
        });
        if (burst >= warmUp) {
            ours.push_back(oursMs * 1000);
            ref.push_back(refMs * 1000);
        }
    }
    report(name, benchtiming::median(ours), benchtiming::median(ref));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int threads = std::max(2, QThread::idealThreadCount());
    measureBursts("handover_single_us", threads, 1, 2000);
    measureBursts("handover_burst_64_us", threads, 64, 400);
    measureBursts("handover_burst_1000_us", threads, 1000, 60);
    measureBursts("handover_burst_64_limit_1_us", 1, 64, 200);
    return 0;
}
