/*
 * Turns sharing requests into operations on a queue of its own and brings the answers back to the
 * main thread, with an error text that is empty on success. Calls that need one request go through
 * run(), which can put a full sync between the service's answer and the caller's callback. Sharing
 * after an upload and listing set their own completion blocks, the first because it decides by the
 * error code, the second because it gets two lists. Closures posted to the main thread hold a weak
 * reference to `m_alive` and drop the answer once the session is gone.
 */
#include "sync/session/ShareSession.h"

#include "platform/cloud/CloudError.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "sync/CloudKitManager.h"
#include "sync/download/ServerRecordWriter.h"
#include "sync/session/SyncSession.h"

namespace cloudsync {

ShareSession::ShareSession(CloudKitManager &manager, SyncSession &session)
    : m_manager(manager), m_session(session), m_queue(std::make_unique<foundation::OperationQueue>())
{
    // One at a time, so requests reach the service in the order they were queued: an invite asked
    // for after a permission change does not overtake it.
    m_queue->setMaxConcurrentOperationCount(1);
}

ShareSession::~ShareSession()
{
    // Cancel first, so the wait is only for what is already running. Answers already posted to the
    // main thread outlive this wait; they find `m_alive` expired and call nobody.
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}

// Never returns an empty text, since the default case fills one in: run() takes an empty message
// for success.
QString ShareSession::messageFor(const cloud::CloudError &error)
{
    switch (error.code) {
    case cloud::ErrorCode::NetworkFailure:
        return QStringLiteral("The sync service cannot be reached. Please check the connection and try again later.");
    case cloud::ErrorCode::NotAuthenticated:
        return QStringLiteral("Please sign in to the sync service first.");
    case cloud::ErrorCode::PermissionFailure:
        return QStringLiteral("This is not allowed: %1.").arg(error.message);
    case cloud::ErrorCode::UnknownItem:
        return QStringLiteral("Not found: %1.").arg(error.message);
    default:
        return error.message.isEmpty() ? QStringLiteral("Sharing failed.") : error.message;
    }
}

// Runs `then` once the sync has ended, whether it succeeded or not: the bool is ignored, so a
// caller is answered even when the sync fails.
void ShareSession::syncThen(std::function<void()> then)
{
    std::weak_ptr<int> alive = m_alive;
    const bool started = m_session.performFullSync([alive, then](bool) {
        foundation::DispatchQueue::main().async([alive, then] {
            // The lock only tests that the session exists and does not keep it alive. That is
            // enough as long as the session is destroyed on the main thread too, where nothing can
            // come between the test and the call.
            if (alive.lock())
                then();
        });
    });
    // No sync was queued, so `then` runs at once, before syncThen() returns.
    if (!started)
        then();
}

// Queues the operation and answers through `done` on the main thread. With `syncAfter`, a success
// is held back until the sync has ended, while a failure is told straight away, as nothing changed
// that a sync would bring in.
void ShareSession::run(const std::shared_ptr<cloud::ShareOperation> &operation,
                       std::function<void(const std::optional<cloud::Share> &, const QString &, const QString &)> done, bool syncAfter)
{
    std::weak_ptr<int> alive = m_alive;
    operation->shareCompletionBlock = [this, alive, done, syncAfter](const std::optional<cloud::Share> &share, const QString &token,
                                                                     const std::optional<cloud::CloudError> &error) {
        const QString message = error ? messageFor(*error) : QString();
        foundation::DispatchQueue::main().async([this, alive, done, syncAfter, share, token, message] {
            if (!alive.lock())
                return;
            // The request's own outcome is what `done` gets: a sync that fails afterwards does not
            // turn an accepted share into an error.
            if (syncAfter && message.isEmpty())
                syncThen([done, share, token] { done(share, token, QString()); });
            else
                done(share, token, message);
        });
    };
    m_queue->addOperation(operation);
}

void ShareSession::shareRecord(const QString &rootRecordName, ShareDone done)
{
    run(cloud::ShareOperation::create(m_manager.transport(), QString::fromLatin1(cloud::kMyZoneName), rootRecordName),
        [done](const std::optional<cloud::Share> &share, const QString &, const QString &error) { done(share, error); }, false);
}

void ShareSession::shareRecordAfterUpload(const QString &rootRecordName, ShareDone done)
{
    shareAfterUpload(rootRecordName, kShareAttempts, std::move(done));
}

// One attempt is a sync followed by a request. Starting from 3, an unknown record leads to calls
// with 2 and then 1; at 1 no further attempt is made and the caller gets the "Not found" text. Any
// other error ends it at the first request.
void ShareSession::shareAfterUpload(const QString &rootRecordName, int attemptsLeft, ShareDone done)
{
    syncThen([this, rootRecordName, attemptsLeft, done] {
        // Made inside the callback, so the request is queued only after the sync had its chance to
        // upload the record.
        auto operation = cloud::ShareOperation::create(m_manager.transport(), QString::fromLatin1(cloud::kMyZoneName), rootRecordName);
        std::weak_ptr<int> alive = m_alive;
        operation->shareCompletionBlock = [this, alive, rootRecordName, attemptsLeft, done](const std::optional<cloud::Share> &share, const QString &,
                                                                                           const std::optional<cloud::CloudError> &error) {
            // The record not on the service yet: its upload did not make it in this sync; a few more.
            const bool again = error && error->code == cloud::ErrorCode::UnknownItem && attemptsLeft > 1;
            const QString message = error ? messageFor(*error) : QString();
            foundation::DispatchQueue::main().async([this, alive, rootRecordName, attemptsLeft, done, share, message, again] {
                if (!alive.lock())
                    return;
                // Tests `again`, worked out from the error code, because the message no longer
                // tells an unknown record from other failures.
                if (again)
                    shareAfterUpload(rootRecordName, attemptsLeft - 1, done);
                else
                    done(share, message);
            });
        };
        m_queue->addOperation(operation);
    });
}

void ShareSession::fetchShare(const QString &shareName, ShareDone done)
{
    run(cloud::ShareOperation::get(m_manager.transport(), shareName),
        [done](const std::optional<cloud::Share> &share, const QString &, const QString &error) { done(share, error); }, false);
}

// The share in the answer is dropped and only the token handed on. The user name is trimmed, so
// blanks around a typed name do not become part of it.
void ShareSession::invite(const QString &shareName, const QString &userName, cloud::SharePermission permission, TokenDone done)
{
    run(cloud::ShareOperation::invite(m_manager.transport(), shareName, userName.trimmed(), permission),
        [done](const std::optional<cloud::Share> &, const QString &token, const QString &error) { done(token, error); }, false);
}

void ShareSession::accept(const QString &invitation, ShareDone done)
{
    run(cloud::ShareOperation::accept(m_manager.transport(), invitation.trimmed()),
        [done](const std::optional<cloud::Share> &share, const QString &, const QString &error) { done(share, error); }, true);
}

void ShareSession::setPermission(const QString &shareName, const QString &userRecordName, std::optional<cloud::SharePermission> permission,
                                 ShareDone done)
{
    run(cloud::ShareOperation::setParticipant(m_manager.transport(), shareName, userRecordName, permission),
        [done](const std::optional<cloud::Share> &share, const QString &, const QString &error) { done(share, error); }, false);
}

void ShareSession::setPublicLink(const QString &shareName, bool enabled, TokenDone done)
{
    run(cloud::ShareOperation::setPublicLink(m_manager.transport(), shareName, enabled),
        [done](const std::optional<cloud::Share> &, const QString &token, const QString &error) { done(token, error); }, false);
}

void ShareSession::stopSharing(const QString &shareName, Done done)
{
    run(cloud::ShareOperation::stop(m_manager.transport(), shareName),
        [done](const std::optional<cloud::Share> &, const QString &, const QString &error) { done(error); }, true);
}

void ShareSession::leave(const QString &shareName, Done done)
{
    // The sync after the leave removes the share's copy; the removal is told before `done` is called.
    ++m_leaving;
    // `m_leaving` is a count and not a flag because a second leave can be asked for before the
    // first is answered; the removals stay quiet until both are done.
    run(cloud::ShareOperation::leave(m_manager.transport(), shareName),
        [this, done](const std::optional<cloud::Share> &, const QString &, const QString &error) {
            // Reached on failure as well, so a refused leave does not silence later notices. It
            // comes before `done`, which may start another leave.
            --m_leaving;
            done(error);
        }, true);
}

void ShareSession::setSharesEndedHandler(std::function<void(const QStringList &titles)> told)
{
    // The observer reads the member when a notice arrives, so a later call just replaces the
    // handler, without a second observer that would tell the same titles twice. An empty function
    // turns the notices off.
    m_sharesEnded = std::move(told);
    if (m_sharesEndedObservation.isActive())
        return;
    std::weak_ptr<int> alive = m_alive;
    m_sharesEndedObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        ServerRecordWriter::sharesEndedNotification(), &m_session.persistence(), &foundation::DispatchQueue::main(),
        [this, alive](const foundation::Notification &note) {
            if (!alive.lock() || m_leaving > 0 || !m_sharesEnded)
                return;
            const QStringList titles = note.userInfo.value(QStringLiteral("titles")).toStringList();
            if (!titles.isEmpty())
                m_sharesEnded(titles);
        });
}

void ShareSession::listShares(std::function<void(const QList<cloud::Share> &, const QList<cloud::Share> &, const QString &)> done)
{
    auto operation = std::make_shared<cloud::ListSharesOperation>(m_manager.transport());
    std::weak_ptr<int> alive = m_alive;
    operation->listCompletionBlock = [alive, done](const QList<cloud::Share> &owned, const QList<cloud::Share> &joined,
                                                   const std::optional<cloud::CloudError> &error) {
        // On failure the lists are passed on as they came, so the caller has to look at the error
        // text before taking empty lists for "no shares".
        const QString message = error ? messageFor(*error) : QString();
        foundation::DispatchQueue::main().async([alive, done, owned, joined, message] {
            if (alive.lock())
                done(owned, joined, message);
        });
    };
    m_queue->addOperation(operation);
}

}  // namespace cloudsync
