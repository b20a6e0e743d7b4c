#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace foundation {

// A serial queue of work items. `main()` runs its work on the Qt event loop of the main thread; every
// other queue owns one worker thread and runs its items one at a time, in the order they were added.
//
// `sync` waits for the item to run. Calling it for a queue that the calling code is already running on
// (directly, or through a chain of `sync` calls whose callers are waiting) runs the item inline instead of
// deadlocking. So a worker item that the main thread waits for in `sync` may call `main().sync`: that
// item then runs on the worker thread while the main thread is blocked.
class DispatchQueue {
public:
    // The queue of the main thread. Items posted before the event loop runs are delivered once it does.
    static DispatchQueue &main();

    // A serial queue on its own worker thread.
    explicit DispatchQueue(QString label);
    // Items not yet started are dropped (waiting `sync` callers return without running theirs); the item
    // that is running finishes, then the worker is joined.
    ~DispatchQueue();

    DispatchQueue(const DispatchQueue &) = delete;
    DispatchQueue &operator=(const DispatchQueue &) = delete;

    void async(std::function<void()> work);
    void sync(const std::function<void()> &work);
    void asyncAfter(std::chrono::milliseconds delay, std::function<void()> work);

    // True while the calling code runs on this queue (for `main()`: on the main thread).
    bool isCurrent() const;
    QString label() const;

    class Private;

private:
    struct MainTag {};
    explicit DispatchQueue(MainTag);

    std::unique_ptr<Private> d;
};

}  // namespace foundation
