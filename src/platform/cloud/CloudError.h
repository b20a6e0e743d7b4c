#pragma once

#include "platform/cloud/Record.h"
#include "platform/cloud/RecordID.h"

#include <QList>
#include <QString>

#include <optional>

namespace cloud {

// The numbered error codes of the record service, the same numbers the sync code's tables use, plus
// the few that arise in the client itself.
namespace ErrorCode {
inline constexpr int InternalError = 1;
inline constexpr int PartialFailure = 2;
inline constexpr int NetworkFailure = 4;  // no answer: the service could not be reached or went away
inline constexpr int ServiceUnavailable = 6;
inline constexpr int RequestRateLimited = 7;
inline constexpr int NotAuthenticated = 9;
inline constexpr int PermissionFailure = 10;
inline constexpr int UnknownItem = 11;
inline constexpr int InvalidArguments = 12;
inline constexpr int ServerRecordChanged = 14;
inline constexpr int AssetNotFound = 16;
inline constexpr int ConstraintViolation = 19;
inline constexpr int OperationCancelled = 20;
inline constexpr int ChangeTokenExpired = 21;
inline constexpr int BatchRequestFailed = 22;
inline constexpr int ZoneBusy = 23;
inline constexpr int ZoneNotFound = 26;
inline constexpr int LimitExceeded = 27;
inline constexpr int ReferenceViolation = 31;
// Client only: the sync switch is off, so nothing was sent.
inline constexpr int SyncDisabled = 1000;
}  // namespace ErrorCode

// The failure of one item inside a partial failure (code 2).
struct ItemError {
    std::optional<RecordID> recordID;
    std::optional<RecordZoneID> zoneID;
    QString subscriptionID;
    int code = 0;
    QString reason;
    // With code 14: the record as the service holds it now.
    std::optional<Record> serverRecord;
};

// A failed request: the service's numbered code and reason, how long to wait before asking again (7,
// 23 and 6), and for a partial failure the items that failed.
struct CloudError {
    int code = ErrorCode::InternalError;
    QString message;  // the reason, for people and logs
    std::optional<double> retryAfterSeconds;
    QList<ItemError> items;

    // The service asked to be asked again later.
    bool isRetryable() const;
    const ItemError *itemFor(const RecordID &recordID) const;
};

}  // namespace cloud
