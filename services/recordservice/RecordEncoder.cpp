#include "RecordEncoder.h"

#include "Names.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace recordservice {

ZoneRow zoneAsNamed(const ZoneName &zone)
{
    ZoneRow row;
    row.zoneName = zone.zoneName;
    row.ownerRecordName = zone.ownerName;
    row.ownedBySession = zone.ownerName.isEmpty();
    return row;
}

QJsonObject zoneIDJson(const ZoneRow &zone)
{
    const QString owner = zone.ownedBySession || zone.scope == Scope::Public ? QString::fromLatin1(kCurrentUserMarker) : zone.ownerRecordName;
    return QJsonObject{{QStringLiteral("zoneName"), zone.zoneName}, {QStringLiteral("ownerName"), owner}};
}

QJsonObject recordIDJson(const ZoneRow &zone, const QString &recordName)
{
    return QJsonObject{{QStringLiteral("recordName"), recordName}, {QStringLiteral("zoneID"), zoneIDJson(zone)}};
}

namespace {

void appendJsonValue(QByteArray &out, const QJsonValue &value);

void appendJsonObject(QByteArray &out, const QJsonObject &object)
{
    out += '{';
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it != object.constBegin())
            out += ',';
        appendJsonString(out, it.key());
        out += ':';
        appendJsonValue(out, it.value());
    }
    out += '}';
}

void appendJsonValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case QJsonValue::Double: {
        // Numbers as Qt's own writer puts them: whole ones that were read as such in decimal, others
        // as short as they round-trip.
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger())
            appendNumber(out, number.toInteger());
        else if (std::isfinite(number.toDouble()))
            out += QByteArray::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
        else
            out += "null";
        break;
    }
    case QJsonValue::String:
        appendJsonString(out, value.toString());
        break;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += '[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i)
                out += ',';
            appendJsonValue(out, array.at(i));
        }
        out += ']';
        break;
    }
    case QJsonValue::Object:
        appendJsonObject(out, value.toObject());
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        break;
    }
}

}  // namespace

// Written here rather than by QJsonDocument, which takes several times as long: every saved record's
// fields go through it.
QByteArray compactJson(const QJsonObject &object)
{
    QByteArray out;
    appendJsonObject(out, object);
    return out;
}

void appendJsonString(QByteArray &out, const QString &text) { appendJsonUtf8(out, text.toUtf8()); }

void appendNumber(QByteArray &out, qint64 number, int base)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number, base);
    out.append(digits, written.ptr - digits);
}

namespace {

// Whether any of the eight bytes at `at` is below 0x20, a quote or a backslash (bytes of multi-byte
// UTF-8 characters, 0x80 and above, are not).
bool wordNeedsEscaping(const char *at)
{
    quint64 word;
    std::memcpy(&word, at, sizeof word);
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    auto hasByteBelow = [](quint64 v, quint64 n) { return (v - kOnes * n) & ~v & kHighs; };
    return (hasByteBelow(word, 0x20) | hasByteBelow(word ^ (kOnes * '"'), 1) | hasByteBelow(word ^ (kOnes * '\\'), 1)) != 0;
}

}  // namespace

void appendJsonUtf8(QByteArray &out, QByteArrayView utf8)
{
    // Long field values pass through here: most bytes need nothing, and are copied in runs.
    static constexpr auto kEscaped = [] {
        std::array<bool, 256> escaped{};
        for (int c = 0; c < 0x20; ++c)
            escaped[size_t(c)] = true;
        escaped[size_t('"')] = true;
        escaped[size_t('\\')] = true;
        return escaped;
    }();
    out += '"';
    const char *plainFrom = utf8.data();
    const char *const end = utf8.data() + utf8.size();
    for (const char *at = plainFrom; at != end; ++at) {
        // Eight bytes at a time while none of them needs escaping.
        while (end - at >= 8 && !wordNeedsEscaping(at))
            at += 8;
        if (at == end)
            break;
        const char c = *at;
        if (!kEscaped[static_cast<unsigned char>(c)])
            continue;
        out.append(plainFrom, at - plainFrom);
        plainFrom = at + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += "0123456789abcdef"[(c >> 4) & 0xf];
            out += "0123456789abcdef"[c & 0xf];
        }
    }
    out.append(plainFrom, end - plainFrom);
    out += '"';
}

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    appendJsonString(out, text);
    return out;
}

QString changeTagOf(qint64 changeSeq) { return QString::number(changeSeq, 36); }

