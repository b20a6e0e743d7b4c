#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/OperationInternals.h"

#include <QDebug>
#include <QThread>

#include <algorithm>
#include <utility>

namespace foundation {

namespace {

// The worker the calling thread is, if it is one.
thread_local OperationQueue::Core::Worker *currentWorker = nullptr;

}  // namespace

int OperationQueue::Core::limit() const
{
    // Asked at every hand-out, under the queue's lock: the count costs a system call, so it is asked once.
    static const int processors = QThread::idealThreadCount();
    return maxConcurrent < 0 ? std::max(2, processors) : maxConcurrent;
}

void OperationQueue::Core::Worker::wake()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_wakeUp = true;
    }
    m_woken.notify_one();
}

void OperationQueue::Core::Worker::sleep()
{
    std::unique_lock lock(m_wakeMutex);
    m_woken.wait(lock, [this] { return m_wakeUp; });
    m_wakeUp = false;
}

void OperationQueue::Core::enqueueReadyLocked(Operation &operation)
{
    Operation::State &state = *operation.d;
    const int priority = int(state.priority.load());
    auto line = std::find_if(readyLines.begin(), readyLines.end(),
                             [&](const ReadyLine &candidate) { return candidate.priority <= priority; });
    if (line == readyLines.end() || line->priority != priority)
        line = readyLines.insert(line, ReadyLine{priority, {}});
    // Operations mostly become ready in the order they were added; one that waited on a dependency goes
    // back among the others by that order.
    std::deque<Operation *> &waiting = line->operations;
    if (waiting.empty() || waiting.back()->d->sequence < state.sequence) {
        waiting.push_back(&operation);
    } else {
        const auto at = std::upper_bound(waiting.begin(), waiting.end(), state.sequence,
                                         [](std::uint64_t sequence, const Operation *other) {
                                             return sequence < other->d->sequence;
                                         });
        waiting.insert(at, &operation);
    }
    state.waitingReady = true;
    state.readyPriority = priority;
    ++readyCount;
}

void OperationQueue::Core::removeFromReadyLineLocked(Operation &operation)
{
    Operation::State &state = *operation.d;
    for (ReadyLine &line : readyLines) {
        if (line.priority != state.readyPriority)
            continue;
        const auto it = std::find(line.operations.begin(), line.operations.end(), &operation);
        if (it != line.operations.end()) {
            line.operations.erase(it);
            --readyCount;
        }
        break;
    }
    state.waitingReady = false;
}

std::shared_ptr<Operation> OperationQueue::Core::takeNextLocked()
{
    if (heldBackLocked() || stopping || readyCount == 0 || executing >= limit())
        return nullptr;
    for (ReadyLine &line : readyLines) {
        if (line.operations.empty())
            continue;
        Operation *operation = line.operations.front();
        line.operations.pop_front();
        --readyCount;
        Operation::State &state = *operation->d;
        state.waitingReady = false;
        state.pickedByQueue = true;
        ++executing;
        return *state.position;
    }
    return nullptr;
}

OperationQueue::Core::Plan OperationQueue::Core::dispatchLocked()
{
    Plan plan;
    while (readyCount > 0 && !heldBackLocked() && !stopping && executing < limit()) {
        Worker *worker = nullptr;
        if (!idleWorkers.empty()) {
            // The one that slept longest.
            worker = idleWorkers.front();
            idleWorkers.pop_front();
            worker->nextInPlan = std::exchange(plan.wake, worker);
        } else if (static_cast<int>(workers.size()) < limit()) {
            worker = workers.emplace_back(std::make_unique<Worker>()).get();
            worker->core = this;
            ++threadsStarting;
            worker->nextInPlan = std::exchange(plan.start, worker);
        } else {
            break;  // every worker is busy; each takes the next ready operation when it is done
        }
        worker->assigned = takeNextLocked();
    }
    return plan;
}

void OperationQueue::Core::changeHolds(int by)
{
    Plan plan;
    {
        std::lock_guard lock(mutex);
        holds += by;
        plan = dispatchLocked();
    }
    carryOut(plan);
}

void OperationQueue::Core::carryOut(Plan plan)
{
    // The next link is read before the wake: a woken worker may go back to sleep and be planned again.
    for (Worker *worker = plan.wake; worker != nullptr;) {
        Worker *next = worker->nextInPlan;
        worker->wake();
        worker = next;
    }
    for (Worker *worker = plan.start; worker != nullptr;) {
        Worker *next = worker->nextInPlan;
        // Started outside the lock: making a thread takes a while, and everyone else would wait for it.
        std::thread thread([core = shared_from_this(), worker] { core->workerLoop(*worker); });
        {
            std::lock_guard lock(mutex);
            worker->thread = std::move(thread);
            if (--threadsStarting == 0)
                threadsStarted.notify_all();
        }
        worker = next;
    }
}

void OperationQueue::Core::reconsider(Operation &operation)
{
    Plan plan;
    {
        std::lock_guard lock(mutex);
        Operation::State &state = *operation.d;
        if (!state.listed || state.pickedByQueue)
            return;
        if (state.waitingReady) {
            if (state.readyPriority == int(state.priority.load()))
                return;
            removeFromReadyLineLocked(operation);
        }
        if (!operation.isReady())
            return;
        enqueueReadyLocked(operation);
        plan = dispatchLocked();
    }
    carryOut(plan);
}

