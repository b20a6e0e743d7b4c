#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/OperationInternals.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <utility>

namespace foundation {

int OperationQueue::Core::limit() const
{
    // Asked at every hand-out, under the queue's lock: the count costs a system call, so it is asked once.
    static const int processors = QThread::idealThreadCount();
    return maxConcurrent < 0 ? std::max(2, processors) : maxConcurrent;
}

int OperationQueue::Core::scheduleLocked()
{
    if (suspended || stopping)
        return 0;
    const int maximum = limit();
    // The ready operations, highest priority first; equal priorities keep the order they were added in.
    std::vector<Operation *> ready;
    for (const auto &operation : operations) {
        if (executing >= maximum)
            break;
        if (!operation->d->pickedByQueue && operation->isReady())
            ready.push_back(operation.get());
    }
    std::stable_sort(ready.begin(), ready.end(), [](const Operation *a, const Operation *b) {
        return int(a->d->priority.load()) > int(b->d->priority.load());
    });
    int handedOut = 0;
    for (Operation *operation : ready) {
        if (executing >= maximum)
            break;
        operation->d->pickedByQueue = true;
        ++executing;
        runnable.push_back(operation->shared_from_this());
        ++handedOut;
    }
    while (idleWorkers < static_cast<int>(runnable.size()) && static_cast<int>(workers.size()) < maximum) {
        ++idleWorkers;
        workers.emplace_back([core = shared_from_this()] { core->workerLoop(); });
    }
    return handedOut;
}

void OperationQueue::Core::wakeWorkers(int count)
{
    // One waiting worker per operation handed out: waking them all for one piece of work only sends the
    // rest back to sleep. Workers that are busy take what is left when they loop round.
    for (int i = 0; i < count; ++i)
        workAvailable.notify_one();
}

void OperationQueue::Core::reschedule()
{
    int wake = 0;
    {
        std::lock_guard lock(mutex);
        wake = scheduleLocked();
    }
    wakeWorkers(wake);
}

void OperationQueue::Core::operationFinished(const Operation *operation)
{
    std::shared_ptr<Operation> removed;  // released outside the lock
    int wake = 0;
    {
        std::lock_guard lock(mutex);
        const auto it = std::find_if(operations.begin(), operations.end(),
                                     [&](const auto &candidate) { return candidate.get() == operation; });
        if (it == operations.end())
            return;
        if ((*it)->d->pickedByQueue)
            --executing;
        removed = std::move(*it);
        operations.erase(it);
        wake = scheduleLocked();
        if (operations.empty())
            allFinished.notify_all();
    }
    wakeWorkers(wake);
}

void OperationQueue::Core::workerLoop()
{
    std::unique_lock lock(mutex);
    int wake = 0;
    for (;;) {
        workAvailable.wait(lock, [this] { return stopping || !runnable.empty(); });
        if (runnable.empty())
            return;  // stopping, and nothing left to hand out
        std::shared_ptr<Operation> operation = std::move(runnable.front());
        runnable.pop_front();
        --idleWorkers;
        lock.unlock();
        operation->start();
        lock.lock();
        ++idleWorkers;
        if (operation->d->phase == Operation::State::Phase::Pending) {
            // A dependency was added after the operation was picked: put it back to wait.
            operation->d->pickedByQueue = false;
            --executing;
            wake = scheduleLocked();
        }
        lock.unlock();
        wakeWorkers(std::exchange(wake, 0));
        operation.reset();
        lock.lock();
    }
}

OperationQueue::OperationQueue() : m_core(std::make_shared<Core>())
{
}

OperationQueue::~OperationQueue()
{
    std::vector<std::shared_ptr<Operation>> all;
    std::vector<std::shared_ptr<Operation>> unpicked;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
        all = m_core->operations;
        for (const auto &operation : all) {
            if (!operation->d->pickedByQueue) {
                operation->d->pickedByQueue = true;
                ++m_core->executing;
                unpicked.push_back(operation);
            }
        }
    }
    for (const auto &operation : all)
        operation->cancel();
    // Cancelled operations finish without running their work, releasing whatever waits on them.
    for (const auto &operation : unpicked)
        operation->start();

    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_core->mutex);
        workers.swap(m_core->workers);
        m_core->workAvailable.notify_all();
    }
    for (std::thread &worker : workers) {
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();  // the queue is destroyed by one of its own operations
        else
            worker.join();
    }
}

bool OperationQueue::addOperation(const std::shared_ptr<Operation> &operation)
{
    if (!operation)
        return false;
    {
        std::lock_guard lock(operation->d->mutex);
        if (operation->d->inQueue || operation->d->phase != Operation::State::Phase::Pending) {
            qWarning() << "OperationQueue: operation" << operation->d->name
                       << "is already in a queue or has started; not added";
            return false;
        }
        operation->d->inQueue = true;
        operation->d->queue = m_core;
    }
    int wake = 0;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->operations.push_back(operation);
        wake = m_core->scheduleLocked();
    }
    m_core->wakeWorkers(wake);
    return true;
}

std::shared_ptr<BlockOperation> OperationQueue::addOperation(std::function<void()> block)
{
    auto operation = std::make_shared<BlockOperation>(std::move(block));
    addOperation(std::static_pointer_cast<Operation>(operation));
    return operation;
}

void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>> &operations,
                                   bool waitUntilFinished)
{
    std::vector<std::shared_ptr<Operation>> added;
    for (const auto &operation : operations) {
        if (addOperation(operation))
            added.push_back(operation);
    }
    if (waitUntilFinished) {
        for (const auto &operation : added)
            operation->waitUntilFinished();
    }
}

void OperationQueue::cancelAllOperations()
{
    for (const auto &operation : operations())
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_core->mutex);
    m_core->allFinished.wait(lock, [this] { return m_core->operations.empty(); });
}

void OperationQueue::setSuspended(bool suspended)
{
    int wake = 0;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->suspended = suspended;
        wake = m_core->scheduleLocked();
    }
    m_core->wakeWorkers(wake);
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->suspended;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    int wake = 0;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->maxConcurrent = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
        wake = m_core->scheduleLocked();
    }
    m_core->wakeWorkers(wake);
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->maxConcurrent;
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->operations;
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_core->mutex);
    return static_cast<int>(m_core->operations.size());
}

QString OperationQueue::name() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->name;
}

void OperationQueue::setName(const QString &name)
{
    std::lock_guard lock(m_core->mutex);
    m_core->name = name;
}

}  // namespace foundation
