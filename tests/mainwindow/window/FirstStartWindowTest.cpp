// The Pagewright window on a real X server at its first start: the first note opened on the phone
// layout shows the first-run tip over it (screenshots `firststart-tip-*` in both looks), closed with its
// OK button; the next start over the same settings opens a note without it. The grid's camera button on
// a machine without a camera opens the file picker.

#include "PagewrightWindowFixture.h"

#include "mainwindow/screens/FirstRunTip.h"
#include "mainwindow/screens/TutorialScreen.h"
#include "platform/canvas/CanvasFixtures.h"
#include "platform/ui/ColorAssets.h"
#include "ui/camera/SystemCamera.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// Adds a second start to the fixture: the window is replaced while the manager and the defaults
// stay, so what the first start stored is what the next one finds.
class FirstStartWindowTest : public PagewrightWindowFixture {
protected:
    // The look is put back here as well as in the test body, because a failed ASSERT leaves the
    // body early, possibly while the other look is set.
    void TearDown() override
    {
        PagewrightWindowFixture::TearDown();
        ui::setAppearance(desktopLook);
    }

    // Returns null while the tip is missing, hidden or not yet exposed, so it serves as a polling
    // condition; dereference it only after such a wait has succeeded.
    TutorialScreen *shownTip()
    {
        auto *tip = window->findChild<TutorialScreen *>(QStringLiteral("firstRunTip"));
        return tip && tip->isVisible() && tip->windowHandle() && tip->windowHandle()->isExposed() ? tip : nullptr;
    }

    // Waits until the tip would have come after the note opened last: a timer started now with the
    // same delay fires after the tip's.
    void passTipDelay()
    {
        bool passed = false;
        QTimer::singleShot(kFirstRunTipDelayMs, window.get(), [&] { passed = true; });
        ASSERT_TRUE(test::spinUntil([&] { return passed; }));
    }

    // The pause lets a changed look be painted. The picture is cut from the screen at the window's
    // frame, not rendered from the widget, so it holds the title bar and whatever lies over the
    // window.
    void shoot(const QString &name)
    {
        test::spinFor(300);
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("firststart-") + name).isEmpty());
    }

    void startAgain()
    {
        // The old window is destroyed before the new one is built, so two never stand over the
        // same manager. Its layout idiom and signal connections go with it, and the caller must
        // set them again.
        window.reset();
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults, std::move(factories));
        window->resize(420, 820);
        window->move(40, 40);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
    }

    // Initialised as the fixture object is constructed, before any test code runs, so it holds the
    // look from before the test's changes.
    const ui::Appearance desktopLook = ui::currentAppearance();
};

TEST_F(FirstStartWindowTest, TheTipShowsOverTheFirstNoteOnThePhoneLayoutAndNotAtTheNextStart)
{
    openWindow(QStringLiteral("first-start"), QSize(420, 820));
    // A skip or fatal failure inside openWindow returns only from that helper, so the test must
    // stop here itself before it touches the window.
    if (IsSkipped() || HasFatalFailure())
        return;
    window->applyLayoutIdiom(app::LayoutIdiom::Narrow);
    const QString path = dir.filePath(QStringLiteral("First.pdf"));
    {
        // The inner block closes the file, and so flushes it, before the import reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(canvasfixtures::makeTextPdf(2));
    }
    QString opened;
    // Connected before the import so that the signal can't be missed; the record name it brings is
    // needed again for the second start.
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    ASSERT_TRUE(test::spinUntil([&] { return shownTip() != nullptr; })) << "the first note opened shows the tip";
    EXPECT_EQ(shownTip()->labelText(), QString::fromLatin1(kFirstRunTipText));
    // Checked while the tip is still open: the flag is set by showing the tip, not by pressing OK.
    EXPECT_TRUE(defaults->boolValue(QString::fromLatin1(kFirstRunTipShownKey)));
    // Both looks are shot whichever comes first: a dark desktop gives firststart-tip-dark, then
    // firststart-tip-light.
    const bool dark = ui::currentAppearance() == ui::Appearance::Dark;
    shoot(QStringLiteral("tip-") + (dark ? QStringLiteral("dark") : QStringLiteral("light")));
    ui::setAppearance(dark ? ui::Appearance::Light : ui::Appearance::Dark);
    shoot(QStringLiteral("tip-") + (dark ? QStringLiteral("light") : QStringLiteral("dark")));
    ui::setAppearance(desktopLook);

    // Found by type alone, so a second push button in the tip could be picked instead of OK.
    auto *ok = shownTip()->findChild<QPushButton *>();
    ASSERT_TRUE(ok);
    moveTo(ok->mapToGlobal(ok->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    // Waits for the tip object to be gone, not just hidden.
    ASSERT_TRUE(test::spinUntil([&] { return !window->findChild<TutorialScreen *>(); }));
    EXPECT_TRUE(window->isDocumentShown()) << "the note stays open under the tip";

    // The next start over the same settings: the note opens without the tip.
    const QString recordName = opened;
    startAgain();
    window->applyLayoutIdiom(app::LayoutIdiom::Narrow);
    // Emptied so that the wait below can end only on the new window's signal.
    opened.clear();
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->openDocument(recordName, 0);
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    // An absence can't be polled for, so the time in which the tip would have come is waited out
    // first.
    passTipDelay();
    // Stricter than shownTip(): a tip that exists but isn't exposed yet fails this too.
    EXPECT_FALSE(window->findChild<TutorialScreen *>());
}

TEST_F(FirstStartWindowTest, TheCameraButtonWithoutACameraOpensTheFilePicker)
{
    if (camera::systemHasCamera())
        GTEST_SKIP() << "this machine has a camera";
    openWindow(QStringLiteral("camera-button"), QSize(900, 640));
    if (IsSkipped() || HasFatalFailure())
        return;
    QToolButton *button = nullptr;
    // The button is told by its tooltip, and hidden buttons with the same one are passed over.
    for (QToolButton *candidate : window->findChildren<QToolButton *>())
        if (candidate->toolTip() == QStringLiteral("Import with Text Recognition") && candidate->isVisible())
            button = candidate;
    ASSERT_TRUE(button);
    moveTo(button->mapToGlobal(button->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    QFileDialog *picker = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        picker = window->findChild<QFileDialog *>();
        return picker && picker->isVisible();
    }));
    EXPECT_FALSE(window->findChild<QDialog *>(QStringLiteral("cameraCapture")));
    // Dismissed so that the picker isn't still open when the fixture is torn down.
    picker->reject();
}

}  // namespace
}  // namespace mainwindow
