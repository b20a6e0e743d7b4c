// Animated pictures: the frame plan on the slot grid, the file's timings read (and refused when too
// large) before any frame is decoded, and playback in a view: frames change with the ticks, passes are
// counted, frames are cached only within the manager's budget. Screenshots: animated-*.png.

#include "GifBytes.h"
#include "Screenshot.h"

#include "ui/components/animated/AnimatedImageView.h"
#include "ui/components/animated/GifTiming.h"

#include <gtest/gtest.h>

using namespace components;

namespace {

// Here ticks is the length of one slot, not of the picture, and sequence names for each slot the
// frame shown in it, so a long frame appears several times.
struct PlanCase {
    const char *name;
    std::vector<float> delays;
    float fidelity;
    qint64 ticks;
    qint64 slotCount;
    std::vector<qint64> sequence;
};

TEST(GifPlanTest, FramesLandOnTheCoarsestGridThatKeepsEnoughOfThem)
{
    // The delays 0.1 and 0.5 s become 6 and 30 ticks, which is 60 ticks a second. For 0.05 and
    // 0.15 s the grid has slots of 3 ticks: frame 0 fills one slot and frame 1 three, hence {0, 1,
    // 1, 1}.
    const std::vector<PlanCase> cases = {
        {"three tenths", {0.1f, 0.1f, 0.1f}, 0.8f, 6, 3, {0, 1, 2}},
        {"short then long", {0.05f, 0.15f}, 1.0f, 3, 4, {0, 1, 1, 1}},
        {"one half second", {0.5f}, 0.8f, 30, 1, {0}},
        {"all zero", {0, 0, 0}, 0.8f, 1, 0, {}},
        {"above one is one", {0.05f, 0.15f}, 7.0f, 3, 4, {0, 1, 1, 1}},
        {"negative accepts the first grid", {0.1f, 0.1f, 0.1f}, -2.0f, 60, 0, {}},
    };
    for (const PlanCase &c : cases) {
        // A fidelity outside 0 to 1 is limited first. At -2 the first grid of 60 ticks is taken
        // although 0.3 s does not fill one such slot, so the plan comes out empty.
        const AnimationPlan plan = planFrameSequence(c.delays, c.fidelity);
        EXPECT_EQ(plan.ticksPerSlot, c.ticks) << c.name;
        EXPECT_EQ(plan.slotCount, c.slotCount) << c.name;
        EXPECT_EQ(plan.frameSequence, c.sequence) << c.name;
    }
    EXPECT_FALSE(planFrameSequence(std::vector<float>{0, 0}).holdsAnimation());
    // 100 × 50 pixels: 30 and 40 slots are under a megabyte, 50 slots one.
    EXPECT_EQ(estimateDecodedMegabytes(QSize(100, 50), 30), 0);
    // A slot takes 100 × 50 × 4 = 20,000 bytes, so 40 slots make 800,000 and 50 make 1,000,000.
    // The estimate counts decimal megabytes and drops the fraction.
    EXPECT_EQ(estimateDecodedMegabytes(QSize(100, 50), 40), 0);
    EXPECT_EQ(estimateDecodedMegabytes(QSize(100, 50), 50), 1);
}

TEST(GifTimingTest, DelaysAreReadWithoutDecodingAndOutsideFilesAreCapped)
{
    using testsupport::GifFrame;
    const QByteArray gif = testsupport::makeGif(8, 6, {{0, 10}, {1, 25}, {2, 0}});
    const GifReadResult read = readGifTimings(gif);
    // The error is dereferenced only when the check fails, because gtest evaluates the streamed
    // message only then.
    ASSERT_TRUE(read.timings) << int(*read.error);
    EXPECT_EQ(read.timings->size, QSize(8, 6));
    EXPECT_EQ(read.timings->delays, (std::vector<float>{0.1f, 0.25f, 0.1f}));  // a zero delay plays at 0.1 s

    struct Refusal {
        const char *name;
        QByteArray bytes;
        GifLimits limits;
        GifParseError error;
    };
    // Each limit below is just under what the three-frame 8 × 6 picture needs: 2 frames of 3, a
    // side of 7 against a width of 8, and 384 bytes against 3 × 192 = 576.
    GifLimits fewFrames;
    fewFrames.maxFrames = 2;
    GifLimits smallSide;
    smallSide.maxSide = 7;
    GifLimits littleMemory;
    littleMemory.maxDecodedBytes = 8 * 6 * 4 * 2;
    // The empty braces mean the default limits. The first frame starts after 44 bytes (13 of
    // header, 12 of colours, 19 of loop block), so a file cut to 40 bytes ends before any image.
    const std::vector<Refusal> refusals = {
        {"not a gif", QByteArray("PNG not at all"), {}, GifParseError::noImages},
        {"a frame without timing", testsupport::makeGif(4, 4, {{0, 10}, {1, std::nullopt}}), {}, GifParseError::noTimingInfo},
        {"too many frames", gif, fewFrames, GifParseError::tooLarge},
        {"too wide a canvas", gif, smallSide, GifParseError::tooLarge},
        {"too much to decode", gif, littleMemory, GifParseError::tooLarge},
        {"cut short", gif.left(40), {}, GifParseError::noImages},
    };
    for (const Refusal &r : refusals) {
        const GifReadResult refused = readGifTimings(r.bytes, r.limits);
        EXPECT_FALSE(refused.timings) << r.name;
        EXPECT_EQ(refused.error, r.error) << r.name;
    }
    EXPECT_EQ(gifParseErrorDescription(GifParseError::noTimingInfo), QStringLiteral("Invalid gif file "));
}

TEST(AnimatedImageViewTest, FramesFollowTheTicksAndTheLastPassStops)
{
    // Declared before the view, so the manager still exists when the view is destroyed.
    GifAnimationManager manager(50);
    AnimatedImageView view;
    view.resize(80, 60);
    view.show();
    int loops = 0;
    int stops = 0;
    QObject::connect(&view, &AnimatedImageView::gifDidLoop, [&] { ++loops; });
    QObject::connect(&view, &AnimatedImageView::gifDidStop, [&] { ++stops; });
    // The last argument is the number of passes. Three frames of 6 ticks make a pass of 18 ticks,
    // so two passes end at tick 36.
    ASSERT_TRUE(view.setAnimatedGif(testsupport::makeGif(8, 6, {{0, 10}, {1, 10}, {2, 10}}), manager, 2));
    EXPECT_TRUE(manager.tracksView(&view));
    EXPECT_TRUE(manager.isTicking());
    EXPECT_EQ(view.plan().ticksPerSlot, 6);
    EXPECT_EQ(view.shownFrame(), 0);
    EXPECT_EQ(view.image().pixelColor(2, 2), testsupport::kGifColours[0]);

    for (int i = 0; i < 6; ++i)
        manager.tick();
    EXPECT_EQ(view.shownFrame(), 1);
    EXPECT_EQ(view.image().pixelColor(2, 2), testsupport::kGifColours[1]);
    // 18 ticks have now run. The step from the last frame back to the first is what reports a
    // loop, and by then each frame has been decoded once and kept.
    for (int i = 0; i < 12; ++i)
        manager.tick();
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(view.shownFrame(), 0);  // the second pass
    EXPECT_EQ(view.cachedFrames(), 3);
    for (int i = 0; i < 18; ++i)
        manager.tick();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(view.isAnimatingGif());
    EXPECT_EQ(view.shownFrame(), 2);  // stops on the last frame
    // A finished view leaves the manager, and with no other view to serve the ticking ends too.
    EXPECT_FALSE(manager.tracksView(&view));
    EXPECT_FALSE(manager.isTicking());
}

TEST(AnimatedImageViewTest, HiddenViewsWaitAndFramesAreNotKeptBeyondTheBudget)
{
    GifAnimationManager tight(0);
    AnimatedImageView view;
    view.resize(80, 60);
    view.show();
    // 400 × 300 × 4 bytes × 3 slots is 1.44 megabytes: over a budget of 0.
    ASSERT_TRUE(view.setAnimatedGif(testsupport::makeGif(400, 300, {{0, 10}, {1, 10}, {3, 10}}), tight));
    // The estimate of 1.44 is cut to 1, which is still more than the budget of 0, so each frame
    // has to be decoded again when it is due.
    EXPECT_EQ(view.decodedMegabytes(), 1);
    EXPECT_FALSE(tight.mayCacheFrames());
    for (int i = 0; i < 12; ++i)
        tight.tick();
    EXPECT_EQ(view.shownFrame(), 2);
    EXPECT_EQ(view.cachedFrames(), 0);

    view.hide();
    // Thirty ticks are five slots and would have moved the row of frames from 2 to 1, so an
    // unchanged frame 2 proves that hidden ticks are not counted.
    for (int i = 0; i < 30; ++i)
        tight.tick();
    EXPECT_EQ(view.shownFrame(), 2);  // no ticks while hidden
    view.show();
    // One slot after showing again the picture moves on by one frame; the time spent hidden is not
    // caught up.
    for (int i = 0; i < 6; ++i)
        tight.tick();
    EXPECT_EQ(view.shownFrame(), 0);  // endless: round again

    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&view, QStringLiteral("animated-") + suffix).isEmpty());
    });
}

TEST(AnimatedImageViewTest, APictureWithoutTimingShowsStillAndAnOversizedOneNothing)
{
    GifAnimationManager manager(50);
    AnimatedImageView still;
    // The return value tells whether an animation runs, not whether there is a picture: this call
    // fails, yet leaves a still image and keeps the view out of the manager.
    EXPECT_FALSE(still.setAnimatedGif(testsupport::makeGif(6, 6, {{3, std::nullopt}}), manager));
    EXPECT_EQ(still.lastError(), GifParseError::noTimingInfo);
    EXPECT_FALSE(still.image().isNull());
    EXPECT_FALSE(manager.tracksView(&still));

    AnimatedImageView huge;
    GifLimits limits;
    // The canvas is 120 wide. A refusal for size leaves no still image either, unlike the missing
    // timing above.
    limits.maxSide = 100;
    EXPECT_FALSE(huge.setAnimatedGif(testsupport::makeGif(120, 20, {{0, 10}, {1, 10}}), manager, -1,
                                     GifFrameFidelity::standard, limits));
    EXPECT_EQ(huge.lastError(), GifParseError::tooLarge);
    EXPECT_TRUE(huge.image().isNull());
}

}  // namespace
