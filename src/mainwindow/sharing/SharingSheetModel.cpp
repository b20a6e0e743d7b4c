/*
 * Runs the sharing steps as asynchronous calls to the session and keeps their outcome for a view
 * to read. A step checks that it is allowed, calls begin, which sets busy, and hands the session a
 * callback that ends in finish, directly or through takeShare; both emit changed. start has to
 * succeed first, since the other steps need the share it stores. Callbacks hold a weak pointer to
 * m_alive and do nothing once the model is gone.
 */
#include "mainwindow/sharing/SharingSheetModel.h"

#include "sync/session/ShareSession.h"

#include <QRegularExpression>

namespace mainwindow {

SharingSheetModel::SharingSheetModel(cloudsync::ShareSession &session, SharingItem item, QObject *parent)
    : QObject(parent), m_session(session), m_item(std::move(item))
{
}

SharingSheetModel::~SharingSheetModel() = default;

std::optional<QString> SharingSheetModel::checkedUserName(const QString &typed)
{
    // The pattern is anchored, so the whole name must match, not a part of it. “ Ann.Lee ” becomes
    // “ann.lee” and passes; “al” is too short and “ann lee” fails on the space.
    static const QRegularExpression kUserName(QRegularExpression::anchoredPattern(u"[a-z0-9._-]{3,64}"));
    const QString folded = typed.trimmed().toLower();
    if (!kUserName.match(folded).hasMatch())
        return std::nullopt;
    return folded;
}

QString SharingSheetModel::permissionLabel(cloud::SharePermission permission)
{
    return permission == cloud::SharePermission::ReadWrite ? tr("Can edit") : tr("Can view");
}

QString SharingSheetModel::invitationText() const { return m_invitation; }

void SharingSheetModel::begin(const QString &status)
{
    // State is set before the signal, because directly connected listeners read it during the
    // emit.
    m_busy = true;
    m_status = status;
    emit changed();
}

void SharingSheetModel::finish(const QString &status)
{
    m_busy = false;
    m_status = status;
    emit changed();
}

void SharingSheetModel::takeShare(const std::optional<cloud::Share> &share, const QString &error, const QString &doneStatus)
{
    // On failure the share held before stays in place, so a failed permission change leaves the
    // sheet usable. An answer with neither error nor share counts as a failure as well.
    if (!error.isEmpty() || !share) {
        finish(error.isEmpty() ? tr("Sharing failed.") : error);
        return;
    }
    m_share = share;
    finish(doneStatus);
}

void SharingSheetModel::start()
{
    // m_alive is owned by the model alone, so lock() fails once the model is destroyed. The check
    // must come before any use of this in a callback.
    std::weak_ptr<int> alive = m_alive;
    if (isOwner()) {
        begin(tr("Uploading “%1” and preparing the share…").arg(m_item.title));
        m_session.shareRecordAfterUpload(m_item.recordName, [this, alive](const std::optional<cloud::Share> &share, const QString &error) {
            if (alive.lock())
                takeShare(share, error, tr("Invite people by their user name. They can view only, unless you choose otherwise."));
        });
        return;
    }
    begin(tr("Looking for the share…"));
    m_session.listShares([this, alive](const QList<cloud::Share> &, const QList<cloud::Share> &joined, const QString &error) {
        if (!alive.lock())
            return;
        std::optional<cloud::Share> mine;
        for (const cloud::Share &share : joined) {
            // Should several joined shares match, the last one in the list is kept.
            if (share.rootRecordName == m_item.recordName)
                mine = share;
        }
        // An empty result without an error means the share is gone, which deserves its own
        // message; with an error, takeShare below reports that instead.
        if (error.isEmpty() && !mine) {
            finish(tr("This item is not shared with you any more."));
            return;
        }
        takeShare(mine, error, tr("Shared with you by %1.").arg(mine ? mine->ownerUserName : QString()));
    });
}

void SharingSheetModel::invite(const QString &userName, cloud::SharePermission permission)
{
    if (!ready() || !isOwner() || m_busy)
        return;
    const auto name = checkedUserName(userName);
    if (!name) {
        // No begin came before: the guard above ensures busy is already false, and finish is used
        // just to show the message.
        finish(tr("Enter the user name of the person to invite: 3 to 64 letters, digits, “.”, “_” or “-”."));
        return;
    }
    begin(tr("Inviting %1…").arg(*name));
    std::weak_ptr<int> alive = m_alive;
    const QString shareName = m_share->shareName;
    m_session.invite(shareName, *name, permission, [this, alive, name = *name, shareName](const QString &token, const QString &error) {
        if (!alive.lock())
            return;
        if (!error.isEmpty()) {
            finish(error);
            return;
        }
        // Stored before the participants are fetched, so the invitation can still be copied if
        // that fetch fails. Busy stays set across both calls, and changed is emitted after the
        // second.
        m_invitation = token;
        // The participants now include the new one.
        m_session.fetchShare(shareName, [this, alive, name](const std::optional<cloud::Share> &share, const QString &fetchError) {
            if (alive.lock())
                takeShare(share, fetchError, tr("Invitation for %1 made. Copy it and send it to them; it works once, for their account only.").arg(name));
        });
    });
}

void SharingSheetModel::setPermission(const QString &userRecordName, cloud::SharePermission permission)
{
    if (!ready() || !isOwner() || m_busy)
        return;
    begin(tr("Changing the permission…"));
    std::weak_ptr<int> alive = m_alive;
    m_session.setPermission(m_share->shareName, userRecordName, permission, [this, alive, permission](const std::optional<cloud::Share> &share, const QString &error) {
        if (alive.lock())
            takeShare(share, error, tr("Permission changed to “%1”.").arg(permissionLabel(permission)));
    });
}

void SharingSheetModel::removeParticipant(const QString &userRecordName)
{
    if (!ready() || !isOwner() || m_busy)
        return;
    // begin emits changed before userRecordName is used, and a listener may rebuild its list then,
    // so the argument must not refer to something that list owns.
    begin(tr("Removing…"));
    std::weak_ptr<int> alive = m_alive;
    // No permission at all is what makes this call a removal.
    m_session.setPermission(m_share->shareName, userRecordName, std::nullopt, [this, alive](const std::optional<cloud::Share> &share, const QString &error) {
        if (alive.lock())
            takeShare(share, error, tr("Removed from the share."));
    });
}

void SharingSheetModel::stopSharing()
{
    if (!ready() || !isOwner() || m_busy)
        return;
    begin(tr("Stopping sharing…"));
    std::weak_ptr<int> alive = m_alive;
    m_session.stopSharing(m_share->shareName, [this, alive](const QString &error) {
        if (!alive.lock())
            return;
        if (error.isEmpty()) {
            // m_share is kept, but ready() is false from here on, which blocks further steps on
            // this share. Both fields change before finish so that its signal shows the final
            // state.
            m_ended = true;
            m_invitation.clear();
        }
        finish(error.isEmpty() ? tr("“%1” is not shared any more.").arg(m_item.title) : error);
    });
}

void SharingSheetModel::leave()
{
    // The opposite role check to the other steps: an owner has to stop sharing instead.
    if (!ready() || isOwner() || m_busy)
        return;
    begin(tr("Leaving the share…"));
    std::weak_ptr<int> alive = m_alive;
    m_session.leave(m_share->shareName, [this, alive](const QString &error) {
        if (!alive.lock())
            return;
        if (error.isEmpty())
            m_ended = true;
        finish(error.isEmpty() ? tr("You left the share; its copy was removed from this computer.") : error);
    });
}

}  // namespace mainwindow
