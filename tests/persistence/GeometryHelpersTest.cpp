/*
 * Checks the geometry of record frames and the small rectangle helpers, mostly as tables of
 * hand-worked results. The frame tests cover the corners and edge midpoints of a turned, enlarged
 * rectangle, including the single-precision rounding that stored frames depend on. The others
 * cover bounding boxes, centring, offsets and scaling, where negative sizes, empty lists and odd
 * counts are the cases to watch.
 */
#include "persistence/GeometryHelpers.h"
#include "values/RecordAngles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace persistence {

namespace {

void expectNear(const QPointF &actual, const QPointF &expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// The expected points run round the corners from the top left: 0 top left, 1 top right, 2 bottom
// right, 3 bottom left. Then come the midpoints of the left, right, top and bottom edges. The
// names hold before the turn.
struct FrameCase {
    const char *name;
    QRectF rect;
    float angle;
    QPointF margins;  // horizontal, vertical
    // Points 0 to 7; 8 and 9 are always (0, 0).
    std::array<QPointF, 8> expected;
};

TEST(RotatedRectCorners, CornersAndMidpointsOfTheEnlargedTurnedRectangle)
{
    // clang-format off
    const FrameCase cases[] = {
        {"margin 5, no turn", {10, 20, 100, 50}, 0, {5, 5},
         {{{5, 15}, {115, 15}, {115, 75}, {5, 75}, {5, 45}, {115, 45}, {60, 15}, {60, 75}}}},
        {"quarter turn runs the width downwards", {0, 0, 100, 50}, 90, {0, 0},
         {{{0, 0}, {0, 100}, {-50, 100}, {-50, 0}, {-25, 0}, {-25, 100}, {0, 50}, {-50, 50}}}},
        {"half turn about the origin, not the centre", {10, 10, 20, 10}, 180, {0, 0},
         {{{10, 10}, {-10, 10}, {-10, 0}, {10, 0}, {10, 5}, {-10, 5}, {0, 10}, {0, 0}}}},
        {"negative angle turns anticlockwise", {0, 0, 10, 10}, -90, {0, 0},
         {{{0, 0}, {0, -10}, {10, -10}, {10, 0}, {5, 0}, {5, -10}, {0, -5}, {10, -5}}}},
        {"separate margins", {10, 20, 100, 50}, 0, {5, 10},
         {{{5, 10}, {115, 10}, {115, 80}, {5, 80}, {5, 45}, {115, 45}, {60, 10}, {60, 80}}}},
        {"separate margins turned", {0, 0, 100, 50}, 90, {5, 10},
         {{{10, -5}, {10, 105}, {-60, 105}, {-60, -5}, {-25, -5}, {-25, 105}, {10, 50}, {-60, 50}}}},
    };
    // clang-format on
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF &r = c.rect;
        const float mx = float(c.margins.x());
        const float my = float(c.margins.y());
        // The margins are added before the turn, which goes about the rectangle's own origin. In
        // the last case the first corner starts at (-5, -10), and the quarter turn takes (x, y) to
        // (-y, x), giving (10, -5).
        const RectFramePoints points =
            rotatedRectCornersWithMargins(r.x(), r.y(), r.width(), r.height(), c.angle, mx, my);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            SCOPED_TRACE(i);
            expectNear(points[i], c.expected[i], 1e-3);
        }
        EXPECT_EQ(points[8], QPointF(0, 0));
        EXPECT_EQ(points[9], QPointF(0, 0));
        // With equal margins the form that takes a single margin must give exactly the same
        // points, not just near ones.
        if (mx == my) {
            EXPECT_EQ(rotatedRectCorners(r.x(), r.y(), r.width(), r.height(), c.angle, mx), points);
        }
    }
}

TEST(RotatedRectCorners, WithoutMarginTheFirstCornerIsTheOriginInSinglePrecision)
{
    for (float angle : {0.0f, 37.5f, 90.0f, 211.0f, -400.0f}) {
        SCOPED_TRACE(angle);
        // Neither coordinate fits a float exactly. The expected point is rounded to float and
        // widened again, so a calculation done wholly in double would fail this exact comparison.
        const RectFramePoints points = rotatedRectCorners(0.1, 1234.567, 10, 20, angle, 0);
        EXPECT_EQ(points[0], QPointF(double(0.1f), double(1234.567f)));
    }
}

TEST(RotatedRectCorners, KeepsTheRoundingOfStoredFrames)
{
    // Frames have always been computed with pi as 3.141592 and with the height direction taken from its
    // own angle; on a long edge both show, and hit areas must not move.
    const RectFramePoints halfTurn = rotatedRectCorners(0, 0, 1e6, 0, 180, 0);
    // With full pi in double precision this y would be practically 0. The shorter pi leaves the
    // half turn slightly short, about 0.6 over an edge of a million, hence the lower bound after
    // it.
    EXPECT_NEAR(halfTurn[1].y(), 1e6 * std::sin(double(values::kRecordPiFloat)), 0.02);
    EXPECT_GT(halfTurn[1].y(), 0.5);
    const RectFramePoints upright = rotatedRectCorners(0, 0, 0, 1e6, 0, 0);
    // The same effect on the height: 90 degrees falls just short of a right angle, so the lower
    // left corner moves about 0.3 to the right.
    EXPECT_NEAR(upright[3].x(), 1e6 * double(std::cos(90.0f * values::kRecordPiFloat / 180.0f)), 0.02);
    EXPECT_GT(upright[3].x(), 0.2);
}

