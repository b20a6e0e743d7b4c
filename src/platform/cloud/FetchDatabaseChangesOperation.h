#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/RecordZoneID.h"

#include <functional>

namespace cloud {

// The zones of one database that changed, or were deleted, since a change token (all of them without
// one). With `fetchAllChanges` (the default) it asks again while the service has more; the token after
// each page goes to `changeTokenUpdatedBlock`, the last one to the completion.
class FetchDatabaseChangesOperation : public CloudOperation {
public:
    FetchDatabaseChangesOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database);

    std::optional<QString> previousServerChangeToken;
    int resultsLimit = 0;  // 0: the service's default
    bool fetchAllChanges = true;

    std::function<void(const RecordZoneID &)> recordZoneWithIDChangedBlock;
    std::function<void(const RecordZoneID &)> recordZoneWithIDWasDeletedBlock;
    std::function<void(const QString &token)> changeTokenUpdatedBlock;
    // The last token (none when no page arrived), whether more is coming, the error.
    std::function<void(const std::optional<QString> &token, bool moreComing, const std::optional<CloudError> &error)>
        fetchDatabaseChangesCompletionBlock;

protected:
    void begin() override;

private:
    void fetchPage(std::optional<QString> token);
    void complete(const std::optional<QString> &token, bool moreComing, std::optional<CloudError> error);

    DatabaseScope m_database;
};

}  // namespace cloud
