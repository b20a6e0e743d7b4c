/*
 * Builds the fixed zone IDs with one spelling for the signed-in user.
 */
#include "platform/cloud/RecordZoneID.h"

namespace cloud {

bool isCurrentUserOwnerName(const QString &ownerName)
{
    return ownerName.isEmpty() || ownerName == QLatin1String(kCurrentUserOwnerName);
}

RecordZoneID RecordZoneID::myZone(const QString &ownerName)
{
    // An empty owner is replaced here because the defaulted comparison works on the strings as
    // stored and would tell "" from the marker.
    return {QString::fromLatin1(kMyZoneName),
            ownerName.isEmpty() ? QString::fromLatin1(kCurrentUserOwnerName) : ownerName};
}

RecordZoneID RecordZoneID::defaultZone()
{
    return {QString::fromLatin1(kDefaultZoneName), QString::fromLatin1(kCurrentUserOwnerName)};
}

RecordZoneID RecordZoneID::libraryMirror()
{
    return {QString::fromLatin1(kLibraryMirrorZoneName), QString::fromLatin1(kCurrentUserOwnerName)};
}

}  // namespace cloud
