/*
 * Keeps a short list of assembled PDFs ordered by last use, where a hit moves to the front and
 * overflow leaves at the back.
 */
#include "persistence/pdfstorage/AssembledPDFCache.h"

namespace persistence {

std::optional<QByteArray> AssembledPDFCache::find(const QString &recordName, const QString &pdftoken)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->recordName == recordName && it->pdftoken == pdftoken) {
            // Relinks the node without copying its bytes; the hit is then the front entry.
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().bytes;
        }
    }
    return std::nullopt;
}

void AssembledPDFCache::insert(const QString &recordName, const QString &pdftoken, const QByteArray &bytes)
{
    std::lock_guard lock(m_mutex);
    // A note has one entry at most, so a new token replaces the old bytes.
    m_entries.remove_if([&](const Entry &entry) { return entry.recordName == recordName; });
    m_entries.push_front({recordName, pdftoken, bytes});
    while (int(m_entries.size()) > m_capacity)
        m_entries.pop_back();
}

}  // namespace persistence
