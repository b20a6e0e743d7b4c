#pragma once

#include "platform/cloud/ShareOperation.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace cloudsync {
class ShareSession;
}

namespace mainwindow {

// The item the sharing sheet is about: its record, its title, and whether another account shares it
// with this one.
struct SharingItem {
    QString recordName;
    QString title;
    bool joined = false;
};

// The sharing sheet's state and decisions, without widgets: the share of one item, its participants,
// the invitation last made, and what is running. The owner invites people by user name (read-only
// unless chosen otherwise), changes or removes their permission and stops sharing; a participant leaves.
// Every step reports the service's real answer in `status`.
class SharingSheetModel : public QObject {
    Q_OBJECT
public:
    SharingSheetModel(cloudsync::ShareSession &session, SharingItem item, QObject *parent = nullptr);
    ~SharingSheetModel() override;

    // The owner: uploads what is pending and shares the item (an item shared before answers with its
    // share). A participant: finds the share it joined.
    void start();
    void invite(const QString &userName, cloud::SharePermission permission);
    void setPermission(const QString &userRecordName, cloud::SharePermission permission);
    void removeParticipant(const QString &userRecordName);
    void stopSharing();
    void leave();

    const SharingItem &item() const { return m_item; }
    bool isOwner() const { return !m_item.joined; }
    bool busy() const { return m_busy; }
    // True once the share works: people can be invited (owner) or the share can be left (participant).
    bool ready() const { return m_share.has_value() && !m_ended; }
    // True after stopping or leaving.
    bool ended() const { return m_ended; }
    const std::optional<cloud::Share> &share() const { return m_share; }
    const QString &status() const { return m_status; }
    const QString &invitation() const { return m_invitation; }
    // The text "Copy Invitation" puts on the clipboard.
    QString invitationText() const;

    // A user name as the service accepts it (trimmed, lower case), or none.
    static std::optional<QString> checkedUserName(const QString &typed);
    static QString permissionLabel(cloud::SharePermission permission);

signals:
    void changed();

private:
    void begin(const QString &status);
    void finish(const QString &status);
    void takeShare(const std::optional<cloud::Share> &share, const QString &error, const QString &doneStatus);

    cloudsync::ShareSession &m_session;
    SharingItem m_item;
    std::optional<cloud::Share> m_share;
    QString m_status;
    QString m_invitation;
    bool m_busy = false;
    bool m_ended = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace mainwindow
