#pragma once

#include "persistence/history/HistoryRowFormat.h"

#include <QByteArray>
#include <QList>

#include <optional>

namespace persistence {

// The archives of a history row written straight into one buffer: a row records thousands of entries,
// and the general encoder's stream writer costs more per value than the values. The bytes are exactly
// those foundation::encodeArchive writes (the format is stored and synced).

// A value archive whose values are null markers, bools, integers, floats, strings or bytes; nothing when
// a value is of another kind or a text holds an unpaired surrogate (the general encoder writes those).
std::optional<QByteArray> encodeFlatValueArchive(const ValueArchive &values);

// An archive array of byte strings, as archiveDataArray writes it.
QByteArray encodeBytesArrayArchive(const QList<QByteArray> &items);

// The archive encodeBytesArrayArchive writes, built item by item: a value archive item is encoded
// into one reused buffer and copied on, so recording thousands of entries costs no allocation per
// entry. Not shared between threads.
class BytesArrayArchiveBuilder {
public:
    // Room for `items` items of about `itemSize` bytes each.
    void reserve(qsizetype items, qsizetype itemSize);
    void append(const QByteArray &item);
    // Appends the item encodeValueArchive(values) gives.
    void appendValueArchive(const ValueArchive &values);
    qsizetype count() const { return m_count; }
    // The whole archive; the builder keeps its items.
    QByteArray archive() const;

private:
    QByteArray m_items;  // each item with its byte string head
    QByteArray m_scratch;
    qsizetype m_count = 0;
};

}  // namespace persistence
