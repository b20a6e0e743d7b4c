// The sync wait over the Pagewright window on a real X server: the overlay covers the window while the
// sync runs, reads in both looks, and its Cancel button, clicked with the mouse, takes it away at once.
// The Sync settings say the status in words. Screenshots `syncwindow-*` in both looks.

#include "PagewrightWindowFixture.h"

#include "mainwindow/SyncWait.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/screens/SyncSettingsSection.h"
#include "platform/ui/AppearanceSetting.h"
#include "ui/components/alerts/Overlays.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class SyncWaitWindowTest : public PagewrightWindowFixture {
protected:
    void TearDown() override
    {
        PagewrightWindowFixture::TearDown();
        ui::setAppearance(desktopLook);
    }
    void shoot(QWidget &shown, const QString &name)
    {
        const QRect frame = shown.frameGeometry();
        const QImage shot = shown.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("syncwindow-") + name).isEmpty());
    }
    const ui::Appearance desktopLook = ui::currentAppearance();
};

TEST_F(SyncWaitWindowTest, TheOverlayCoversTheWindowUntilCancelIsClicked)
{
    openWindow(QStringLiteral("sync-wait-window"), QSize(900, 640));
    if (IsSkipped() || HasFatalFailure())
        return;
    QWidget *view = window->centralWidget();
    cloudsync::SyncSummaryStatus summary(cloudsync::SyncSummaryStatus::Case::InProgress);
    QList<SyncWait::Outcome> outcomes;
    for (const ui::Appearance look : {ui::Appearance::Light, ui::Appearance::Dark}) {
        const QString lookName = look == ui::Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(lookName.toStdString());
        ui::setAppearance(look);
        outcomes.clear();
        ASSERT_TRUE(SyncWait::start(view, {[&] { return summary; }, [] { return false; }},
                                    [&](SyncWait::Outcome outcome, const QString &) { outcomes.append(outcome); }));
        QWidget *overlay = components::findOverlay(view, components::kBusyOverlayTag);
        ASSERT_TRUE(overlay);
        test::spinFor(500);
        shoot(*window, QStringLiteral("overlay-") + lookName);
        QPushButton *cancel = nullptr;
        for (QPushButton *button : overlay->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Cancel") && button->isVisible())
                cancel = button;
        ASSERT_TRUE(cancel);
        moveTo(cancel->mapToGlobal(cancel->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
        EXPECT_TRUE(test::spinUntil([&] { return !outcomes.isEmpty(); }));
        EXPECT_EQ(outcomes, QList<SyncWait::Outcome>{SyncWait::Outcome::Cancelled});
        EXPECT_FALSE(components::findOverlay(view, components::kBusyOverlayTag)) << "the window is usable again";
    }

    // The Sync settings, opened from the window, say where the sync stands.
    SettingsScreen *screen = window->settingClicked();
    ASSERT_TRUE(screen && screen->syncSection());
    ASSERT_TRUE(test::spinUntil([&] { return screen->isVisible(); }));
    test::spinFor(400);
    const QString words = screen->syncSection()->statusLabel()->text();
    EXPECT_FALSE(words.isEmpty());
    EXPECT_TRUE(screen->syncSection()->statusLabel()->isVisible());
    shoot(*screen, QStringLiteral("settings-dark"));
    ui::setAppearance(ui::Appearance::Light);
    test::spinFor(400);
    shoot(*screen, QStringLiteral("settings-light"));
}

}  // namespace
}  // namespace mainwindow
