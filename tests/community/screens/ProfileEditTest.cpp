// One's own profile edited in the side panel: the names, the bio and the private switch saved through
// the service and shown again as it holds them; a name another profile holds is refused and said so.
#include "CommunityScreensFixture.h"
#include "community/screens/CommunityProfile.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialProfileViewController.h"
#include "support/Screenshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace communitytest {
namespace {

class ProfileEditTest : public CommunityScreensFixture {};

TEST_F(ProfileEditTest, TheOwnProfileIsEditedInThePanelAndATakenNameIsRefused)
{
    seed(1, 0);
    community::screens::SocialMainViewController screen(m_transport, m_queue);
    screen.resize(1100, 760);
    screen.show();
    screen.setViewerUserRecordName(m_viewer->userRecordName);
    screen.toolOwnProfile()->click();
    auto *view = screen.profileView();
    ASSERT_TRUE(waitFor([&] { return screen.profile()->isLoaded() && !screen.profile()->isBusy(); }));
    ASSERT_TRUE(view->editButton()->isVisible());
    EXPECT_FALSE(view->followButton()->isVisible()) << "one does not follow oneself";

    view->editButton()->click();
    ASSERT_TRUE(view->editForm()->isVisible());
    EXPECT_EQ(view->userNameField()->text(), QStringLiteral("viewer"));
    // Another's name: refused by the service, told, the form stays open with what was typed.
    view->userNameField()->setText(m_users[0].userName);
    view->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !screen.profile()->isBusy(); }));
    EXPECT_TRUE(view->problemLabel()->text().contains(QStringLiteral("taken"))) << view->problemLabel()->text().toStdString();
    EXPECT_TRUE(view->editForm()->isVisible());

    view->userNameField()->setText(QStringLiteral("Viewer.Two"));
    view->firstNameField()->setText(QStringLiteral("Vera"));
    view->lastNameField()->setText(QStringLiteral("Rubin"));
    view->bioField()->setPlainText(QStringLiteral("Rotation curves."));
    view->privateBox()->setChecked(true);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_profile_edit_") + suffix);
    });
    view->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->editForm()->isVisible() && screen.profile()->isLoaded() && !screen.profile()->isBusy(); }));
    const auto &fields = screen.profile()->fields();
    EXPECT_EQ(fields.userName, QStringLiteral("viewer.two"));
    EXPECT_EQ(fields.fullName, QStringLiteral("Vera Rubin"));
    EXPECT_EQ(fields.bio, QStringLiteral("Rotation curves."));
    EXPECT_FALSE(fields.isPublic);
    EXPECT_TRUE(view->problemLabel()->text().isEmpty());
}

}  // namespace
}  // namespace communitytest
