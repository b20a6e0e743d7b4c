// The community is reached from the notes flavour's Window menu, and only there.
#include "ImportFixture.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityWindow.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteViewController.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

namespace mainwindow {
namespace {

class CommunityWindowTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("community-window-test"), dir.path());
    }
    void TearDown() override
    {
        window.reset();
        ManagerFixture::TearDown();
    }
    QAction *communityAction() const
    {
        for (QAction *action : window->menuBar()->findChildren<QAction *>())
            if (action->objectName() == QLatin1String("communityaction"))
                return action;
        return nullptr;
    }

    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
};

TEST_F(CommunityWindowTest, TheNotesWindowOpensTheCommunityOnceAndSaysWhatItNeedsWithoutAnAccount)
{
    window = std::make_unique<MainWindow>(app::notesFlavour(), *manager, *defaults);
    window->show();
    QAction *action = communityAction();
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto *community = window->findChild<community::screens::CommunityWindow *>();
    ASSERT_NE(community, nullptr);
    EXPECT_TRUE(community->isVisible());
    // On a screen lower than the window would like, the whole window is on it (the upload's Publish is
    // at its foot).
    const QRect room = community->screen()->availableGeometry();
    EXPECT_LE(community->height(), room.height()) << "screen " << room.height() << " high";
    // No record service chosen, nobody signed in: the pane says where to go, rather than "no notes".
    auto *view = community->mainScreen()->noteView();
    ASSERT_TRUE(test::spinUntil([&] { return view->problemLabel()->isVisible(); }, 10000));
    EXPECT_TRUE(view->problemLabel()->text().contains(QStringLiteral("Settings › Sync"))) << view->problemLabel()->text().toStdString();
    EXPECT_FALSE(view->emptyLabel()->isVisible());

    action->trigger();  // again: the same window, brought forward
    EXPECT_EQ(window->findChildren<community::screens::CommunityWindow *>().size(), 1);
}

TEST_F(CommunityWindowTest, ThePdfWindowHasNoCommunity)
{
    window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults);
    EXPECT_EQ(communityAction(), nullptr);
}

}  // namespace
}  // namespace mainwindow