TEST(RotatedRectCorners, FullTurnsGiveTheSameFrame)
{
    // The angles below are 25 plus 360, minus 360 and plus 720. They are compared with a tolerance
    // because single precision rounds each of them differently.
    const RectFramePoints base = rotatedRectCorners(10, 20, 30, 40, 25, 2);
    for (float angle : {385.0f, -335.0f, 745.0f}) {
        SCOPED_TRACE(angle);
        const RectFramePoints turned = rotatedRectCorners(10, 20, 30, 40, angle, 2);
        for (size_t i = 0; i < base.size(); ++i) {
            expectNear(turned[i], base[i], 1e-3);
        }
    }
}

struct BoundsCase {
    const char *name;
    QList<QPointF> points;
    // A count of -1 takes all points, and one beyond the list is cut to its length. With 0 the
    // result still sits at the first point, without size.
    qsizetype count;
    QRectF expected;
};

TEST(BoundingRectOfPoints, SpansTheFirstCountPoints)
{
    const QList<QPointF> three{{3, 4}, {1, 9}, {5, 2}};
    const BoundsCase cases[] = {
        {"all", three, -1, {1, 2, 4, 7}},
        {"first two", three, 2, {1, 4, 2, 5}},
        {"none looked at", three, 0, {3, 4, 0, 0}},
        {"count beyond the list", three, 10, {1, 2, 4, 7}},
        {"empty list", {}, -1, {0, 0, 0, 0}},
        {"empty list with a count", {}, 3, {0, 0, 0, 0}},
        {"one point", {{-2, -3}}, -1, {-2, -3, 0, 0}},
        {"negative coordinates", {{-5, 1}, {-1, -4}}, -1, {-5, -4, 4, 5}},
    };
    for (const BoundsCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(boundingRectOfPoints(c.points, c.count), c.expected);
    }
}

TEST(RectHelpers, TakeSizesAsMagnitudes)
{
    const QRectF plain(10, 20, 40, 60);
    // The helpers keep the origin and ignore the sign of the size, so both rectangles have their
    // centre at (10 + 20, 20 + 30). QRectF's own center() would give (-10, -10) here.
    const QRectF flipped(10, 20, -40, -60);
    EXPECT_EQ(rectCenter(plain), QPointF(30, 50));
    EXPECT_EQ(rectCenter(flipped), QPointF(30, 50));
    EXPECT_EQ(rectBottomLeft(plain), QPointF(10, 80));
    EXPECT_EQ(rectBottomLeft(flipped), QPointF(10, 80));
    EXPECT_EQ(rectBottomRight(plain), QPointF(50, 80));
    EXPECT_EQ(rectBottomRight(flipped), QPointF(50, 80));
    EXPECT_EQ(rectCentered(QSizeF(10, 20), QRectF(0, 0, 100, 50)), QRectF(45, 15, 10, 20));
    EXPECT_EQ(rectCentered(QSizeF(10, 20), QRectF(0, 0, -100, -50)), QRectF(45, 15, 10, 20));
    // A size wider than the frame is not shrunk but sticks out equally on both sides: (100 - 200)
    // / 2 = -50.
    EXPECT_EQ(rectCentered(QSizeF(200, 20), QRectF(0, 0, 100, 50)), QRectF(-50, 15, 200, 20));
    EXPECT_EQ(offsetRect(-5, 7.5, plain), QRectF(5, 27.5, 40, 60));
}

TEST(ScaleRect, MultipliesOriginAndSizeAndNormalises)
{
    EXPECT_EQ(scaleRect(2, QRectF(1, 2, 3, 4)), QRectF(2, 4, 6, 8));
    EXPECT_EQ(scaleRect(0.5, QRectF(-4, 8, 2, 6)), QRectF(-2, 4, 1, 3));
    // Unlike the helpers above, scaling moves the origin when a size is negative: (-1, -2) with
    // size (-3, -4) becomes (-4, -6) with size (3, 4).
    EXPECT_EQ(scaleRect(-1, QRectF(1, 2, 3, 4)), QRectF(-4, -6, 3, 4));
    EXPECT_EQ(scaleRect(2, QRectF(10, 10, -4, -2)), QRectF(12, 16, 8, 4));
    EXPECT_EQ(scaleRect(0, QRectF(1, 2, 3, 4)), QRectF(0, 0, 0, 0));
}

}  // namespace

}  // namespace persistence
