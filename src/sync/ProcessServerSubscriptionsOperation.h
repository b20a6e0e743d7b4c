#pragma once

#include "platform/foundation/Operation.h"

#include <QString>

namespace foundation {
class UserDefaults;
}

namespace cloudsync {

class CloudKitManager;

// Saves the database subscriptions "private-changes" (private database) and "shared-changes" (shared
// database), through which the push channel announces changes, unless both were saved before for the
// signed-in account at this service ("subscriptionDone1" and "subscriptionDone2", bound to the account
// and service). A save that fails for want of the network is tried again, at most twice for both
// together. Runs synchronously on the sync queue, which it keeps busy until both saves have ended.
class ProcessServerSubscriptionsOperation : public foundation::Operation {
public:
    // The manager and the defaults must outlive the operation.
    ProcessServerSubscriptionsOperation(CloudKitManager &cloudKitManager, foundation::UserDefaults &defaults);

protected:
    void main() override;

private:
    CloudKitManager &m_manager;
    foundation::UserDefaults &m_defaults;
};

}  // namespace cloudsync
