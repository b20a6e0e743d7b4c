/*
 * Drives a CameraCapture with a fake camera and checks what it asks of its screen: previews,
 * closings, offers of the file picker and deliveries of pictures. Screen records those requests
 * through the callbacks it hands out, and the fixture joins it to a source and a capture. A test
 * plays the user by calling the capture and plays the camera by calling the source's report
 * functions. The reports act before they return, so the expectations follow directly without
 * waiting for an event loop.
 */
#include "ui/camera/CameraCapture.h"

#include "support/FakeCameraSource.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using camera::CameraCapture;
using test::FakeCameraSource;

// What the capture asked of its screen, in order.
struct Screen {
    int previews = 0;
    int closes = 0;
    QStringList fileOffers;  // the message of each offer ("" for none)
    QList<QList<QImage>> deliveries;

    CameraCapture::Actions actions()
    {
        // The callbacks hold this Screen's address, so it must stay in place for as long as the
        // capture may call it. The last action is left null.
        return {[this] { ++previews; }, [this] { ++closes; },
                [this](const QString &message) { fileOffers.append(message); },
                [this](const QList<QImage> &pictures) { deliveries.append(pictures); }, nullptr};
    }
};

struct CaptureFixture : ::testing::Test {
    void make(bool present, int limit)
    {
        source.emplace(present);
        capture.emplace(*source, limit, screen.actions());
    }
    // Both halves are needed: begin() only asks the source to start, and pictures can be taken
    // once the source reports that it has.
    void startCamera()
    {
        capture->begin();
        source->reportStarted();
    }
    // One full round of request and answer. It needs a running camera, since take() is ignored
    // before that.
    void takeOne(const QColor &color)
    {
        capture->take();
        source->reportPicture(FakeCameraSource::picture(color));
    }

    // Members are destroyed in reverse order, so the capture goes first, while the source and the
    // screen it refers to still exist.
    Screen screen;
    std::optional<FakeCameraSource> source;
    std::optional<CameraCapture> capture;
};

TEST_F(CaptureFixture, WithoutACameraTheFilePickerComesAtOnce)
{
    make(false, 0);
    capture->begin();
    EXPECT_EQ(screen.fileOffers, QStringList{QString()});
    EXPECT_EQ(screen.previews, 0);
    EXPECT_EQ(source->calls().starts, 0);
    EXPECT_TRUE(screen.deliveries.isEmpty());
    capture->begin();  // once only
    EXPECT_EQ(screen.fileOffers.size(), 1);
}

TEST_F(CaptureFixture, PicturesCanBeTakenOnlyOnceTheCameraRunsAndOneAtATime)
{
    make(true, 0);
    capture->begin();
    EXPECT_EQ(screen.previews, 1);
    EXPECT_EQ(source->calls().starts, 1);
    capture->take();
    EXPECT_EQ(source->calls().pictures, 0) << "not before the camera started";
    source->reportStarted();
    EXPECT_TRUE(capture->canTake());
    capture->take();
    capture->take();
    EXPECT_EQ(source->calls().pictures, 1) << "a second picture waits for the first";
    // The first picture is still on its way, so there is nothing to hand over yet.
    EXPECT_FALSE(capture->canFinish());
    source->reportPicture(FakeCameraSource::picture(Qt::red));
    EXPECT_TRUE(capture->canTake());
    EXPECT_TRUE(capture->canFinish());
}

// A scan of several pages is handed over in the order taken; a single picture ends the capture at once.
TEST_F(CaptureFixture, PicturesAreHandedOverOnceInTheOrderTaken)
{
    struct Case {
        int limit;
        int taken;
        bool done;
    };
    // Limit 0 sets no limit, so three pictures wait until finish() is called. With a limit the
    // last picture ends the capture by itself: in Case{2, 2, false} the second takeOne() already
    // delivers both.
    for (const Case &c : {Case{0, 3, true}, Case{1, 1, false}, Case{2, 2, false}}) {
        SCOPED_TRACE(c.limit);
        // One Screen serves all cases, so its records are reset. Assigning keeps its address,
        // which the callbacks rely on.
        screen = {};
        make(true, c.limit);
        startCamera();
        const QList<QColor> colors = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < c.taken; ++i)
            takeOne(colors[i]);
        if (c.done)
            capture->finish();
        ASSERT_EQ(screen.deliveries.size(), 1);
        ASSERT_EQ(screen.deliveries[0].size(), c.taken);
        for (int i = 0; i < c.taken; ++i)
            EXPECT_EQ(screen.deliveries[0][i].pixelColor(0, 0), colors[i]);
        EXPECT_EQ(screen.closes, 1);
        EXPECT_EQ(source->calls().stops, 1);
        EXPECT_EQ(capture->state(), CameraCapture::State::Ended);
        capture->finish();
        source->reportPicture(FakeCameraSource::picture(Qt::black));
        EXPECT_EQ(screen.deliveries.size(), 1) << "nothing more after the end";
    }
}

