#pragma once

#include "SqlConnection.h"
#include "StoredRecord.h"

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

namespace recordservice {

// The JSON of API.md for zones and records. Records are written as text with their stored fields
// spliced in unparsed (they were checked and written compactly when saved), so long change feeds
// cost little more than the rows themselves.
QJsonObject zoneIDJson(const ZoneRow &zone);
QJsonObject recordIDJson(const ZoneRow &zone, const QString &recordName);
QByteArray recordJson(const ZoneRow &zone, const StoredRecord &record, const std::optional<QStringList> &desiredKeys);
StoredRecord storedRecordFromRow(const SqlRow &row);
QString changeTagOf(qint64 changeSeq);
// A JSON string literal for `text`, quotes included.
QByteArray jsonString(const QString &text);
QByteArray compactJson(const QJsonObject &object);

}  // namespace recordservice
