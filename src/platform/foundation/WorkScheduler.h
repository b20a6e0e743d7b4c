#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace foundation {

class Operation;
class OperationQueue;

// Which background work goes first when workers are scarce: what is on screen, then what is about to
// scroll into view, then thumbnails, then anything that may wait (housekeeping).
enum class WorkPriority { Visible, Near, Thumbnails, Idle };

// One piece of scheduled work. cancel() raises its abort flag: work that has not started never runs,
// work that is running sees the flag (and should stop at its next check).
class ScheduledWork {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    // The flag the work reads while it runs (a poppler render's abort, say).
    const std::atomic<bool> &cancelledFlag() const { return m_cancelled; }
    const QString &group() const { return m_group; }

    explicit ScheduledWork(QString group) : m_group(std::move(group)) {}

private:
    friend class WorkScheduler;
    std::atomic<bool> m_cancelled{false};
    QString m_group;
    std::weak_ptr<Operation> m_operation;
};

// The one way background work is run: each piece on a worker of an operation queue, by priority, in a
// group that can be cancelled as a whole (the tiles of a page that scrolled away, the renders of a
// document that changed), its result handed to the main queue. Thread-safe.
class WorkScheduler {
public:
    // The default limit: after the number of processors.
    static constexpr int kDefaultConcurrency = -1;

    explicit WorkScheduler(int maxConcurrent = kDefaultConcurrency);
    // Cancels the work that has not started, waits for the work that is running.
    ~WorkScheduler();
    WorkScheduler(const WorkScheduler &) = delete;
    WorkScheduler &operator=(const WorkScheduler &) = delete;

    // The scheduler the application's background work shares, made on first use. Its worker threads
    // end when the application object is destroyed.
    static WorkScheduler &shared();

    // Runs work(abort flag) on a worker, then done(its value) on the main queue; done(nullopt) when the
    // work never ran because it was cancelled first. done runs exactly once either way.
    template <typename T>
    std::shared_ptr<ScheduledWork> schedule(WorkPriority priority, const QString &group,
                                            std::function<T(const std::atomic<bool> &)> work,
                                            std::function<void(std::optional<T>)> done)
    {
        auto result = std::make_shared<std::optional<T>>();
        return submit(
            priority, group,
            [work = std::move(work), result](const std::atomic<bool> &cancelled) { result->emplace(work(cancelled)); },
            [done = std::move(done), result] {
                if (done)
                    done(std::move(*result));
            });
    }

    // Work without a value; done (optional) runs on the main queue with whether the work ran. Without
    // done nothing is posted to the main queue.
    std::shared_ptr<ScheduledWork> run(WorkPriority priority, const QString &group,
                                       std::function<void(const std::atomic<bool> &)> work,
                                       std::function<void(bool ran)> done = {});

    void cancelGroup(const QString &group);
    void cancelAll();
    // Blocks until no work of the group is waiting or running (done blocks may still be on the main
    // queue). Must not be called from the group's own work.
    void waitForGroup(const QString &group);
    void waitUntilAllFinished();
    // Work scheduled and not yet finished, in the group.
    int pendingCount(const QString &group) const;
    // How many pieces of work run at once.
    int concurrency() const;

    struct Core;

private:
    std::shared_ptr<ScheduledWork> submit(WorkPriority priority, const QString &group,
                                          std::function<void(const std::atomic<bool> &)> work,
                                          std::function<void()> onMain);
    // Cancels and waits for every piece of work, then ends the worker threads; later work gets new ones.
    void retireWorkers();

    std::shared_ptr<Core> m_core;
    std::unique_ptr<OperationQueue> m_queue;  // replaced only under the core's queue lock
    int m_maxConcurrent;
};

}  // namespace foundation
