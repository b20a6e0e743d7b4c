/*
 * Exercises animation from its arithmetic up to its timing. The curve tests call the pure progress
 * and interpolation functions with fixed fractions and need no event loop. The running tests start
 * real animations on a QObject, let the event loop turn and record what the update and completion
 * callbacks deliver. The display link tests do the same for the frame callback, partly with a
 * made-up clock so that the time stamps can be compared exactly.
 */
#include "platform/ui/Animation.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/DisplayLink.h"
#include "WaitHelpers.h"

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRectF>

#include <gtest/gtest.h>

#include <memory>

using ui::AnimationCurve;

namespace {

// --- Curves ------------------------------------------------------------------------------------------------

TEST(AnimationCurve, curvesRunFromZeroToOneAndNeverBack)
{
    for (const auto curve : {AnimationCurve::Linear, AnimationCurve::EaseIn, AnimationCurve::EaseOut,
                             AnimationCurve::EaseInOut}) {
        // Compared exactly, not nearly: an animated value has to land on its end value without a
        // rounding remainder.
        EXPECT_EQ(ui::curveProgress(curve, 0), 0);
        EXPECT_EQ(ui::curveProgress(curve, 1), 1);
        EXPECT_EQ(ui::curveProgress(curve, -0.5), 0);  // clamped
        EXPECT_EQ(ui::curveProgress(curve, 1.5), 1);
        double previous = 0;
        for (int i = 1; i <= 100; ++i) {
            const double p = ui::curveProgress(curve, i / 100.0);
            // Not going back is checked step by step in hundredths. Equal neighbours are allowed,
            // since a curve may be flat near its ends.
            EXPECT_GE(p, previous);
            previous = p;
        }
    }
}

TEST(AnimationCurve, shapesOfTheStandardCurves)
{
    EXPECT_DOUBLE_EQ(ui::curveProgress(AnimationCurve::Linear, 0.3), 0.3);
    // Ease in starts slowly, ease out finishes slowly.
    EXPECT_LT(ui::curveProgress(AnimationCurve::EaseIn, 0.25), 0.25);
    EXPECT_GT(ui::curveProgress(AnimationCurve::EaseOut, 0.25), 0.25);
    // Ease in-out is symmetric about its middle.
    EXPECT_NEAR(ui::curveProgress(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-9);
    // Symmetry means that progress at t and at 1 - t add up to 1, for example at 0.2 and 0.8.
    for (const double t : {0.1, 0.2, 0.35})
        EXPECT_NEAR(ui::curveProgress(AnimationCurve::EaseInOut, t) +
                        ui::curveProgress(AnimationCurve::EaseInOut, 1 - t),
                    1.0, 1e-9);
    // Pins how strong the easing is, which the comparisons above leave open: a plain square would
    // also start slowly but give 0.25 here.
    EXPECT_NEAR(ui::curveProgress(AnimationCurve::EaseIn, 0.5), 0.3153, 1e-3);
}

TEST(AnimationCurve, springsOvershootOnlyWhenUnderdamped)
{
    // Highest progress over 1001 evenly spaced samples of a spring lasting 0.5. A result above 1
    // means the spring went past its target.
    const auto peak = [](ui::SpringParameters spring) {
        double highest = 0;
        for (int i = 0; i <= 1000; ++i)
            highest = std::max(highest, ui::springProgress(spring, i / 1000.0, 0.5));
        return highest;
    };
    EXPECT_GT(peak({0.3, 0}), 1.2);
    EXPECT_LE(peak({1.0, 0}), 1.0);
    EXPECT_LE(peak({2.0, 0}), 1.0);
    for (const double damping : {0.3, 0.7, 1.0}) {
        // Both ends are exact for every damping, even where the spring would by itself still be
        // swinging slightly at the end.
        EXPECT_EQ(ui::springProgress({damping, 0}, 0, 0.5), 0);
        EXPECT_EQ(ui::springProgress({damping, 0}, 1, 0.5), 1);
        // Settled to within a percent just before the end.
        EXPECT_NEAR(ui::springProgress({damping, 0}, 0.98, 0.5), 1.0, 0.01);
    }
    // A starting push moves it further early on.
    EXPECT_GT(ui::springProgress({1.0, 5.0}, 0.05, 0.5), ui::springProgress({1.0, 0.0}, 0.05, 0.5));
    // With a spring set, the progress comes from the spring and the options' duration, and the
    // timing curve is not used.
    ui::AnimationOptions options;
    options.spring = ui::SpringParameters{0.5, 0};
    EXPECT_EQ(ui::animationProgress(options, 0.3),
              ui::springProgress(*options.spring, 0.3, options.duration));
}

TEST(AnimationCurve, interpolatesCommonValueTypes)
{
    EXPECT_EQ(ui::interpolateValue(0.0, 10.0, 0.25), QVariant(2.5));
    // Integers are rounded to the nearest: 2.6 becomes 3, where truncation would give 2.
    EXPECT_EQ(ui::interpolateValue(0, 10, 0.26), QVariant(3));
    EXPECT_EQ(ui::interpolateValue(QPointF(0, 0), QPointF(10, -10), 0.5), QVariant(QPointF(5, -5)));
    // Position and size are interpolated separately: halfway, x and y are 5, the width is 20
    // between 10 and 30, and the height 30 between 10 and 50.
    EXPECT_EQ(ui::interpolateValue(QRectF(0, 0, 10, 10), QRectF(10, 10, 30, 50), 0.5),
              QVariant(QRectF(5, 5, 20, 30)));
    const QColor mid = ui::interpolateValue(QColor(0, 0, 0), QColor(255, 255, 255), 0.5).value<QColor>();
    EXPECT_NEAR(mid.redF(), 0.5, 0.01);
    // A spring overshooting past a colour keeps every channel in range.
    const QColor over = ui::interpolateValue(QColor(0, 0, 0), QColor(255, 0, 0), 1.3).value<QColor>();
    // Unclamped, red would be 1.3 * 255, about 331, which a QColor cannot hold.
    EXPECT_EQ(over.red(), 255);
    // A type without interpolation jumps at the end.
    EXPECT_EQ(ui::interpolateValue(QStringLiteral("a"), QStringLiteral("b"), 0.9),
              QVariant(QStringLiteral("a")));
    EXPECT_EQ(ui::interpolateValue(QStringLiteral("a"), QStringLiteral("b"), 1.0),
              QVariant(QStringLiteral("b")));
}

// --- Running animations
// --------------------------------------------------------------------------------------

struct AnimationRun : testing::Test {
    QObject target;
    // Empty until the completion has run, then true for a finished animation and false for a
    // stopped one. The three states let a test tell "not called" from "called with false".
    std::optional<bool> finished;
    ui::Animation::Completion completion()
    {
        return [this](bool done) { finished = done; };
    }
};

TEST_F(AnimationRun, propertyReachesItsEndAndCompletionSaysFinished)
{
    target.setProperty("opacity", 0.0);
    std::vector<double> seen;
    ui::AnimationOptions options;
    options.duration = 0.06;
    options.delay = 0.02;
    ui::Animation::animate(
        &target, 0.0, 1.0, options, [&](const QVariant &v) { seen.push_back(v.toDouble()); }, completion());
    // Only the end value is passed, so the property is given its start value of 0 beforehand.
    ui::Animation::animateProperty(&target, "opacity", 1.0, options);
    EXPECT_TRUE(seen.empty());  // nothing before the first frame
    test::spinUntil([&] { return finished.has_value(); });
    ASSERT_EQ(finished, true);
    EXPECT_EQ(seen.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The completion belongs to the first animation only. The property's animation runs separately
    // and may reach its end in a later frame, so it gets its own wait.
    test::spinUntil([&] { return target.property("opacity").toDouble() == 1.0; });
    EXPECT_EQ(target.property("opacity").toDouble(), 1.0);
}

TEST_F(AnimationRun, stoppingReportsNotFinishedAndFinishJumpsToTheEnd)
{
    ui::AnimationOptions options;
    // Far longer than the test takes, so the end can only come from stop() or finish(), not from
    // time running out.
    options.duration = 10;
    double value = 0;
    auto stopped = ui::Animation::animate(
        &target, 0.0, 5.0, options, [&](const QVariant &v) { value = v.toDouble(); }, completion());
    // The completion runs inside stop(), as no events are processed before the next check;
    // finish() below behaves alike.
    stopped->stop();
    EXPECT_EQ(finished, false);
    EXPECT_LT(value, 5.0);

    // Cleared so that the first animation's result cannot be mistaken for the second's.
    finished.reset();
    auto finishedEarly = ui::Animation::animate(
        &target, 0.0, 5.0, options, [&](const QVariant &v) { value = v.toDouble(); }, completion());
    finishedEarly->finish();
    EXPECT_EQ(finished, true);
    EXPECT_EQ(value, 5.0);
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand. The returned pointers are guarded and turn null once their objects are gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(stopped.isNull());  // both deleted themselves
    EXPECT_TRUE(finishedEarly.isNull());
}

TEST_F(AnimationRun, zeroDurationAppliesAtOnceAndCompletesLater)
{
    ui::AnimationOptions options;
    options.duration = 0;
    double value = 0;
    ui::Animation::animate(
        &target, 0.0, 3.0, options, [&](const QVariant &v) { value = v.toDouble(); }, completion());
    EXPECT_EQ(value, 3.0);
    // The value is applied inside animate() but the completion is not, so a caller has the
    // returned pointer in hand before its completion runs.
    EXPECT_FALSE(finished.has_value());
    test::spinUntil([&] { return finished.has_value(); });
    EXPECT_EQ(finished, true);
}

TEST_F(AnimationRun, destroyedContextEndsTheAnimationSilently)
{
    auto context = std::make_unique<QObject>();
    ui::AnimationOptions options;
    options.duration = 0.05;
    int updates = 0;
    auto animation = ui::Animation::animate(
        context.get(), 0.0, 1.0, options, [&](const QVariant &) { ++updates; }, completion());
    // The animation goes with its context, before any frame. The callbacks capture locals by
    // reference, so a late call could reach objects that no longer exist.
    context.reset();
    EXPECT_TRUE(animation.isNull());
    const int before = updates;
    QElapsedTimer timer;
    timer.start();
    // Events are processed for 100 ms, twice the animation's duration, so a surviving animation
    // would have had time to update and complete.
    while (timer.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(finished.has_value());
}

// --- Display link
// ----------------------------------------------------------------------------------------------

TEST(DisplayLink, callsBackEachFrameWithTheClocksTimeUntilStopped)
{
    double fakeNow = 100.0;
    std::vector<double> stamps;
    ui::DisplayLink link([&](double t) { stamps.push_back(t); });
    // Each reading moves the clock on by 0.5. The exact stamps 100.5 and 101.0 therefore also show
    // that the clock is read once per frame and not at the start.
    link.setClock([&] { return fakeNow += 0.5; });
    EXPECT_FALSE(link.isRunning());
    link.start();
    EXPECT_TRUE(link.isRunning());
    test::spinUntil([&] { return stamps.size() >= 3; });
    link.stop();
    ASSERT_GE(stamps.size(), 3u);
    EXPECT_EQ(stamps[0], 100.5);
    EXPECT_EQ(stamps[1], 101.0);
    EXPECT_EQ(link.timestamp(), stamps.back());
    const auto count = stamps.size();
    QElapsedTimer timer;
    timer.start();
    // At 60 frames per second this wait spans more than three frames, enough for a link that was
    // still running to add a stamp.
    while (timer.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(stamps.size(), count);
}

TEST(DisplayLink, frameIntervalDefaultsToSixtyPerSecondAndRejectsNonsense)
{
    ui::DisplayLink link([](double) {});
    EXPECT_DOUBLE_EQ(link.frameInterval(), 1.0 / 60.0);
    link.setFrameInterval(0.1);
    EXPECT_DOUBLE_EQ(link.frameInterval(), 0.1);
    // Zero and negative intervals bring back the default of 1/60 instead of keeping the previous
    // 0.1.
    link.setFrameInterval(0);
    EXPECT_DOUBLE_EQ(link.frameInterval(), 1.0 / 60.0);
    link.setFrameInterval(-1);
    EXPECT_DOUBLE_EQ(link.frameInterval(), 1.0 / 60.0);
}

// The default clock is the media clock, which only goes forward.
TEST(DisplayLink, defaultClockIsTheMediaClock)
{
    // Declared before the link, which is still running when the test ends: locals are destroyed in
    // reverse order, so the link goes first and cannot call into a destroyed vector.
    std::vector<double> stamps;
    ui::DisplayLink link([&](double t) { stamps.push_back(t); });
    link.start();
    test::spinUntil([&] { return stamps.size() >= 2; });
    ASSERT_GE(stamps.size(), 2u);
    EXPECT_GT(stamps[0], 0);
    EXPECT_GE(stamps[1], stamps[0]);
}

}  // namespace
