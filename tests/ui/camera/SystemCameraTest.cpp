#include "ui/camera/PictureCapture.h"
#include "ui/camera/SystemCamera.h"

#include "support/FakeCameraSource.h"
#include "support/WaitHelpers.h"

#include <QDialog>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Asking for the system's cameras starts Qt Multimedia's sound server connection, which it keeps for the
// life of the process: what the sound library allocated for it is still held at exit.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}

namespace {

// The camera module lies beside this program, as beside the built programs: it is found, its table
// matches, and what it makes works with the capture.
TEST(SystemCameraTest, TheModuleBesideTheProgramMakesTheCameraAndItsPreview)
{
    std::unique_ptr<camera::CameraSource> source = camera::makeSystemCameraSource();
    ASSERT_NE(source, nullptr) << "the camera module was not loaded";
    EXPECT_EQ(source->hasCamera(), camera::systemHasCamera());
    std::unique_ptr<QWidget> preview(camera::makeSystemCameraPreview(*source));
    EXPECT_NE(preview, nullptr);
    // Only the module's own sources have a preview it can feed.
    test::FakeCameraSource fake(true);
    EXPECT_EQ(camera::makeSystemCameraPreview(fake), nullptr);
}

TEST(SystemCameraTest, WithoutASystemCameraACaptureOpensTheFilePicker)
{
    if (camera::systemHasCamera())
        GTEST_SKIP() << "this machine has a camera";
    QWidget window;
    window.resize(320, 240);
    window.show();
    int picks = 0;
    camera::CaptureRequest request;
    request.title = QStringLiteral("Scan");
    request.pickFiles = [&picks] { ++picks; };
    camera::capturePictures(&window, std::move(request));
    ASSERT_TRUE(test::spinUntil([&] { return picks == 1; }));
    EXPECT_EQ(window.findChild<QDialog *>(QStringLiteral("cameraCapture")), nullptr);
}

}  // namespace
