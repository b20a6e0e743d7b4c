// The viewer's widgets in a window (offscreen): paging with keys and drags, the bars, zoom, a video that
// plays, seeks and ends, a damaged video and a missing one refused with a message, the slideshow's fade,
// light and dark. Screenshots: viewer-*.png. Videos play silently: no audio device is needed.

#include "MjpegClip.h"
#include "Screenshot.h"
#include "WaitHelpers.h"

#include "media/viewer/HeaderView.h"
#include "media/viewer/PaginatedScrollView.h"
#include "media/viewer/SlideshowView.h"
#include "media/viewer/VideoProgressView.h"
#include "media/viewer/VideoView.h"
#include "media/viewer/Viewable.h"
#include "media/viewer/ViewableController.h"
#include "media/viewer/ViewerController.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace media {
namespace {

// The upper left quarter is darker, so a screenshot shows which way up the picture is and where it
// was moved. The default 640 × 400 is the basis of the fitted sizes checked below.
QImage picture(QColor colour, QSize size = QSize(640, 400))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), colour.darker(160));
    return image;
}

// Serves the viewer its items and records what the viewer reports back. There is a single section,
// so just the row of an index is used, and it must be below itemCount().
class Items : public ViewerControllerDataSource, public ViewerControllerDelegate {
public:
    QList<std::shared_ptr<Photo>> photos;
    QStringList failures;
    QList<GridIndex> focused;
    int dismissed = 0;

    int itemCount() const override { return int(photos.size()); }
    std::shared_ptr<Viewable> viewableAt(const GridIndex &index) override { return photos.at(index.row); }
    QString itemIdentifierAt(const GridIndex &index) const override
    {
        return photos.at(index.row)->assetID().value_or(QString());
    }
    void viewerDidFocus(const GridIndex &index) override { focused.append(index); }
    void viewerDidDismiss() override { ++dismissed; }
    void viewerDidFailDisplaying(const GridIndex &, const QString &message) override { failures.append(message); }

    // The item's id and the number in its asset ID are its position, taken before it is appended:
    // the first picture gets "Annotation.0".
    void addImage(QColor colour)
    {
        auto photo = std::make_shared<Photo>(QString::number(photos.size()));
        photo->setPlaceholder(picture(colour));
        photo->setAssetID(QStringLiteral("Annotation.%1").arg(photos.size()));
        photos.append(photo);
    }
    // The path is not checked, so a test can add a missing or damaged file. No asset ID is set,
    // and itemIdentifierAt() falls back to an empty one.
    void addVideo(const QString &path)
    {
        auto photo = std::make_shared<Photo>(QString::number(photos.size()));
        photo->setType(ViewableType::video);
        photo->setUrl(path);
        photo->setPlaceholder(picture(Qt::darkGray, QSize(160, 120)));
        photos.append(photo);
    }
};

// `buttons` is the state after the event, so a release passes Qt::NoButton. sendEvent() delivers
// at once, which means the widget has handled the event by the time this returns.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent event(type, at, global, Qt::LeftButton, buttons, {});
    QApplication::sendEvent(widget, &event);
}

void sendKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, {});
    QApplication::sendEvent(widget, &press);
}

// The viewer gets plain pointers to `items`. Each test holds its viewer as a local, which is
// destroyed before the fixture and so before the items it points to.
class ViewerWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The items must be added before this, as the viewer opens on `row` straight away. The window
    // is 800 × 600, on which the offsets and rectangles in the tests depend.
    std::unique_ptr<ViewerController> open(int row, bool slideshow = false)
    {
        auto viewer = std::make_unique<ViewerController>(GridIndex{0, row}, slideshow, &items, &items);
        viewer->resize(800, 600);
        viewer->show();
        viewer->openItem();
        testsupport::settleLayout(viewer.get());
        return viewer;
    }
    // At 10 frames a second the default 20 frames last 2 seconds. The frame count is part of the
    // name, so clips of different lengths do not overwrite each other.
    QString clip(int frames = 20)
    {
        const QString path = dir.filePath(QStringLiteral("clip-%1.avi").arg(frames));
        EXPECT_TRUE(testsupport::writeMjpegClip(path, frames, 10));
        return path;
    }
    QTemporaryDir dir;
    Items items;
};

