#pragma once

#include <QByteArray>
#include <QString>

#include <list>
#include <mutex>
#include <optional>

namespace persistence {

// The assembled PDF bytes of recently read notes, keyed by record name and `pdftoken`. Every writer
// of a note's pages sets a new token, so an entry is never stale: a changed note simply misses.
// Holds at most `capacity` notes, dropping the least recently used. Safe to use from any thread.
class AssembledPDFCache {
public:
    explicit AssembledPDFCache(int capacity = 4) : m_capacity(capacity) {}

    std::optional<QByteArray> find(const QString &recordName, const QString &pdftoken);
    void insert(const QString &recordName, const QString &pdftoken, const QByteArray &bytes);

private:
    struct Entry {
        QString recordName;
        QString pdftoken;
        QByteArray bytes;
    };
    const int m_capacity;
    std::mutex m_mutex;
    std::list<Entry> m_entries;  // most recent first. Guarded by `m_mutex`.
};

}  // namespace persistence
