// The settings screen of the Pagewright window on a real X server: its Dark Mode switch, clicked with the
// mouse, turns the whole window to the other look and keeps the choice, so that the next start opens in
// that look; clicked again, the desktop's own palette comes back exactly. Screenshots of the real screen
// (`settingswindow-*`) in both looks.

#include "PagewrightWindowFixture.h"

#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "platform/ui/AppearanceSetting.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "platform/ui/ColorAssets.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>
#include <QToolButton>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class SettingsWindowTest : public PagewrightWindowFixture {
protected:
    void TearDown() override
    {
        PagewrightWindowFixture::TearDown();
        ui::setAppearance(desktopLook);
    }

    bool looksDark() const { return ui::currentAppearance() == ui::Appearance::Dark; }

    // Lightness of the real screen in the empty part of the library grid.
    int gridLightness()
    {
        auto *grid = window->findChild<library::IconViewController *>();
        if (!grid)
            return -1;
        QWidget *viewport = grid->gridView().viewport();
        const QPoint at = viewport->mapToGlobal(QPoint(viewport->width() - 8, viewport->height() - 8));
        return QColor(window->screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0)).lightness();
    }

    void shoot(const QString &name)
    {
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("settingswindow-") + name).isEmpty());
    }

    // Opens the settings screen with the grid's settings button, clicked with the mouse.
    SettingsScreen *openSettings()
    {
        QToolButton *button = nullptr;
        for (QToolButton *candidate : window->findChildren<QToolButton *>())
            if (candidate->toolTip() == QStringLiteral("Settings") && candidate->isVisible())
                button = candidate;
        EXPECT_TRUE(button);
        if (!button)
            return nullptr;
        moveTo(button->mapToGlobal(button->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
        SettingsScreen *screen = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            screen = window->findChild<SettingsScreen *>();
            return screen && screen->isVisible() && screen->windowHandle() && screen->windowHandle()->isExposed();
        }));
        test::spinFor(300);
        return screen;
    }

    void clickDarkMode(SettingsScreen &screen)
    {
        auto *darkMode = screen.findChild<QCheckBox *>(QStringLiteral("darkModeSwitch"));
        ASSERT_TRUE(darkMode && darkMode->isVisible());
        moveTo(darkMode->mapToGlobal(darkMode->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 600);
    }

    const ui::Appearance desktopLook = ui::currentAppearance();
};

TEST_F(SettingsWindowTest, DarkModeTurnsTheWindowToTheOtherLookAndTheNextStartOpensInIt)
{
    openWindow(QStringLiteral("settings-window"), QSize(900, 640));
    if (IsSkipped() || HasFatalFailure())
        return;
    const bool desktopDark = looksDark();
    const QPalette desktop = QApplication::palette();
    EXPECT_EQ(gridLightness() < 128, desktopDark);

    SettingsScreen *screen = openSettings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->isDarkModeSwitchOn(), desktopDark);
    shoot(desktopDark ? QStringLiteral("settings-dark") : QStringLiteral("settings-light"));
    clickDarkMode(*screen);
    ASSERT_TRUE(test::spinUntil([&] { return looksDark() != desktopDark; }));
    test::spinFor(400);
    EXPECT_EQ(screen->isDarkModeSwitchOn(), !desktopDark);
    EXPECT_EQ(ui::storedDarkMode(*defaults), !desktopDark);
    EXPECT_EQ(gridLightness() < 128, !desktopDark) << "the window redraws in the other look";
    shoot(desktopDark ? QStringLiteral("switched-light") : QStringLiteral("switched-dark"));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
    ASSERT_TRUE(test::spinUntil([&] { return !screen->isVisible(); }));

    // The next start: a new window over the same settings, from the desktop's look.
    window.reset();
    ui::setAppearance(desktopLook);
    ASSERT_EQ(QApplication::palette(), desktop);
    window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults, PaneFactories{});
    EXPECT_EQ(looksDark(), !desktopDark) << "the stored look is applied before the window shows";
    window->resize(900, 640);
    window->move(40, 40);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    test::spinFor(400);
    EXPECT_EQ(gridLightness() < 128, !desktopDark);
    shoot(desktopDark ? QStringLiteral("restarted-light") : QStringLiteral("restarted-dark"));

    // Switched back: the desktop's exact palette, and that choice kept.
    screen = openSettings();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->isDarkModeSwitchOn(), !desktopDark);
    clickDarkMode(*screen);
    ASSERT_TRUE(test::spinUntil([&] { return looksDark() == desktopDark; }));
    test::spinFor(400);
    EXPECT_EQ(QApplication::palette(), desktop);
    EXPECT_EQ(ui::storedDarkMode(*defaults), desktopDark);
    EXPECT_EQ(gridLightness() < 128, desktopDark);
    shoot(desktopDark ? QStringLiteral("restored-dark") : QStringLiteral("restored-light"));
}

}  // namespace
}  // namespace mainwindow
