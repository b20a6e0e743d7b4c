#pragma once

#include "platform/canvas/TileKey.h"

#include <QImage>

#include <list>

namespace canvas {

// Rendered tiles kept within a number of bytes (the pictures' own bytes); the tile used longest ago
// goes first when a new one needs room. A tile larger than the whole bound is not kept. Main thread.
class TileCache {
public:
    static constexpr qint64 kDefaultCapacityBytes = qint64(256) << 20;
    // The setting, in MiB, that overrides the default bound (see CanvasSettings.h).
    explicit TileCache(qint64 capacityBytes = kDefaultCapacityBytes);

    qint64 capacityBytes() const { return m_capacity; }
    // Drops the oldest tiles until the new bound holds.
    void setCapacityBytes(qint64 bytes);
    qint64 sizeBytes() const { return m_size; }
    int count() const { return int(m_order.size()); }

    // Keeps the tile, replacing one of the same key; false when it is larger than the bound. It counts
    // as its pixels, or as `bytes` where its memory is more than those (see mappedPictureBytes).
    bool insert(const TileKey &key, const QImage &image);
    bool insert(const TileKey &key, const QImage &image, qint64 bytes);
    // The tile, marked as just used; null when it is not kept.
    const QImage *find(const TileKey &key);
    // The tile without marking it used (drawing a fallback looks at many).
    const QImage *peek(const TileKey &key) const;
    bool contains(const TileKey &key) const { return m_index.contains(key); }

    void remove(const TileKey &key);
    // Drops every tile of the document (its bytes changed or it closed).
    void removeDocument(const QString &document);
    void clear();

private:
    struct Entry {
        TileKey key;
        QImage image;
        qint64 bytes = 0;
    };
    void evictDownTo(qint64 bytes);
    void erase(std::list<Entry>::iterator it);

    qint64 m_capacity;
    qint64 m_size = 0;
    std::list<Entry> m_order;  // most recently used first
    QHash<TileKey, std::list<Entry>::iterator> m_index;
};

}  // namespace canvas
