#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/Record.h"

#include <functional>

namespace cloud {

// Saves and deletes records of one database in one request, after uploading the files of the assets
// among the fields it sends (each asset then carries its hash and size) (the service takes at most 200 items and
// 1,398,101 bytes; more is refused with LimitExceeded). The request carries one idempotency key for the
// operation's life, so a request sent again after a retry-after or a lost answer is applied once.
class ModifyRecordsOperation : public CloudOperation {
public:
    enum class SavePolicy {
        IfServerRecordUnchanged,  // refused with ServerRecordChanged (and the server's record) when stale
        ChangedKeys,              // the record's changed keys over whatever the service holds
        AllKeys,                  // the record replaces the service's
    };

    ModifyRecordsOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                           QList<Record> recordsToSave, QList<RecordID> recordIDsToDelete);

    SavePolicy savePolicy = SavePolicy::IfServerRecordUnchanged;
    bool atomic = true;

    // One call per item, with the saved record (the one sent, with the service's new tag and stamps;
    // under the changed-keys policy fields the service kept beside it are not in it) or the item's error.
    std::function<void(const RecordID &, const std::optional<Record> &saved, const std::optional<CloudError> &)>
        perRecordSaveBlock;
    std::function<void(const RecordID &, const std::optional<CloudError> &)> perRecordDeleteBlock;
    // The saved records, the deleted IDs, and the error (PartialFailure with the failed items).
    std::function<void(const QList<Record> &saved, const QList<RecordID> &deleted, const std::optional<CloudError> &)>
        modifyRecordsCompletionBlock;

    const QString &idempotencyKey() const { return m_idempotencyKey; }

protected:
    void begin() override;

private:
    void sendModify();
    // Every item and the completion hear of a failure before anything was sent.
    void fail(const CloudError &error);

    DatabaseScope m_database;
    QList<Record> m_recordsToSave;
    QList<RecordID> m_recordIDsToDelete;
    QString m_idempotencyKey;
};

}  // namespace cloud
