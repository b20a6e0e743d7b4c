#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <pthread.h>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace foundation {

// Named rather than anonymous: the class below holds these types, and a batched build would warn.
namespace dispatchqueue_detail {

using Clock = std::chrono::steady_clock;

// The queues that the code running on this thread belongs to, outermost first. A work item runs with
// its own queue as the whole chain; an item run by `sync` also inherits the chain of the waiting caller,
// so that a nested `sync` back onto any queue of that chain runs inline rather than deadlocking.
thread_local std::vector<const void *> tlsActiveQueues;

class ActiveQueuesScope {
public:
    explicit ActiveQueuesScope(std::vector<const void *> chain)
        : m_saved(std::exchange(tlsActiveQueues, std::move(chain)))
    {
    }
    ~ActiveQueuesScope() { tlsActiveQueues = std::move(m_saved); }
    ActiveQueuesScope(const ActiveQueuesScope &) = delete;
    ActiveQueuesScope &operator=(const ActiveQueuesScope &) = delete;

private:
    std::vector<const void *> m_saved;
};

bool chainContains(const void *queue)
{
    return std::find(tlsActiveQueues.begin(), tlsActiveQueues.end(), queue) != tlsActiveQueues.end();
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Completion of one `sync` item, shared between the waiting caller and the queue.
struct SyncWaiter {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::exception_ptr error;

    void markDone(std::exception_ptr failure = nullptr)
    {
        std::lock_guard lock(mutex);
        done = true;
        error = std::move(failure);
        finished.notify_all();
    }

    void wait()
    {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done; });
    }
};

// A work item; `abandon` is called instead of `run` when the queue drops it unrun.
struct Task {
    std::function<void()> run;
    std::function<void()> abandon;
};

// State of a serial queue, shared with its worker thread so that a queue destroyed from its own work
// item can let the worker finish on its own.
struct SerialCore {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> ready;
    std::multimap<Clock::time_point, Task> delayed;  // equal deadlines keep the order they were added in
    bool stopping = false;
    std::thread worker;

    void enqueue(Task task)
    {
        {
            std::lock_guard lock(mutex);
            if (!stopping) {
                ready.push_back(std::move(task));
                wake.notify_one();
                return;
            }
        }
        if (task.abandon)
            task.abandon();
    }

    void enqueueAt(Clock::time_point deadline, Task task)
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        delayed.emplace(deadline, std::move(task));
        wake.notify_one();
    }

    void runLoop()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            const auto now = Clock::now();
            while (!delayed.empty() && delayed.begin()->first <= now) {
                ready.push_back(std::move(delayed.begin()->second));
                delayed.erase(delayed.begin());
            }
            if (stopping)
                return;
            if (!ready.empty()) {
                {
                    Task task = std::move(ready.front());
                    ready.pop_front();
                    lock.unlock();
                    task.run();
                }
                lock.lock();
                continue;
            }
            if (delayed.empty()) {
                wake.wait(lock);
            } else {
                // A copy: the wait reads the deadline again after waking, when the destructor may have
                // dropped the entry that held it.
                const Clock::time_point deadline = delayed.begin()->first;
                wake.wait_until(lock, deadline);
            }
        }
    }
};

// Qt's event queue hands events between threads under locks that ThreadSanitizer cannot see; these
// tell it that posting an event happens before its delivery.
#if defined(__SANITIZE_THREAD__)
void tsanAcquire(void *address)
{
    __tsan_acquire(address);
}
void tsanRelease(void *address)
{
    __tsan_release(address);
}
#else
void tsanAcquire(void *)
{
}
void tsanRelease(void *)
{
}
#endif

void nameCurrentThread(const QString &label)
{
    // Linux limits thread names to 15 bytes.
    QByteArray name = label.toUtf8().left(15);
    while (!name.isEmpty() && (static_cast<unsigned char>(name.back()) & 0xC0) == 0x80)
        name.chop(1);  // do not cut a character in half
    pthread_setname_np(pthread_self(), name.constData());
}

}  // namespace dispatchqueue_detail

using namespace dispatchqueue_detail;

class DispatchQueue::Private {
public:
    QString label;
    bool isMain = false;
    std::shared_ptr<SerialCore> core;  // null for the main queue

    // Main queue: the items wait here, and each posted event runs the oldest one. The hand-over goes
    // through a standard mutex rather than through the event's own payload, so that thread checkers
    // see it (Qt's own locks are invisible to them).
    std::mutex mainMutex;
    std::deque<std::function<void()>> mainItems;

    // Receives one plain event per main-queue item, on the main thread.
    class MainPoster : public QObject {
    public:
        static QEvent::Type eventType()
        {
            static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
            return type;
        }

    protected:
        bool event(QEvent *event) override
        {
            tsanAcquire(event);
            if (event->type() != eventType())
                return QObject::event(event);
            runNextMainItem();
            return true;
        }
    };
    std::once_flag posterCreated;
    std::unique_ptr<MainPoster> poster;

