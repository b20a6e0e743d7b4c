#include "platform/foundation/WorkScheduler.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QHashFunctions>  // std::hash<QString>, for the map of groups

#include <condition_variable>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace foundation {

namespace {

QueuePriority queuePriority(WorkPriority priority)
{
    switch (priority) {
    case WorkPriority::Visible:
        return QueuePriority::VeryHigh;
    case WorkPriority::Near:
        return QueuePriority::High;
    case WorkPriority::Thumbnails:
        return QueuePriority::Normal;
    case WorkPriority::Idle:
        return QueuePriority::VeryLow;
    }
    return QueuePriority::Normal;
}

// Runs the work unless its handle was cancelled before a worker took it.
class WorkOperation final : public Operation {
public:
    WorkOperation(std::shared_ptr<ScheduledWork> handle, std::function<void(const std::atomic<bool> &)> work)
        : m_handle(std::move(handle)), m_work(std::move(work))
    {
    }

protected:
    void main() override
    {
        if (!m_handle->isCancelled())
            m_work(m_handle->cancelledFlag());
        m_work = nullptr;  // what the work captured goes with it, on the worker
    }

private:
    std::shared_ptr<ScheduledWork> m_handle;
    std::function<void(const std::atomic<bool> &)> m_work;
};

}  // namespace

// The work scheduled and not finished, by group; outlives the scheduler while completion blocks still run.
struct WorkScheduler::Core {
    using Live = std::list<std::shared_ptr<ScheduledWork>>;

    mutable std::mutex mutex;
    std::condition_variable groupEmptied;
    // Guarded by `mutex`. A group is dropped once its last work finished, so waiting for a group or for
    // all work is a look-up, and a finish wakes nobody unless a group emptied while someone waits.
    std::unordered_map<QString, Live> live;
    int waiters = 0;
    // Held while the scheduler's queue is used or replaced (retireWorkers).
    std::mutex queueMutex;

    Live::iterator add(const std::shared_ptr<ScheduledWork> &work)
    {
        std::lock_guard lock(mutex);
        Live &group = live[work->group()];
        return group.insert(group.end(), work);
    }

    void remove(const QString &groupName, Live::iterator position)
    {
        std::shared_ptr<ScheduledWork> removed;  // released outside the lock
        bool emptied = false;
        {
            std::lock_guard lock(mutex);
            const auto group = live.find(groupName);
            removed = std::move(*position);
            group->second.erase(position);
            if (group->second.empty()) {
                live.erase(group);
                emptied = waiters > 0;
            }
        }
        if (emptied)
            groupEmptied.notify_all();
    }

    std::vector<std::shared_ptr<ScheduledWork>> matching(const QString *groupName) const
    {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<ScheduledWork>> found;
        if (groupName) {
            if (const auto group = live.find(*groupName); group != live.end())
                found.assign(group->second.begin(), group->second.end());
            return found;
        }
        for (const auto &[name, group] : live)
            found.insert(found.end(), group.begin(), group.end());
        return found;
    }

    int count(const QString &groupName) const
    {
        std::lock_guard lock(mutex);
        const auto group = live.find(groupName);
        return group == live.end() ? 0 : int(group->second.size());
    }

    void waitUntilNone(const QString *groupName)
    {
        std::unique_lock lock(mutex);
        ++waiters;
        groupEmptied.wait(lock, [&] { return groupName ? !live.contains(*groupName) : live.empty(); });
        --waiters;
    }
};

void ScheduledWork::cancel()
{
    m_cancelled.store(true);
    if (const std::shared_ptr<Operation> operation = m_operation.lock())
        operation->cancel();
}

namespace {

std::unique_ptr<OperationQueue> makeQueue(int maxConcurrent)
{
    auto queue = std::make_unique<OperationQueue>();
    queue->setName(QStringLiteral("work scheduler"));
    queue->setMaxConcurrentOperationCount(maxConcurrent);
    return queue;
}

}  // namespace

