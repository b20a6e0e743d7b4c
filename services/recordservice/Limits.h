#pragma once

#include <QtGlobal>

namespace recordservice {

// The limits of API.md, "Limits". Each one refused with code 27 (limit exceeded) when crossed.
inline constexpr int kMaxModifyItems = 200;
inline constexpr qint64 kMaxModifyContentBytes = 1398101;
inline constexpr qint64 kMaxRecordContentBytes = 1048576;
inline constexpr int kMaxFieldsPerRecord = 1000;
inline constexpr int kMaxListElements = 10000;
inline constexpr qint64 kMaxJsonBodyBytes = 4 * 1024 * 1024;
inline constexpr qint64 kDefaultMaxAssetBytes = 64 * 1024 * 1024;
inline constexpr int kMaxLookupIDs = 400;
inline constexpr int kMaxQueryResults = 400;
inline constexpr int kDefaultQueryResults = 100;
inline constexpr int kMaxZonesPerChangesRequest = 50;
inline constexpr int kMaxZoneChanges = 5000;
inline constexpr int kDefaultZoneChanges = 1000;
inline constexpr int kMaxDatabaseChanges = 1000;
inline constexpr int kDefaultDatabaseChanges = 200;
inline constexpr qint64 kZoneChangesPageBytes = 8 * 1024 * 1024;
inline constexpr int kMaxZonesPerModify = 50;
inline constexpr int kMaxSubscriptionsPerModify = 50;
inline constexpr int kMaxNameLength = 255;
// Counted like the client's batch estimate: every value that is neither a string nor bytes.
inline constexpr qint64 kFixedValueBytes = 8;

}  // namespace recordservice
