/*
 * Picks the database to pull from the subscription named in a push payload and asks the sync
 * manager to pull it. NewData therefore means that a pull was started, not that changes have
 * arrived.
 */
#include "app/PushRouting.h"

#include "app/SyncManagerInterface.h"

#include <QDebug>

namespace app {

PushFetchResult routeCloudKitNotification(const QVariantMap &payload, SyncManagerInterface *sync)
{
    qInfo("receive remote notification");
    const QVariant subscription = payload.value(QString::fromLatin1(kPushSubscriptionKey));
    // A missing key gives an invalid QVariant, which fails the type test too; a number is refused
    // rather than converted to text.
    if (!sync || subscription.typeId() != QMetaType::QString)
        return PushFetchResult::NoData;
    const QString id = subscription.toString();
    if (id == QLatin1String(cloud::kSharedChangesSubscriptionID)) {
        sync->fetchChangesForNotification(cloud::DatabaseScope::Shared);
        return PushFetchResult::NewData;
    }
    if (id == QLatin1String(cloud::kPrivateChangesSubscriptionID)) {
        sync->fetchChangesForNotification(cloud::DatabaseScope::Private);
        return PushFetchResult::NewData;
    }
    return PushFetchResult::NoData;
}

}  // namespace app
