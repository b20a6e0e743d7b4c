#pragma once

#include <QString>

namespace cloudsync {

// The user-defaults keys of the sync subsystem (standard suite). Code that reads or writes them uses
// these names.
enum class CloudKitDefaultsKey {
    CloudKitEnabledKey,                 // declared only: nothing reads or writes it
    SuppressCloudKitErrorKey,           // Bool: "Don't Show Again" on the sync error alert
    LastCloudKitSyncTimestamp_shared,   // Date of the last successful upload to the shared database
    LastCloudKitSyncTimestamp_private,  // the same for the private database
    LastCloudKitSyncTimestamp_public,   // the same for the public database
};

// The key's name, which is the case's own name ("CloudKitEnabledKey", …).
QString rawValue(CloudKitDefaultsKey key);

// The user's sync switch: a Bool, true when missing or not a Bool (read by Environment).
inline constexpr const char kICloudSyncPreferenceKey[] = "icloud_sync_preference";
// The installation's UUID string, made once.
inline constexpr const char kDeviceIDKey[] = "deviceid";
// An upload to the database started and has not yet succeeded (Bool).
inline constexpr const char kUploadFailedPrivateKey[] = "uploadfailedprivate";
inline constexpr const char kUploadFailedSharedKey[] = "uploadfailedshared";
// The subscriptions "private-changes" and "shared-changes" were saved (Bool).
inline constexpr const char kPrivateSubscriptionDoneKey[] = "subscriptionDone1";
inline constexpr const char kSharedSubscriptionDoneKey[] = "subscriptionDone2";

// The record service: its address (a string URL), and the signed-in account's user name and user
// record name (strings; the session token itself lives in the desktop keyring, never here).
inline constexpr const char kServiceAddressKey[] = "recordServiceAddress";
inline constexpr const char kServiceUserNameKey[] = "recordServiceUserName";
inline constexpr const char kServiceUserRecordNameKey[] = "recordServiceUserRecordName";

}  // namespace cloudsync
