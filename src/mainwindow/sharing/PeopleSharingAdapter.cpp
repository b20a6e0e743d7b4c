/*
 * Carries the window's sharing commands to the session and moves items between the two stores
 * around them. Adding people checks the item's state, moves it, and opens the sheet for the copy;
 * how the sheet ends decides whether the item moves back. Stopping lists the shares, finds the one
 * rooted at the item, and stops or leaves it. Record names rather than objects link these steps,
 * since a move yields a copy. Callbacks that use the adapter first check a weak reference to
 * m_alive.
 */
#include "mainwindow/sharing/PeopleSharingAdapter.h"

#include "mainwindow/sharing/SharingSheet.h"
#include "mainwindow/sharing/SharingSheetModel.h"
#include "library/tree/DocumentRowTitle.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/StoreMoves.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/session/ShareSession.h"

#include <QInputDialog>
#include <QWidget>

namespace mainwindow {

PeopleSharingAdapter::PeopleSharingAdapter(cloudsync::ShareSession &session, persistence::PersistenceManager &manager, QWidget *window,
                                           Alert alert)
    : m_session(session), m_manager(manager), m_window(window), m_alert(std::move(alert))
{
    // The session is only referenced and may still hold this handler after the adapter is gone.
    // The token expires with the adapter, and the lock then fails before any member is read.
    std::weak_ptr<int> alive = m_alive;
    m_session.setSharesEndedHandler([this, alive](const QStringList &titles) {
        if (alive.lock() && m_alert)
            m_alert(QObject::tr("Sharing ended"), sharesEndedMessage(titles));
    });
}

QString PeopleSharingAdapter::sharesEndedMessage(const QStringList &titles)
{
    QStringList quoted;
    // The titles "A" and "" are listed as “A”, “Untitled”, in the plural wording.
    for (const QString &title : titles)
        quoted.append(QStringLiteral("“%1”").arg(title.isEmpty() ? QObject::tr("Untitled") : title));
    return titles.size() == 1
               ? QObject::tr("%1 is no longer shared with you, and its copy was removed from this library.").arg(quoted.first())
               : QObject::tr("%1 are no longer shared with you, and their copies were removed from this library.")
                     .arg(quoted.join(QStringLiteral(", ")));
}

PeopleSharingAdapter::~PeopleSharingAdapter()
{
    if (m_sheet)
        delete m_sheet;  // its model uses the session, which goes with this adapter
}

void PeopleSharingAdapter::addPeople(const std::shared_ptr<persistence::Note> &note)
{
    if (!note)
        return;
    // A notebook by its first paragraph; one with no text yet as its row in the list names it.
    QString title = note->displayName();
    if (title.isEmpty())
        title = librarytree::documentRowTitle(*note);
    addPeopleTo(note, title.isEmpty() ? QObject::tr("Untitled") : title);
}

void PeopleSharingAdapter::addPeopleToFolder(const std::shared_ptr<persistence::Folder> &folder)
{
    if (folder)
        addPeopleTo(folder, folder->name().value_or(QObject::tr("Untitled")));
}

void PeopleSharingAdapter::addPeopleTo(const std::shared_ptr<persistence::CoreObject> &item, const QString &title)
{
    // The record name is what finds the item again after the move and in the list of shares, so an
    // item without one cannot be shared.
    if (!item || !item->recordName())
        return;
    const persistence::SharingState state = item->sharingState();
    // Tested before the general case below, which would otherwise open a sheet for an item that is
    // not the root of a share.
    if (state == persistence::SharingState::InsideShare) {
        if (m_alert)
            m_alert(QObject::tr("Error"), QObject::tr("You can't collaborate this Note because parent Folder is already collaborated"));
        return;
    }
    // Already the root of a share, so nothing is moved. Only a joined root opens as a participant;
    // the other states open as owner.
    if (state != persistence::SharingState::NotShared) {
        openSheet(*item->recordName(), title, state == persistence::SharingState::JoinedShareRoot);
        return;
    }
    // Sharing moves the item with everything in it into the shared store, whose changes the sync sends.
    auto context = m_manager.newWritingContext();
    std::weak_ptr<int> alive = m_alive;
    context->performAndWait([&] {
        persistence::moveToOtherStore(m_manager, item, context, QStringLiteral("Shared"), QStringLiteral("@S"),
                                      [this, alive, context, title](std::shared_ptr<persistence::CoreObject> copy) {
                                          // The name is read here and only the string goes on to
                                          // the main queue. An empty name stands for a move that
                                          // gave no usable copy.
                                          const QString name = copy && copy->recordName() ? *copy->recordName() : QString();
                                          // The sheet and the alert are user interface and belong
                                          // on the main thread. The adapter may be gone by the
                                          // time this block runs, hence the check inside it.
                                          foundation::DispatchQueue::main().async([this, alive, name, title] {
                                              if (!alive.lock())
                                                  return;
                                              if (name.isEmpty()) {
                                                  if (m_alert)
                                                      m_alert(QString(), QObject::tr("The item could not be prepared for sharing."));
                                                  return;
                                              }
                                              openSheet(name, title, false);
                                          });
                                      });
    });
}

void PeopleSharingAdapter::openSheet(const QString &recordName, const QString &title, bool joined)
{
    // One sheet at a time: the previous one is deleted along with its model before the pointer is
    // reused.
    if (m_sheet)
        delete m_sheet;
    auto *model = new SharingSheetModel(m_session, SharingItem{recordName, title, joined});
    m_sheet = new SharingSheet(*model, m_window);
    // The sheet refers to the model, so the model must outlive the sheet's own destructor. As a
    // child it does: children are deleted later, in the base class destructor.
    model->setParent(m_sheet);
    // Closing deletes the sheet, and the QPointer then reads null, so neither the destructor nor
    // the next opening deletes it twice.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    std::weak_ptr<int> alive = m_alive;
    // For an owner, closing before the share is ready, or after it ended, moves the item back;
    // closing with a live share leaves it in the shared store. A participant's item is never moved
    // here.
    QObject::connect(m_sheet, &QDialog::finished, m_sheet, [this, alive, model, recordName] {
        // Closed before the share was made (cancelled, or it failed), or after sharing stopped: the note
        // is private again.
        if (alive.lock() && model->isOwner() && (!model->ready() || model->ended()))
            moveBackIntoCloudStore(recordName);
    });
    m_sheet->show();
    // Started last, so the finished handler is already connected whatever the start leads to.
    model->start();
}

void PeopleSharingAdapter::moveBackIntoCloudStore(const QString &recordName)
{
    auto context = m_manager.newWritingContext();
    context->performAndWait([&] {
        // A record name does not tell its entity, so notes are searched first, then folders, and
        // only in the shared store. An item that is not there, for example one already moved back,
        // matches nothing and the call has no effect.
        for (const QString &entity : {QStringLiteral("Note"), QStringLiteral("Folder")}) {
            const auto found = persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}), *context,
                                                         m_manager.sharedPersistentStore());
            if (found.size() == 1) {
                // The completion does nothing but hold the context, which keeps it alive for as
                // long as the callback is kept.
                persistence::moveToOtherStore(m_manager, std::dynamic_pointer_cast<persistence::CoreObject>(found.first()), context,
                                              QStringLiteral("Cloud"), QStringLiteral("@P"), [context](std::shared_ptr<persistence::CoreObject>) {});
                return;
            }
        }
    });
}

