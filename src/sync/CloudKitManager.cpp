/*
 * Finds out whether sync can start and tells the user when it cannot. The steps run in a chain:
 * account status, user record, an optional store version check, then the caller's callback. Their
 * answers are moved to the main queue and dropped there if the manager is gone. A failure in the
 * first two steps marks the service as not accessible and leads to an alert, unless it is silenced
 * for this account. Separately, the sync preference controls sending and cancels queued work when
 * turned off.
 */
#include "sync/CloudKitManager.h"

#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"
#include "sync/AccountScopedFlags.h"
#include "sync/SyncAlertPresenter.h"
#include "sync/SyncDefaultsKeys.h"

#include <QDebug>

namespace cloudsync {

CloudKitManager::CloudKitManager(foundation::UserDefaults &defaults)
    : m_defaults(defaults), m_endpoint(std::make_shared<cloud::ServiceEndpoint>())
{
    m_operationQueue.setName(QStringLiteral("CloudKitManager.operationQueue"));
    m_operationQueue.setMaxConcurrentOperationCount(1);
    // Account checks have a queue of their own, so they do not wait behind the sync operations;
    // each queue runs one operation at a time.
    m_accountQueue.setMaxConcurrentOperationCount(1);
    if (const auto address = m_defaults.string(QLatin1String(kServiceAddressKey)))
        m_endpoint->setAddress(QUrl(*address));
    // The saved address and the preference are applied before the transport is made on this
    // endpoint.
    m_endpoint->setSendingAllowed(isSyncEnabled());
    m_transport = std::make_shared<cloud::ServiceTransport>(m_endpoint);
}

// Must run on the main thread: the answers test m_alive there and then use the manager, so
// destruction on another thread could fall between the two.
CloudKitManager::~CloudKitManager()
{
    m_alive.reset();  // answers still on their way to the main queue find no manager
    m_accountQueue.cancelAllOperations();
    m_operationQueue.cancelAllOperations();
}

bool CloudKitManager::isSyncEnabled() const
{
    // Sync counts as on until the user has made a choice.
    return m_defaults.boolIfPresent(QLatin1String(kICloudSyncPreferenceKey)).value_or(true);
}

void CloudKitManager::applySyncPreference()
{
    const bool enabled = isSyncEnabled();
    // Sending is set before the queues are cancelled, so work still running when sync is turned
    // off finds it already disallowed.
    m_endpoint->setSendingAllowed(enabled);
    if (!enabled) {
        m_operationQueue.cancelAllOperations();
        m_accountQueue.cancelAllOperations();
    }
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("iCloudStateChangedNotification"));
}

void CloudKitManager::setStoreDeviceID(const QString &deviceID)
{
    std::lock_guard lock(m_mutex);
    m_storeDeviceID = deviceID;
}

void CloudKitManager::uploadSucceedPrivate(bool success)
{
    // The key records failure, so the value is inverted: a successful upload stores false.
    m_defaults.setBool(QLatin1String(kUploadFailedPrivateKey), !success);
    qInfo().noquote() << "uploadSucceedPrivate " << (success ? "true" : "false");
}

void CloudKitManager::uploadSucceedShared(bool success)
{
    m_defaults.setBool(QLatin1String(kUploadFailedSharedKey), !success);
    qInfo().noquote() << "uploadSucceedShared " << (success ? "true" : "false");
}

// Prefers the ID given by the store, then the one saved in the defaults, and makes and saves a new
// one as a last resort, so later calls get the same ID. The lock covers just the store's ID and is
// released before the defaults are used.
QString CloudKitManager::deviceID()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_storeDeviceID.isEmpty())
            return m_storeDeviceID;
    }
    if (const auto stored = m_defaults.string(QLatin1String(kDeviceIDKey)))
        return *stored;
    const QString made = foundation::newUuidString();
    m_defaults.setString(QLatin1String(kDeviceIDKey), made);
    return made;
}

std::optional<cloud::RecordID> CloudKitManager::userRecordID() const
{
    std::lock_guard lock(m_mutex);
    return m_userRecordID;
}

QString CloudKitManager::accountScope() const
{
    // Read from the defaults and not from m_userRecordID, so a scope exists before the account has
    // answered. With neither an address nor a user name it is "- -".
    const QString userRecordName = m_defaults.string(QLatin1String(kServiceUserRecordNameKey)).value_or(QString());
    return AccountScopedFlags::scopeOf(m_endpoint->address(), userRecordName);
}

void CloudKitManager::checkAccountStatus(std::function<void()> available)
{
    // Kept until the chain ends; a later call replaces it, and a check still under way then calls
    // the newer one.
    m_available = std::move(available);
    auto status = std::make_shared<cloud::AccountStatusOperation>(m_transport);
    // The block touches no member itself. It copies the answer to the main queue, where the weak
    // pointer is tested before the manager is used.
    status->accountStatusCompletionBlock = [this, alive = std::weak_ptr<int>(m_alive)](
                                               cloud::AccountStatus answer, const std::optional<cloud::CloudError> &error) {
        foundation::DispatchQueue::main().async([this, alive, answer, error] {
            if (alive.lock())
                handleAccountStatus(answer, error);
        });
    };
    m_accountQueue.addOperation(status);
}