TEST_F(ViewerWidgetTest, PagesTurnWithKeysAndDragsAndOnlyNeighboursAreMade)
{
    for (QColor colour : {QColor(200, 60, 60), QColor(60, 160, 90), QColor(60, 90, 200), QColor(200, 170, 40)})
        items.addImage(colour);
    auto viewer = open(1);
    PaginatedScrollView *pager = viewer->scrollView();
    ASSERT_TRUE(pager);
    // Pages lie side by side, each as wide as the window: four take 3200, and page 1 starts at
    // 800. It is loaded with its neighbours 0 and 2, while page 3 waits until it becomes a
    // neighbour.
    EXPECT_EQ(pager->contentWidth(), 4 * 800);
    EXPECT_EQ(pager->contentOffset(), 800);
    EXPECT_TRUE(pager->isPageLoaded(0) && pager->isPageLoaded(1) && pager->isPageLoaded(2));
    EXPECT_FALSE(pager->isPageLoaded(3));
    EXPECT_EQ(viewer->headerView()->titleLabel()->text(), QStringLiteral("2 of 4"));

    sendKey(pager, Qt::Key_Right);
    // The turn is animated, so the offset is waited for until it rests at 2 × 800.
    EXPECT_TRUE(test::spinUntil([&] { return pager->contentOffset() == 1600; }, 3000));
    EXPECT_EQ(viewer->currentIndexPath(), (GridIndex{0, 2}));
    EXPECT_TRUE(pager->isPageLoaded(3));
    EXPECT_EQ(viewer->headerView()->titleLabel()->text(), QStringLiteral("3 of 4"));

    // A drag of a third of a page to the right turns back one page.
    ViewableController *page = viewer->controllerForIndexPath({0, 2});
    // From 300 to 570 is 270, just over a third of the 800 wide page (about 267). It is sent in
    // two moves, like a real drag.
    sendMouse(page, QEvent::MouseButtonPress, QPointF(300, 300), Qt::LeftButton);
    sendMouse(page, QEvent::MouseMove, QPointF(420, 300), Qt::LeftButton);
    sendMouse(page, QEvent::MouseMove, QPointF(570, 300), Qt::LeftButton);
    sendMouse(page, QEvent::MouseButtonRelease, QPointF(570, 300), Qt::NoButton);
    EXPECT_TRUE(test::spinUntil([&] { return pager->contentOffset() == 800; }, 3000));
    EXPECT_EQ(viewer->currentIndexPath(), (GridIndex{0, 1}));
    // At least one report each for the opening, the key and the drag. More are allowed, and the
    // last one must be the page now shown.
    ASSERT_GE(items.focused.size(), 3);
    EXPECT_EQ(items.focused.back(), (GridIndex{0, 1}));

    // The same page comes back for the same index.
    EXPECT_EQ(viewer->controllerForIndexPath({0, 1}), viewer->controllerForIndexPath({0, 1}));
}

