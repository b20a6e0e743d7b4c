#pragma once

#include <QSizeF>

#include <deque>
#include <functional>
#include <memory>

class QPainter;

namespace annotations {
class PendingDrawing;
}

namespace noteexport {

// Packs the drawings of an export's pages (annotations::PendingDrawing::pack) on workers of the shared
// work scheduler while the exporting thread draws the next pages, and hands them back in the order they
// were added. A page whose drawing needs no stored object (annotations::detachedDrawing) is drawn there
// too, before it is packed.
//
// A few worker loops take the drawings one after another, so an export of many pages submits a handful
// of pieces of work instead of one a page (each costs a wake-up of the scheduler's workers). A loop
// waits a little for the next drawing, then ends; the next drawing added starts another. A drawing that
// no worker has started when it is taken is packed by the taker itself: the export never waits for a
// free worker (it may run on one), nor idles while there is packing left. One thread adds and takes;
// the workers touch only the drawings they pack, which the packer holds, so dropping it with drawings
// still packing needs no wait.
class PagePacker {
public:
    // At most `workers` loops at once (at least one).
    explicit PagePacker(int workers);
    // Drawings not yet started are dropped unpacked; those being packed finish on their worker.
    ~PagePacker();
    PagePacker(const PagePacker &) = delete;
    PagePacker &operator=(const PagePacker &) = delete;

    void add(int page, std::shared_ptr<annotations::PendingDrawing> drawing);
    // A page of `size` that `draw` paints (annotations::pendingOnePageDrawing) where it is packed; `draw`
    // must touch nothing but what it holds.
    void add(int page, const QSizeF &size, std::function<void(QPainter &)> draw);

    struct Packed {
        int page = 0;
        std::shared_ptr<annotations::PendingDrawing> drawing;
    };
    // The oldest drawing added and not taken, packed. While a worker packs it, the taker packs later
    // drawings no worker has started. Only when not empty().
    Packed takeOldest();

    bool empty() const { return m_order.empty(); }
    size_t size() const { return m_order.size(); }
    // Whether the oldest drawing not taken is packed already, so taking it does not wait. Only when not
    // empty().
    bool oldestPacked() const;
    // The page of the oldest drawing not taken. Only when not empty().
    int oldestPage() const;

private:
    struct Job;
    struct LoopWake;
    struct State;
    static void packLoop(const std::shared_ptr<State> &state);
    static void pack(Job &job);
    void enqueue(std::shared_ptr<Job> job);

    int m_workers;
    std::shared_ptr<State> m_state;
    std::deque<std::shared_ptr<Job>> m_order;  // added and not taken, oldest first
};

}  // namespace noteexport
