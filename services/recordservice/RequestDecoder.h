#pragma once

#include "Requests.h"
#include "ServiceError.h"

#include <QByteArray>

namespace recordservice {

// Request bodies to checked requests: pure code (no I/O, no state), so a fuzz target drives it.
// Every function reads strictly: unknown members, wrong JSON types, bad names, truncated or malformed
// bodies give code 12; bodies or lists over the limits give code 27.
Outcome<Credentials> decodeCredentials(const QByteArray &body);
Status decodeEmpty(const QByteArray &body);
Outcome<ModifyRecordsRequest> decodeModifyRecords(const QByteArray &body);
// One record of a save (a member of a modify's "save", or of a note published with its records).
Outcome<RecordInput> decodeRecord(const QJsonValue &value);
Outcome<LookupRequest> decodeLookup(const QByteArray &body);
Outcome<QueryRequest> decodeQuery(const QByteArray &body);
Outcome<DatabaseChangesRequest> decodeDatabaseChanges(const QByteArray &body);
Outcome<ZoneChangesRequest> decodeZoneChanges(const QByteArray &body);
Outcome<ModifyZonesRequest> decodeModifyZones(const QByteArray &body);
Outcome<ModifySubscriptionsRequest> decodeModifySubscriptions(const QByteArray &body);

// "private", "shared" or "public".
std::optional<Scope> scopeFromName(const QString &name);
QString scopeName(Scope scope);

}  // namespace recordservice
