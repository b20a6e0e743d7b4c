/*
 * The list holds the tiles in order of use and the hash maps each key to its list node, so lookup,
 * reordering and eviction need no search. The list, the hash and m_size must change together,
 * which is why single removals go through erase().
 */
#include "platform/canvas/TileCache.h"

#include <algorithm>

namespace canvas {

TileCache::TileCache(qint64 capacityBytes) : m_capacity(std::max<qint64>(0, capacityBytes)) {}

void TileCache::setCapacityBytes(qint64 bytes)
{
    m_capacity = std::max<qint64>(0, bytes);
    evictDownTo(m_capacity);
}

bool TileCache::insert(const TileKey &key, const QImage &image)
{
    return insert(key, image, image.sizeInBytes());
}

bool TileCache::insert(const TileKey &key, const QImage &image, qint64 counted)
{
    // The old tile goes first, so its bytes don't count against the new one; it is gone even when
    // the new one is then refused.
    if (auto found = m_index.find(key); found != m_index.end())
        erase(found.value());
    const qint64 bytes = std::max<qint64>(counted, image.sizeInBytes());
    // Tested before evicting, so an oversized tile doesn't empty the cache for nothing.
    if (bytes > m_capacity)
        return false;
    evictDownTo(m_capacity - bytes);
    m_order.push_front(Entry{key, image, bytes});
    m_index.insert(key, m_order.begin());
    m_size += bytes;
    return true;
}

const QImage *TileCache::find(const TileKey &key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterator kept in m_index stays valid.
    m_order.splice(m_order.begin(), m_order, found.value());
    return &found.value()->image;
}

const QImage *TileCache::peek(const TileKey &key) const
{
    const auto found = m_index.constFind(key);
    return found == m_index.constEnd() ? nullptr : &found.value()->image;
}

void TileCache::remove(const TileKey &key)
{
    if (const auto found = m_index.find(key); found != m_index.end())
        erase(found.value());
}

void TileCache::removeDocument(const QString &document)
{
    for (auto it = m_order.begin(); it != m_order.end();) {
        // Taken before erase() invalidates the current iterator.
        auto next = std::next(it);
        if (it->key.document == document)
            erase(it);
        it = next;
    }
}

void TileCache::clear()
{
    m_order.clear();
    m_index.clear();
    m_size = 0;
}

void TileCache::evictDownTo(qint64 bytes)
{
    while (m_size > bytes && !m_order.empty())
        erase(std::prev(m_order.end()));
}

void TileCache::erase(std::list<Entry>::iterator it)
{
    m_size -= it->bytes;
    // The key is read from the list node, so the node must go last.
    m_index.remove(it->key);
    m_order.erase(it);
}

}  // namespace canvas
