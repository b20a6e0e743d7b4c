#pragma once

#include "platform/foundation/Operation.h"

#include <QStringList>

#include <memory>
#include <mutex>

namespace persistence {
class PersistenceManager;
}

namespace cloudsync {

// The last step of an upload chain: removes the deletion tombstones (DeletedCloudKitObject rows) of
// the records whose deletion the server confirmed. The chain's hand-over step sets `deletedIDs` from the
// upload's confirmed record names before this operation runs.
//
// Every row whose recordName is listed goes, duplicates included; rows not listed stay (their deletion
// is offered again by the next full sync). The rows are deleted in the store directly; the manager's
// main and private contexts are told, on their own queues, so none of them keeps a removed row. A
// failed delete prints "Error deleting from CoreData: " and the reason, leaves every row and still
// finishes normally so the chain goes on.
class ClearDeletedCloudKitObjectsOperation : public foundation::Operation {
public:
    // The manager must outlive the operation.
    explicit ClearDeletedCloudKitObjectsOperation(persistence::PersistenceManager &manager);

    QStringList deletedIDs() const;
    void setDeletedIDs(const QStringList &recordNames);

protected:
    void main() override;

private:
    persistence::PersistenceManager &m_manager;
    mutable std::mutex m_mutex;
    QStringList m_deletedIDs;  // Guarded by `m_mutex`: set by the hand-over step, read by main.
};

}  // namespace cloudsync
