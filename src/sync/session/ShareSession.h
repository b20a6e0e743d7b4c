#pragma once

#include "platform/cloud/ShareOperation.h"
#include "platform/foundation/Subscription.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class OperationQueue;
}

namespace cloudsync {

class CloudKitManager;
class SyncSession;

// Sharing with other people over the record service, as the window asks for it. Every answer reaches
// its callback on the main thread with the service's real outcome: a share is reported only once the
// service saved it (so nobody is invited to a share that does not exist), and a failed acceptance says
// why. What arrives or goes through a share comes by the sync: accepting, leaving and stopping are each
// followed by a full sync, in which a lost share's records leave the "Shared" store without deletion
// tombstones (so a leave never deletes the owner's records).
class ShareSession {
public:
    using ShareDone = std::function<void(const std::optional<cloud::Share> &share, const QString &error)>;
    using TokenDone = std::function<void(const QString &token, const QString &error)>;
    using Done = std::function<void(const QString &error)>;

    ShareSession(CloudKitManager &manager, SyncSession &session);
    ~ShareSession();
    ShareSession(const ShareSession &) = delete;
    ShareSession &operator=(const ShareSession &) = delete;

    // Shares the tree of a record of the account's own zone; the record must have been uploaded.
    void shareRecord(const QString &rootRecordName, ShareDone done);
    // The same after a full sync, which uploads what is still pending (the item's newest saves). When
    // the service does not have the record yet, a sync and a request again, `kShareAttempts` in all.
    static constexpr int kShareAttempts = 3;
    void shareRecordAfterUpload(const QString &rootRecordName, ShareDone done);
    void fetchShare(const QString &shareName, ShareDone done);
    // An invitation for one account, by user name; read-only unless `permission` says otherwise.
    void invite(const QString &shareName, const QString &userName, cloud::SharePermission permission, TokenDone done);
    void accept(const QString &invitation, ShareDone done);
    void setPermission(const QString &shareName, const QString &userRecordName, std::optional<cloud::SharePermission> permission,
                       ShareDone done);
    // The public link's token when turned on (read-only for whoever uses it); empty when turned off.
    void setPublicLink(const QString &shareName, bool enabled, TokenDone done);
    void stopSharing(const QString &shareName, Done done);
    void leave(const QString &shareName, Done done);
    void listShares(std::function<void(const QList<cloud::Share> &owned, const QList<cloud::Share> &joined, const QString &error)> done);

    // Called on the main thread with the titles of the shared notes and folders that left this library
    // because their owner stopped sharing them with this account; not after a leave asked for here.
    void setSharesEndedHandler(std::function<void(const QStringList &titles)> told);

    // The text shown for a failure of the service.
    static QString messageFor(const cloud::CloudError &error);

private:
    void run(const std::shared_ptr<cloud::ShareOperation> &operation, std::function<void(const std::optional<cloud::Share> &, const QString &, const QString &)> done,
             bool syncAfter);
    void syncThen(std::function<void()> then);
    void shareAfterUpload(const QString &rootRecordName, int attemptsLeft, ShareDone done);

    CloudKitManager &m_manager;
    SyncSession &m_session;
    std::unique_ptr<foundation::OperationQueue> m_queue;
    std::function<void(const QStringList &)> m_sharesEnded;
    foundation::Subscription m_sharesEndedObservation;
    int m_leaving = 0;  // leaves under way, whose removals are not news to the user
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace cloudsync
