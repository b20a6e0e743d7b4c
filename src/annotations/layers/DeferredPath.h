#pragma once

#include <QList>
#include <QPainterPath>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace annotations {

// A path made once, when first needed, by whoever comes first: the main thread when the layer is painted
// (take), or a worker building it ahead (buildAhead) while the main thread does other work. The main
// thread never waits for a worker: a path a worker is still making is made again on the main thread,
// and the worker's copy is dropped. `make` must be safe to call on any thread (it may run on two at once).
// Thread-safe.
class DeferredPath {
public:
    using Maker = std::function<std::optional<QPainterPath>()>;
    explicit DeferredPath(Maker make) : m_make(std::move(make)) {}

    // The path (nothing when `make` gave none): a worker's when it finished, else made now. Once only:
    // a second call makes it again.
    std::optional<QPainterPath> take();
    // On a worker: makes the path unless it was taken, cancelled or is being made already, and gets it
    // ready for painting (what a painter works out from a path before filling it, kept by the path).
    void buildAhead();
    // Nobody needs the path any more: a worker that has not started on it leaves it alone.
    void cancel();

private:
    enum State : int { Waiting, Building, Ready, Taken };
    const Maker m_make;
    std::atomic<int> m_state{Waiting};
    // Written by the worker that moved the state to Building, read once the state is Ready.
    std::optional<QPainterPath> m_built;
};

// Makes the paths on the shared scheduler's workers in the list's order, the order the main thread
// paints them in: started while it still has other work, the workers keep ahead of it, and a path it
// reaches first it takes for itself, which the workers then skip. The main thread wakes one worker, which
// wakes the others.
void buildPathsAhead(QList<std::shared_ptr<DeferredPath>> paths);

}  // namespace annotations
