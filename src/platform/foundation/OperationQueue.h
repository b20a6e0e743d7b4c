#pragma once

#include "platform/foundation/Operation.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace foundation {

// Runs operations on worker threads of its own: an operation starts once it is ready, at most
// maxConcurrentOperationCount at a time, ready operations in the order they were added.
class OperationQueue {
public:
    // The default limit: the queue picks one after the number of processors.
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;
    struct Core;

    OperationQueue();
    // Cancels every operation that has not started its work, lets the running ones finish their
    // `main` and joins the workers. Asynchronous operations still executing finish whenever they do.
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    // False, changing nothing, for a null operation or one already added to a queue or started.
    bool addOperation(const std::shared_ptr<Operation> &operation);
    std::shared_ptr<BlockOperation> addOperation(std::function<void()> block);
    void addOperations(const std::vector<std::shared_ptr<Operation>> &operations, bool waitUntilFinished);

    void cancelAllOperations();
    // Blocks until every operation added so far (and any added meanwhile) has finished. Must not be
    // called from an operation of this queue.
    void waitUntilAllOperationsAreFinished();

    // A suspended queue starts no further operations; running ones go on. This is the owner's switch:
    // it says nothing of holds (below), and a hold's release never turns it off.
    void setSuspended(bool suspended);
    bool isSuspended() const;

    // Keeps the queue from starting operations while it lives, like a suspension that counts: the queue
    // starts again once every hold is released and it is not suspended. Any thread may hold the queue
    // while it adds a group of operations that must all be in before the first starts.
    class Hold {
    public:
        Hold(Hold &&other) noexcept = default;
        Hold &operator=(Hold &&other) noexcept;
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        ~Hold();
        // Releases the hold early; nothing when already released.
        void release();

    private:
        friend class OperationQueue;
        explicit Hold(std::shared_ptr<Core> core);
        std::shared_ptr<Core> m_core;
    };
    [[nodiscard]] Hold hold();
    // Whether the queue starts nothing now: suspended or held.
    bool isHeldBack() const;

    // Zero starts nothing; a negative count means the default limit.
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;
    // How many operations may run at once: the default limit made a number.
    int concurrencyLimit() const;

    // The operations added and not yet finished, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    int operationCount() const;

    QString name() const;
    void setName(const QString &name);

private:
    std::shared_ptr<Core> m_core;
};

}  // namespace foundation
