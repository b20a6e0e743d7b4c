#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Record.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace cloud {

// The record service's JSON forms of zone IDs, record IDs, records and errors (services/recordservice
// API.md, version 1).
//
// Decoding checks every type: an answer that does not have the documented shape gives none, and the
// caller reports it as an internal error rather than guessing.

QJsonObject zoneIDToJson(const RecordZoneID &zoneID);
std::optional<RecordZoneID> zoneIDFromJson(const QJsonValue &value);
QJsonObject recordIDToJson(const RecordID &recordID);
std::optional<RecordID> recordIDFromJson(const QJsonValue &value);

// Which fields a save sends.
enum class FieldSelection {
    ChangedKeys,  // the keys set or removed since the record was fetched (removed ones as null)
    AllKeys,      // every field the record holds
};
// One field value, `{"type": …, "value": …}`.
QJsonValue valueToJson(const RecordValue &value);
QJsonObject recordToJson(const Record &record, FieldSelection selection);
// A record of an answer, its changed keys cleared (it reads as it came from the service).
std::optional<Record> recordFromJson(const QJsonValue &value);

// `{"code": N, "reason": S, "retryAfter": …, "items": […]}`.
std::optional<CloudError> errorFromJson(const QJsonValue &value);

}  // namespace cloud
