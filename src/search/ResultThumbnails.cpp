/*
 * Serves cached pictures by key and renders missing ones on the queue, then posts each result to
 * the main queue, where the cache is filled and the waiting callbacks run. The cache, the waiting
 * lists and the generation counter are touched on the main thread only, so they need no lock.
 */
#include "search/ResultThumbnails.h"

#include "platform/foundation/DispatchQueue.h"


namespace search {

// What the rendering queue's work reaches the list through: null once the list is gone.
struct ResultThumbnails::Shared {
    ResultThumbnails *owner = nullptr;  // read and cleared on the main thread only
};

ResultThumbnails::ResultThumbnails(Render render, std::shared_ptr<foundation::DispatchQueue> queue)
    : m_render(std::move(render))
    , m_queue(std::move(queue))
    , m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
}

ResultThumbnails::~ResultThumbnails()
{
    m_shared->owner = nullptr;
}

std::optional<QImage> ResultThumbnails::thumbnail(const QString &key, Ready ready)
{
    const auto cached = m_images.constFind(key);
    if (cached != m_images.constEnd())
        return *cached;
    auto waiting = m_waiting.find(key);
    // A key found here has a render under way: three rows asking for it cause one render and three
    // callbacks.
    if (waiting != m_waiting.end()) {
        waiting->append(std::move(ready));
        return std::nullopt;
    }
    m_waiting.insert(key, {std::move(ready)});
    const quint64 generation = m_generation;
    std::weak_ptr<Shared> shared = m_shared;
    Render render = m_render;
    m_queue->async([shared, render, key, generation] {
        std::optional<QImage> image = render ? render(key) : std::nullopt;
        foundation::DispatchQueue::main().async([shared, key, generation, image = std::move(image)] {
            const auto alive = shared.lock();
            ResultThumbnails *self = alive ? alive->owner : nullptr;
            // A result begun before a reset() is dropped: captured at generation 4 with 5 current,
            // it must not enter the new cache or use up the new waiting list.
            if (!self || generation != self->m_generation)
                return;
            if (image)
                self->m_images.insert(key, *image);
            else
                self->m_images.remove(key);
            // Taken out before the calls, so a callback may ask for thumbnails again without
            // changing the list being walked.
            const QList<Ready> callbacks = self->m_waiting.take(key);
            for (const Ready &callback : callbacks) {
                if (callback)
                    callback(image);
            }
        });
    });
    return std::nullopt;
}

void ResultThumbnails::reset()
{
    ++m_generation;
    m_images.clear();
    m_waiting.clear();
}

}  // namespace search
