#include "mainwindow/SyncSetup.h"

#include "platform/credentials/KeychainSecretStore.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/SyncDefaultsKeys.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"
#include "platform/foundation/OperationQueue.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace mainwindow {

std::optional<std::chrono::milliseconds> uploadTickFromEnvironment(const QByteArray &value)
{
    bool ok = false;
    const int milliseconds = value.trimmed().toInt(&ok);
    if (!ok || milliseconds < 0 || milliseconds > 1000)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

SyncSetup::SyncSetup(foundation::UserDefaults &defaults, QWidget *window, std::unique_ptr<credentials::SecretStore> secrets)
    : m_window(window),
      m_defaults(defaults),
      m_secrets(secrets ? std::move(secrets) : std::make_unique<credentials::KeychainSecretStore>()),
      m_manager(std::make_unique<cloudsync::CloudKitManager>(defaults)),
      m_account(std::make_unique<cloudsync::RecordServiceAccount>(*m_manager, defaults, *m_secrets))
{
    m_manager->setAlertPresenter(this);
    cloudsync::CloudKitManager *manager = m_manager.get();
    m_switchObservation = defaults.addObserver(QLatin1String(cloudsync::kICloudSyncPreferenceKey),
                                               [manager](const QVariant &) { manager->applySyncPreference(); });
    m_account->restoreSession([this] {
        m_restored = true;
        if (m_checkWhenRestored)
            checkAccountAtLaunch();
    });
    // Signed out: the status says so (a sign-in says it again once its sync starts).
    QObject::connect(m_account.get(), &cloudsync::RecordServiceAccount::changed, m_account.get(), [this] {
        if (m_session && !m_account->isSignedIn() && !m_account->isBusy())
            m_session->monitor().setAccountStatus(cloudsync::AccountStatus::NoAccount);
    });
    // A sign-in later in the run (the Sync settings) starts the sync of that account.
    QObject::connect(m_account.get(), &cloudsync::RecordServiceAccount::signedIn, m_account.get(), [this] {
        if (m_restored)
            checkAccountAtLaunch();
    });
}

SyncSetup::~SyncSetup()
{
    m_switchObservation.cancel();
    m_completeObservation.cancel();
    m_session.reset();
}

void SyncSetup::attachStore(persistence::PersistenceManager &manager)
{
    if (m_session)
        return;
    m_session = std::make_unique<cloudsync::SyncSession>(manager, *m_manager, m_defaults, m_assetFolder.path(), this);
    if (const auto tick = uploadTickFromEnvironment(qgetenv(kUploadTickEnvironmentVariable)))
        m_session->pipeline().packager().setTickInterval(*tick);
    // The service answers again (back after an outage, or reached for the first time this run): the
    // sessions a sign-out could not end there are ended now rather than at the next start.
    m_session->setChannelOpenedHandler([this] { m_account->endSessionsLeftOpen(); });
    // The moment the library last saw a complete sync: a document opened within a week of it opens at
    // once, without waiting for a sync that is busy again.
    m_completeObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("iCloudStateChangedNotification"), nullptr, &foundation::DispatchQueue::main(),
        [this](const foundation::Notification &) {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            const auto kept = m_defaults.date(QStringLiteral("lastFullSyncDate"));
            if ((!kept || kept->secsTo(now) > 60) && isSyncComplete())  // a minute is fine enough for a week
                m_defaults.setDate(QStringLiteral("lastFullSyncDate"), now);
        });
}

cloudsync::SyncSummaryStatus SyncSetup::summaryStatus() const
{
    return m_session ? m_session->monitor().summaryStatus() : cloudsync::SyncSummaryStatus(cloudsync::SyncSummaryStatus::Case::NotStarted);
}

bool SyncSetup::isSyncComplete() const
{
    return m_session && summaryStatus().value() == cloudsync::SyncSummaryStatus::Case::Succeeded &&
           m_manager->syncDone_Private.load() && m_manager->syncDone_Shared.load() &&
           m_manager->operationQueue().operationCount() == 0 && m_session->pipeline().packager().pendingCount() == 0;
}

bool SyncSetup::isSyncBusy() const
{
    return m_session && (summaryStatus().isInProgress() || m_manager->operationQueue().operationCount() > 0 ||
                         m_session->pipeline().packager().pendingCount() > 0);
}

void SyncSetup::checkAccountAtLaunch()
{
    // Sync off: nothing is sent, not even the account check (so no alert either).
    if (m_account->address().isEmpty() || !m_manager->isSyncEnabled())
        return;
    if (!m_restored) {
        m_checkWhenRestored = true;  // the session is still being read from the keyring
        return;
    }
    m_checkWhenRestored = false;
    // Available (and the store's version not newer): the full sync, which also sends what the change log
    // still holds (saved just before the last quit, or while offline), and the push channel.
    m_manager->checkAccountStatus([this] {
        if (m_session)
            m_session->start();
    });
}

void SyncSetup::showSyncErrorAlert(const QString &title, const QString &message, std::function<void()> dontShowAgain)
{
    if (!m_window)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton, m_window);
    box->setObjectName(QStringLiteral("syncErrorAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *never = box->addButton(QStringLiteral("Don't Show Again"), QMessageBox::DestructiveRole);
    QObject::connect(never, &QPushButton::clicked, box, [dontShowAgain = std::move(dontShowAgain)] {
        if (dontShowAgain)
            dontShowAgain();
    });
    box->open();
}

void SyncSetup::showRecordsSetAside(const QString &title, const QString &message,
                                    const QList<cloudsync::SetAsideRecord> &)
{
    if (!m_window)
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton, m_window);
    box->setObjectName(QStringLiteral("syncSetAsideAlert"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->open();
}

}  // namespace mainwindow
