#pragma once

#include "sync/monitors/SyncStateReader.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace cloudsync {

// The state of one kind of mirroring activity.
struct SyncState {
    enum class Kind { InProgress, Succeeded, Failed, NotStarted };
    Kind kind = Kind::NotStarted;
    QDateTime started;
    QDateTime ended;
    std::optional<QString> error;  // Failed only: the error's description, when it had one

    static SyncState inProgress(const QDateTime &started) { return {Kind::InProgress, started, {}, std::nullopt}; }
    static SyncState succeeded(const QDateTime &started, const QDateTime &ended) { return {Kind::Succeeded, started, ended, std::nullopt}; }
    static SyncState failed(const QDateTime &started, const QDateTime &ended, std::optional<QString> error)
    {
        return {Kind::Failed, started, ended, std::move(error)};
    }
};

// One mirroring event as the library's sync reports it: setting up (account, subscriptions and the zone
// before the first full sync), importing (a download of what changed on the service) or exporting (an
// upload of what the store's change log holds).
struct SyncEvent {
    enum Type { Setup = 0, Import = 1, Export = 2 };
    int type = Setup;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;  // none while it runs
    bool succeeded = false;
    std::optional<QString> error;
};

enum class AccountStatus { CouldNotDetermine, Available, Restricted, NoAccount, TemporarilyUnavailable };

// The condensed status, with what the window shows of it.
class SyncSummaryStatus {
public:
    using Case = SyncStateReader::Summary;
    SyncSummaryStatus(Case value = Case::Unknown, QString message = {}) : m_case(value), m_message(std::move(message)) {}

    Case value() const { return m_case; }
    const QString &message() const { return m_message; }  // Error only

    QString text() const;
    QString symbolName() const;
    QColor color() const;
    bool isBroken() const;
    bool isInProgress() const { return m_case == Case::InProgress; }

    bool operator==(const SyncSummaryStatus &other) const
    {
        return m_case == other.m_case && (m_case != Case::Error || m_message == other.m_message);
    }

private:
    Case m_case;
    QString m_message;
};

// Follows the state of the library's sync (its set-up, import and export events), the network and the
// account, and condenses them into one summary. It only observes: it never starts, stops or retries a
// sync. Every write and read happens on the main thread; whoever feeds it from another thread hops
// there first. After each change (an event, the network, the account) it calls its observer and posts
// "iCloudStateChangedNotification", on which the window reads the summary again.
class SyncMonitor {
public:
    SyncMonitor() = default;
    // A monitor fixed in a state (for previews and tests): each of the three is succeeded when true, else
    // failed with `error`, both fifteen seconds long and ending now.
    SyncMonitor(bool setup, bool import, bool exportDone, std::optional<bool> networkAvailable,
                std::optional<AccountStatus> account, const std::optional<QString> &error = {});

    void applyEvent(const SyncEvent &event);
    void setNetworkAvailable(bool available);
    void setAccountStatus(AccountStatus status);
    void accountStatusFailed(const QString &error);

    const SyncState &setupState() const { return m_setup; }
    const SyncState &importState() const { return m_import; }
    const SyncState &exportState() const { return m_export; }
    std::optional<bool> networkAvailable() const { return m_networkAvailable; }
    std::optional<AccountStatus> accountStatus() const { return m_account; }
    std::optional<QString> accountStatusUpdateError() const { return m_accountError; }
    std::optional<QString> lastError() const { return m_lastError; }

    // A state's error, only while the network is known to be there.
    std::optional<QString> setupError() const { return errorOf(m_setup); }
    std::optional<QString> importError() const { return errorOf(m_import); }
    std::optional<QString> exportError() const { return errorOf(m_export); }
    bool hasSyncError() const { return setupError() || importError() || exportError(); }
    bool isReady() const;
    bool isNotSyncing() const { return m_import.kind == SyncState::Kind::NotStarted && isReady(); }

    SyncSummaryStatus summaryStatus() const;

    // Called after every change of the state (on the main thread).
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

private:
    std::optional<QString> errorOf(const SyncState &state) const;
    void changed();

    SyncState m_setup;
    SyncState m_import;
    SyncState m_export;
    std::optional<bool> m_networkAvailable;
    std::optional<AccountStatus> m_account;
    std::optional<QString> m_accountError;
    std::optional<QString> m_lastError;
    std::function<void()> m_observer;
};

}  // namespace cloudsync
