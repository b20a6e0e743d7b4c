#pragma once

#include "platform/foundation/Subscription.h"
#include "sync/monitors/SyncMonitor.h"
#include "sync/SyncAlertPresenter.h"
#include "sync/upload/UploadProblemPresenter.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace credentials {
class SecretStore;
}
namespace foundation {
class UserDefaults;
}
namespace persistence {
class PersistenceManager;
}
namespace cloudsync {
class CloudKitManager;
class RecordServiceAccount;
class SyncSession;
}

namespace mainwindow {

// The environment variable that shortens the upload's quiet time after a save (its one-second ticks):
// benchmarks time a round trip between two running programs without it. Unset, a user's program keeps
// the quiet time.
inline constexpr char kUploadTickEnvironmentVariable[] = "INKWARDEN_UPLOAD_TICK_MS";

// The tick that variable asks for: whole milliseconds from 0 to 1000; none for anything else, which
// leaves the usual tick.
std::optional<std::chrono::milliseconds> uploadTickFromEnvironment(const QByteArray &value);

// The window's side of sync: the sync manager, the keyring, the record service account, the
// reaction to the sync switch, the upload of what saves change, and the alerts shown over the window.
class SyncSetup final : public cloudsync::SyncAlertPresenter, public cloudsync::UploadProblemPresenter {
public:
    // `secrets` null: the desktop keyring.
    SyncSetup(foundation::UserDefaults &defaults, QWidget *window, std::unique_ptr<credentials::SecretStore> secrets = {});
    ~SyncSetup() override;

    cloudsync::CloudKitManager &manager() { return *m_manager; }
    cloudsync::RecordServiceAccount &account() { return *m_account; }
    // The keyring the account's session is kept in (the community keeps its user there too).
    credentials::SecretStore &secrets() { return *m_secrets; }
    // Where asset files on their way to the service are written (removed when the window goes).
    QString assetFolder() const { return m_assetFolder.path(); }

    // The launch's account check (account status, user record ID, the alert when unavailable). Only
    // once a service address is set and sync is on: an installation that never chose a service is not
    // told that syncing is disabled at every start, and with sync off nothing is sent.
    void checkAccountAtLaunch();

    void showSyncErrorAlert(const QString &title, const QString &message, std::function<void()> dontShowAgain) override;
    void showRecordsSetAside(const QString &title, const QString &message,
                             const QList<cloudsync::SetAsideRecord> &records) override;

    // Joins the store to the sync (sync off sends nothing): its saves to the upload, the download and
    // the push channel (SyncSession). Once, before the account check.
    void attachStore(persistence::PersistenceManager &manager);
    // None before attachStore.
    cloudsync::SyncSession *session() { return m_session.get(); }

    // The sync's summary (not started before attachStore), whether it has settled (both databases done,
    // the sync queue empty, nothing pending in the packager) and whether it is busy (in progress, queued
    // work or pending saves): what the window's sync waits read.
    cloudsync::SyncSummaryStatus summaryStatus() const;
    bool isSyncComplete() const;
    bool isSyncBusy() const;

private:
    QWidget *m_window;
    foundation::UserDefaults &m_defaults;
    std::unique_ptr<credentials::SecretStore> m_secrets;
    std::unique_ptr<cloudsync::CloudKitManager> m_manager;
    std::unique_ptr<cloudsync::RecordServiceAccount> m_account;
    QTemporaryDir m_assetFolder;  // asset files on their way to the service
    std::unique_ptr<cloudsync::SyncSession> m_session;  // goes before the sync manager
    foundation::Subscription m_switchObservation;
    foundation::Subscription m_completeObservation;  // keeps "lastFullSyncDate"
    bool m_restored = false;
    bool m_checkWhenRestored = false;
};

}  // namespace mainwindow
