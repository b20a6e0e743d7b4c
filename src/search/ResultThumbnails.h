#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class DispatchQueue;
}

namespace search {

// The thumbnails of a result list, kept for one search: a page's (or a document's) picture is made
// once, off the main thread, and every later row of the same key takes it from the cache at once.
// The main thread never waits: a row whose picture is missing keeps what it shows until the picture
// arrives. Rendering runs on a queue of its own, never on the queue of the search pass, so a running
// pass does not hold a row's thumbnail back.
//
// Main thread only, except `render`, which runs on the rendering queue.
class ResultThumbnails {
public:
    // Makes the picture of a key (on the rendering queue); none when there is nothing to show.
    using Render = std::function<std::optional<QImage>(const QString &key)>;
    using Ready = std::function<void(const std::optional<QImage> &image)>;

    ResultThumbnails(Render render, std::shared_ptr<foundation::DispatchQueue> queue);
    ~ResultThumbnails();

    // The cached picture, or nothing; when nothing, the picture is asked for and `ready` runs on the
    // main queue once it is there (unless the cache was reset in between, or this object is gone).
    std::optional<QImage> thumbnail(const QString &key, Ready ready);
    // A new search: everything is made again.
    void reset();

    bool contains(const QString &key) const { return m_images.contains(key); }

private:
    struct Shared;
    Render m_render;
    std::shared_ptr<foundation::DispatchQueue> m_queue;
    std::shared_ptr<Shared> m_shared;
    QHash<QString, QImage> m_images;
    QHash<QString, QList<Ready>> m_waiting;
    quint64 m_generation = 0;
};

}  // namespace search
