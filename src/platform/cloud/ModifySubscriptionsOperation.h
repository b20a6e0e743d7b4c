#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/RecordZoneID.h"

#include <functional>

namespace cloud {

// A standing request to be told, over the push channel, when a database (or one zone) changes.
struct Subscription {
    enum class Kind { Database, Zone };
    struct NotificationInfo {
        QString alertBody;
        QString soundName;
        bool shouldSendContentAvailable = false;
    };

    QString subscriptionID;
    Kind kind = Kind::Database;
    std::optional<RecordZoneID> zoneID;  // a zone subscription's zone
    std::optional<NotificationInfo> notificationInfo;
};

// Saves (replacing one of the same ID) and deletes subscriptions of one database (at most 50).
class ModifySubscriptionsOperation : public CloudOperation {
public:
    ModifySubscriptionsOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                                 QList<Subscription> subscriptionsToSave, QStringList subscriptionIDsToDelete);

    std::function<void(const QStringList &savedIDs, const QStringList &deletedIDs, const std::optional<CloudError> &)>
        modifySubscriptionsCompletionBlock;

protected:
    void begin() override;

private:
    DatabaseScope m_database;
    QList<Subscription> m_save;
    QStringList m_delete;
    QString m_idempotencyKey;
};

}  // namespace cloud