    bool postToMain(std::function<void()> item)
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (app == nullptr)
            return false;
        std::call_once(posterCreated, [&] {
            poster = std::make_unique<MainPoster>();
            poster->moveToThread(app->thread());
        });
        auto *event = new QEvent(MainPoster::eventType());
        tsanRelease(event);
        // Posted under the lock too: Qt's own lock around its list of posted events is one the thread
        // checker cannot see, so workers posting at once looked to it like a race in that list.
        std::lock_guard lock(mainMutex);
        mainItems.push_back(std::move(item));
        QCoreApplication::postEvent(poster.get(), event);
        return true;
    }

    static void runNextMainItem()
    {
        Private &main = *DispatchQueue::main().d;
        std::function<void()> item;
        {
            std::lock_guard lock(main.mainMutex);
            if (main.mainItems.empty())
                return;
            item = std::move(main.mainItems.front());
            main.mainItems.pop_front();
        }
        item();
    }
};

DispatchQueue &DispatchQueue::main()
{
    static DispatchQueue mainQueue{MainTag{}};
    return mainQueue;
}

DispatchQueue::DispatchQueue(MainTag) : d(std::make_unique<Private>())
{
    d->label = QStringLiteral("main");
    d->isMain = true;
}

DispatchQueue::DispatchQueue(QString label) : d(std::make_unique<Private>())
{
    d->label = std::move(label);
    d->core = std::make_shared<SerialCore>();
    d->core->worker = std::thread([core = d->core, label = d->label] {
        nameCurrentThread(label);
        tlsActiveQueues.clear();
        core->runLoop();
    });
}

DispatchQueue::~DispatchQueue()
{
    if (d->isMain)
        return;
    std::deque<Task> dropped;
    std::multimap<Clock::time_point, Task> droppedDelayed;
    {
        std::lock_guard lock(d->core->mutex);
        d->core->stopping = true;
        dropped.swap(d->core->ready);
        droppedDelayed.swap(d->core->delayed);
        d->core->wake.notify_all();
    }
    for (Task &task : dropped) {
        if (task.abandon)
            task.abandon();
    }
    // Release what the dropped items hold before waiting for the running one.
    dropped.clear();
    droppedDelayed.clear();
    if (d->core->worker.get_id() == std::this_thread::get_id())
        d->core->worker.detach();  // destroyed by its own work item: the worker stops when that item returns
    else
        d->core->worker.join();
}

void DispatchQueue::async(std::function<void()> work)
{
    if (!work)
        return;
    if (d->isMain) {
        const bool posted =
            d->postToMain([self = static_cast<const void *>(d.get()), work = std::move(work)] {
                ActiveQueuesScope scope({self});
                work();
            });
        if (!posted)
            qWarning("DispatchQueue: no application object; main-queue work dropped");
        return;
    }
    d->core->enqueue(Task{[self = static_cast<const void *>(d.get()), work = std::move(work)] {
                              ActiveQueuesScope scope({self});
                              work();
                          },
                          {}});
}

void DispatchQueue::sync(const std::function<void()> &work)
{
    if (!work)
        return;
    if (isCurrent()) {
        work();
        return;
    }
    if (d->isMain && QCoreApplication::instance() == nullptr) {
        qWarning("DispatchQueue: no application object; main-queue work runs on the calling thread");
        work();
        return;
    }

    // The caller's chain; the main thread always belongs to the main queue, even outside its items.
    std::vector<const void *> chain = tlsActiveQueues;
    const void *mainQueue = DispatchQueue::main().d.get();
    if (onMainThread() && !chainContains(mainQueue))
        chain.push_back(mainQueue);
    chain.push_back(d.get());
    auto waiter = std::make_shared<SyncWaiter>();
    auto run = [&work, waiter, chain = std::move(chain)]() mutable {
        std::exception_ptr failure;
        try {
            ActiveQueuesScope scope(std::move(chain));
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        waiter->markDone(failure);
    };

    if (!d->isMain)
        d->core->enqueue(Task{std::move(run), [waiter] { waiter->markDone(); }});
    else if (!d->postToMain(run))
        run();

    waiter->wait();
    if (waiter->error)
        std::rethrow_exception(waiter->error);
}

void DispatchQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    if (!work)
        return;
    if (delay.count() < 0)
        delay = std::chrono::milliseconds(0);
    if (!d->isMain) {
        d->core->enqueueAt(Clock::now() + delay,
                           Task{[self = static_cast<const void *>(d.get()), work = std::move(work)] {
                                    ActiveQueuesScope scope({self});
                                    work();
                                },
                                {}});
        return;
    }

    // Timers belong to the main thread: hand the deadline over and start the timer there.
    const auto deadline = Clock::now() + delay;
    async([this, deadline, work = std::move(work)]() mutable {
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
            std::max(deadline - Clock::now(), Clock::duration(0)));
        QTimer::singleShot(remaining, QCoreApplication::instance(),
                           [self = static_cast<const void *>(d.get()), work = std::move(work)] {
                               ActiveQueuesScope scope({self});
                               work();
                           });
    });
}

bool DispatchQueue::isCurrent() const
{
    if (d->isMain && onMainThread())
        return true;
    return chainContains(d.get());
}

QString DispatchQueue::label() const
{
    return d->label;
}

}  // namespace foundation