WorkScheduler::WorkScheduler(int maxConcurrent)
    : m_core(std::make_shared<Core>()), m_queue(makeQueue(maxConcurrent)), m_maxConcurrent(maxConcurrent)
{
}

WorkScheduler::~WorkScheduler()
{
    cancelAll();
    // The queue's destructor finishes the work that never started (its done blocks report that) and
    // joins the workers.
    m_queue.reset();
}

WorkScheduler &WorkScheduler::shared()
{
    // The main queue is made first so that it outlives this scheduler, whose last done blocks it takes.
    DispatchQueue::main();
    static WorkScheduler scheduler;
    // The workers end with the application object, before the program's static objects go: a worker's
    // thread-local state (the font caches of a worker that drew text, say) is released while what it
    // belongs to still exists, instead of being left behind by a thread that outlived it.
    static std::atomic<bool> retiresWithApplication{false};
    if (!retiresWithApplication.load(std::memory_order_relaxed) && QCoreApplication::instance()
        && !retiresWithApplication.exchange(true)) {
        qAddPostRoutine([] {
            shared().retireWorkers();
            retiresWithApplication = false;
        });
    }
    return scheduler;
}

void WorkScheduler::retireWorkers()
{
    cancelAll();
    waitUntilAllFinished();
    std::unique_ptr<OperationQueue> retired;
    {
        std::lock_guard lock(m_core->queueMutex);
        retired = std::exchange(m_queue, makeQueue(m_maxConcurrent));
    }
    retired.reset();  // joins its workers
}

std::shared_ptr<ScheduledWork> WorkScheduler::submit(WorkPriority priority, const QString &group,
                                                     std::function<void(const std::atomic<bool> &)> work,
                                                     std::function<void()> onMain)
{
    auto handle = std::make_shared<ScheduledWork>(group);
    auto operation = std::make_shared<WorkOperation>(handle, std::move(work));
    operation->setQueuePriority(queuePriority(priority));
    handle->m_operation = operation;
    operation->setCompletionBlock(
        [core = m_core, position = m_core->add(handle), group, onMain = std::move(onMain)]() mutable {
            DispatchQueue::main().async(std::move(onMain));
            core->remove(group, position);
        });
    {
        std::lock_guard lock(m_core->queueMutex);
        m_queue->addOperation(std::static_pointer_cast<Operation>(operation));
    }
    return handle;
}

std::shared_ptr<ScheduledWork> WorkScheduler::run(WorkPriority priority, const QString &group,
                                                  std::function<void(const std::atomic<bool> &)> work,
                                                  std::function<void(bool ran)> done)
{
    auto ran = std::make_shared<bool>(false);
    // Work without a done block posts nothing to the main queue, which may be gone by the time work
    // that frees memory at the end of the program finishes.
    std::function<void()> onMain;
    if (done)
        onMain = [done = std::move(done), ran] { done(*ran); };
    return submit(
        priority, group,
        [work = std::move(work), ran](const std::atomic<bool> &cancelled) {
            work(cancelled);
            *ran = true;
        },
        std::move(onMain));
}

void WorkScheduler::cancelGroup(const QString &group)
{
    for (const auto &work : m_core->matching(&group))
        work->cancel();
}

void WorkScheduler::cancelAll()
{
    for (const auto &work : m_core->matching(nullptr))
        work->cancel();
}

void WorkScheduler::waitForGroup(const QString &group)
{
    m_core->waitUntilNone(&group);
}

void WorkScheduler::waitUntilAllFinished()
{
    m_core->waitUntilNone(nullptr);
}

int WorkScheduler::pendingCount(const QString &group) const
{
    return m_core->count(group);
}

int WorkScheduler::concurrency() const
{
    std::lock_guard lock(m_core->queueMutex);
    return m_queue->concurrencyLimit();
}

}  // namespace foundation
