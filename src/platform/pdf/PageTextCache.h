#pragma once

#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageText.h"
#include "platform/pdf/RendererPool.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace pdf {

// One page's text to build off the main thread.
struct PageTextRequest {
    QString token;     // the document's `pdftoken`: texts are kept, and workers keep renderers, under it
    QByteArray bytes;  // the document, opened only by a worker that has no renderer for the token yet
    std::optional<int> qpdfPageCount;
    int index = 0;
    foundation::WorkPriority priority = foundation::WorkPriority::Visible;
    QString group;  // the work cancelled together (a document's pages, say)
    std::chrono::milliseconds budget{15000};
};

// The texts of pages, built by workers from the pool's renderers (a poppler document is used by one
// thread at a time) and kept per `pdftoken` and page, at most `capacity` pages, the one used longest ago
// dropped first. A token whose bytes changed is forgotten as a whole. Thread-safe.
class PageTextCache {
public:
    using Text = std::shared_ptr<const PageText>;
    using Completion = std::function<void(const Result<Text> &)>;

    explicit PageTextCache(int capacity = 256,
                           foundation::WorkScheduler &scheduler = foundation::WorkScheduler::shared(),
                           RendererPool &pool = RendererPool::shared());

    // The page's text when it was built already; null otherwise.
    Text cached(const QString &token, int index) const;
    // The page's text, built on a worker when it is not cached. The completion runs once on the main
    // queue, with the text, the build's error, or Cancelled. A cached text completes at once, before
    // request returns, and gives no work handle.
    std::shared_ptr<foundation::ScheduledWork> request(PageTextRequest request, Completion completion);
    // Drops the texts of a document whose bytes changed or that closed.
    void forget(const QString &token);

    int size() const;
    int capacity() const { return m_capacity; }

    // The cache the application's page views share.
    static PageTextCache &shared();

private:
    struct Entry {
        QString token;
        int index;
        Text text;
    };
    void store(const QString &token, int index, Text text);

    const int m_capacity;
    foundation::WorkScheduler &m_scheduler;
    RendererPool &m_pool;
    mutable std::mutex m_mutex;
    mutable std::list<Entry> m_entries;  // most recently used first; guarded by m_mutex
};

}  // namespace pdf