void CloudKitManager::handleAccountStatus(cloud::AccountStatus status, const std::optional<cloud::CloudError> &error)
{
    // Any status but Available ends the chain here, with or without an error.
    if (status != cloud::AccountStatus::Available) {
        handleCloudKitUnavailable(status, error);
        return;
    }
    auto user = std::make_shared<cloud::FetchUserRecordIDOperation>(m_transport);
    user->fetchUserRecordIDCompletionBlock = [this, alive = std::weak_ptr<int>(m_alive)](
                                                 const std::optional<cloud::RecordID> &id, const QString &,
                                                 const std::optional<cloud::CloudError> &failure) {
        foundation::DispatchQueue::main().async([this, alive, id, failure] {
            if (alive.lock())
                handleUserRecordID(id, failure);
        });
    };
    m_accountQueue.addOperation(user);
}

void CloudKitManager::handleUserRecordID(const std::optional<cloud::RecordID> &userRecordID,
                                         const std::optional<cloud::CloudError> &error)
{
    // A missing ID counts as a failure even without an error. It is reported as Restricted, which
    // selects the restrictions text in the alert.
    if (error || !userRecordID) {
        cloudkitAccessible.store(false);
        handleCloudKitUnavailable(cloud::AccountStatus::Restricted, error);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_userRecordID = userRecordID;
    }
    // Set before the preference and the version are looked at, so an account can be accessible
    // while sync does not start.
    cloudkitAccessible.store(true);
    if (!isSyncEnabled())
        return;
    // With no check installed the store counts as not newer and start-up goes straight on.
    if (!m_storeVersionCheck) {
        startSyncUnlessOutdated(false);
        return;
    }
    // The check may answer on another thread; the start-up goes on on the main thread.
    m_storeVersionCheck([this, alive = std::weak_ptr<int>(m_alive)](bool newer) {
        foundation::DispatchQueue::main().async([this, alive, newer] {
            if (alive.lock())
                startSyncUnlessOutdated(newer);
        });
    });
}

void CloudKitManager::startSyncUnlessOutdated(bool newer)
{
    if (newer)
        return;  // uploads after saves still run: the account stays accessible
    qInfo().noquote() << "CloudKit IS available";
    if (m_available)
        m_available();
}

// Builds the text in order: a fixed first line, the error's message if there is one, then advice
// for NoAccount or Restricted. Other statuses add no advice.
QString CloudKitManager::unavailableMessage(cloud::AccountStatus status, const std::optional<cloud::CloudError> &error)
{
    QString message = QStringLiteral("Synchronization is disabled\n");
    if (error)
        message += error->message;
    if (status == cloud::AccountStatus::NoAccount)
        message += QStringLiteral("There is no CloudKit account setup.\nYou can setup iCloud in the Settings app.");
    else if (status == cloud::AccountStatus::Restricted)
        message += QStringLiteral("iCloud is not available due to restrictions");
    return message;
}

// Logs the error when there is one, but asks for the alert in either case.
void CloudKitManager::handleCloudKitUnavailable(cloud::AccountStatus status, const std::optional<cloud::CloudError> &error)
{
    cloudkitAccessible.store(false);
    if (error) {
        qInfo().noquote() << "handleCloudKitUnavailable ERROR: " << error->code << error->message;
        qInfo().noquote() << "An error occured: " << error->message;
    }
    presentCloudKitError(unavailableMessage(status, error));
}

bool CloudKitManager::areCloudKitErrorsSuppressed() const
{
    return AccountScopedFlags(m_defaults).isSet(rawValue(CloudKitDefaultsKey::SuppressCloudKitErrorKey), accountScope());
}

void CloudKitManager::presentCloudKitError(const QString &message)
{
    // Checked when the error is reported; an alert already queued is not checked again.
    if (areCloudKitErrorsSuppressed())
        return;
    foundation::DispatchQueue::main().async([this, alive = std::weak_ptr<int>(m_alive), message] {
        // The weak pointer is tested first because reading m_presenter already needs a living
        // manager.
        if (alive.lock() && m_presenter)
            m_presenter->showSyncErrorAlert(QStringLiteral("iCloud Synchronization Error"), message,
                                            [this] { suppressCloudKitErrors(); });
    });
}

// One scope is kept per key, so silencing the alert for a second account replaces the first, whose
// alerts then show again.
void CloudKitManager::suppressCloudKitErrors()
{
    // For this account at this service only; without an account the alert cannot be silenced.
    AccountScopedFlags(m_defaults).set(rawValue(CloudKitDefaultsKey::SuppressCloudKitErrorKey), accountScope());
}

}  // namespace cloudsync
