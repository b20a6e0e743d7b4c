#pragma once

#include "platform/cloud/Database.h"

#include <QVariantMap>

#include <functional>

namespace app {

// What the launch and the windows ask of the sync manager (the sync subsystem implements it; tests use
// a fake). Called on the main thread.
class SyncManagerInterface {
public:
    virtual ~SyncManagerInterface() = default;
    // Starts a pull of the database's changes; returns at once.
    virtual void fetchChangesForNotification(cloud::DatabaseScope database) = 0;
    // Accepts a share the user opened; `accepted` runs when the acceptance completes.
    virtual void acceptShare(const QVariantMap &metadata, std::function<void()> accepted) = 0;
    virtual void performFullSync() = 0;
};

}  // namespace app
