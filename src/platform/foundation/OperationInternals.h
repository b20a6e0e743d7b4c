#pragma once

// Shared state of operations and their queues; used only by Operation.cpp and OperationQueue.cpp.

#include "platform/foundation/OperationQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace foundation {

struct Operation::State {
    enum class Phase { Pending, Executing, Finished };

    mutable std::mutex mutex;
    mutable std::condition_variable settledChanged;
    std::atomic<Phase> phase{Phase::Pending};
    std::atomic<bool> cancelled{false};
    std::atomic<QueuePriority> priority{QueuePriority::Normal};

    // Guarded by `mutex`.
    bool settled = false;  // finished and its completion block returned
    bool inQueue = false;
    std::weak_ptr<OperationQueue::Core> queue;
    std::vector<std::shared_ptr<Operation>> dependencies;
    std::vector<std::weak_ptr<Operation>> dependants;
    std::function<void()> completionBlock;
    QString name;

    // Guarded by the mutex of the queue that holds the operation.
    bool pickedByQueue = false;
};

struct OperationQueue::Core : std::enable_shared_from_this<OperationQueue::Core> {
    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable allFinished;
    std::vector<std::shared_ptr<Operation>> operations;  // added and not finished, in order
    std::deque<std::shared_ptr<Operation>> runnable;     // picked, waiting for a worker
    int executing = 0;                                   // picked and not finished
    int idleWorkers = 0;
    int maxConcurrent = OperationQueue::kDefaultMaxConcurrentOperationCount;
    bool suspended = false;
    bool stopping = false;
    std::vector<std::thread> workers;
    QString name;

    int limit() const;
    // Hands ready operations to workers; returns how many waiting workers to wake. They are woken by
    // wakeWorkers once the lock is released: a worker woken while the waker still holds it would block on
    // the lock at once, and releasing it would then cost the waker a second system call to wake it again.
    [[nodiscard]] int scheduleLocked();
    void wakeWorkers(int count);
    void reschedule();
    void operationFinished(const Operation *operation);
    void workerLoop();
};

}  // namespace foundation
