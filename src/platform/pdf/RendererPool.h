#pragma once

#include "platform/pdf/PageRenderer.h"

#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace pdf {

// Loaded renderers kept for the workers that draw pages, so a worker opens a document once rather than
// for every picture: one renderer per worker thread and document token (the note's `pdftoken`),
// because a poppler document is used by one thread at a time and each worker loads its own from the
// same bytes. At most `capacity` renderers are kept; the one used longest ago goes first. A document
// that cannot be opened is remembered like a renderer, so its error is not rediscovered per picture.
// Thread-safe.
class RendererPool {
public:
    using Lease = std::shared_ptr<const PageRenderer>;

    explicit RendererPool(int capacity = 16);

    // The calling thread's renderer for the token, opened from bytes() when it has none (bytes is called
    // only then). The lease stays valid when the pool drops the renderer meanwhile; use it on the calling
    // thread only.
    Result<Lease> acquire(const QString &token, const std::function<QByteArray()> &bytes,
                          std::optional<int> qpdfPageCount = std::nullopt);
    // Drops the renderers of a token whose bytes changed or whose document closed. A renderer of the
    // token being opened meanwhile serves its one caller and is not kept.
    void forget(const QString &token);

    int size() const;
    int capacity() const { return m_capacity; }

    // The pool the application's page renders share.
    static RendererPool &shared();

private:
    struct Entry {
        std::thread::id thread;
        QString token;
        Result<Lease> renderer;
    };

    // A renderer being opened outside the lock, and whether its token was forgotten meanwhile.
    struct Opening {
        QString token;
        bool forgotten = false;
    };

    const int m_capacity;
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries;  // most recently used first; guarded by m_mutex
    std::list<Opening> m_opening;  // guarded by m_mutex
};

}  // namespace pdf
