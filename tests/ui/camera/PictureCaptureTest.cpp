/*
 * Runs a capture through real widgets: capturePictures() puts a dialog over a window, the test
 * clicks its buttons and plays the fake camera behind it. What the capture hands back arrives
 * through the request's callbacks and is gathered in the fixture's outcome. Dialogs are found by
 * object name below the window. They close and disappear through the event loop, so the tests spin
 * it until the expected state is reached.
 */
#include "ui/camera/PictureCapture.h"

#include "platform/ui/ColorAssets.h"
#include "support/FakeCameraSource.h"
#include "support/Screenshot.h"
#include "support/WaitHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using test::FakeCameraSource;

// Each entry of taken is one delivery with all its pictures, so a capture that delivers twice
// shows as two entries.
struct Outcome {
    QList<QList<QImage>> taken;
    int picks = 0;
};

struct PictureCaptureTest : ::testing::Test {
    // Starts a capture over the window with a fake camera the test then plays.
    void start(bool present, int limit)
    {
        window.resize(640, 480);
        window.show();
        camera::CaptureRequest request;
        request.title = QStringLiteral("Scan");
        request.pictureLimit = limit;
        request.taken = [this](const QList<QImage> &pictures) { outcome.taken.append(pictures); };
        request.pickFiles = [this] { ++outcome.picks; };
        // The source is owned by whoever receives the returned pointer. The fixture keeps only a
        // plain pointer for playing the camera, which is valid as long as that source lives and is
        // replaced by the next start().
        request.makeSource = [this, present] {
            auto source = std::make_unique<FakeCameraSource>(present, &calls);
            fake = source.get();
            return source;
        };
        camera::capturePictures(&window, std::move(request));
    }

    // Searches anew on every call, so it gives null before a screen is made and again once it is
    // gone.
    QDialog *screen() { return window.findChild<QDialog *>(QStringLiteral("cameraCapture")); }
    // The name is the button's object name, not its visible text. Null when there is no screen or
    // no such button.
    QPushButton *button(const char *name) { return screen() ? screen()->findChild<QPushButton *>(QLatin1String(name)) : nullptr; }

    QWidget window;
    Outcome outcome;
    // The fake gets the address of these counts, so stops can be read without going through the
    // source.
    FakeCameraSource::Calls calls;
    FakeCameraSource *fake = nullptr;
};

TEST_F(PictureCaptureTest, WithoutACameraTheFilePickerOpensAndNoScreenShows)
{
    start(false, 0);
    ASSERT_TRUE(test::spinUntil([&] { return outcome.picks == 1; }));
    EXPECT_EQ(screen(), nullptr);
    EXPECT_EQ(calls.starts, 0);
}

TEST_F(PictureCaptureTest, PagesTakenOnTheScreenAreHandedOverWhenDone)
{
    start(true, 0);
    ASSERT_NE(screen(), nullptr);
    // Turns null when the dialog is deleted, which is what the wait after Done looks for.
    QPointer<QDialog> shown = screen();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(button("takePicture")->isEnabled()) << "the camera has not started";
    fake->reportStarted();
    ASSERT_TRUE(button("takePicture")->isEnabled());
    for (const QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        button("takePicture")->click();
        // The button stays off until the picture arrives. The report then has to enable it again,
        // as click() on a disabled button does nothing and the blue picture would be missing.
        EXPECT_FALSE(button("takePicture")->isEnabled());
        fake->reportPicture(FakeCameraSource::picture(color));
    }
    ASSERT_TRUE(button("doneTaking")->isVisible());
    // The appearance is set for the whole program, so the one found here is put back for the tests
    // that follow.
    const ui::Appearance desktop = ui::currentAppearance();
    for (const ui::Appearance look : {ui::Appearance::Light, ui::Appearance::Dark}) {
        ui::setAppearance(look);
        EXPECT_FALSE(testsupport::saveScreenshot(shown, look == ui::Appearance::Dark ? QStringLiteral("camera-capture-dark")
                                                                                    : QStringLiteral("camera-capture-light"))
                         .isEmpty());
    }
    ui::setAppearance(desktop);
    button("doneTaking")->click();
    ASSERT_TRUE(test::spinUntil([&] { return !shown; })) << "the screen goes";
    ASSERT_EQ(outcome.taken.size(), 1);
    ASSERT_EQ(outcome.taken[0].size(), 2);
    EXPECT_EQ(outcome.taken[0][1].pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(calls.stops, 1);
    EXPECT_EQ(outcome.picks, 0);
}

TEST_F(PictureCaptureTest, OnePictureEndsAOnePictureCaptureAndEscapeCancels)
{
    start(true, 1);
    // A capture limited to one picture ends with that picture, so it shows no Done button.
    EXPECT_FALSE(button("doneTaking")->isVisible());
    fake->reportStarted();
    button("takePicture")->click();
    fake->reportPicture(FakeCameraSource::picture(Qt::green));
    ASSERT_TRUE(test::spinUntil([&] { return screen() == nullptr; }));
    ASSERT_EQ(outcome.taken.size(), 1);

    // The second capture uses the same window and outcome. The delivery of the first stays
    // recorded, so the count must remain 1 after the cancel.
    start(true, 1);
    fake->reportStarted();
    QPointer<QDialog> shown = screen();
    // QDialog answers the Escape key with reject(), so this takes the same path.
    shown->reject();
    ASSERT_TRUE(test::spinUntil([&] { return !shown; }));
    EXPECT_EQ(outcome.taken.size(), 1) << "a cancelled capture hands nothing over";
    EXPECT_EQ(outcome.picks, 0);
}

TEST_F(PictureCaptureTest, ACameraThatCannotStartIsSaidAndTheFilePickerOffered)
{
    start(true, 0);
    fake->reportFailure(QStringLiteral("No such device"));
    QMessageBox *box = nullptr;
    // Looks the box up again on each turn, since it may appear only after some events have run.
    // The wait ends only when the message is visible and the capture screen is gone.
    ASSERT_TRUE(test::spinUntil([&] {
        box = window.findChild<QMessageBox *>(QStringLiteral("cameraFailed"));
        return box && box->isVisible() && screen() == nullptr;
    })) << "the capture screen gives way to the message";
    EXPECT_TRUE(box->text().contains(QStringLiteral("No such device")));
    QAbstractButton *choose = nullptr;
    for (QAbstractButton *b : box->buttons())
        if (b->text() == QStringLiteral("Choose a File…"))
            choose = b;
    ASSERT_NE(choose, nullptr);
    choose->click();
    ASSERT_TRUE(test::spinUntil([&] { return outcome.picks == 1; }));
    EXPECT_TRUE(outcome.taken.isEmpty());
}

}  // namespace
