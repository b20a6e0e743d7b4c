/*
 * Moves an operation one way through Pending, Executing and Finished, with each change of phase
 * made under the operation's own mutex. start() claims the operation and runs its work; finish()
 * then notifies dependants, runs the completion block, releases waiters and tells the queue, in
 * that order. Dependencies are held strongly and dependants weakly, so the two directions form no
 * ownership cycle. Whatever may make a waiting operation ready asks its queue to look at it again,
 * with no operation mutex held.
 */
#include "platform/foundation/Operation.h"

#include "platform/foundation/OperationInternals.h"

#include <QDebug>

#include <algorithm>

namespace foundation {

namespace {

// The operation may have become ready, or changed its priority, in the queue that holds it.
void reconsiderInQueue(Operation &operation, const Operation::State &state)
{
    std::shared_ptr<OperationQueue::Core> queue;
    {
        // Held only to copy the pointer: isReady() takes this same mutex, so a queue asking it
        // during reconsider() would otherwise deadlock.
        std::lock_guard lock(state.mutex);
        queue = state.queue.lock();
    }
    if (queue)
        queue->reconsider(operation);
}

}  // namespace

Operation::Operation() : d(std::make_unique<State>())
{
}

Operation::~Operation() = default;

void Operation::start()
{
    {
        std::lock_guard lock(d->mutex);
        if (d->phase != State::Phase::Pending)
            return;
        if (!d->cancelled) {
            const bool dependenciesFinished =
                std::all_of(d->dependencies.begin(), d->dependencies.end(),
                            [](const auto &dependency) { return dependency->isFinished(); });
            if (!dependenciesFinished) {
                qWarning() << "Operation" << d->name << "started before its dependencies finished; ignored";
                return;
            }
        }
        // Set under the same lock as the Pending check, so of two threads calling start() only one
        // reaches main().
        d->phase = State::Phase::Executing;
    }
    // Read again since cancel() may have come after the check above. Finishing without main()
    // still lets dependants go ahead.
    if (d->cancelled) {
        finish();
        return;
    }
    main();
    if (!isAsynchronous())
        finish();
}

void Operation::cancel()
{
    // The exchange lets one caller through, so the hook runs once even when several threads cancel
    // together. The phase stays as it is: a pending operation still needs start() to reach
    // Finished.
    if (d->cancelled.exchange(true))
        return;
    cancelled();
    reconsiderInQueue(*this, *d);  // a waiting operation is ready once cancelled
}

void Operation::finish()
{
    const auto keepAlive = weak_from_this().lock();  // the queue may drop its reference below
    std::vector<std::weak_ptr<Operation>> dependants;
    std::function<void()> completionBlock;
    std::weak_ptr<OperationQueue::Core> queue;
    {
        std::lock_guard lock(d->mutex);
        // Only the first call while executing gets past here; a repeated one sees Finished and
        // returns silently.
        if (d->phase != State::Phase::Executing) {
            if (d->phase == State::Phase::Pending)
                qWarning() << "Operation" << d->name << "finished before it started; ignored";
            return;
        }
        d->phase = State::Phase::Finished;
        dependants = std::move(d->dependants);
        completionBlock = std::move(d->completionBlock);
        queue = d->queue;
    }
    // The phase is already Finished, so a dependant may start before the completion block below
    // has run.
    for (const auto &weakDependant : dependants) {
        if (const auto dependant = weakDependant.lock())
            reconsiderInQueue(*dependant, *dependant->d);
    }
    if (completionBlock)
        completionBlock();
    {
        std::lock_guard lock(d->mutex);
        // Separate from the phase: isFinished() is true while the completion block runs, but
        // waiters are held until it returns. That block must therefore not wait for its own
        // operation.
        d->settled = true;
    }
    d->settledChanged.notify_all();
    if (const auto core = queue.lock())
        core->operationFinished(this);
}

bool Operation::isCancelled() const
{
    return d->cancelled;
}

bool Operation::isExecuting() const
{
    return d->phase == State::Phase::Executing;
}

bool Operation::isFinished() const
{
    return d->phase == State::Phase::Finished;
}

bool Operation::isReady() const
{
    std::lock_guard lock(d->mutex);
    if (d->phase != State::Phase::Pending)
        return false;
    if (d->cancelled)
        return true;
    // With no dependencies this is true, so such an operation is ready from the start.
    return std::all_of(d->dependencies.begin(), d->dependencies.end(),
                       [](const auto &dependency) { return dependency->isFinished(); });
}

bool Operation::dependsOn(const Operation *operation) const
{
    // Walks copies of the lists, so no mutex is held while descending.
    for (const auto &dependency : dependencies()) {
        if (dependency.get() == operation || dependency->dependsOn(operation))
            return true;
    }
    return false;
}

bool Operation::addDependency(const std::shared_ptr<Operation> &operation)
{
    // If C depends on B and B on A, then A.addDependency(C) is refused, because C already reaches
    // A.
    if (!operation || operation.get() == this || operation->dependsOn(this)) {
        qWarning() << "Operation" << d->name << ": refused a dependency that would never finish first";
        return false;
    }
    {
        std::lock_guard lock(d->mutex);
        if (std::find(d->dependencies.begin(), d->dependencies.end(), operation) != d->dependencies.end())
            return true;
        d->dependencies.push_back(operation);
    }
    bool alreadyFinished = false;
    {
        // finish() sets the phase and takes the dependants under this same mutex. Either this
        // operation joins the list before it is taken, or Finished is seen here and the queue is
        // asked below; no notification is lost.
        std::lock_guard lock(operation->d->mutex);
        alreadyFinished = operation->d->phase == State::Phase::Finished;
        if (!alreadyFinished)
            operation->d->dependants.push_back(weak_from_this());
    }
    if (alreadyFinished)
        reconsiderInQueue(*this, *d);
    return true;
}

void Operation::removeDependency(const std::shared_ptr<Operation> &operation)
{
    {
        std::lock_guard lock(d->mutex);
        const auto it = std::find(d->dependencies.begin(), d->dependencies.end(), operation);
        if (it == d->dependencies.end())
            return;
        d->dependencies.erase(it);
    }
    reconsiderInQueue(*this, *d);
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const
{
    std::lock_guard lock(d->mutex);
    return d->dependencies;
}

// Must be set before the operation finishes: finish() takes the block once, and a later one is
// stored but not run.
void Operation::setCompletionBlock(std::function<void()> block)
{
    std::lock_guard lock(d->mutex);
    d->completionBlock = std::move(block);
}

void Operation::waitUntilFinished() const
{
    std::unique_lock lock(d->mutex);
    d->settledChanged.wait(lock, [this] { return d->settled; });
}

QString Operation::name() const
{
    std::lock_guard lock(d->mutex);
    return d->name;
}

void Operation::setName(const QString &name)
{
    std::lock_guard lock(d->mutex);
    d->name = name;
}

QueuePriority Operation::queuePriority() const
{
    return d->priority.load();
}

void Operation::setQueuePriority(QueuePriority priority)
{
    if (d->priority.exchange(priority) != priority)
        reconsiderInQueue(*this, *d);
}

BlockOperation::BlockOperation(std::function<void()> block)
{
    addExecutionBlock(std::move(block));
}

void BlockOperation::addExecutionBlock(std::function<void()> block)
{
    if (!block)
        return;
    std::lock_guard lock(m_blocksMutex);
    // main() copies the blocks under this mutex after the phase has become Executing, so a block
    // accepted here is in the list before that copy.
    if (isExecuting() || isFinished())
        return;
    m_blocks.push_back(std::move(block));
}

void BlockOperation::main()
{
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard lock(m_blocksMutex);
        // Copied so that blocks run without the mutex: one that calls addExecutionBlock() on its
        // own operation is ignored rather than deadlocking.
        blocks = m_blocks;
    }
    for (const auto &block : blocks)
        block();
}

}  // namespace foundation
