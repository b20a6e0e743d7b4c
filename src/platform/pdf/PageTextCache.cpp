/*
 * Answers a page-text request from an in-memory list or, on a miss, through scheduled work that
 * leases a renderer, reads the page and stores the text for later lookups. One mutex guards the
 * list, which lookups reorder and insertions trim; it is held for list operations only, not while
 * a page is being read. Errors travel back as results, and only a successfully built text is
 * stored.
 */
#include "platform/pdf/PageTextCache.h"

namespace pdf {

namespace {

Error textCancelledError()
{
    return Error{Error::Code::Cancelled, QStringLiteral("Reading the page's text was cancelled.")};
}

}  // namespace

PageTextCache::PageTextCache(int capacity, foundation::WorkScheduler &scheduler, RendererPool &pool)
    : m_capacity(std::max(1, capacity)), m_scheduler(scheduler), m_pool(pool)
{
}

PageTextCache::Text PageTextCache::cached(const QString &token, int index) const
{
    const std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->index == index && it->token == token) {
            // Relinks the node at the front without copying it, so even this const lookup changes
            // the order: with pages 3, 2, 1 listed, a hit on 1 leaves 1, 3, 2.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().text;
        }
    }
    return nullptr;
}

void PageTextCache::store(const QString &token, int index, Text text)
{
    const std::lock_guard lock(m_mutex);
    // Two requests can miss the same page and both build it; dropping the earlier entry keeps one
    // per token and index.
    m_entries.remove_if([&](const Entry &entry) { return entry.index == index && entry.token == token; });
    m_entries.push_front(Entry{token, index, std::move(text)});
    while (int(m_entries.size()) > m_capacity)
        m_entries.pop_back();
}

std::shared_ptr<foundation::ScheduledWork> PageTextCache::request(PageTextRequest request, Completion completion)
{
    if (Text text = cached(request.token, request.index)) {
        if (completion)
            completion(text);
        return nullptr;
    }
    // Copied out before the call because the work's capture moves from request, and the order in
    // which arguments are evaluated is unspecified.
    const foundation::WorkPriority priority = request.priority;
    const QString group = request.group;
    return m_scheduler.schedule<Result<Text>>(
        priority, group,
        [this, request = std::move(request)](const std::atomic<bool> &cancelled) -> Result<Text> {
            if (cancelled.load())
                return textCancelledError();
            Result<RendererPool::Lease> renderer =
                m_pool.acquire(request.token, [&] { return request.bytes; }, request.qpdfPageCount);
            if (!renderer)
                return renderer.error();
            Result<PageText> text = renderer.value()->text(request.index, RenderLimits{request.budget, &cancelled});
            if (!text)
                return text.error();
            auto shared = std::make_shared<const PageText>(std::move(text).value());
            store(request.token, request.index, shared);
            return Text(shared);
        },
        [completion = std::move(completion)](std::optional<Result<Text>> result) {
            // Work that ended without a value arrives as an empty optional and is reported as
            // Cancelled, so the completion gets a Result either way.
            if (completion)
                completion(result ? *result : Result<Text>(textCancelledError()));
        });
}

void PageTextCache::forget(const QString &token)
{
    const std::lock_guard lock(m_mutex);
    m_entries.remove_if([&](const Entry &entry) { return entry.token == token; });
}

int PageTextCache::size() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_entries.size());
}

PageTextCache &PageTextCache::shared()
{
    static PageTextCache cache;
    return cache;
}

}  // namespace pdf
