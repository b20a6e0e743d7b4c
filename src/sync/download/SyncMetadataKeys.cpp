#include "sync/download/SyncMetadataKeys.h"

#include "platform/cloud/CloudOperation.h"

namespace cloudsync {

QString SyncMetadataKeys::databaseToken(cloud::DatabaseScope database) const
{
    return m_scope + QStringLiteral("/token/") + cloud::databasePathName(database);
}

QString SyncMetadataKeys::zoneTokenPrefix(cloud::DatabaseScope database) const
{
    return databaseToken(database) + QLatin1Char('/');
}

QString SyncMetadataKeys::zoneToken(cloud::DatabaseScope database, const cloud::RecordZoneID &zone) const
{
    // Zone and owner names are joined with a separator neither may hold ('/' is no zone-name character;
    // owner names are user record names), so two zones never share a key.
    return zoneTokenPrefix(database) + zone.zoneName + QLatin1Char('/') + zone.ownerName;
}

QString SyncMetadataKeys::recordTagPrefix() const
{
    return m_scope + QStringLiteral("/tag/");
}

QString SyncMetadataKeys::recordTag(const QString &recordName) const
{
    return recordTagPrefix() + recordName;
}

}  // namespace cloudsync
