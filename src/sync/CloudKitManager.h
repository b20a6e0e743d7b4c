#pragma once

#include "environment/SyncPreferenceHandler.h"
#include "platform/cloud/AccountOperations.h"
#include "platform/cloud/RecordID.h"
#include "platform/foundation/OperationQueue.h"

#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace cloud {
class ServiceEndpoint;
class ServiceTransport;
}

namespace foundation {
class UserDefaults;
}

namespace cloudsync {

class SyncAlertPresenter;

// The one sync manager: the record service's endpoint and transport, the sync queue (one operation at a
// time), the account state and the sync switch. This is the account half: account status, user record
// ID, device ID, the switch and the "Synchronization is disabled" alert; the chains build on it.
class CloudKitManager final : public app::SyncPreferenceHandler {
public:
    explicit CloudKitManager(foundation::UserDefaults &defaults);
    ~CloudKitManager() override;

    // Read on the main thread while the chains' completion blocks write them on the queue's threads.
    std::atomic<bool> uploadHasErrorPrivate{false};
    std::atomic<bool> uploadHasErrorShared{false};
    std::atomic<bool> syncDone_Private{false};
    std::atomic<bool> syncDone_Shared{false};
    std::atomic<bool> cloudkitAccessible{true};

    foundation::OperationQueue &operationQueue() { return m_operationQueue; }
    const std::shared_ptr<cloud::ServiceEndpoint> &endpoint() const { return m_endpoint; }
    const std::shared_ptr<cloud::ServiceTransport> &transport() const { return m_transport; }

    // "icloud_sync_preference": true when missing or not a Bool.
    bool isSyncEnabled() const;
    // Off: nothing more is sent (the endpoint refuses every request) and the sync queue is cancelled.
    void applySyncPreference() override;

    // The installation's ID, which every uploaded record carries. Once the store's own ID is given
    // (setStoreDeviceID, kept with the store file), that one; before, the one made once and kept under
    // "deviceid" in the settings.
    QString deviceID();
    void setStoreDeviceID(const QString &deviceID);

    // "uploadfailedprivate" / "uploadfailedshared" become the opposite of `success`.
    void uploadSucceedPrivate(bool success);
    void uploadSucceedShared(bool success);
    std::optional<cloud::RecordID> userRecordID() const;

    // The account check: the account status, then the user record ID. Each answer is handled on the
    // main thread; an unavailable account ends in handleCloudKitUnavailable. `available` runs when the
    // account is available, the user record ID known and sync on.
    void checkAccountStatus(std::function<void()> available = {});
    void handleAccountStatus(cloud::AccountStatus status, const std::optional<cloud::CloudError> &error);
    void handleUserRecordID(const std::optional<cloud::RecordID> &userRecordID,
                            const std::optional<cloud::CloudError> &error);
    void handleCloudKitUnavailable(cloud::AccountStatus status, const std::optional<cloud::CloudError> &error);

    // The store version check the start-up waits for: it calls its argument once with whether the
    // store has a newer version. None set: the start-up does not wait.
    using StoreVersionCheck = std::function<void(std::function<void(bool newer)>)>;
    void setStoreVersionCheck(StoreVersionCheck check) { m_storeVersionCheck = std::move(check); }
    // With a newer version in the store nothing more is started in this run; otherwise, on the main
    // thread, the start-up goes on.
    void startSyncUnlessOutdated(bool newer);

    // The alert's text for an unavailable account.
    static QString unavailableMessage(cloud::AccountStatus status, const std::optional<cloud::CloudError> &error);
    // Shows the sync error alert unless the user asked not to see it again for this account and service.
    void presentCloudKitError(const QString &message);
    void suppressCloudKitErrors();
    bool areCloudKitErrorsSuppressed() const;

    // The account and service the account-bound flags belong to (see AccountScopedFlags).
    QString accountScope() const;

    void setAlertPresenter(SyncAlertPresenter *presenter) { m_presenter = presenter; }

private:
    foundation::UserDefaults &m_defaults;
    foundation::OperationQueue m_operationQueue;
    std::shared_ptr<cloud::ServiceEndpoint> m_endpoint;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue m_accountQueue;  // the account checks, beside the sync queue
    mutable std::mutex m_mutex;
    std::optional<cloud::RecordID> m_userRecordID;
    QString m_storeDeviceID;  // Guarded by `m_mutex`.
    std::function<void()> m_available;
    StoreVersionCheck m_storeVersionCheck;
    SyncAlertPresenter *m_presenter = nullptr;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // main-queue work holds it weakly
};

}  // namespace cloudsync
