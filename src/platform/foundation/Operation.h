#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace foundation {

class OperationQueue;

// Where a ready operation stands among the ready operations of its queue: higher first, equal ones in
// the order they were added.
enum class QueuePriority { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

// A unit of work with dependencies. Operations are shared: make them with std::make_shared.
//
// A synchronous operation finishes when `main` returns. An asynchronous one (isAsynchronous() true)
// only starts its work in `main` and finishes when it calls `finish()`, from any thread.
//
// A cancelled operation never runs `main` if it has not started yet, and becomes ready at once; it still
// finishes (when started), so that operations depending on it go ahead.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation();
    virtual ~Operation();
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    // Runs the operation on the calling thread. Queues call this; call it yourself only for an operation
    // that is in no queue. Does nothing unless the operation is ready and has not started.
    void start();
    void cancel();
    // Marks the operation finished: its completion block runs, its dependants may start.
    void finish();

    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // Not started, and every dependency finished (or the operation is cancelled).
    bool isReady() const;
    virtual bool isAsynchronous() const { return false; }

    // Returns false, changing nothing, for a null operation, the operation itself, or one that already
    // depends on this operation (directly or further down).
    bool addDependency(const std::shared_ptr<Operation> &operation);
    void removeDependency(const std::shared_ptr<Operation> &operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Runs on the finishing thread once the operation is finished, before waiters are released.
    void setCompletionBlock(std::function<void()> block);

    // Blocks until the operation finished and its completion block returned.
    void waitUntilFinished() const;

    QString name() const;
    void setName(const QString &name);

    // Read when the queue picks its next operations; a change after the operation started has no effect.
    QueuePriority queuePriority() const;
    void setQueuePriority(QueuePriority priority);

    struct State;

protected:
    // The work. The default does nothing.
    virtual void main() {}
    // Called once, on the cancelling thread, when the operation is first cancelled (also while it
    // executes): an asynchronous operation stops its work here and calls `finish()` when it has.
    virtual void cancelled() {}

private:
    friend class OperationQueue;
    bool dependsOn(const Operation *operation) const;

    std::unique_ptr<State> d;
};

// An operation that runs its blocks one after the other.
class BlockOperation : public Operation {
public:
    BlockOperation() = default;
    explicit BlockOperation(std::function<void()> block);

    // Ignored once the operation has started.
    void addExecutionBlock(std::function<void()> block);

protected:
    void main() override;

private:
    std::mutex m_blocksMutex;
    std::vector<std::function<void()>> m_blocks;
};

}  // namespace foundation
