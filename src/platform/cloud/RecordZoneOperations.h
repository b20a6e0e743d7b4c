#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/RecordZoneID.h"

#include <functional>

namespace cloud {

// Every zone of one database.
class FetchAllRecordZonesOperation : public CloudOperation {
public:
    FetchAllRecordZonesOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database);

    std::function<void(const QList<RecordZoneID> &zones, const std::optional<CloudError> &)>
        fetchRecordZonesCompletionBlock;

protected:
    void begin() override;

private:
    DatabaseScope m_database;
};

// Makes and deletes zones of one database (at most 50). Saving a zone that exists changes nothing.
class ModifyRecordZonesOperation : public CloudOperation {
public:
    ModifyRecordZonesOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                               QList<RecordZoneID> zonesToSave, QList<RecordZoneID> zoneIDsToDelete);

    std::function<void(const QList<RecordZoneID> &saved, const QList<RecordZoneID> &deleted,
                       const std::optional<CloudError> &)>
        modifyRecordZonesCompletionBlock;

    // The inputs may change until the operation starts (a hand-over step fills them).
    void setZonesToSave(QList<RecordZoneID> zones) { m_save = std::move(zones); }
    void setZoneIDsToDelete(QList<RecordZoneID> zones) { m_delete = std::move(zones); }

protected:
    void begin() override;

private:
    DatabaseScope m_database;
    QList<RecordZoneID> m_save;
    QList<RecordZoneID> m_delete;
    QString m_idempotencyKey;
};

}  // namespace cloud