TEST_F(ViewerWidgetTest, AClickTogglesTheBarsAndADoubleClickZooms)
{
    items.addImage(QColor(200, 60, 60));
    auto viewer = open(0);
    ViewableController *page = viewer->currentController();
    EXPECT_TRUE(viewer->buttonsAreVisible());
    sendMouse(page, QEvent::MouseButtonPress, QPointF(400, 300), Qt::LeftButton);
    sendMouse(page, QEvent::MouseButtonRelease, QPointF(400, 300), Qt::NoButton);
    // The bars are given time to hide, since a single click can be told from a double click only
    // after a moment.
    EXPECT_TRUE(test::spinUntil([&] { return !viewer->buttonsAreVisible(); }, 3000));
    EXPECT_FALSE(viewer->headerView()->isVisible());

    const QRectF fitted = page->pictureRect();
    // 640 × 400 is scaled by 800 / 640 = 1.25 to 800 × 500, and half of the 100 left over in
    // height goes above it.
    EXPECT_EQ(fitted, QRectF(0, 50, 800, 500));
    sendMouse(page, QEvent::MouseButtonDblClick, QPointF(200, 175), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 3.0);
    // The point under the pointer stays where it was.
    const QRectF zoomed = page->pictureRect();
    // The pointer is at 200 of 800, a quarter of the way across the picture. Zoomed three times
    // the picture is 2400 wide, so that quarter is at 600 and the left edge has to be near -400.
    EXPECT_NEAR(zoomed.x() + (200 - fitted.x()) / fitted.width() * zoomed.width(), 200, 1);
    sendMouse(page, QEvent::MouseButtonDblClick, QPointF(200, 175), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1.0);
    EXPECT_FALSE(viewer->buttonsAreVisible());  // the double click was no single click

    // Escape closes; the dismissal comes after the window is gone.
    sendKey(viewer.get(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(items.dismissed, 0);
    EXPECT_TRUE(test::spinUntil([&] { return items.dismissed == 1; }, 3000));
}

TEST_F(ViewerWidgetTest, AVideoPlaysSeeksAndEndsWithItsButtons)
{
    items.addImage(QColor(60, 90, 200));
    items.addVideo(clip());
    auto viewer = open(1);
    ViewableController *page = viewer->currentController();
    VideoView *video = page->videoView();
    EXPECT_TRUE(page->playButton()->isVisible());
    EXPECT_FALSE(page->progressView()->isVisible());

    // Play hides the bars (they were showing) and every button.
    page->playButton()->click();
    EXPECT_FALSE(viewer->buttonsAreVisible());
    EXPECT_FALSE(page->playButton()->isVisible());
    // Frames arrive from the media backend in their own time, so both the running state and a
    // first picture are waited for. If neither comes, the messages of the viewer explain why.
    ASSERT_TRUE(test::spinUntil([&] { return video->playbackIsRunning() && !video->currentFrame().isNull(); }, 10000))
        << items.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return page->progressView()->progress() > 0.2; }, 10000));
    // 20 frames at 10 a second make 2 seconds. The tolerance leaves room for a backend that
    // reports the length slightly differently.
    EXPECT_NEAR(page->progressView()->duration(), 2.0, 0.25);
    EXPECT_EQ(page->progressView()->durationTimeLabel()->text(), QStringLiteral("00:02"));

    // A click while it plays shows the pause button and the seek bar.
    page->handleTap();
    EXPECT_TRUE(page->pauseButton()->isVisible());
    EXPECT_TRUE(page->progressView()->isVisible());
    page->pauseButton()->click();
    EXPECT_TRUE(test::spinUntil([&] { return !video->playbackIsRunning(); }, 5000));
    EXPECT_TRUE(page->playButton()->isVisible());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveScreenshot(viewer.get(), QStringLiteral("viewer-video-paused-") + suffix);
    });

    // A seek near the end, then playing on, reaches the end: only the repeat button shows.
    video->seekSmoothly(1.7);
    // Frames are 0.1 seconds apart, so a seek may land on the one before the time asked for.
    EXPECT_TRUE(test::spinUntil([&] { return video->positionSeconds() >= 1.6; }, 5000));
    // About 0.3 seconds are left to play, enough to reach the end in the normal way without
    // waiting for the whole clip.
    page->playVideo();
    ASSERT_TRUE(test::spinUntil([&] { return page->repeatButton()->isVisible(); }, 10000));
    EXPECT_FALSE(page->playButton()->isVisible());
    EXPECT_FALSE(page->pauseButton()->isVisible());
    EXPECT_FALSE(page->progressView()->isVisible());
    page->repeatButton()->click();
    EXPECT_TRUE(test::spinUntil([&] { return video->playbackIsRunning(); }, 5000));
    // Repeating starts from the beginning. A position below 1.0 tells that apart from playing on
    // near the end, where the seek had gone.
    EXPECT_LT(video->positionSeconds(), 1.0);
    EXPECT_TRUE(items.failures.isEmpty()) << items.failures.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ViewerWidgetTest, ADamagedOrMissingVideoIsRefusedWithAMessage)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.avi"));
    {
        // A real header followed by noise: the container opens, its frames do not.
        QFile good(clip(4));
        ASSERT_TRUE(good.open(QIODevice::ReadOnly));
        // 60 bytes reach into the middle of the main header: 24 up to the "hdrl" type, 8 for the
        // "avih" chunk's own header and 28 of its 56 bytes of data.
        QByteArray bytes = good.read(60);
        // The noise comes from a formula, so the damaged file is the same in each run. The largest
        // product, 39999 × 7919, still fits into an int.
        for (int i = 0; i < 40000; ++i)
            bytes.append(char((i * 7919) & 0xff));
        // The file is closed at the end of this block, which puts all its bytes on disk before the
        // viewer opens it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    items.addVideo(damaged);
    items.addVideo(dir.filePath(QStringLiteral("missing.avi")));
    auto viewer = open(0);
    ViewableController *page = viewer->currentController();
    ASSERT_TRUE(test::spinUntil([&] { return !page->failureMessage().isEmpty(); }, 30000));
    EXPECT_TRUE(page->failureMessage().startsWith(QStringLiteral("The video cannot be played")));
    EXPECT_FALSE(page->playButton()->isVisible());
    // One report, for the damaged video. The missing one in the next row has not been reported,
    // though it is the neighbour.
    EXPECT_EQ(items.failures.size(), 1);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveScreenshot(viewer.get(), QStringLiteral("viewer-damaged-video-") + suffix);
    });

    sendKey(viewer->scrollView(), Qt::Key_Right);
    ViewableController *missing = viewer->controllerForIndexPath({0, 1});
    ASSERT_TRUE(test::spinUntil([&] { return !missing->failureMessage().isEmpty(); }, 3000));
    EXPECT_EQ(missing->failureMessage(), videoFailureMessage(QStringLiteral("the file is missing.")));

    EXPECT_EQ(checkVideoSource(QString(), 10).error, QStringLiteral("it has no source."));
    EXPECT_FALSE(checkVideoSource(clip(4), 10).url);  // larger than the cap
    // The cap is set far above any size in this test, so the refusal comes from the kind of
    // address and not from the size.
    EXPECT_FALSE(checkVideoSource(QStringLiteral("ftp://example.org/a.avi"), 1 << 30).url);
}

