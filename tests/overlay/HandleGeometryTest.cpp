// Resizing by the eight handles of a (possibly turned) frame.

#include "overlay/HandleGeometry.h"

#include <gtest/gtest.h>

using overlay::HandleDrag;
using overlay::HandleOptions;
using overlay::transformExpandingLine;

// Drags each handle of one 100 by 50 rectangle and compares the returned rectangle. As the cases
// show, 0 to 3 are the corners clockwise from the top left, then 4 left, 5 right, 6 top and 7
// bottom. Any other number gives the rectangle back unchanged.
TEST(HandleGeometryTest, HandleTable)
{
    struct Case {
        const char *name;
        int handle;
        QPointF point;
        HandleOptions options;
        double scale;
        QRectF expected;
    };
    // The same 100 by 50 size goes into each HandleDrag below. It sets the 2:1 ratio for the
    // aspect case: the left edge pulled to -100 doubles the width to 200, so the height doubles to
    // 100.
    const QRectF rect(0, 0, 100, 50);
    HandleOptions video;
    video.isVideo = true;
    HandleOptions aspect;
    aspect.keepAspect = true;
    HandleOptions turned;
    turned.angle = 90;
    const Case cases[] = {
        {"bottom-right grows", 2, {130, 70}, {}, 1, QRectF(0, 0, 130, 70)},
        {"top-left moves the origin", 0, {-20, -10}, {}, 1, QRectF(-20, -10, 120, 60)},
        {"minimum size at scale 1", 2, {30, 5}, {}, 1, QRectF(0, 0, 54, 10)},
        {"minimum size at scale 2", 2, {10, 2}, {}, 2, QRectF(0, 0, 27, 5)},
        {"video is at least 150 wide", 2, {100, 50}, video, 1, QRectF(0, 0, 150, 50)},
        {"right edge dragged across the left edge", 5, {-80, 25}, {}, 1, QRectF(0, 0, 80, 50)},
        {"left edge with aspect", 4, {-100, 25}, aspect, 1, QRectF(-100, 0, 200, 100)},
        {"top edge", 6, {50, -30}, {}, 1, QRectF(0, -30, 100, 80)},
        {"bottom edge", 7, {50, 90}, {}, 1, QRectF(0, 0, 100, 90)},
        {"top-right corner", 1, {150, -10}, {}, 1, QRectF(0, -10, 150, 60)},
        {"bottom-left corner", 3, {-30, 80}, {}, 1, QRectF(-30, 0, 130, 80)},
        {"unknown handle", 8, {500, 500}, {}, 1, rect},
        // Turned a quarter: the object's height runs along the screen's negative x.
        {"turned bottom-right", 2, {-80, 100}, turned, 1, QRectF(0, 0, 100, 80)},
    };
    for (const Case &c : cases) {
        // The call takes the point by reference and may move it, so the const table entry is
        // copied first.
        QPointF point = c.point;
        const QRectF r = transformExpandingLine(point, HandleDrag{c.handle, 100, 50, c.scale}, c.options, rect);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-3) << c.name;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-3) << c.name;
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-3) << c.name;
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-3) << c.name;
    }
}

// On the 2:1 diagonal, a point about 206.2 from the corner lies near (184.4, 92.2). The drag keeps
// its distance and changes only its direction.
TEST(HandleGeometryTest, AspectLockMovesTheCornerOntoTheDiagonal)
{
    HandleOptions aspect;
    aspect.keepAspect = true;
    QPointF point(200, 50);  // distance sqrt(200^2 + 50^2) from the fixed top-left corner
    const QRectF r = transformExpandingLine(point, HandleDrag{2, 100, 50, 1}, aspect, QRectF(0, 0, 100, 50));
    EXPECT_NEAR(r.width() / r.height(), 2.0, 1e-6);
    EXPECT_NEAR(std::hypot(point.x(), point.y()), std::hypot(200.0, 50.0), 1e-6);
}

TEST(HandleGeometryTest, StrokeInsetPullsThePointTowardsTheCentre)
{
    HandleOptions inset;
    inset.insetForStroke = true;
    inset.minSize = 20;
    QPointF point(150, 25);  // 100 right of the centre (50, 25)
    // Only the point written back matters here, so the returned rectangle is dropped. Its y stays
    // put because it is level with the centre.
    transformExpandingLine(point, HandleDrag{5, 100, 50, 1}, inset, QRectF(0, 0, 100, 50));
    EXPECT_NEAR(point.x(), 140, 1e-9);
    EXPECT_NEAR(point.y(), 25, 1e-9);
}
