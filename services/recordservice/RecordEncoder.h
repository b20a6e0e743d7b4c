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
// A zone the service did not find, as the client named it: for the zone ID of an error.
ZoneRow zoneAsNamed(const ZoneName &zone);
QJsonObject recordIDJson(const ZoneRow &zone, const QString &recordName);
QByteArray recordJson(const ZoneRow &zone, const StoredRecord &record, const std::optional<QStringList> &desiredKeys);
// The same with the zone's ID already written (zoneIDText: compactJson(zoneIDJson(zone))); `withFields`
// false leaves "fields" out (modify answers: the client has the fields it sent).
void appendRecordJson(QByteArray &out, const QByteArray &zoneIDText, const StoredRecord &record,
                      const std::optional<QStringList> &desiredKeys, bool withFields = true);
void appendJsonString(QByteArray &out, const QString &text);
void appendJsonUtf8(QByteArray &out, QByteArrayView utf8);
// A whole number in decimal (base 10) or as a change tag (base 36), without a temporary.
void appendNumber(QByteArray &out, qint64 number, int base = 10);
// A change feed's record straight from its row (columns as kRecordColumns), without a StoredRecord.
void appendRecordJsonFromRow(QByteArray &out, const QByteArray &zoneIDText, const SqlRowView &row);
StoredRecord storedRecordFromRow(const SqlRow &row);
StoredRecord storedRecordFromRow(const SqlRowView &row);
QString changeTagOf(qint64 changeSeq);
// A JSON string literal for `text`, quotes included.
QByteArray jsonString(const QString &text);
QByteArray compactJson(const QJsonObject &object);

}  // namespace recordservice
