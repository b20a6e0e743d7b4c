/*
 * Reduces set-up, import and export states, the network and the account to one status with its
 * text, symbol and color. The setters and applyEvent() store the new value first and then call
 * changed(), which tells the observer and posts the notification. The summary is not stored:
 * summaryStatus() works it out from the current fields at each call, so a listener that reads it
 * sees the change it was told about. Network and account start out unknown, which is treated
 * differently from unavailable.
 */
#include "sync/monitors/SyncMonitor.h"

#include "platform/foundation/NotificationCenter.h"

#include <QDebug>

namespace cloudsync {

using Case = SyncSummaryStatus::Case;
using Kind = SyncState::Kind;

QString SyncSummaryStatus::text() const
{
    switch (m_case) {
    case Case::Error:
        return QStringLiteral("Sync Error:") + m_message;
    case Case::NoNetwork:
        return QStringLiteral("No Network");
    case Case::AccountNotAvailable:
        return QStringLiteral("Account is not available");
    case Case::NotSyncing:
        return QStringLiteral("Not syncing");
    case Case::NotStarted:
        return QStringLiteral("Not Started");
    case Case::InProgress:
        return QStringLiteral("In Progress");
    case Case::Succeeded:
        return QStringLiteral("Succeeded");
    case Case::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

QString SyncSummaryStatus::symbolName() const
{
    switch (m_case) {
    case Case::Error:
        return QStringLiteral("exclamationmark.icloud");
    case Case::NoNetwork:
    case Case::NotStarted:
        return QStringLiteral("bolt.horizontal.icloud");
    case Case::AccountNotAvailable:
        return QStringLiteral("lock.icloud");
    case Case::NotSyncing:
        return QStringLiteral("xmark.icloud");
    case Case::InProgress:
        return QStringLiteral("arrow.clockwise.icloud");
    case Case::Succeeded:
        return QStringLiteral("icloud");
    case Case::Unknown:
        break;
    }
    return QStringLiteral("icloud.slash");
}

// A status built without arguments is Unknown and so shows red, while a fresh monitor reports
// NotStarted and shows gray.
QColor SyncSummaryStatus::color() const
{
    if (isBroken())
        return QColor(0xFF, 0x3B, 0x30);  // red
    if (m_case == Case::Succeeded)
        return QColor(0x34, 0xC7, 0x59);  // green
    return QColor(0x8E, 0x8E, 0x93);      // gray
}

bool SyncSummaryStatus::isBroken() const
{
    return m_case == Case::Error || m_case == Case::NotSyncing || m_case == Case::Unknown;
}

SyncMonitor::SyncMonitor(bool setup, bool import, bool exportDone, std::optional<bool> networkAvailable,
                         std::optional<AccountStatus> account, const std::optional<QString> &error)
    : m_networkAvailable(networkAvailable), m_account(account)
{
    const QDateTime ended = QDateTime::currentDateTimeUtc();
    const QDateTime started = ended.addSecs(-15);
    auto state = [&](bool done) { return done ? SyncState::succeeded(started, ended) : SyncState::failed(started, ended, error); };
    m_setup = state(setup);
    m_import = state(import);
    m_export = state(exportDone);
}

// The event replaces the earlier state of its type, so a new attempt that is still running clears
// a failure from the summary. Without a start date the state goes back to NotStarted, whatever the
// other fields say.
void SyncMonitor::applyEvent(const SyncEvent &event)
{
    SyncState state;
    if (!event.startDate)
        state = SyncState{};
    else if (!event.endDate)
        state = SyncState::inProgress(*event.startDate);
    else if (event.succeeded)
        state = SyncState::succeeded(*event.startDate, *event.endDate);
    else
        state = SyncState::failed(*event.startDate, *event.endDate, event.error);
    switch (event.type) {
    case SyncEvent::Setup:
        m_setup = state;
        break;
    case SyncEvent::Import:
        m_import = state;
        break;
    case SyncEvent::Export:
        m_export = state;
        break;
    default:
        break;  // no state of its own
    }
    // Kept through later events without an error, so lastError() can still return a text when the
    // summary shows success.
    if (event.error)
        m_lastError = event.error;
    qInfo().noquote() << "NSPCKC  " + summaryStatus().text();
    changed();
}

void SyncMonitor::setNetworkAvailable(bool available)
{
    // An unknown network equals neither true nor false, so the first report always counts as a
    // change.
    if (m_networkAvailable == available)
        return;
    m_networkAvailable = available;
    changed();
}

void SyncMonitor::setAccountStatus(AccountStatus status)
{
    if (m_account == status)
        return;
    m_account = status;
    changed();
}

// Leaves m_account as it was: the summary goes on using the last status received, if there was
// one.
void SyncMonitor::accountStatusFailed(const QString &error)
{
    m_accountError = error;
    changed();
}

std::optional<QString> SyncMonitor::errorOf(const SyncState &state) const
{
    if (m_networkAvailable != true || state.kind != Kind::Failed)
        return std::nullopt;
    // A failure without a description gives an empty string, not nullopt, so hasSyncError() still
    // counts it.
    return state.error.value_or(QString());
}

bool SyncMonitor::isReady() const
{
    return m_account == AccountStatus::Available && m_networkAvailable == true && !hasSyncError() &&
           m_setup.kind == Kind::Succeeded;
}

// The order of the checks sets the priority: a missing network hides an account problem, and both
// hide sync errors. An unknown network or account passes the first two checks, but errorOf() then
// holds errors back until the network is known to be there. Three failed states with an unknown
// network therefore end as Unknown, not Error.
SyncSummaryStatus SyncMonitor::summaryStatus() const
{
    if (m_networkAvailable == false)
        return Case::NoNetwork;
    if (m_account && *m_account != AccountStatus::Available)
        return Case::AccountNotAvailable;
    // The texts are joined without a separator: a set-up error "a" and an export error "b" show as
    // "Sync Error:ab".
    if (hasSyncError())
        return {Case::Error, setupError().value_or(QString()) + importError().value_or(QString()) + exportError().value_or(QString())};
    // Must come before the checks below: with set-up and export succeeded but no import begun, the
    // status would otherwise be Succeeded.
    if (isNotSyncing())
        return Case::NotSyncing;
    const auto all = [&](Kind kind) { return m_import.kind == kind && m_export.kind == kind && m_setup.kind == kind; };
    const auto any = [&](Kind kind) { return m_setup.kind == kind || m_import.kind == kind || m_export.kind == kind; };
    if (all(Kind::NotStarted))
        return Case::NotStarted;
    if (any(Kind::InProgress))
        return Case::InProgress;
    // One success is enough: a finished import counts even if no export has started.
    if (m_export.kind == Kind::Succeeded || m_import.kind == Kind::Succeeded)
        return Case::Succeeded;
    return Case::Unknown;
}

void SyncMonitor::changed()
{
    // The observer runs first and synchronously, so its work is done before the notification goes
    // out.
    if (m_observer)
        m_observer();
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("iCloudStateChangedNotification"));
}

}  // namespace cloudsync
