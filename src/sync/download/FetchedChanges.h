#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Record.h"

#include <QList>
#include <QString>

#include <optional>

namespace cloudsync {

// One change of a record as the service reported it: the record at its new state, or its deletion.
struct ServerChange {
    cloud::RecordID recordID;
    QString recordType;
    std::optional<cloud::Record> record;  // none: the record was deleted

    bool isDeletion() const { return !record.has_value(); }
};

// What one fetch brought of one zone.
struct FetchedZone {
    cloud::RecordZoneID zoneID;
    // In the order the service sent them, over every page and restart; a record may appear more than once.
    QList<ServerChange> changes;
    // The zone's token after the fetch; stored with the records it covers.
    std::optional<QString> token;
    // Fetched from the beginning (no token, or an expired one): `changes` then hold every record the zone
    // has, so a local object of the zone the service did not send is one the service no longer has.
    bool fromScratch = false;
};

// What one fetch of a database brought: the zones that changed, the zones that were deleted, and the
// database token after it (none: the database's feed was not read, and its token stays as it was). With an error the fetch did not complete: nothing of it may be applied as
// if it had (no token stored, no scratch removal), and the chain stops.
struct FetchedChanges {
    QList<FetchedZone> zones;
    QList<cloud::RecordZoneID> deletedZones;
    std::optional<QString> databaseToken;
    std::optional<cloud::CloudError> error;
    // The database's feed listed the library mirroring's zone as changed or deleted (the zone itself is
    // left to the mirroring): its round has something to do.
    bool libraryMirrorChanged = false;
    // A fetch of one fixed zone found it missing on the service although a token of it was kept: the
    // zone was deleted elsewhere (not merely never made).
    bool fixedZoneDeleted = false;
};

}  // namespace cloudsync
