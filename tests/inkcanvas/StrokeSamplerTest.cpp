/*
 * Drives a StrokeSampler with hand-made touches and checks what it collects. The brush is set
 * first, then begin() takes one touch and move() takes the touches of one event. The outcome is
 * read from points(), where begin() has already put the first sample unless the brush starts no
 * stroke. The checks cover which touches become samples, where they are placed, and the opacity,
 * speed and smoothed position they carry.
 */
#include "inkcanvas/StrokeSampler.h"

#include <gtest/gtest.h>

using inkcanvas::CanvasTouch;
using inkcanvas::StrokeSampler;

namespace {

// The previous location is a fixed one unit to the left, whatever touch came before, so the
// direction has a non-zero length unless a test overrides it.
CanvasTouch touch(double x, double y, double t = 0, bool stylus = false, double force = 0)
{
    CanvasTouch c;
    c.location = QPointF(x, y);
    c.previousLocation = QPointF(x - 1, y);
    c.isStylus = stylus;
    c.force = force;
    c.timestamp = t;
    return c;
}

std::shared_ptr<ink::BrushBase> brush(bool smooth = true, bool coalesced = true)
{
    auto b = ink::BrushBase::penPreset(QString());
    b->bNeedSmooth = smooth;
    b->bUseCollased = coalesced;
    b->defaultBrushSize = 6;
    return b;
}

}  // namespace

// The limit is 0.5 / zoom in canvas units: at zoom 0.5 it is 1, so a step of 0.9 is dropped and
// 1.1 is kept. The expected counts include the sample from begin().
TEST(StrokeSampler, DropsSamplesCloserThanHalfAScreenPoint)
{
    const struct {
        double zoom;
        double step;
        int expected;
    } cases[] = {{1, 0.3, 1}, {1, 0.6, 2}, {0.5, 0.9, 1}, {0.5, 1.1, 2}};
    for (const auto &c : cases) {
        StrokeSampler sampler;
        sampler.setBrush(brush());
        sampler.setScaleFactor(c.zoom);
        sampler.begin(touch(10, 10));
        sampler.move({touch(10 + c.step, 10)});
        EXPECT_EQ(sampler.points().size(), c.expected) << c.zoom << " " << c.step;
    }
}

TEST(StrokeSampler, TakesCoalescedTouchesOnlyWhenTheBrushAsks)
{
    for (const bool coalesced : {true, false}) {
        StrokeSampler sampler;
        sampler.setBrush(brush(true, coalesced));
        sampler.begin(touch(0, 0));
        // Without coalescing the last touch of the event stands for all three, so both runs end at
        // x = 15.
        EXPECT_EQ(sampler.move({touch(5, 0), touch(10, 0), touch(15, 0)}), coalesced ? 3 : 1);
        EXPECT_EQ(sampler.points().last().x, 15);
    }
}

TEST(StrokeSampler, ProjectsSamplesOnTheRuler)
{
    StrokeSampler sampler;
    sampler.setBrush(brush());
    sampler.begin(touch(0, 100));
    // The ruler is the horizontal line y = 100. A sample moves to the nearest point on it, so (20,
    // 130) lands on (20, 100).
    ink::MyLine ruler;
    ruler.A = 0;
    ruler.B = 1;
    ruler.C = -100;
    sampler.move({touch(20, 130), touch(40, 70)}, ruler);
    ASSERT_EQ(sampler.points().size(), 3);
    EXPECT_NEAR(sampler.points()[1].x, 20, 1e-9);
    EXPECT_NEAR(sampler.points()[1].y, 100, 1e-9);
    EXPECT_NEAR(sampler.points()[2].y, 100, 1e-9);
}

TEST(StrokeSampler, StylusForceOnlyChangesOpacityAndWidthStaysTheBrushs)
{
    StrokeSampler sampler;
    auto b = brush();
    b->opacityMode = ink::UseType::UseForce;
    sampler.setBrush(b);
    sampler.begin(touch(0, 0, 0, true, 1.0));
    sampler.move({touch(10, 0, 0.01, true, 5.0)});
    ASSERT_EQ(sampler.points().size(), 2);
    EXPECT_DOUBLE_EQ(sampler.points()[0].opacity, b->sampleOpacity(true, 1.0));
    EXPECT_DOUBLE_EQ(sampler.points()[1].opacity, b->sampleOpacity(true, 5.0));
    EXPECT_NE(sampler.points()[0].opacity, sampler.points()[1].opacity);
    for (const auto &p : sampler.points()) {
        EXPECT_EQ(p.avsize, 6);
        EXPECT_EQ(p.speed, 1.0);
    }
}

TEST(StrokeSampler, FingerSamplesOfOneEventShareTheirSpeed)
{
    StrokeSampler sampler;
    sampler.setBrush(brush());
    sampler.begin(touch(0, 0, 1.0));
    sampler.move({touch(4, 0, 1.01), touch(8, 0, 1.02)});
    ASSERT_EQ(sampler.points().size(), 3);
    EXPECT_EQ(sampler.points()[0].speed, 1.0);
    // Both touches arrive in one move(), so they get one speed in spite of their different
    // timestamps.
    EXPECT_EQ(sampler.points()[1].speed, sampler.points()[2].speed);
    EXPECT_GT(sampler.points()[2].speed, 1.0);
}

TEST(StrokeSampler, ConnectorBrushStartsNothing)
{
    StrokeSampler sampler;
    auto b = brush();
    b->name = values::BrushName::Connector;
    sampler.setBrush(b);
    sampler.begin(touch(0, 0));
    EXPECT_FALSE(sampler.isDrawing());
    EXPECT_EQ(sampler.move({touch(10, 0)}), 0);
}

TEST(StrokeSampler, SmoothsOverOneNeighbourAndAllButTheNewestAreFinal)
{
    StrokeSampler sampler;
    sampler.setBrush(brush());
    sampler.begin(touch(0, 0));
    sampler.move({touch(10, 0)});
    sampler.move({touch(20, 30)});
    const auto &p = sampler.points();
    ASSERT_EQ(p.size(), 3);
    EXPECT_DOUBLE_EQ(p[1].avy, 10);  // (0 + 0 + 30) / 3
    EXPECT_DOUBLE_EQ(p[2].avy, 30);  // the newest keeps its place
    EXPECT_EQ(sampler.finalCount(), 2);
    const QRectF bounds = sampler.outlineBounds();
    // The smoothed y values run from 0 to 30, and half the brush size of 6 is added at either end:
    // 0 - 3 and 30 + 3.
    EXPECT_DOUBLE_EQ(bounds.top(), -3);
    EXPECT_DOUBLE_EQ(bounds.bottom(), 33);
}

TEST(StrokeSampler, APointerThatDidNotMoveGetsNoNotANumberDirection)
{
    StrokeSampler sampler;
    sampler.setBrush(brush(false));
    sampler.begin(touch(0, 0));
    CanvasTouch still = touch(0, 0);
    // Equal locations leave a direction of length zero, and dividing it by its length would be 0 /
    // 0, which is NaN.
    still.previousLocation = still.location;
    sampler.move({still});
    for (const auto &p : sampler.points()) {
        EXPECT_FALSE(std::isnan(p.azimuth.x()));
        EXPECT_FALSE(std::isnan(p.azimuth.y()));
    }
}
