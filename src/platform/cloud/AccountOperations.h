#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/RecordID.h"

#include <functional>

namespace cloud {

// The account's status as the sync code's tables number it.
enum class AccountStatus {
    CouldNotDetermine = 0,
    Available = 1,
    Restricted = 2,
    NoAccount = 3,
    TemporarilyUnavailable = 4,
};

// Asks the service whether the signed-in session works. Signed out, or a session the service no longer
// knows: NoAccount (without an error when nothing was sent). Sync off: CouldNotDetermine with the
// SyncDisabled error, and nothing is sent. No answer: CouldNotDetermine with the error.
class AccountStatusOperation : public CloudOperation {
public:
    using CloudOperation::CloudOperation;

    // Called once, on the network thread, before the operation finishes.
    std::function<void(AccountStatus status, const std::optional<CloudError> &error)> accountStatusCompletionBlock;

protected:
    void begin() override;
};

// The signed-in account's user record ID (its user record name in the public database's default zone)
// and its user name.
class FetchUserRecordIDOperation : public CloudOperation {
public:
    using CloudOperation::CloudOperation;

    std::function<void(const std::optional<RecordID> &userRecordID, const QString &userName,
                       const std::optional<CloudError> &error)>
        fetchUserRecordIDCompletionBlock;

protected:
    void begin() override;
};

}  // namespace cloud