void appendRecordJson(QByteArray &out, const QByteArray &zoneIDText, const StoredRecord &record,
                      const std::optional<QStringList> &desiredKeys, bool withFields)
{
    out.reserve(out.size() + record.fieldsJson.size() + 400);
    out += "{\"recordType\":";
    appendJsonString(out, record.recordType);
    out += ",\"recordID\":{\"recordName\":";
    appendJsonString(out, record.recordName);
    out += ",\"zoneID\":";
    out += zoneIDText;
    out += '}';
    if (withFields) {
        out += ",\"fields\":";
        if (desiredKeys) {
            const QJsonObject all = QJsonDocument::fromJson(record.fieldsJson).object();
            QJsonObject kept;
            for (const QString &key : *desiredKeys) {
                if (all.contains(key))
                    kept.insert(key, all.value(key));
            }
            out += compactJson(kept);
        } else {
            out += record.fieldsJson;
        }
    }
    out += ",\"parent\":";
    if (record.parent) {
        out += "{\"recordName\":";
        appendJsonString(out, record.parent->recordName);
        out += record.parent->deleteSelf ? ",\"action\":\"deleteSelf\"}" : ",\"action\":\"none\"}";
    } else {
        out += "null";
    }
    out += ",\"recordChangeTag\":\"";
    appendNumber(out, record.changeSeq, 36);
    out += "\",\"created\":{\"userRecordName\":";
    appendJsonString(out, record.createdBy);
    out += ",\"timestamp\":";
    appendNumber(out, record.createdMs);
    out += "},\"modified\":{\"userRecordName\":";
    appendJsonString(out, record.modifiedBy);
    out += ",\"timestamp\":";
    appendNumber(out, record.modifiedMs);
    out += "}}";
}

void appendRecordJsonFromRow(QByteArray &out, const QByteArray &zoneIDText, const SqlRowView &row)
{
    out += "{\"recordType\":";
    appendJsonUtf8(out, row.bytes(1));
    out += ",\"recordID\":{\"recordName\":";
    appendJsonUtf8(out, row.bytes(0));
    out += ",\"zoneID\":";
    out += zoneIDText;
    out += "},\"fields\":";
    out += row.bytes(2);
    out += ",\"parent\":";
    if (!row.isNull(3)) {
        out += "{\"recordName\":";
        appendJsonUtf8(out, row.bytes(3));
        out += row.integer(4) ? ",\"action\":\"deleteSelf\"}" : ",\"action\":\"none\"}";
    } else {
        out += "null";
    }
    out += ",\"recordChangeTag\":\"";
    appendNumber(out, row.integer(5), 36);
    out += "\",\"created\":{\"userRecordName\":";
    appendJsonUtf8(out, row.bytes(6));
    out += ",\"timestamp\":";
    appendNumber(out, row.integer(7));
    out += "},\"modified\":{\"userRecordName\":";
    appendJsonUtf8(out, row.bytes(8));
    out += ",\"timestamp\":";
    appendNumber(out, row.integer(9));
    out += "}}";
}

QByteArray recordJson(const ZoneRow &zone, const StoredRecord &record, const std::optional<QStringList> &desiredKeys)
{
    QByteArray out;
    appendRecordJson(out, compactJson(zoneIDJson(zone)), record, desiredKeys);
    return out;
}

StoredRecord storedRecordFromRow(const SqlRow &row)
{
    StoredRecord record;
    record.recordName = row.text(0);
    record.recordType = row.text(1);
    record.fieldsJson = row.blob(2);
    if (!row.isNull(3))
        record.parent = Link{row.text(3), row.integer(4) != 0};
    record.changeSeq = row.integer(5);
    record.createdBy = row.text(6);
    record.createdMs = row.integer(7);
    record.modifiedBy = row.text(8);
    record.modifiedMs = row.integer(9);
    return record;
}

StoredRecord storedRecordFromRow(const SqlRowView &row)
{
    StoredRecord record;
    record.recordName = QString::fromUtf8(row.bytes(0));
    record.recordType = QString::fromUtf8(row.bytes(1));
    record.fieldsJson = row.bytes(2).toByteArray();
    if (!row.isNull(3))
        record.parent = Link{QString::fromUtf8(row.bytes(3)), row.integer(4) != 0};
    record.changeSeq = row.integer(5);
    record.createdBy = QString::fromUtf8(row.bytes(6));
    record.createdMs = row.integer(7);
    record.modifiedBy = QString::fromUtf8(row.bytes(8));
    record.modifiedMs = row.integer(9);
    return record;
}

}  // namespace recordservice
