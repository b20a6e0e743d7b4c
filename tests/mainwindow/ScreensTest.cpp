#include "Screenshot.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/screens/TutorialScreen.h"
#include "platform/foundation/UserDefaults.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(SettingsScreen, SortChoiceIsStoredAndShownAgainOnReopening)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("settings-test"), dir.path());
    {
        SettingsScreen screen(defaults);
        screen.show();
        EXPECT_EQ(screen.sortButtonText(), QStringLiteral("Manually >"));
        EXPECT_EQ(screen.title(), QStringLiteral("Settings"));
        screen.showSortPanel();
        EXPECT_TRUE(screen.isSortPanelShown());
        EXPECT_EQ(screen.title(), QStringLiteral("Sort Files By"));
        screen.chooseSort(SortOption::NewestOnTop);
        EXPECT_TRUE(screen.isSortPanelShown()) << "the panel stays open";
        EXPECT_EQ(screen.sortButtonText(), QStringLiteral("Newest on top >"));
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            testsupport::saveScreenshot(&screen, QStringLiteral("settings-sort-") + theme);
        });
        screen.back();
        EXPECT_FALSE(screen.isSortPanelShown());
        EXPECT_TRUE(screen.isVisible());
        screen.back();
        EXPECT_FALSE(screen.isVisible());
    }
    EXPECT_EQ(defaults.integer(QString::fromLatin1(kSortOptionKey)), 1);
    SettingsScreen again(defaults);
    again.show();
    EXPECT_EQ(again.sortButtonText(), QStringLiteral("Newest on top >"));
    EXPECT_EQ(again.checkedRow(), SortOption::NewestOnTop);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveScreenshot(&again, QStringLiteral("settings-list-") + theme);
    });
}

TEST(SettingsScreen, ShowsNoControlThatDoesNothing)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("settings-test"), dir.path());
    SettingsScreen screen(defaults);
    for (const QAbstractButton *button : screen.findChildren<QAbstractButton *>())
        EXPECT_FALSE(button->text().contains(QStringLiteral("Delete"))) << button->text().toStdString();
}

TEST(TutorialScreen, OpensWithOrWithoutItsPictureAndTitle)
{
    TutorialScreen plain(QStringLiteral(":/no/such.gif"), QString(),
                         QStringLiteral("To go back to your PDF files, swipe up on the squares at the bottom of the screen."),
                         0, 0);
    EXPECT_FALSE(plain.hasPicture());
    EXPECT_EQ(plain.labelText(),
              QStringLiteral("To go back to your PDF files, swipe up on the squares at the bottom of the screen."));
    TutorialScreen titled(QString(), QStringLiteral("Tip"), QStringLiteral("Body & more"), 10, 20);
    EXPECT_TRUE(titled.labelText().contains(QStringLiteral("<b")));
    EXPECT_TRUE(titled.labelText().contains(QStringLiteral("Body &amp; more")));
    testsupport::saveScreenshot(&titled, QStringLiteral("tutorial"));
}

}  // namespace
}  // namespace mainwindow
