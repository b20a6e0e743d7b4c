// Internal to platform/pdf: the threads guarded drawings run on (GuardedRender.cpp and its tests).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace pdf {

// Threads kept for reuse by drawings that a caller waits for from outside (renderGuarded). A drawing
// starts at once: on a thread that is waiting for work, else on a new one. Drawings never queue
// behind each other, since a drawing that was given up keeps its thread until poppler returns and a
// fixed number of threads could all be held that way. A thread that has waited `idleLife` for work
// ends. Thread-safe; threads that are still drawing or waiting when the pool goes keep what they
// need and end on their own.
class DrawingThreads {
public:
    static constexpr std::chrono::milliseconds kDefaultIdleLife{10'000};

    explicit DrawingThreads(std::chrono::milliseconds idleLife = kDefaultIdleLife);
    ~DrawingThreads();
    DrawingThreads(const DrawingThreads &) = delete;
    DrawingThreads &operator=(const DrawingThreads &) = delete;

    // The threads the guarded drawings of the process share, made on first use.
    static DrawingThreads &shared();

    void start(std::function<void()> drawing);

    // How many threads were started so far, and how many are waiting for work now.
    int threadsStarted() const;
    int threadsWaiting() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};

}  // namespace pdf