void OperationQueue::Core::operationFinished(const Operation *operation)
{
    std::shared_ptr<Operation> removed;  // released outside the lock
    Plan plan;
    {
        std::lock_guard lock(mutex);
        Operation::State &state = *operation->d;
        if (!state.listed)
            return;
        state.listed = false;
        if (state.pickedByQueue)
            --executing;
        if (state.waitingReady)  // started by hand while it waited in the queue
            removeFromReadyLineLocked(*state.position->get());
        removed = std::move(*state.position);
        operations.erase(state.position);
        // A worker finishing its own operation takes the next one itself as soon as this returns; waking
        // another for it would only send one of the two back to sleep.
        const bool finisherTakesNext = currentWorker != nullptr && currentWorker->core == this &&
                                       currentWorker->running == operation;
        if (!finisherTakesNext)
            plan = dispatchLocked();
        if (operations.empty())
            allFinished.notify_all();
    }
    carryOut(plan);
}

void OperationQueue::Core::workerLoop(Worker &self)
{
    currentWorker = &self;
    std::shared_ptr<Operation> operation;
    {
        std::lock_guard lock(mutex);
        operation = std::move(self.assigned);
    }
    while (operation) {
        self.running = operation.get();
        // An operation given a dependency after it was found ready is not started (start would refuse it).
        if (operation->isReady())
            operation->start();
        self.running = nullptr;

        std::shared_ptr<Operation> next;
        bool finishUnstarted = false;
        bool goesToSleep = false;
        {
            std::lock_guard lock(mutex);
            if (operation->d->phase == Operation::State::Phase::Pending) {
                if (stopping) {
                    finishUnstarted = true;  // the queue is going away: it finishes cancelled, like the rest
                } else {
                    // Put back to wait for its new dependency (or to go again at once if it is already done).
                    operation->d->pickedByQueue = false;
                    --executing;
                    if (operation->isReady())
                        enqueueReadyLocked(*operation);
                }
            }
            next = takeNextLocked();
            if (!next && !stopping) {
                idleWorkers.push_back(&self);
                goesToSleep = true;
            }
        }
        if (finishUnstarted) {
            operation->cancel();
            operation->start();
        }
        operation.reset();  // what the operation holds is released outside the lock
        if (goesToSleep) {
            self.sleep();
            // Whoever woke this worker took it off the idle list under the lock and set `assigned` before
            // waking it, so it is this worker's alone now. Null when the queue is stopping.
            next = std::move(self.assigned);
        }
        operation = std::move(next);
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
        all.assign(m_core->operations.begin(), m_core->operations.end());
        for (const auto &operation : all) {
            Operation::State &state = *operation->d;
            if (!state.pickedByQueue) {
                state.pickedByQueue = true;
                state.waitingReady = false;
                ++m_core->executing;
                unpicked.push_back(operation);
            }
        }
        m_core->readyLines.clear();
        m_core->readyCount = 0;
    }
    for (const auto &operation : all)
        operation->cancel();
    // Cancelled operations finish without running their work, releasing whatever waits on them.
    for (const auto &operation : unpicked)
        operation->start();

    std::deque<Core::Worker *> sleeping;
    std::vector<std::thread> threads;
    {
        std::unique_lock lock(m_core->mutex);
        m_core->threadsStarted.wait(lock, [this] { return m_core->threadsStarting == 0; });
        sleeping.swap(m_core->idleWorkers);
        for (const auto &worker : m_core->workers) {
            if (worker->thread.joinable())
                threads.push_back(std::move(worker->thread));
        }
    }
    // A sleeping worker woken with nothing assigned ends; a busy one ends when its operation returns.
    for (Core::Worker *worker : sleeping)
        worker->wake();
    for (std::thread &thread : threads) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();  // the queue is destroyed by one of its own operations
        else
            thread.join();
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
    Core::Plan plan;
    {
        std::lock_guard lock(m_core->mutex);
        Operation::State &state = *operation->d;
        state.sequence = m_core->nextSequence++;
        state.position = m_core->operations.insert(m_core->operations.end(), operation);
        state.listed = true;
        if (operation->isReady()) {
            m_core->enqueueReadyLocked(*operation);
            plan = m_core->dispatchLocked();
        }
    }
    m_core->carryOut(plan);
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
    Core::Plan plan;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->suspended = suspended;
        plan = m_core->dispatchLocked();
    }
    m_core->carryOut(plan);
}

bool OperationQueue::isSuspended() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->suspended;
}

OperationQueue::Hold OperationQueue::hold()
{
    m_core->changeHolds(1);
    return Hold(m_core);
}

bool OperationQueue::isHeldBack() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->heldBackLocked();
}

OperationQueue::Hold::Hold(std::shared_ptr<Core> core) : m_core(std::move(core))
{
}

OperationQueue::Hold &OperationQueue::Hold::operator=(Hold &&other) noexcept
{
    if (this != &other) {
        release();
        m_core = std::move(other.m_core);
    }
    return *this;
}

OperationQueue::Hold::~Hold()
{
    release();
}

void OperationQueue::Hold::release()
{
    // Moved out of first: a second release (or the destructor after an early one) finds nothing.
    if (auto core = std::exchange(m_core, nullptr))
        core->changeHolds(-1);
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    Core::Plan plan;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->maxConcurrent = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
        plan = m_core->dispatchLocked();
    }
    m_core->carryOut(plan);
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->maxConcurrent;
}

int OperationQueue::concurrencyLimit() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->limit();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    std::lock_guard lock(m_core->mutex);
    return {m_core->operations.begin(), m_core->operations.end()};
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