void PeopleSharingAdapter::stopSharing(const std::shared_ptr<persistence::Note> &note, std::function<void(bool ok)> done)
{
    if (!note || !note->recordName())
        done(false);
    else
        stopSharingRoot(*note->recordName(), std::move(done));
}

void PeopleSharingAdapter::stopSharingFolder(const std::shared_ptr<persistence::Folder> &folder, std::function<void(bool ok)> done)
{
    if (!folder || !folder->recordName())
        done(false);
    else
        stopSharingRoot(*folder->recordName(), std::move(done));
}

void PeopleSharingAdapter::stopSharingRoot(const QString &root, std::function<void(bool ok)> done)
{
    std::weak_ptr<int> alive = m_alive;
    // The session stops and leaves by share name, but the caller knows only the root's record
    // name, so the shares are listed first to translate one into the other.
    m_session.listShares([this, alive, root, done](const QList<cloud::Share> &owned, const QList<cloud::Share> &joined, const QString &error) {
        if (!alive.lock())
            return;
        if (!error.isEmpty()) {
            done(false);
            return;
        }
        for (const cloud::Share &share : owned) {
            if (share.rootRecordName == root) {
                // The item moves back only once the session reports success; on an error it stays
                // in the shared store, as it is still shared. The caller hears the result after
                // the move was requested, even if the adapter has gone meanwhile.
                m_session.stopSharing(share.shareName, [this, alive, root, done](const QString &stopError) {
                    if (stopError.isEmpty() && alive.lock())
                        moveBackIntoCloudStore(root);
                    done(stopError.isEmpty());
                });
                return;
            }
        }
        for (const cloud::Share &share : joined) {
            if (share.rootRecordName == root) {
                // Leaving moves nothing between stores and uses no member in its callback, so it
                // needs no check of the token.
                m_session.leave(share.shareName, [done](const QString &leaveError) { done(leaveError.isEmpty()); });
                return;
            }
        }
        done(true);  // not shared: nothing to stop
    });
}

void PeopleSharingAdapter::acceptInvitation()
{
    // Tells a cancelled dialog from one confirmed with empty text; both end here without a
    // message.
    bool ok = false;
    const QString invitation = QInputDialog::getText(m_window, QObject::tr("Accept Invitation"),
                                                     QObject::tr("Paste the invitation you were sent:"), QLineEdit::Normal, QString(), &ok);
    if (ok && !invitation.trimmed().isEmpty())
        acceptInvitation(invitation);
}

void PeopleSharingAdapter::acceptInvitation(const QString &invitation)
{
    std::weak_ptr<int> alive = m_alive;
    m_session.accept(invitation, [this, alive](const std::optional<cloud::Share> &share, const QString &error) {
        if (!alive.lock() || !m_alert)
            return;
        // The session's error text is shown as it is. A share without a root record name covers a
        // whole library, otherwise one item. Both values go into one arg call, so a "%2" inside a
        // user name is not replaced.
        if (!error.isEmpty())
            m_alert(QObject::tr("The invitation could not be accepted"), error);
        else if (share)
            m_alert(QString(), QObject::tr("%1 shares “%2” with you. It is in your library now.")
                                   .arg(share->ownerUserName, share->rootRecordName.isEmpty() ? QObject::tr("a library") : QObject::tr("an item")));
    });
}

}  // namespace mainwindow
