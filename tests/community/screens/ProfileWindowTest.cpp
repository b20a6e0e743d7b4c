// A row's owner opens the owner's page, whose Follow asks the service; the private owner accepts the
// request from the requests screen in the side panel; one's own profile opens there too.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/FollowRequests.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialProfileViewController.h"
#include "community/screens/SocialRequestsViewController.h"
#include "community/screens/SocialUserTableCell.h"
#include "community/screens/CommunityPage.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "support/Screenshot.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

namespace communitytest {
namespace {

using community::screens::SocialMainViewController;
using community::screens::SocialUserTableCell;

// Plays both sides of a follow request to a private profile, with two windows over one service.
// The viewer's window opens the owner's page and clicks Follow, the owner's window accepts, and
// the viewer's window then shows the result. The windows share one queue but have different
// transports, each belonging to its own user. The order matters: the owner must be private before
// Follow is clicked, and the request must exist before the owner's list is read. The viewer's own
// page comes last, when its count of followings is already 1.
class ProfileWindowTest : public CommunityScreensFixture {};

TEST_F(ProfileWindowTest, ARowsOwnerIsFollowedFromTheirPageAndAPrivateOwnerAcceptsTheRequest)
{
    seed(1, 1);
    const SeededUser &owner = m_users[0];
    // Saved straight over HTTP with the owner's token, before any window reads the profile. The
    // user name is sent unchanged, and isPublic false is what turns the later Follow into a
    // request. A failure stops the test here, since the rest depends on it.
    ASSERT_EQ(m_seeder->http()
                  .post(QStringLiteral("/v1/community/profile/save"),
                        {{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                         {QStringLiteral("userName"), owner.userName},
                         {QStringLiteral("firstName"), QStringLiteral("Grace")},
                         {QStringLiteral("lastName"), QStringLiteral("Hopper")},
                         {QStringLiteral("bio"), QStringLiteral("Notes on compilers.")},
                         {QStringLiteral("isPublic"), false}},
                        owner.token)
                  .status,
              200);

    SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 800);
    screen.show();
    EXPECT_FALSE(screen.toolRequests()->isVisible()) << "no requests screen before the signed-in user is known";
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.showList(SocialMainViewController::NoteDisplayState::latest);
    // A row exists before its contents do, so the skeleton must be gone before its labels are
    // used. The row count is tested first, which keeps cellAt(0) from being asked of an empty
    // list.
    ASSERT_TRUE(waitFor([&] { return screen.noteView()->rowCount() == 1 && !screen.noteView()->cellAt(0)->isShowingSkeleton(); }));

    // The owner's name in the row opens the owner's page: the header row asks to follow the private owner.
    auto *ownerLabel = screen.noteView()->cellAt(0)->findChild<QLabel *>(QStringLiteral("owner"));
    ASSERT_NE(ownerLabel, nullptr);
    // Emits the signal a click on the label's link would send, so no position inside the text has
    // to be worked out.
    emit ownerLabel->linkActivated(QStringLiteral("profile"));
    SocialUserTableCell *header = screen.pageRow();
    // One header row serves each page this window shows, so the pointer is taken once and its
    // labels change under it. The page must be the one on display, idle and past its skeleton, or
    // the texts could be compared too early.
    auto pageSettled = [&] {
        return screen.noteDisplayState() == SocialMainViewController::NoteDisplayState::profile && !screen.page().isBusy() &&
               !header->isShowingSkeleton();
    };
    ASSERT_TRUE(waitFor([&] { return pageSettled() && screen.noteView()->rowCount() == 1; }));
    EXPECT_EQ(header->nameLabel()->text(), owner.userName);
    EXPECT_EQ(header->bioLabel()->text(), QStringLiteral("Notes on compilers."));
    EXPECT_EQ(header->postsLabel()->text(), QStringLiteral("1"));
    EXPECT_EQ(header->followersLabel()->text(), QStringLiteral("0"));
    EXPECT_EQ(header->followButton()->text(), QStringLiteral("FOLLOW"));
    ASSERT_TRUE(header->followButton()->isEnabled());
    header->followButton()->click();
    // The button goes from FOLLOW to REQUESTED and, once the owner accepts, to FOLLOWING. The new
    // text is part of the wait, because the page may look settled before the click has taken
    // effect.
    ASSERT_TRUE(waitFor([&] { return pageSettled() && header->followButton()->text() == QStringLiteral("REQUESTED"); }));
    EXPECT_FALSE(header->followButton()->isEnabled());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_profile_requested_") + suffix);
    });

    // The owner's own pane: the request waits, and Accept answers it.
    SocialMainViewController ownersScreen(transportOf(owner), m_queue);
    ownersScreen.resize(1100, 800);
    ownersScreen.show();
    ownersScreen.setViewerUserRecordName(owner.userRecordName);
    ownersScreen.toolRequests()->click();
    auto *requestsView = ownersScreen.requestsView();
    // The sender's name can arrive after the row, so the wait includes it. The row count comes
    // first in the condition and guards first().
    ASSERT_TRUE(waitFor([&] {
        return requestsView->isVisible() && requestsView->rowCount() == 1 && !ownersScreen.requests()->isBusy() &&
               !ownersScreen.requests()->requests().first().fromUserName.isEmpty();
    }));
    EXPECT_EQ(ownersScreen.requests()->requests().first().fromUserName, m_viewer->userName);
    EXPECT_FALSE(ownersScreen.noteView()->emptyLabel()->isVisible()) << "a list never read is not an empty one";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&ownersScreen, QStringLiteral("community_requests_") + suffix);
    });
    // The arguments name row 0 and, with true, its accepting button.
    requestsView->answerButton(0, true)->click();
    ASSERT_TRUE(waitFor([&] { return requestsView->rowCount() == 0 && !ownersScreen.requests()->isBusy(); }));
    EXPECT_TRUE(requestsView->emptyLabel()->isVisible());

    // Both sides now: the viewer follows, the owner has a follower.
    screen.showUserProfile(owner.userRecordName);
    // The page may still be settled in its old state just after the call, so the wait ends only at
    // the new button text.
    ASSERT_TRUE(waitFor([&] { return pageSettled() && header->followButton()->text() == QStringLiteral("FOLLOWING"); }));
    EXPECT_EQ(header->followersLabel()->text(), QStringLiteral("1"));
    // One's own page and profile panel.
    auto *profileView = screen.profileView();
    screen.toolOwnProfile()->click();
    // pageSettled also holds for the owner's page still on screen; isOwnPage tells the two apart.
    ASSERT_TRUE(waitFor([&] { return pageSettled() && screen.page().isOwnPage(); }));
    EXPECT_EQ(header->followingsLabel()->text(), QStringLiteral("1"));
    // The side panel has a profile object of its own beside the page's, so it gets its own wait.
    ASSERT_TRUE(waitFor([&] { return !screen.profile()->isBusy() && screen.profile()->isOwnProfile() && screen.profile()->isLoaded(); }));
    // The viewer has published nothing here and nobody follows them; the 1 is the request accepted
    // above.
    EXPECT_EQ(profileView->countsLabel()->text(), QStringLiteral("0 notes · 0 followers · 1 following"));
    EXPECT_FALSE(profileView->followButton()->isVisible()) << "no follow button on one's own profile";
    profileView->closeButton()->click();
    EXPECT_FALSE(screen.panel()->isVisible());
}

}  // namespace
}  // namespace communitytest
