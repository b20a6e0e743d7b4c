#pragma once

#include "ink/LinePoint.h"

#include <QList>

#include <memory>

namespace foundation {
class DispatchQueue;
}

namespace inkcanvas {

// Room for the samples of the strokes drawn on one canvas, made ready off the main thread.
//
// Fresh memory is mapped in by the kernel one page at a time, on first write. A growing list of samples
// would therefore stop for a page fault at every page it fills (a page holds 27 samples) while the pen
// moves, and copy itself into fresh pages again at every growth. Instead, once the list is half full, the
// next block, twice as large, is allocated and written through on a worker thread; when the list is full
// the samples move into it (pages already mapped) and the old block is freed on the worker. Between
// strokes the list keeps its block unless a finished stroke's samples still share it.
//
// Main thread only; the worker touches only blocks that are not handed over yet. Without a ready block
// the list grows as any list does, so nothing waits for the worker.
class SampleStorage {
public:
    // The block made ready first, for the first stroke.
    static constexpr qsizetype kFirstBlock = 1024;

    SampleStorage();
    ~SampleStorage();
    SampleStorage(const SampleStorage &) = delete;
    SampleStorage &operator=(const SampleStorage &) = delete;

    // A stroke begins: empties `points`, keeping its block when nothing else shares it, else taking the
    // ready one.
    void restart(QList<ink::LinePoint> &points);
    // Makes room in `points` for `count` more samples, moving them into the ready block when they would
    // not fit; asks for the next block once `points` is half full.
    void reserveFor(QList<ink::LinePoint> &points, qsizetype count);

    // Tests: waits until the block asked for is ready.
    void waitUntilReady();

private:
    struct Ready;
    void prepare(qsizetype capacity);
    bool take(QList<ink::LinePoint> &into, qsizetype capacity);
    void release(QList<ink::LinePoint> &&old);

    std::shared_ptr<Ready> m_ready;
    std::unique_ptr<foundation::DispatchQueue> m_queue;
};

}  // namespace inkcanvas
