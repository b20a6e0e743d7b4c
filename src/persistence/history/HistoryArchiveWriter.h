#pragma once

#include "persistence/history/HistoryRowFormat.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>
#include <vector>

namespace persistence {

// The archives of a history row written straight into one buffer: a row records thousands of entries,
// and the general encoder's stream writer costs more per value than the values. The bytes are exactly
// those foundation::encodeArchive writes (the format is stored and synced).

// A value archive whose values are null markers, bools, integers, floats, strings or bytes; nothing when
// a value is of another kind or a text holds an unpaired surrogate (the general encoder writes those).
std::optional<QByteArray> encodeFlatValueArchive(const ValueArchive &values);

// Whether encodeFlatValueArchive writes `value` itself.
bool isFlatValue(const foundation::ArchiveValue &value);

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
    // The same item from values already in the archive's key order (ascending, as a ValueArchive holds
    // them), each key given as UTF-8: recording thousands of rows builds no dictionary per row. Appends
    // nothing and answers false when a value is not flat (see encodeFlatValueArchive).
    using FlatEntry = std::pair<const QByteArray *, foundation::ArchiveValue>;
    bool appendFlatEntries(const std::vector<FlatEntry> &entries);
    qsizetype count() const { return m_count; }
    // The whole archive; the builder keeps its items.
    QByteArray archive() const;

private:
    QByteArray m_items;  // each item with its byte string head
    QByteArray m_scratch;
    qsizetype m_count = 0;
};

}  // namespace persistence
