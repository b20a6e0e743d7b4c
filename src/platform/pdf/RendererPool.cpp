#include "platform/pdf/RendererPool.h"

#include <algorithm>

namespace pdf {

RendererPool::RendererPool(int capacity) : m_capacity(std::max(1, capacity))
{
}

Result<RendererPool::Lease> RendererPool::acquire(const QString &token, const std::function<QByteArray()> &bytes,
                                                  std::optional<int> qpdfPageCount)
{
    const std::thread::id thread = std::this_thread::get_id();
    std::list<Opening>::iterator opening;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry &entry) { return entry.thread == thread && entry.token == token; });
        if (it != m_entries.end()) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return it->renderer;
        }
        opening = m_opening.insert(m_opening.end(), Opening{token});
    }
    // Opened outside the lock: other workers go on meanwhile. Only this thread adds entries for itself,
    // so nothing else can have added this one.
    const QByteArray data = bytes ? bytes() : QByteArray();
    Result<PageRenderer> opened = qpdfPageCount ? PageRenderer::fromBytes(data, *qpdfPageCount)
                                                : PageRenderer::fromBytes(data);
    Result<Lease> renderer = opened ? Result<Lease>(std::make_shared<const PageRenderer>(std::move(opened).value()))
                                    : Result<Lease>(opened.error());
    std::list<Entry> evicted;  // destroyed outside the lock
    {
        std::lock_guard lock(m_mutex);
        const bool forgotten = opening->forgotten;
        m_opening.erase(opening);
        // The document closed or changed while it was being opened: nothing keeps a renderer for it.
        if (forgotten)
            return renderer;
        m_entries.push_front(Entry{thread, token, renderer});
        while (int(m_entries.size()) > m_capacity)
            evicted.splice(evicted.begin(), m_entries, std::prev(m_entries.end()));
    }
    return renderer;
}

void RendererPool::forget(const QString &token)
{
    std::list<Entry> dropped;
    std::lock_guard lock(m_mutex);
    for (Opening &opening : m_opening) {
        if (opening.token == token)
            opening.forgotten = true;
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const auto next = std::next(it);
        if (it->token == token)
            dropped.splice(dropped.end(), m_entries, it);
        it = next;
    }
}

int RendererPool::size() const
{
    std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

RendererPool &RendererPool::shared()
{
    // Never destroyed: renders still running on the shared scheduler's workers while the process exits
    // keep using it.
    static RendererPool *const pool = new RendererPool;
    return *pool;
}

}  // namespace pdf
