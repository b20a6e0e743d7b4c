#include "RecordEncoder.h"

#include "Names.h"

#include <QJsonDocument>

namespace recordservice {

QJsonObject zoneIDJson(const ZoneRow &zone)
{
    const QString owner = zone.ownedBySession || zone.scope == Scope::Public ? QString::fromLatin1(kCurrentUserMarker) : zone.ownerRecordName;
    return QJsonObject{{QStringLiteral("zoneName"), zone.zoneName}, {QStringLiteral("ownerName"), owner}};
}

QJsonObject recordIDJson(const ZoneRow &zone, const QString &recordName)
{
    return QJsonObject{{QStringLiteral("recordName"), recordName}, {QStringLiteral("zoneID"), zoneIDJson(zone)}};
}

QByteArray compactJson(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

QByteArray jsonString(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += "0123456789abcdef"[(c >> 4) & 0xf];
                out += "0123456789abcdef"[c & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

QString changeTagOf(qint64 changeSeq) { return QString::number(changeSeq, 36); }

QByteArray recordJson(const ZoneRow &zone, const StoredRecord &record, const std::optional<QStringList> &desiredKeys)
{
    QByteArray fields = record.fieldsJson;
    if (desiredKeys) {
        const QJsonObject all = QJsonDocument::fromJson(record.fieldsJson).object();
        QJsonObject kept;
        for (const QString &key : *desiredKeys) {
            if (all.contains(key))
                kept.insert(key, all.value(key));
        }
        fields = compactJson(kept);
    }
    QByteArray out;
    out.reserve(fields.size() + 400);
    out += "{\"recordType\":";
    out += jsonString(record.recordType);
    out += ",\"recordID\":";
    out += compactJson(recordIDJson(zone, record.recordName));
    out += ",\"fields\":";
    out += fields;
    out += ",\"parent\":";
    if (record.parent) {
        out += "{\"recordName\":";
        out += jsonString(record.parent->recordName);
        out += record.parent->deleteSelf ? ",\"action\":\"deleteSelf\"}" : ",\"action\":\"none\"}";
    } else {
        out += "null";
    }
    out += ",\"recordChangeTag\":";
    out += jsonString(changeTagOf(record.changeSeq));
    out += ",\"created\":{\"userRecordName\":";
    out += jsonString(record.createdBy);
    out += ",\"timestamp\":" + QByteArray::number(record.createdMs);
    out += "},\"modified\":{\"userRecordName\":";
    out += jsonString(record.modifiedBy);
    out += ",\"timestamp\":" + QByteArray::number(record.modifiedMs);
    out += "}}";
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

}  // namespace recordservice
