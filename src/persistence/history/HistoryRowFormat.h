#pragma once

#include "platform/foundation/archive/ArchiveValue.h"
#include "platform/store/predicate/AttributeType.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace store {
class EntityDescription;
}

namespace persistence {

class History;

// The stored form of one history row. A change row lists one entry per recorded object; entry i of
// every list belongs to the same object. Lists are joined by kEntrySeparator, an entry's keys by
// kKeySeparator. Value archives are archive dictionaries from key to value:
//   Integer16/32/64 -> Integer, Double -> Float64, Float -> Float32, Boolean -> Bool (exact values),
//   String, Uuid -> String; Binary -> Bytes; Date -> Bytes holding archiveObject(date);
//   "parent" -> the parent's record name ("" for none); a child collection -> Bytes holding
//   archiveDataArray of the children's entity data (previous side of a deletion only);
//   an explicit null marker -> the attribute was empty on that side (clears it when applied).
// A key without an entry on one side leaves the attribute alone when that side is applied.
inline constexpr const char *kEntrySeparator = "$a%";
inline constexpr const char *kKeySeparator = "$k%";

struct HistoryRow {
    QStringList actions;
    QStringList recordnames;
    QStringList keys;
    QList<QByteArray> prevdatas;
    QList<QByteArray> curdatas;

    int entryCount() const { return int(actions.size()); }
};

// Reads a row's lists; absent or unreadable parts give empty lists.
HistoryRow readHistoryRow(const History &row);
// The entity of a record name: the text before the first ".".
QString entityOfRecordName(const QString &recordName);

// One side's values of one entry.
using ValueArchive = foundation::ArchiveDictionary;
QByteArray encodeValueArchive(const ValueArchive &values);
// Nothing for bytes that are not a value archive.
std::optional<ValueArchive> decodeValueArchive(const QByteArray &bytes);

// An attribute value (canonical QVariant, invalid for none) as an archive entry of its type; the null
// marker for none.
foundation::ArchiveValue archiveAttributeValue(store::AttributeType type, const QVariant &value);
// An archive entry back as an attribute value: nothing when the entry does not fit the type (a forged
// or damaged row); an invalid QVariant for the null marker.
std::optional<QVariant> attributeValueFromArchive(store::AttributeType type, const foundation::ArchiveValue &value);

}  // namespace persistence
