// The pinch and rotation rule for one object and the placement rule of gestures.

#include "transform/SnapshotTransform.h"

#include <gtest/gtest.h>

using namespace transform;
using annotations::AnnotationKind;

// Checks the arithmetic behind gestures on plain values: the angle rule, the zoomed bound with its
// limits, the placing of points and the ends of lines. A GestureTransform holds the gesture's
// centre now, its centre at the start, the turn in degrees and the zoom. pinchObject combines it
// with the snapshot of one object and a context that gives the kind and the overlay's size. No
// session or record is needed.
TEST(SnapshotTransformTest, AngleSnapsOnlyForOneObject)
{
    struct Row {
        const char *name;
        double start, turn;
        bool snap;
        double expected;
    };
    // 357 is 3 short of 360 and snaps, while 40 is 5 short of 45 and stays. A sum of exactly 360
    // becomes 0 before snapping, but a snap up to 360 is left at 360.
    const Row rows[] = {
        {"43 from 0 snaps to 45", 0, 43, true, 45},
        {"43 with two objects stays", 0, 43, false, 43},
        {"10 turned by 347 gives 357, which snaps to 360", 10, 347, true, 360},
        {"10 turned by 350 is normalised to 0 first", 10, 350, true, 0},
        {"40 stays 40", 0, 40, true, 40},
        {"negative angles come into 0..360", 0, -30, false, 330},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(pinchedAngle(row.start, row.turn, row.snap), row.expected);
    }
}

TEST(SnapshotTransformTest, PinchNeverMakesASideSmallerThanOnePoint)
{
    PANPINCHSTRUCT s;
    s.bound = QRectF(100, 100, 50, 20);
    GestureTransform g{{125, 110}, {125, 110}, 0, 0.001};
    PinchContext context{AnnotationKind::Stamp, true, {1000, 1000}};
    const PinchResult r = pinchObject(s, g, context);
    // The zoom of 0.001 is raised until the shorter side is 1: 1 / 20 = 0.05, and 50 * 0.05 = 2.5,
    // so the proportions hold.
    EXPECT_NEAR(r.bound.width(), 2.5, 1e-9);
    EXPECT_NEAR(r.bound.height(), 1, 1e-9);
}

TEST(SnapshotTransformTest, ScalesAreClampedAndShapesKeepTheirs)
{
    PANPINCHSTRUCT s;
    s.bound = QRectF(100, 100, 50, 20);
    s.scalex = 7;
    GestureTransform g{{0, 0}, {0, 0}, 0, 2};
    const PinchResult image = pinchObject(s, g, {AnnotationKind::Stamp, true, {1000, 1000}});
    // 7 * 2 = 14 is cut to 8, but the bound still doubles in full, so scale and size can drift
    // apart at the limit.
    EXPECT_FLOAT_EQ(image.scalex, 8);
    EXPECT_FLOAT_EQ(image.scaley, 2);
    EXPECT_EQ(image.bound, QRectF(200, 200, 100, 40));
    const PinchResult shape = pinchObject(s, g, {AnnotationKind::Square, true, {1000, 1000}});
    // The size changes as for an image; the flag says that there are no new scales to store.
    EXPECT_FALSE(shape.scales);
    EXPECT_EQ(shape.bound.size(), QSizeF(100, 40));
}

TEST(SnapshotTransformTest, TextBoxFontsGrowWithTheWidthInsideTheInsets)
{
    PANPINCHSTRUCT s;
    s.bound = QRectF(100, 100, 120, 40);
    GestureTransform g{{160, 120}, {160, 120}, 0, 2};
    const PinchResult r = pinchObject(s, g, {AnnotationKind::FreeText, true, {1000, 1000}});
    EXPECT_DOUBLE_EQ(r.bound.width(), 240);
    // Each side has an inset of 10 that does not grow: (240 - 20) / (120 - 20) = 2.2.
    EXPECT_DOUBLE_EQ(r.fontFactor, 2.2);

    // Wider than the overlay: as wide as the overlay, height in proportion.
    const PinchResult wide = pinchObject(s, {{160, 120}, {160, 120}, 0, 10}, {AnnotationKind::FreeText, true, {600, 5000}});
    EXPECT_DOUBLE_EQ(wide.bound.width(), 600);
    // 120 * 10 = 1200 is cut to 600, a factor of 5, so the height is 40 * 5 = 200.
    EXPECT_DOUBLE_EQ(wide.bound.height(), 200);

    // Narrower than 30: 30 wide.
    const PinchResult narrow = pinchObject(s, {{160, 120}, {160, 120}, 0, 0.1}, {AnnotationKind::FreeText, true, {600, 5000}});
    EXPECT_DOUBLE_EQ(narrow.bound.width(), 30);
    EXPECT_DOUBLE_EQ(narrow.bound.height(), 10);
}

TEST(SnapshotTransformTest, ObjectsStayInsideTheOverlay)
{
    PANPINCHSTRUCT s;
    s.bound = QRectF(10, 10, 50, 20);
    const PinchResult left = pinchObject(s, {{0, 0}, {30, 30}, 0, 1}, {AnnotationKind::Stamp, false, {500, 500}});
    // The pan of (-30, -30) would put the corner at (-20, -20); it stops at the overlay's edge.
    EXPECT_EQ(left.bound.topLeft(), QPointF(0, 0));
    const PinchResult right = pinchObject(s, {{1000, 1000}, {0, 0}, 0, 1}, {AnnotationKind::Stamp, false, {500, 500}});
    // The far limit allows for the object's size: 500 - 50 = 450 and 500 - 20 = 480.
    EXPECT_EQ(right.bound.topLeft(), QPointF(450, 480));
}

TEST(SnapshotTransformTest, PanIsATranslationAndRotationTurnsAboutTheCentre)
{
    const GestureTransform pan{{130, 90}, {100, 100}, 0, 1};
    // The pan is the first point minus the second, (30, -10).
    EXPECT_EQ(placePoint({10, 10}, pan), QPointF(40, 0));
    const GestureTransform turn{{0, 0}, {0, 0}, 90, 1};
    const QPointF p = placePoint({10, 0}, turn);
    EXPECT_NEAR(p.x(), 0, 1e-5);
    EXPECT_NEAR(p.y(), 10, 1e-5);  // clockwise on screen in y-down coordinates
}

TEST(SnapshotTransformTest, AttachedLineEndsStay)
{
    PANPINCHSTRUCT s;
    s.cpt1 = {0, 0};
    s.cpt2 = {100, 0};
    const GestureTransform g{{50, 0}, {50, 0}, 0, 2};
    const auto ends = pinchLineEnds(s, g, false, true, false, {{0, 0}, {100, 0}});
    // Zoomed by 2 about (50, 0), a free end at (0, 0) would go to (-50, 0); the attached one keeps
    // its place while the other moves to 150.
    EXPECT_EQ(ends.first, QPointF(0, 0));
    EXPECT_EQ(ends.second, QPointF(150, 0));
}
