// The viewer's plain parts: items, paging across sections, zoom and fitting, time texts and the seek
// bar, the slideshow's next slide and the video buttons.

#include "media/viewer/PlaybackTime.h"
#include "media/viewer/SlideshowSequence.h"
#include "media/viewer/VideoControls.h"
#include "media/viewer/Viewable.h"
#include "media/viewer/ViewerGeometry.h"

#include <QHash>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace media {
namespace {

TEST(ViewableTest, KindsComeOnlyFromTheirExactText)
{
    EXPECT_EQ(viewableTypeFromRaw(QStringLiteral("video")), ViewableType::video);
    EXPECT_EQ(viewableTypeFromRaw(QStringLiteral("image")), ViewableType::image);
    for (const char *raw : {"Image", "IMAGE", "photo", ""})
        EXPECT_FALSE(viewableTypeFromRaw(QString::fromLatin1(raw))) << raw;
    EXPECT_EQ(rawValue(ViewableType::video), QStringLiteral("video"));
}

TEST(ViewableTest, PhotoDeliversItsPlaceholderOrFullPictureAtOnce)
{
    Photo photo(QStringLiteral("0"));
    EXPECT_EQ(photo.type(), ViewableType::image);
    EXPECT_FALSE(photo.url());
    EXPECT_FALSE(photo.assetID());

    int calls = 0;
    QImage delivered(1, 1, QImage::Format_RGB32);
    photo.loadImage([&](const QImage &image, const QString &error) {
        ++calls;
        delivered = image;
        EXPECT_TRUE(error.isEmpty());
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(delivered.isNull());  // never given a placeholder: the empty image

    QImage thumb(4, 3, QImage::Format_RGB32);
    thumb.fill(Qt::red);
    photo.setPlaceholder(thumb);
    photo.loadImage([&](const QImage &image, const QString &) { delivered = image; });
    EXPECT_EQ(delivered, thumb);

    // A loader gives the full picture; one that fails leaves the placeholder.
    QImage full(40, 30, QImage::Format_RGB32);
    full.fill(Qt::blue);
    photo.setPictureLoader([&] { return full; });
    photo.loadImage([&](const QImage &image, const QString &) { delivered = image; });
    EXPECT_EQ(delivered, full);
    photo.setPictureLoader([] { return QImage(); });
    photo.loadImage([&](const QImage &image, const QString &) { delivered = image; });
    EXPECT_EQ(delivered, thumb);
}

TEST(ViewerGeometryTest, FlatPagesRunAcrossSections)
{
    const std::vector<int> sections{3, 2};
    struct Case {
        int flat;
        std::optional<GridIndex> index;
    };
    for (const Case &c : {Case{0, GridIndex{0, 0}}, Case{2, GridIndex{0, 2}}, Case{3, GridIndex{1, 0}},
                          Case{4, GridIndex{1, 1}}, Case{5, std::nullopt}, Case{-1, std::nullopt}}) {
        EXPECT_EQ(indexPathForFlatIndex(sections, c.flat), c.index) << c.flat;
        if (c.index) {
            EXPECT_EQ(flatIndexOfIndexPath(sections, *c.index), c.flat);
        }
    }
    EXPECT_FALSE(indexPathForFlatIndex(std::vector<int>{}, 0));
}

TEST(ViewerGeometryTest, ZoomReachesThreeTimesOrPixelForPixel)
{
    const QSizeF page(1000, 800);
    EXPECT_DOUBLE_EQ(maximumZoom(QSizeF(3000, 2000), page), 3.0);
    EXPECT_DOUBLE_EQ(maximumZoom(QSizeF(6000, 1000), page), 6.0);
    EXPECT_DOUBLE_EQ(maximumZoom(QSizeF(200, 100), page), 3.0);
    EXPECT_DOUBLE_EQ(maximumZoom(QSizeF(), page), 1.0);
}

TEST(ViewerGeometryTest, PicturesAreFittedThenCentredWhereSmallerThanThePage)
{
    // A wide picture on a tall page: full width, centred vertically.
    EXPECT_EQ(fittedPictureRect(QSizeF(200, 100), QSizeF(400, 600), QSizeF(400, 600)), QRectF(0, 200, 400, 200));
    // A tall picture: full height, centred horizontally.
    EXPECT_EQ(fittedPictureRect(QSizeF(100, 200), QSizeF(400, 600), QSizeF(400, 600)), QRectF(50, 0, 300, 600));
    // Zoomed twice: larger than the page on one axis, so kept at the edge there.
    EXPECT_EQ(fittedPictureRect(QSizeF(200, 100), QSizeF(800, 1200), QSizeF(400, 600)), QRectF(0, 100, 800, 400));
    EXPECT_EQ(aspectFitRect(QSizeF(4, 3), QRectF(0, 0, 100, 100)), QRectF(0, 12.5, 100, 75));
}

TEST(PlaybackTimeTest, TimesReadAsMinutesOrHours)
{
    struct Case {
        double seconds;
        const char *text;
    };
    for (const Case &c : {Case{0, "00:00"}, Case{59.9, "00:59"}, Case{65.7, "01:05"}, Case{3599, "59:59"},
                          Case{3600, "01:00:00"}, Case{3725, "01:02:05"}, Case{36000, "10:00:00"},
                          Case{std::numeric_limits<double>::infinity(), "--:--"},
                          Case{std::nan(""), "--:--"}, Case{-3, "--:--"}, Case{1e30, "--:--"}}) {
        EXPECT_EQ(formatPlaybackTime(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
    }
}

TEST(PlaybackTimeTest, SeekBarLaysOutItsTrackBetweenTheLabels)
{
    // No texts: both labels 18 wide, the track from 18 to W - 18.
    const ProgressBarLayout empty = layoutProgressBar(400, 0, 0, 0, 0);
    EXPECT_EQ(empty.elapsedLabel, QRectF(0, 18, 18, 18));
    EXPECT_EQ(empty.durationLabel, QRectF(382, 18, 18, 18));
    EXPECT_EQ(empty.track, QRectF(18, 23, 364, 6));
    // Duration 0: an empty fill and the knob centred on the track's start.
    EXPECT_EQ(empty.fill.width(), 0);
    EXPECT_DOUBLE_EQ(empty.knob.center().x(), 18);

    const ProgressBarLayout half = layoutProgressBar(400, 32, 32, 60, 120);
    EXPECT_DOUBLE_EQ(half.track.width(), 400 - 50 - 50);
    EXPECT_DOUBLE_EQ(half.fill.width(), 150);
    EXPECT_DOUBLE_EQ(half.knob.center().x(), 50 + 150);
}

TEST(PlaybackTimeTest, ScrubbingSeeksInsideTheTrackOnly)
{
    const QRectF track(50, 23, 300, 6);
    EXPECT_EQ(scrubSeconds(200, track, 120), 60.0);  // the exact middle of 120 s
    EXPECT_EQ(formatPlaybackTime(*scrubSeconds(200, track, 120)), QStringLiteral("01:00"));
    EXPECT_FALSE(scrubSeconds(50, track, 120));   // at the start: the knob only
    EXPECT_FALSE(scrubSeconds(350, track, 120));  // at the end
    EXPECT_FALSE(scrubSeconds(500, track, 120));  // past it
    EXPECT_FALSE(scrubSeconds(200, QRectF(50, 23, 0, 6), 120));
}

TEST(SlideshowSequenceTest, FadesToTheNextPictureSkippingVideosAndWrapping)
{
    auto kinds = [](std::set<int> videos) { return [videos](int i) { return videos.count(i) > 0; }; };
    struct Case {
        int current;
        int count;
        std::set<int> videos;
        std::optional<int> fadeTo;
        int skippedTo;
    };
    const std::vector<Case> cases = {
        {0, 3, {}, 1, 0},
        {2, 3, {}, 0, 2},     // after the last, the first
        {0, 3, {1}, 2, 1},    // image, video, image: the video is stepped over without a fade
        {1, 3, {2}, 0, 2},    // a video at the end: over it and round
        {3, 3, {}, std::nullopt, 0},  // the items shrank below the next page
        {0, 2, {0, 1}, std::nullopt, 0},  // only videos: nothing to show
        {0, 0, {}, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const auto step = nextSlide(c.current, c.count, kinds(c.videos));
        ASSERT_EQ(step.has_value(), c.fadeTo.has_value()) << c.current << "/" << c.count;
        if (step) {
            EXPECT_EQ(step->fadeTo, *c.fadeTo) << c.current << "/" << c.count;
            EXPECT_EQ(step->skippedTo, c.skippedTo) << c.current << "/" << c.count;
        }
    }
}

TEST(VideoControlsTest, EachEventShowsTheButtonsThatApply)
{
    using C = VideoControls;
    C controls;
    controls.displayBegan(false);
    EXPECT_EQ(controls, (C{true, false, false, false}));
    controls.playPressed();
    EXPECT_EQ(controls, C{});
    controls.tappedWhilePlaying();
    EXPECT_EQ(controls, (C{false, true, false, true}));
    controls.pausePressed();
    EXPECT_EQ(controls, (C{true, false, false, true}));
    controls.ended();
    EXPECT_EQ(controls, (C{false, false, true, false}));
    controls.repeatPressed(true);
    EXPECT_EQ(controls, (C{false, true, false, true}));
    controls.ended();
    controls.repeatPressed(false);
    EXPECT_EQ(controls, C{});
    controls.displayEnded();
    EXPECT_EQ(controls, (C{true, false, false, false}));

    C autoplay;
    autoplay.displayBegan(true);
    EXPECT_EQ(autoplay, C{});
}

}  // namespace
}  // namespace media
