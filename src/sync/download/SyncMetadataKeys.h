#pragma once

#include "platform/cloud/Database.h"
#include "platform/cloud/RecordZoneID.h"

#include <QString>

namespace cloudsync {

// The names under which the download keeps its state in the "Shared" store's save metadata
// (store::SaveMetadata): written in the same transaction as the records they describe. Every name
// starts with the account scope (the service and the signed-in account, AccountScopedFlags::scopeOf), so
// what one account left never applies to another.
class SyncMetadataKeys {
public:
    explicit SyncMetadataKeys(QString accountScope) : m_scope(std::move(accountScope)) {}

    // The database feed's change token.
    QString databaseToken(cloud::DatabaseScope database) const;
    // A zone feed's change token.
    QString zoneToken(cloud::DatabaseScope database, const cloud::RecordZoneID &zone) const;
    // Every zone token of the database begins with this.
    QString zoneTokenPrefix(cloud::DatabaseScope database) const;
    // The service's change tag of the version of the record this store last took from, or gave to, the
    // service: a local change made after it was based on that version.
    QString recordTag(const QString &recordName) const;
    QString recordTagPrefix() const;

    const QString &scope() const { return m_scope; }

private:
    QString m_scope;
};

// This installation's device ID, kept with the store file (not the account): a store file copied or
// made anew never shares the ID of another.
inline constexpr const char kStoreDeviceIDKey[] = "deviceid";

}  // namespace cloudsync
