/*
 * Turns stored history rows into lists and converts single attribute values to and from the
 * archived form those rows keep. Reading has stages: readHistoryRow splits a row into parallel
 * lists, decodeValueArchive opens the bytes of one entry's side, and attributeValueFromArchive
 * checks each value against its attribute type. Writing goes the other way, through
 * archiveAttributeValue and then encodeValueArchive. A change to how a type is archived has to be
 * made in both switches, or rows already stored stop reading back.
 */
#include "persistence/history/HistoryRowFormat.h"

#include "persistence/ValueArchives.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/history/HistoryArchiveWriter.h"
#include "platform/foundation/archive/ArchiveCodec.h"

#include <QDateTime>
#include <QUuid>

namespace persistence {

namespace {

QStringList split(const std::optional<QString> &text)
{
    // Splitting an empty string would give one empty entry instead of none, so empty text is
    // answered before the split.
    if (!text || text->isEmpty())
        return {};
    return text->split(QLatin1String(kEntrySeparator));
}

QList<QByteArray> splitData(const std::optional<QByteArray> &data)
{
    if (!data)
        return {};
    foundation::ArchiveResult<DataArray> array = unarchiveDataArray(*data);
    return array ? array.value() : QList<QByteArray>();
}

}  // namespace

// The lists are not compared with each other here: if actions holds three entries and prevdatas
// cannot be unarchived, the row comes back with 3 and 0, so check a list's size before indexing
// it.
HistoryRow readHistoryRow(const History &row)
{
    return {split(row.actions()), split(row.recordnames()), split(row.keys()), splitData(row.prevdatas()),
            splitData(row.curdatas())};
}

QString entityOfRecordName(const QString &recordName)
{
    // "Note.12" gives "Note"; a name without a dot comes back whole.
    return recordName.section(QLatin1Char('.'), 0, 0);
}

QByteArray encodeValueArchive(const ValueArchive &values)
{
    // The flat encoder can decline a dictionary by returning nothing; the general archiver then
    // takes it.
    if (std::optional<QByteArray> flat = encodeFlatValueArchive(values))
        return *flat;
    return archiveObject(foundation::ArchiveValue(values));
}

std::optional<ValueArchive> decodeValueArchive(const QByteArray &bytes)
{
    static const foundation::ArchiveRegistry noClasses;
    foundation::ArchiveResult<foundation::ArchiveValue> value = foundation::decodeArchive(bytes, noClasses);
    if (!value || !value.value().isDictionary())
        return std::nullopt;
    return value.value().toDictionary();
}

foundation::ArchiveValue archiveAttributeValue(store::AttributeType type, const QVariant &value)
{
    using store::AttributeType;
    if (!value.isValid())
        return {};
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return value.toLongLong();
    case AttributeType::Float:
        return value.toFloat();
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::Boolean:
        return value.toBool();
    case AttributeType::String:
        return value.toString();
    case AttributeType::Uuid:
        return value.toUuid().toString(QUuid::WithoutBraces).toUpper();
    case AttributeType::Binary:
        return value.toByteArray();
    case AttributeType::Date:
        // The date is archived on its own and kept as bytes, which is why reading one back needs a
        // second decode.
        return archiveObject(foundation::ArchiveValue(value.toDateTime()));
    }
    return {};
}

std::optional<QVariant> attributeValueFromArchive(store::AttributeType type, const foundation::ArchiveValue &value)
{
    using store::AttributeType;
    if (value.isNull())
        return QVariant();
    switch (type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        if (!value.isInteger())
            return std::nullopt;
        // A value outside the attribute's width is refused, not truncated: 40000 fails for
        // Integer16 but passes for Integer32.
        if (type == AttributeType::Integer16 && (value.toInteger() < -32768 || value.toInteger() > 32767))
            return std::nullopt;
        if (type == AttributeType::Integer32 &&
            (value.toInteger() < std::numeric_limits<qint32>::min() || value.toInteger() > std::numeric_limits<qint32>::max()))
            return std::nullopt;
        return QVariant(value.toInteger());
    case AttributeType::Float:
    case AttributeType::Double:
        if (!value.isNumber())
            return std::nullopt;
        return type == AttributeType::Float ? QVariant(value.toFloat()) : QVariant(value.toDouble());
    case AttributeType::Boolean:
        if (!value.isBool())
            return std::nullopt;
        return QVariant(value.toBool());
    case AttributeType::String:
        if (!value.isString())
            return std::nullopt;
        return QVariant(value.toString());
    case AttributeType::Uuid: {
        const QUuid uuid(value.toString());
        // Text that does not parse gives a null QUuid, so the null test is what catches malformed
        // strings.
        if (!value.isString() || uuid.isNull())
            return std::nullopt;
        return QVariant(uuid);
    }
    case AttributeType::Binary:
        if (!value.isBytes())
            return std::nullopt;
        return QVariant(value.toBytes());
    case AttributeType::Date: {
        if (!value.isBytes())
            return std::nullopt;
        static const foundation::ArchiveRegistry noClasses;
        foundation::ArchiveResult<foundation::ArchiveValue> date = foundation::decodeArchive(value.toBytes(), noClasses);
        if (!date || !date.value().isDate())
            return std::nullopt;
        return QVariant(date.value().toDate());
    }
    }
    return std::nullopt;
}

}  // namespace persistence
