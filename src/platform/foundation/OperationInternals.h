#pragma once

// Shared state of operations and their queues; used only by Operation.cpp and OperationQueue.cpp.

#include "platform/foundation/OperationQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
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
    bool listed = false;          // among the queue's unfinished operations, at `position`
    bool pickedByQueue = false;   // handed to a worker (or holding a slot while it runs)
    bool waitingReady = false;    // in the queue's ready line of `readyPriority`
    int readyPriority = 0;
    std::uint64_t sequence = 0;   // the order it was added in
    std::list<std::shared_ptr<Operation>>::iterator position;
};

struct OperationQueue::Core : std::enable_shared_from_this<OperationQueue::Core> {
    // One worker thread. It sleeps on a signal of its own, and whoever hands it an operation sets
    // `assigned` under the queue's lock and wakes it after letting the lock go, so a woken worker starts
    // its work without taking the queue's lock again. (Not a std::binary_semaphore: its wait yields the
    // processor a few times before sleeping, and on a loaded machine a worker woken while it yields waits
    // out a whole time slice of whichever thread took its place.)
    struct Worker {
        Core *core = nullptr;
        std::shared_ptr<Operation> assigned;  // guarded by the queue's mutex until the worker takes it
        const Operation *running = nullptr;   // read and written by the worker's own thread only
        Worker *nextInPlan = nullptr;         // guarded by the queue's mutex
        std::thread thread;                   // set by the thread that started it, under the queue's mutex

        void wake();
        void sleep();

    private:
        std::mutex m_wakeMutex;
        std::condition_variable m_woken;
        bool m_wakeUp = false;  // guarded by m_wakeMutex
    };

    // Ready operations of one priority, in the order they were added.
    struct ReadyLine {
        int priority = 0;
        std::deque<Operation *> operations;
    };

    // What a hand-out decided under the lock and is carried out once it is let go: workers to wake
    // (each with its operation assigned) and workers whose threads are still to be started.
    struct Plan {
        Worker *wake = nullptr;
        Worker *start = nullptr;
    };

    mutable std::mutex mutex;
    std::condition_variable allFinished;
    std::condition_variable threadsStarted;
    std::list<std::shared_ptr<Operation>> operations;  // added and not finished, in order
    std::vector<ReadyLine> readyLines;                 // highest priority first
    int readyCount = 0;
    std::uint64_t nextSequence = 0;
    int executing = 0;                                 // picked and not finished
    int maxConcurrent = OperationQueue::kDefaultMaxConcurrentOperationCount;
    bool suspended = false;                            // the owner's switch
    int holds = 0;                                     // holds not yet released
    bool stopping = false;
    std::vector<std::unique_ptr<Worker>> workers;      // never shrinks while the queue lives
    std::deque<Worker *> idleWorkers;                  // asleep, waiting for an operation, oldest first
    int threadsStarting = 0;
    QString name;

    int limit() const;
    bool heldBackLocked() const { return suspended || holds > 0; }
    // A hold's count changes; the queue starts what it may once the last is released.
    void changeHolds(int by);
    void enqueueReadyLocked(Operation &operation);
    void removeFromReadyLineLocked(Operation &operation);
    std::shared_ptr<Operation> takeNextLocked();
    // Hands ready operations to idle workers, or to new ones while there are fewer than the limit.
    [[nodiscard]] Plan dispatchLocked();
    void carryOut(Plan plan);
    // The operation's readiness or priority may have changed.
    void reconsider(Operation &operation);
    void operationFinished(const Operation *operation);
    void workerLoop(Worker &self);
};

}  // namespace foundation
