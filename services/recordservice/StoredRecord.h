#pragma once

#include "Requests.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace recordservice {

// A zone the session may reach, as found in the tables.
struct ZoneRow {
    qint64 id = 0;
    qint64 databaseId = 0;
    Scope scope = Scope::Private;
    QString zoneName;
    // The owner's user record name; empty for the public database.
    QString ownerRecordName;
    bool ownedBySession = false;
    qint64 changeSeq = 0;
    qint64 prunedSeq = 0;
};

// A record as stored.
struct StoredRecord {
    QString recordName;
    QString recordType;
    QByteArray fieldsJson;  // compact JSON of the checked fields object
    std::optional<Link> parent;
    qint64 changeSeq = 0;
    QString createdBy;
    qint64 createdMs = 0;
    QString modifiedBy;
    qint64 modifiedMs = 0;
};

// The columns every read of `records` selects, in the order `storedRecordFromRow` reads them.
inline constexpr const char *kRecordColumns =
    "record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, modified_by, modified_ms";

}  // namespace recordservice