TEST_F(CaptureFixture, CancelOrDoneWithoutPicturesHandsNothingOver)
{
    make(true, 0);
    startCamera();
    capture->finish();
    EXPECT_EQ(capture->state(), CameraCapture::State::Ready) << "Done needs a picture";
    // Leaves a picture under way, so that the cancel has one to drop when it arrives late.
    capture->take();
    capture->cancel();
    EXPECT_EQ(screen.closes, 1);
    EXPECT_EQ(source->calls().stops, 1);
    source->reportPicture(FakeCameraSource::picture(Qt::red));  // arrives after the cancel
    source->reportFailure(QStringLiteral("gone"));
    EXPECT_TRUE(screen.deliveries.isEmpty());
    EXPECT_TRUE(screen.fileOffers.isEmpty());
}

TEST_F(CaptureFixture, ACameraThatFailsToStartOffersTheFilePickerWithTheReason)
{
    make(true, 0);
    capture->begin();
    source->reportFailure(QStringLiteral("Device busy"));
    EXPECT_EQ(screen.closes, 1);
    ASSERT_EQ(screen.fileOffers.size(), 1);
    EXPECT_TRUE(screen.fileOffers[0].contains(QStringLiteral("The camera could not be used.")));
    EXPECT_TRUE(screen.fileOffers[0].contains(QStringLiteral("Device busy")));
    EXPECT_TRUE(screen.deliveries.isEmpty());
    // A start reported after the failure must not bring the ended capture back.
    source->reportStarted();
    EXPECT_FALSE(capture->canTake());
}

TEST_F(CaptureFixture, ACameraThatFailsAfterPicturesHandsOverWhatWasTaken)
{
    make(true, 0);
    startCamera();
    takeOne(Qt::red);
    // The second picture is still outstanding when the camera fails, so only the red one is
    // delivered. With a picture in hand, the file picker is not offered.
    capture->take();
    source->reportFailure(QStringLiteral("unplugged"));
    ASSERT_EQ(screen.deliveries.size(), 1);
    EXPECT_EQ(screen.deliveries[0].size(), 1);
    EXPECT_TRUE(screen.fileOffers.isEmpty());
    EXPECT_EQ(screen.closes, 1);
}

TEST_F(CaptureFixture, AFailedPictureIsSaidAndTheCameraStays)
{
    make(true, 0);
    startCamera();
    takeOne(Qt::red);
    capture->take();
    source->reportPictureFailure(QStringLiteral("Out of memory"));
    EXPECT_TRUE(capture->errorText().contains(QStringLiteral("Out of memory")));
    EXPECT_TRUE(capture->canTake());
    capture->take();
    source->reportPicture(QImage());  // an empty picture is a failure too
    EXPECT_FALSE(capture->errorText().isEmpty());
    // Neither the failed nor the empty picture was counted; only the red one was.
    EXPECT_EQ(capture->pictureCount(), 1);
    takeOne(Qt::green);
    EXPECT_TRUE(capture->errorText().isEmpty()) << "a new picture clears the error";
    capture->finish();
    ASSERT_EQ(screen.deliveries.size(), 1);
    EXPECT_EQ(screen.deliveries[0].size(), 2);
    EXPECT_EQ(screen.closes, 0 + 1);
}

TEST_F(CaptureFixture, ChoosingAFileEndsTheCaptureWithoutPictures)
{
    make(true, 0);
    startCamera();
    // Takes a picture first, to show that choosing a file drops it rather than delivering it.
    takeOne(Qt::red);
    capture->chooseFile();
    // One offer with an empty message: the user chose this, so there is no failure to explain.
    EXPECT_EQ(screen.fileOffers, QStringList{QString()});
    EXPECT_TRUE(screen.deliveries.isEmpty());
    EXPECT_EQ(source->calls().stops, 1);
}

TEST(CameraCapture, ACaptureDestroyedWhileTheCameraRunsStopsItAndHearsNoMore)
{
    FakeCameraSource source(true);
    Screen screen;
    {
        // The inner scope ends with the camera still running and neither finish() nor cancel()
        // called, so the stop counted below comes from destroying the capture.
        CameraCapture capture(source, 0, screen.actions());
        capture.begin();
        source.reportStarted();
    }
    EXPECT_EQ(source.calls().stops, 1);
    source.reportPicture(FakeCameraSource::picture(Qt::red));  // must not reach the capture that is gone
    EXPECT_TRUE(screen.deliveries.isEmpty());
}

}  // namespace
