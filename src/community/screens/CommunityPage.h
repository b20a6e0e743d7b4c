#pragma once

#include "community/screens/UserShowing.h"

#include <QObject>

#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class CommunityProfile;

// The header of a user's page or a tag's page in the feed: what its row shows (`UserShowing`), the
// viewer's follow of the user or tag, and the row's menu. Who may do what is the service's to decide;
// the menu offers only what the viewer's role makes sense of. No widget.
//
// A tag's page is complete once the tag and the viewer's follow of it are known; its picture is the
// first page of its newest note once the feed has drawn one (a "#" mark until then), so the row's
// loading look never waits on a picture a tag may never get.
class CommunityPage : public QObject {
    Q_OBJECT
public:
    enum class MenuEntry { makeMePrivate, makeMePublic, follow, unfollow, suspendAccount, unsuspendAccount, deleteAccount };

    CommunityPage(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent = nullptr);
    ~CommunityPage() override;

    // The signed-in user (empty while signed out) and whether the service holds them an administrator.
    void setViewer(const QString &viewerUserRecordName, bool isAdmin);
    const QString &viewer() const { return m_viewer; }

    void showUser(const QString &userRecordName);
    void showTag(const QString &tag);
    void clear();
    // Reads the page shown again (after the service came back, say).
    void reload();
    bool isShown() const { return m_shown; }
    const UserShowing &showing() const { return m_showing; }
    bool isOwnPage() const { return m_shown && !m_showing.isTagView && m_showing.userrecordname == m_viewer; }
    bool isBusy() const;
    // Empty while all is well; the reason when the user or tag is gone or a request failed.
    const QString &problem() const { return m_problem; }

    // Follows the user (a private one gets a request) or the tag; counts as the service gives them.
    void follow();
    QList<MenuEntry> menuEntries() const;
    // Runs an entry; a destructive one is asked about first by the row.
    void run(MenuEntry entry);
    // A drawn first page of one of the tag's notes, the picture of a tag's page that has none yet.
    void setTagPicture(const QImage &picture);

signals:
    void changed();
    // The viewer's follow of a user changed (0 following, 1 requested, -1 ended).
    void followed(const QString &userRecordName, int status);
    void tagFollowed(const QString &tag);
    // An administrator changed the shown user's status: their notes came or went.
    void userStatusChanged(const QString &userRecordName, int status);
    void alertRequested(const QString &message);

private:
    void showProfile();
    void loadTag();
    // Begins (true) or ends the viewer's follow of the tag shown.
    void changeTagFollow(bool follow);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    bool m_isAdmin = false;
    bool m_shown = false;
    UserShowing m_showing;
    QString m_problem;
    std::unique_ptr<CommunityProfile> m_profile;
    int m_tagWaiting = 0;
    quint64 m_generation = 0;
    std::shared_ptr<int> m_alive;
};

// What the row's menu entries read.
QString menuEntryText(CommunityPage::MenuEntry entry);

inline constexpr const char *kConfirmDeleteAccountText = "Will you really want to delete this account? This action cannot be undone.";
inline constexpr const char *kConfirmSuspendAccountText = "Will you really want to suspend this account? You can unsuspend this account later.";
inline constexpr const char *kTagPageBio = "See posts from this tag.";

}  // namespace community::screens
