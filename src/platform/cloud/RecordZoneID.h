#pragma once

#include <QString>

namespace cloud {

// The zone that holds every record of the private and shared databases.
inline constexpr const char *kMyZoneName = "myZone";
// The zone of the private database that the mirroring of the user's own library (the "Cloud" store)
// keeps; the pipeline of "myZone" leaves it alone, and the mirroring reads and writes nothing else.
inline constexpr const char *kLibraryMirrorZoneName = "libraryMirror";
// The zone of the public database, whose record IDs are the record name alone.
inline constexpr const char *kDefaultZoneName = "_defaultZone";
// The owner name that stands for the signed-in user in zone IDs.
inline constexpr const char *kCurrentUserOwnerName = "__currentUser__";

// True when a zone owner name means the signed-in user: the marker itself or the empty string (older
// objects kept an empty owner for their own records).
bool isCurrentUserOwnerName(const QString &ownerName);

// A record zone: its name and the user record name of its owner. Never has an empty owner: an empty or
// missing owner becomes the current-user marker.
struct RecordZoneID {
    QString zoneName;
    QString ownerName;

    // "myZone" owned by `ownerName`, or by the current user when the name is null or empty.
    static RecordZoneID myZone(const QString &ownerName = {});
    // The public database's default zone, owned by the current user.
    static RecordZoneID defaultZone();
    // The library mirroring's zone, owned by the current user.
    static RecordZoneID libraryMirror();

    bool isOwnedByCurrentUser() const { return isCurrentUserOwnerName(ownerName); }

    friend bool operator==(const RecordZoneID &, const RecordZoneID &) = default;
};

}  // namespace cloud
