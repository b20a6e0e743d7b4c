#pragma once

#include <QVariantMap>

namespace app {

class SyncManagerInterface;

enum class PushFetchResult { NewData, NoData };

// The payload key that names the subscription a push belongs to.
inline constexpr const char *kPushSubscriptionKey = "subscriptionID";

// Routes a push of the record service: "shared-changes" pulls the shared database, "private-changes"
// the private one (tested in that order); the pull is only started. Anything else, a payload without a
// subscription, or no sync manager pulls nothing and answers NoData.
PushFetchResult routeCloudKitNotification(const QVariantMap &payload, SyncManagerInterface *sync);

}  // namespace app
