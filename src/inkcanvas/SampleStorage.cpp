#include "inkcanvas/SampleStorage.h"

#include "platform/foundation/DispatchQueue.h"

#include <mutex>

namespace inkcanvas {

struct SampleStorage::Ready {
    std::mutex mutex;
    QList<ink::LinePoint> block;  // empty, its whole capacity written through; guarded by `mutex`
    qsizetype asked = 0;          // the capacity asked for last; guarded by `mutex`
};

SampleStorage::SampleStorage()
    : m_ready(std::make_shared<Ready>()),
      m_queue(std::make_unique<foundation::DispatchQueue>(QStringLiteral("inkcanvas.samples")))
{
    prepare(kFirstBlock);
}

SampleStorage::~SampleStorage() = default;

void SampleStorage::prepare(qsizetype capacity)
{
    {
        const std::lock_guard<std::mutex> lock(m_ready->mutex);
        if (m_ready->asked >= capacity || m_ready->block.capacity() >= capacity)
            return;
        m_ready->asked = capacity;
    }
    m_queue->async([ready = m_ready, capacity] {
        QList<ink::LinePoint> block;
        block.reserve(capacity);
        block.resize(block.capacity());  // writes every page of the block once
        block.resize(0);                 // keeps the capacity
        QList<ink::LinePoint> replaced;
        {
            const std::lock_guard<std::mutex> lock(ready->mutex);
            if (block.capacity() <= ready->block.capacity())
                return;
            replaced.swap(ready->block);
            ready->block.swap(block);
        }
    });
}

bool SampleStorage::take(QList<ink::LinePoint> &into, qsizetype capacity)
{
    QList<ink::LinePoint> block;
    {
        const std::lock_guard<std::mutex> lock(m_ready->mutex);
        if (m_ready->block.capacity() < capacity)
            return false;
        block.swap(m_ready->block);
        m_ready->asked = 0;
    }
    block.append(into);  // into pages already mapped
    into.swap(block);
    release(std::move(block));
    return true;
}

void SampleStorage::release(QList<ink::LinePoint> &&old)
{
    if (old.capacity() == 0)
        return;
    // Giving a large block back to the system stops every thread of the process for a moment; the
    // worker does it.
    m_queue->async([old = std::move(old)]() mutable { old = QList<ink::LinePoint>(); });
}

void SampleStorage::restart(QList<ink::LinePoint> &points)
{
    if (points.isDetached()) {
        points.resize(0);  // keeps the block
    } else {
        // A finished stroke's samples share the block: it stays theirs.
        points = QList<ink::LinePoint>();
        take(points, 1);
    }
    // For the stroke after this one; a larger block is asked for only when this one grows.
    prepare(kFirstBlock);
}

void SampleStorage::reserveFor(QList<ink::LinePoint> &points, qsizetype count)
{
    const qsizetype needed = points.size() + count;
    if (needed > points.capacity() || !points.isDetached())
        take(points, needed);
    if (2 * needed >= points.capacity())
        prepare(2 * std::max(points.capacity(), needed));
}

void SampleStorage::waitUntilReady()
{
    m_queue->sync([] {});
}

}  // namespace inkcanvas