// The timer is checked but not waited for: each step is made by calling loadNext(), which keeps
// the test from waiting 6 seconds a slide.
TEST_F(ViewerWidgetTest, TheSlideshowCrossFadesToTheNextPictureSkippingVideos)
{
    items.addImage(QColor(200, 60, 60));
    items.addVideo(clip(4));
    items.addImage(QColor(60, 160, 90));
    auto viewer = open(0, true);
    SlideshowView *show = viewer->slideshowView();
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->timer().isActive());
    EXPECT_EQ(show->timer().interval(), 6000);
    EXPECT_FALSE(viewer->buttonsAreVisible());
    EXPECT_EQ(show->currentController(), viewer->controllerForIndexPath({0, 0}));
    // Fitted to the picture's proportions (640 × 400 in 800 × 600).
    EXPECT_EQ(show->currentController()->geometry(), QRect(0, 50, 800, 500));

    show->loadNext();
    EXPECT_TRUE(show->isFading());
    // While the fade runs, the slideshow's page is the skipped video's, 1, but the viewer's index
    // is already that of the picture fading in, 2. The two agree again when the fade has ended.
    EXPECT_EQ(show->currentPage(), 1);  // over the video at once
    EXPECT_EQ(viewer->currentIndexPath(), (GridIndex{0, 2}));
    ASSERT_TRUE(test::spinUntil([&] { return !show->isFading(); }, 4000));
    EXPECT_EQ(show->currentPage(), 2);
    EXPECT_EQ(show->currentController(), viewer->controllerForIndexPath({0, 2}));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveScreenshot(viewer.get(), QStringLiteral("viewer-slideshow-") + suffix);
    });
    // From page 2 of 3 the next is 0, a picture, so nothing is skipped this time.
    show->loadNext();  // round to the first
    ASSERT_TRUE(test::spinUntil([&] { return !show->isFading(); }, 4000));
    EXPECT_EQ(show->currentPage(), 0);
    viewer->closeItem();
    // Closing must stop the timer, or it would go on turning slides for a viewer that is no longer
    // shown.
    EXPECT_FALSE(show->timer().isActive());
}

}  // namespace
}  // namespace media
