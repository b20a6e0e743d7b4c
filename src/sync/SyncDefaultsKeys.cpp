/*
 * Gives each settings key its stored name as a literal, so renaming an enum case does not by
 * itself change the name in use.
 */
#include "sync/SyncDefaultsKeys.h"

namespace cloudsync {

QString rawValue(CloudKitDefaultsKey key)
{
    switch (key) {
    case CloudKitDefaultsKey::CloudKitEnabledKey:
        return QStringLiteral("CloudKitEnabledKey");
    case CloudKitDefaultsKey::SuppressCloudKitErrorKey:
        return QStringLiteral("SuppressCloudKitErrorKey");
    case CloudKitDefaultsKey::LastCloudKitSyncTimestamp_shared:
        return QStringLiteral("LastCloudKitSyncTimestamp_shared");
    case CloudKitDefaultsKey::LastCloudKitSyncTimestamp_private:
        return QStringLiteral("LastCloudKitSyncTimestamp_private");
    case CloudKitDefaultsKey::LastCloudKitSyncTimestamp_public:
        return QStringLiteral("LastCloudKitSyncTimestamp_public");
    }
    // Reached only with a value outside the enum; without a default case the compiler can warn
    // about a forgotten key.
    return {};
}

}  // namespace cloudsync
