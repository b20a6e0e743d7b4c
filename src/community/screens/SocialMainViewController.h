#pragma once

#include <QWidget>

#include <memory>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class CommunityFeed;
class CommunitySearch;
class CommunityProfile;
class FollowRequests;
class CommunityComments;
class SocialCommentsViewController;
class SocialProfileViewController;
class SocialRequestsViewController;
class SocialSearchViewController;
class SocialUploadViewController;
class NotePublisher;
class SocialNoteViewController;
class CommunitySignIn;
class CommunityLibrary;
class CommunityNotifications;
class SocialNotificationViewController;
class FeedRowActions;
class SocialSignInViewController;
class UserStrip;
class SocialUserViewController;
class CommunityPage;
class SocialUserTableCell;

// The community pane: a header with the lists the service offers (the latest published notes and the
// editors' choices) and the search, over the feed table or the search screen.
class SocialMainViewController : public QWidget {
    Q_OBJECT
public:
    // `profile`: a user's page or a tag's page (the feed lists its notes under its header row);
    // `note`: one note found in the search, its row alone in the feed.
    enum class NoteDisplayState { latest, ourfavs, search, profile, note };

    SocialMainViewController(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                             QWidget *parent = nullptr);
    ~SocialMainViewController() override;

    NoteDisplayState noteDisplayState() const { return m_state; }
    // Chooses a list and reads it from its first page; `search` shows the search screen instead (the
    // feed keeps its rows).
    void showList(NoteDisplayState state);

    // The signed-in user's profile record; until it is known there are no profile or requests screens.
    void setViewerUserRecordName(const QString &userRecordName, bool isAdmin = false);
    // The library rows get notes into and open them from; without one, rows offer no Get.
    void setLibrary(CommunityLibrary *library);
    FeedRowActions &rowActions() const { return *m_rowActions; }
    // Back to the signed-out look: no profile or requests screens, Sign In offered.
    void clearViewer();
    // The community's sign-in: the header offers Sign In while signed out, and the screens follow it.
    void setSignIn(CommunitySignIn *signIn);
    void showSignInPanel();
    // A user's page (the header row with counts and follow over the user's notes), a tag's page.
    void showUserProfile(const QString &userRecordName);
    void showTagProfile(const QString &tag);
    // One note's row alone in the feed (a note chosen in the search); Search goes back to the hits.
    void showNote(const QString &noteRecordName);
    // One's own page, with one's profile in the side panel.
    void showOwnProfile();
    CommunityPage &page() const { return *m_page; }
    SocialUserTableCell *pageRow() const { return m_pageRow; }
    // The side panel: a user's profile, or the follow requests waiting for the signed-in user.
    void showProfilePanel(const QString &userRecordName);
    void showRequestsPanel();
    void showNotificationsPanel();
    void showCommentsPanel(const QString &noteRecordName);
    // The upload screen in the side panel.
    void showUploadPanel();
    void closePanel();
    QWidget *panel() const;

    CommunityFeed &feed() const { return *m_feed; }
    CommunityProfile *profile() const { return m_profile.get(); }
    FollowRequests *requests() const { return m_requests.get(); }
    SocialProfileViewController *profileView() const { return m_profileView; }
    SocialRequestsViewController *requestsView() const { return m_requestsView; }
    CommunityComments *comments() const { return m_comments.get(); }
    SocialCommentsViewController *commentsView() const { return m_commentsView; }
    // The upload screen when the side panel shows it now, else none.
    SocialUploadViewController *uploadView() const;
    NotePublisher *publisher() const { return m_publisher.get(); }
    QToolButton *toolRequests() const { return m_toolRequests; }
    QToolButton *toolOwnProfile() const { return m_toolOwnProfile; }
    QToolButton *toolSignIn() const { return m_toolSignIn; }
    QToolButton *toolNotifications() const { return m_toolNotifications; }
    CommunityNotifications *notifications() const { return m_notifications.get(); }
    SocialNotificationViewController *notificationsView() const { return m_notificationsView; }
    SocialSignInViewController *signInView() const { return m_signInView; }
    CommunitySearch &search() const { return *m_search; }
    SocialSearchViewController *searchView() const { return m_searchView; }
    QToolButton *toolSearch() const { return m_toolSearch; }
    SocialNoteViewController *noteView() const { return m_noteView; }
    QToolButton *toolLatest() const { return m_toolLatest; }
    // The users strip, while a user is signed in.
    UserStrip *userStrip() const { return m_userStrip.get(); }
    SocialUserViewController *userView() const { return m_userView; }
    QToolButton *toolOurFavs() const { return m_toolOurFavs; }

private:
    void fetchPopularTags();
    void uncheckTools();
    void showPageTools();
    void showPageRow();
    void showPageMenu(QWidget *anchor);
    void confirmPageEntry(int entry);
    void showOwnPhoto();
    void showRequestsCount();

    std::unique_ptr<CommunityFeed> m_feed;
    std::unique_ptr<CommunitySearch> m_search;
    std::unique_ptr<FeedRowActions> m_rowActions;
    std::unique_ptr<CommunityPage> m_page;
    SocialUserTableCell *m_pageRow = nullptr;
    bool m_isAdmin = false;
    QStackedWidget *m_pages = nullptr;
    SocialNoteViewController *m_noteView = nullptr;
    SocialSearchViewController *m_searchView = nullptr;
    QToolButton *m_toolSearch = nullptr;
    QToolButton *m_toolRequests = nullptr;
    QToolButton *m_toolOwnProfile = nullptr;
    QToolButton *m_toolSignIn = nullptr;
    QToolButton *m_toolNotifications = nullptr;
    std::unique_ptr<CommunityNotifications> m_notifications;
    std::unique_ptr<UserStrip> m_userStrip;
    SocialUserViewController *m_userView = nullptr;
    QVBoxLayout *m_layout = nullptr;
    SocialNotificationViewController *m_notificationsView = nullptr;
    CommunitySignIn *m_signIn = nullptr;
    SocialSignInViewController *m_signInView = nullptr;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    std::unique_ptr<CommunityProfile> m_profile;
    std::unique_ptr<FollowRequests> m_requests;
    std::unique_ptr<CommunityComments> m_comments;
    std::unique_ptr<NotePublisher> m_publisher;
    SocialUploadViewController *m_uploadView = nullptr;
    SocialCommentsViewController *m_commentsView = nullptr;
    QStackedWidget *m_panel = nullptr;
    SocialProfileViewController *m_profileView = nullptr;
    SocialRequestsViewController *m_requestsView = nullptr;
    QToolButton *m_toolLatest = nullptr;
    QToolButton *m_toolOurFavs = nullptr;
    NoteDisplayState m_state = NoteDisplayState::latest;
};

}  // namespace community::screens
