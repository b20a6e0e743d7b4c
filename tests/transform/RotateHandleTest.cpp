// Turning an object by its rotate handle: snapping, the centre kept.

#include "transform/RotateHandle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace transform;

namespace {

QPointF centreOf(const QRectF &r, double degrees)
{
    const double a = degrees * 3.141592 / 180;
    const QPointF half(r.width() / 2, r.height() / 2);
    return r.topLeft() + QPointF(half.x() * std::cos(a) - half.y() * std::sin(a),
                                 half.x() * std::sin(a) + half.y() * std::cos(a));
}

}  // namespace

TEST(RotateHandleTest, PointerOnTheHandleOfAnUnturnedObjectGivesZero)
{
    const QRectF r(100, 100, 200, 100);
    const HandleRotation turned = rotateByHandle(r, 0, r.bottomLeft());
    EXPECT_NEAR(turned.angle, 0, 1e-4);
    EXPECT_NEAR(turned.bound.x(), 100, 1e-3);
    EXPECT_NEAR(turned.bound.y(), 100, 1e-3);
}

TEST(RotateHandleTest, SnapsToFortyFiveDegreesAndKeepsTheCentre)
{
    const QRectF r(100, 100, 200, 100);
    const QPointF k = centreOf(r, 0);
    // The handle direction turned by 43 degrees about the centre: within 0.1 radian of 45.
    for (double wanted : {43.0, 47.0, 88.0, -44.0}) {
        SCOPED_TRACE(wanted);
        const QPointF handle = r.bottomLeft() - k;
        const double a = wanted * M_PI / 180;
        const QPointF p = k + 3 * QPointF(handle.x() * std::cos(a) - handle.y() * std::sin(a),
                                          handle.x() * std::sin(a) + handle.y() * std::cos(a));
        const HandleRotation turned = rotateByHandle(r, 0, p);
        // The same turn may come out a whole turn away (-315 for 45).
        const double snapped = std::round(wanted / 45) * 45;
        EXPECT_NEAR(std::remainder(turned.angle - snapped, 360.0), 0, 1e-3);
        const QPointF centre = centreOf(turned.bound, turned.angle);
        EXPECT_NEAR(centre.x(), k.x(), 1e-3);
        EXPECT_NEAR(centre.y(), k.y(), 1e-3);
        EXPECT_EQ(turned.bound.size(), r.size());
    }
}

TEST(RotateHandleTest, AwayFromSnapPositionsTheAngleFollowsThePointer)
{
    const QRectF r(0, 0, 100, 100);
    const QPointF k(50, 50);
    const QPointF handle = QPointF(0, 100) - k;
    const double a = 20 * M_PI / 180;
    const QPointF p = k + QPointF(handle.x() * std::cos(a) - handle.y() * std::sin(a),
                                  handle.x() * std::sin(a) + handle.y() * std::cos(a));
    EXPECT_NEAR(rotateByHandle(r, 0, p).angle, 20, 1e-3);
}
