/*
 * Pins the float list that describes a stroke's outline, from pen samples to list, to stored bytes
 * and to painter path. The list holds x, y pairs, and a value below the marker bound starts an arc
 * record instead of a point. Short lists are read differently: four values are a dot and six a
 * segment. Each conversion exists in more than one form, such as bytes written directly or through
 * the list, and a path returned new or built into reused storage, and the forms must agree.
 * Damaged lists must end early without reading past their data.
 */
#include "LinePointSample.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"

#include <QPainterPath>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using ink::LinePoint;

namespace {

// Coordinates, radii and angles in these tests stay far above the bound, so each value below it is
// the marker of one arc.
int arcCount(const QList<float> &list)
{
    int count = 0;
    for (float value : list)
        count += value < ink::kArcMarkerBound ? 1 : 0;
    return count;
}

}  // namespace

TEST(StrokeOutlineTest, OneSampleIsADotThatReadsBackAsItsCircle)
{
    const QList<float> list = ink::outlineListFromPoints({linePointSample(10, 20, 6)});
    // A dot is stored as the two ends of its horizontal diameter: 10 − 3 and 10 + 3 at y = 20. The
    // reader gets both centre and radius back from them.
    EXPECT_EQ(list, (QList<float>{7, 20, 13, 20}));
    const auto path = ink::bezierPathFromOutlineList(list);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->boundingRect(), QRectF(7, 17, 6, 6));
}

TEST(StrokeOutlineTest, TwoSamplesMakeACapsuleOfEighteenValues)
{
    const QList<float> list = ink::outlineListFromPoints({linePointSample(0, 0, 4), linePointSample(10, 0, 4)});
    // Start cap from the first side (below in y-down) round the back to the second side, end cap
    // round the front, and the start point again.
    const float pi = std::numbers::pi_v<float>;
    // Each cap takes eight values: the point where it starts, the marker, centre x and y, radius,
    // start angle and end angle. Two caps and the repeated start point make 8 + 8 + 2 = 18. With y
    // downwards, angle π/2 is the point (0, 2). The end cap's end angle is smaller than its start,
    // so it passes angle zero, through (12, 0).
    const QList<float> expected{0, 2, -9999, 0, 0, 2, pi / 2, 3 * pi / 2,
                                10, -2, -9999, 10, 0, 2, 3 * pi / 2, pi / 2, 0, 2};
    ASSERT_EQ(list.size(), 18);
    for (int i = 0; i < 18; ++i)
        EXPECT_NEAR(list[i], expected[i], 1e-6) << "value " << i;
    const auto path = ink::bezierPathFromOutlineList(list);
    ASSERT_TRUE(path);
    // The caps extend the line from 0 to 10 by the radius 2 at both ends. Had one turned the wrong
    // way round, its side would stop at 0 or 10.
    const QRectF bounds = path->boundingRect();
    EXPECT_NEAR(bounds.left(), -2, 1e-6);
    EXPECT_NEAR(bounds.right(), 12, 1e-6);
    EXPECT_NEAR(bounds.top(), -2, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 2, 1e-6);
}

TEST(StrokeOutlineTest, JointsGetArcsOnlyAtNearReversals)
{
    // The third sample returns almost to the first, so the direction turns by nearly half a circle
    // at the middle one.
    const QList<float> reversal
        = ink::outlineListFromPoints({linePointSample(0, 0, 4), linePointSample(10, 0, 4), linePointSample(0, 0.01, 4)});
    EXPECT_EQ(arcCount(reversal), 4) << "both caps and an arc on both sides";
    const QList<float> bend = ink::outlineListFromPoints({linePointSample(0, 0, 4), linePointSample(10, 0, 4), linePointSample(20, 5, 4)});
    EXPECT_EQ(arcCount(bend), 2) << "only the caps";
    // Without arcs the joint adds a single point, two values, on each side to the 18 of a capsule.
    EXPECT_EQ(bend.size(), 18 + 2 + 2) << "a bisector on the outer side, a crossing on the inner";
}

TEST(StrokeOutlineTest, EdgeCasesOfListsAndSamples)
{
    EXPECT_TRUE(ink::outlineListFromPoints({}).isEmpty());
    EXPECT_FALSE(ink::bezierPathFromOutlineList(QList<float>{}));
    EXPECT_FALSE(ink::bezierPathFromOutlineList(QList<float>{1}));
    const auto segment = ink::bezierPathFromOutlineList(QList<float>{0, 0, 5, 5, 99, 99});
    ASSERT_TRUE(segment);
    // The path is one move and one line, so the third pair (99, 99) adds nothing to it.
    EXPECT_EQ(segment->elementCount(), 2);
    EXPECT_EQ(ink::outlineListFromPoints({linePointSample(3, 3, 2), linePointSample(3, 3, 2)}).size(), 18)
        << "two samples at one place use the direction (1, 0)";
    // A marker of any value below −9998 starts an arc; a record cut short is ignored, not read past.
    const auto odd = ink::bezierPathFromOutlineList(QList<float>{0, 0, 4, 0, -9998.5f, 2, 0, 2, 0});
    ASSERT_TRUE(odd);
    // The dropped arc must leave no trace: the point (4, 0) stays the rightmost.
    EXPECT_LE(odd->boundingRect().right(), 4.0001);
}

TEST(StrokeOutlineTest, StoredValuesAreSinglePrecision)
{
    const QList<float> list
        = ink::outlineListFromPoints({linePointSample(0.1, 0.2, 3.3), linePointSample(10.7, 3.1, 3.3), linePointSample(20.3, 1.9, 3.3)});
    const QByteArray bytes = ink::drawPathsFromOutline(list);
    // Each value takes four bytes, with no header or count, so a reader derives the number of
    // values from the size alone.
    EXPECT_EQ(bytes.size(), list.size() * 4);
    float first = 0;
    memcpy(&first, bytes.constData(), 4);
    EXPECT_EQ(first, list[0]);
}

TEST(StrokeOutlineTest, DrawPointsRoundTripKeepsEightValuesPerSample)
{
    LinePoint point = linePointSample(1.5, 2.5, 3);
    point.force = 2;
    point.speed = 4;
    point.azimuth = QPointF(0.5, -0.5);
    point.altitude = 1.2f;
    const QByteArray bytes = ink::drawPointsFromSamples({point, point});
    // Two samples of eight values of four bytes each make 64.
    EXPECT_EQ(bytes.size(), 64);
    const auto back = ink::samplesFromDrawPoints(bytes + QByteArray(5, '\0'));
    ASSERT_EQ(back.size(), 2) << "an incomplete tail is ignored";
    // The values come back in the averaged fields avx, avsize and avazimuth, the form the outline
    // is compared in.
    EXPECT_EQ(back[0].avx, 1.5);
    EXPECT_EQ(back[0].avsize, 3);
    EXPECT_EQ(back[0].force, 2);
    EXPECT_EQ(back[0].avazimuth, QPointF(0.5, -0.5));
    // Opacity is not among the eight stored values, so a sample read back has 1.
    EXPECT_EQ(back[0].opacity, 1);
}

TEST(StrokeOutlineTest, TheArcRuleMeasuresSideAnglesFromZeroAsStored)
{
    // Three samples of width 2 through (0, 0), 20 apart. The side points of the middle sample lie at
    // given angles around it (in [0, 2π), as the stored rule takes them): the second side at θ for the
    // direction (−sin θ, cos θ), the first side at θ for the direction (sin θ, −cos θ). The outer side
    // gets an arc when d(a1, a2) exceeds 2.6, the inner side crosses.
    struct Row {
        const char *why;
        // Says which side of the stroke a1 and a2 describe. The direction of travel is derived
        // from it.
        bool secondSide;
        double a1, a2;
        // Counts the two caps as well, so 2 means a joint without an arc and 3 one arc on the
        // outer side. In the second row 2.9 − 0.1 = 2.8 exceeds 2.6. In the last row the angle
        // −0.1 counts as 2π − 0.1, so a bend of only 0.2 is taken as about 6.08 and gets an arc.
        // Taking the angles in another range would change the stored outlines.
        int arcs;
    } rows[] = {
        {"a gentle bend, outer points in one half", true, 0.1, 0.3, 2},
        {"a sharp bend beyond the threshold, in one half", true, 0.1, 2.9, 3},
        {"a bend of 2.0 round the left", true, 2.0, 4.0, 2},
        {"a bend of 2.7 round the left", true, 2.0, 4.7, 3},
        {"a gentle bend whose outer points straddle angle 0 upwards", true, -0.1, 0.1, 2},
        {"a gentle bend whose first-side points straddle angle 0 downwards: the rule sees 2π − 0.2", false,
         0.1, -0.1, 3},
    };
    for (const Row &row : rows) {
        const double sign = row.secondSide ? 1 : -1;
        // The second side of direction (−sin θ, cos θ) lies at angle θ, and negating the direction
        // puts the first side there instead.
        const QPointF d1(-sign * std::sin(row.a1), sign * std::cos(row.a1));
        const QPointF d2(-sign * std::sin(row.a2), sign * std::cos(row.a2));
        // With the middle sample at the origin, stepping back along d1 and forward along d2 makes
        // these exactly the directions into and out of the joint.
        const QList<float> list = ink::outlineListFromPoints(
            {linePointSample(-20 * d1.x(), -20 * d1.y(), 2), linePointSample(0, 0, 2), linePointSample(20 * d2.x(), 20 * d2.y(), 2)});
        EXPECT_EQ(arcCount(list), row.arcs) << row.why;
    }
}

TEST(StrokeOutlineTest, APathBuiltIntoReusedStorageIsTheSameAsANewOne)
{
    const QList<float> stroke = ink::outlineListFromPoints(
        {linePointSample(0, 0, 4), linePointSample(10, 0, 4), linePointSample(20, 5, 4), linePointSample(10, 5.01, 4), linePointSample(0, 9, 4)});
    // The order matters: the dot follows a stroke to show that the fill rule is reset, the empty
    // list follows lists with content to show that a failure clears the path, and the last stroke
    // is built after that failure.
    const QList<QList<float>> lists{stroke, {7, 20, 13, 20}, {0, 0, 5, 5, 99, 99}, {}, stroke};
    QPainterPath reused;
    for (const QList<float> &list : lists) {
        const auto fresh = ink::bezierPathFromOutlineList(list);
        EXPECT_EQ(ink::buildBezierPathFromOutlineList(reused, list.constData(), list.size()),
                  fresh.has_value());
        if (fresh) {
            EXPECT_EQ(reused, *fresh) << list.size() << " values";
            EXPECT_EQ(reused.fillRule(), fresh->fillRule()) << "a dot after a stroke is not left winding";
        } else {
            EXPECT_TRUE(reused.isEmpty());
        }
    }
}

TEST(StrokeOutlineTest, StoredBytesReadAsTheirValues)
{
    const QList<float> list =
        ink::outlineListFromPoints({linePointSample(1.5, 2, 3), linePointSample(9, 4, 3), linePointSample(3, 7, 3)});
    const QByteArray bytes = ink::drawPathsFromOutline(list);
    // Three bytes are one short of a value.
    const auto fromBytes = ink::bezierPathFromDrawPaths(bytes + QByteArray(3, '\x7f'));
    ASSERT_TRUE(fromBytes) << "an incomplete last value is ignored";
    EXPECT_EQ(*fromBytes, *ink::bezierPathFromOutlineList(list));
    QPainterPath reused;
    EXPECT_TRUE(ink::buildBezierPathFromDrawPaths(reused, bytes));
    EXPECT_EQ(reused, *fromBytes);
    EXPECT_FALSE(ink::bezierPathFromDrawPaths(QByteArray()));
    // Five bytes hold one whole value, too few for a point, so no path is made although the data
    // is not empty.
    EXPECT_FALSE(ink::buildBezierPathFromDrawPaths(reused, QByteArray(5, '\0')));
}

TEST(StrokeOutlineTest, StoredBytesAreWrittenStraightAsTheValuesInOrder)
{
    // A bend, a near-reversal (an arc record) and a dot: the bytes are the list's values, little-endian.
    const QList<LinePoint> strokes[] = {
        {linePointSample(0, 0, 4), linePointSample(20, 5, 5), linePointSample(1, 6, 3), linePointSample(30, 30, 2)},
        {linePointSample(4, 4, 6)},
        {},
    };
    // The direct writer must match the two-step route byte for byte, and for no samples both must
    // agree too.
    for (const QList<LinePoint> &stroke : strokes)
        EXPECT_EQ(ink::outlineDataFromPoints(stroke), ink::drawPathsFromOutline(ink::outlineListFromPoints(stroke)))
            << stroke.size() << " samples";

    LinePoint point = linePointSample(1.25, -2.5, 3);
    // Made different from the size 3 set above, so the bytes show that avsize is the width that
    // gets stored.
    point.avsize = 3.5;
    point.force = 2;
    point.speed = 4;
    point.azimuth = QPointF(0.5, -0.75);
    point.altitude = 1.2;
    QByteArray expected;
    for (const float value : {1.25f, -2.5f, 3.5f, 2.0f, 4.0f, 0.5f, -0.75f, float(1.2)}) {
        char bytes[sizeof(float)];
        // Fixes the byte order, so the expected bytes are the same on any host.
        qToLittleEndian<float>(value, bytes);
        expected.append(bytes, sizeof(float));
    }
    EXPECT_EQ(ink::drawPointsFromSamples({point}), expected);
    EXPECT_TRUE(ink::drawPointsFromSamples({}).isEmpty());
}

TEST(StrokeOutlineTest, ArcRecordsReadAsCirclePiecesAndDamagedAnglesEndTheirArc)
{
    // The angles are given as stored, and sweep is the turn the reader should make of them. When
    // the end is below the start a full turn is added: 2.36 − 5.5 + 2π is about 3.14, half a
    // circle through angle zero.
    struct Row {
        const char *why;
        float start, end;
        double sweep;
    } rows[] = {{"a small arc", 0.2f, 0.5f, 0.3},
                {"a quarter", 1.0f, float(1.0 + std::numbers::pi / 2), std::numbers::pi / 2},
                {"a cap across angle zero", 5.5f, 2.36f, 2.36 - 5.5 + 2 * std::numbers::pi},
                {"nearly a full turn", 0.0f, 6.27f, 6.27}};
    const QPointF centre(40, 30);
    const double radius = 12;
    for (const Row &row : rows) {
        // The list's first point is set where the arc starts, so no line leads from elsewhere to
        // the circle.
        const QPointF begin = centre + radius * QPointF(std::cos(row.start), std::sin(row.start));
        const auto path = ink::bezierPathFromOutlineList(
            QList<float>{float(begin.x()), float(begin.y()), -9999, 40, 30, 12, row.start, row.end});
        ASSERT_TRUE(path) << row.why;
        // Every curve of the arc stays on the circle, and the last one ends at the end angle.
        QPointF last;
        // Qt keeps a cubic curve as three elements: one of type CurveToElement with the first
        // control point, then two data elements with the second control point and the end point.
        // The curve starts at the element before them.
        for (int i = 0; i < path->elementCount(); ++i) {
            const auto element = path->elementAt(i);
            // This skips the move, lines and data elements, so the reads at i − 1 and i + 2 below
            // belong to a whole curve.
            if (element.type != QPainterPath::CurveToElement)
                continue;
            const QPointF p0 = path->elementAt(i - 1), c1 = element, c2 = path->elementAt(i + 1),
                          p3 = path->elementAt(i + 2);
            // Steps of 0.125 are exact in binary, so t takes the seven values from 0.125 to 0.875
            // and misses both ends.
            for (double t = 0.125; t < 1; t += 0.125) {
                const double u = 1 - t;
                const QPointF p = u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
                const QPointF d = p - centre;
                // A quarter-turn curve strays from its circle by at most 2.7e-4 of the radius.
                EXPECT_NEAR(std::hypot(d.x(), d.y()), radius, 3e-4 * radius) << row.why;
            }
            last = p3;
        }
        // Computed in double from the stored start, so that the float rounding of the end angle is
        // all that separates it from the path, well within 1e-4.
        const double endAngle = double(row.start) + row.sweep;
        EXPECT_NEAR(last.x(), centre.x() + radius * std::cos(endAngle), 1e-4) << row.why;
        EXPECT_NEAR(last.y(), centre.y() + radius * std::sin(endAngle), 1e-4) << row.why;
    }

    // Angles from damaged data: the reader neither hangs nor draws past the circle.
    const float huge = -1e30f, infinite = -std::numeric_limits<float>::infinity();
    for (float end : {huge, infinite, std::numeric_limits<float>::quiet_NaN()}) {
        const auto path =
            ink::bezierPathFromOutlineList(QList<float>{52, 30, -9999, 40, 30, 12, 0, end, 60, 60});
        ASSERT_TRUE(path);
        // The circle reaches x = 52 and the last point 60, so a wider path would mean that the
        // damaged angle bent the arc off its circle.
        EXPECT_LE(path->boundingRect().right(), 60.001);
    }
}

TEST(StrokeOutlineTest, PathStorageIsReservedForExactlyTheElementsOfTheOutline)
{
    const QList<float> straight = ink::outlineListFromPoints(
        {linePointSample(0, 0, 4), linePointSample(10, 0, 4), linePointSample(20, 2, 4)});
    const QList<float> reversing
        = ink::outlineListFromPoints({linePointSample(0, 0, 4), linePointSample(10, 0, 4), linePointSample(0, 0.01, 4)});
    struct Row {
        const char *why;
        QList<float> values;
    } rows[] = {{"a stroke", straight},
                {"a stroke with round joins", reversing},
                {"an open run that needs a closing line", {0, 0, 10, 0, 10, 10, 0, 10, 5, 15, 2, 20, -3, 12}},
                {"an outline ending on an arc", {0, 0, 10, 0, 10, 10, 0, 10, 5, 15, -9999, 10, 5, 5, -1.5708f, 1.5708f}},
                {"an arc cut short", {0, 0, 10, 0, 10, 10, 0, 10, 5, 15, 2, 20, 0, 0, -9999, 1, 2}}};
    for (const Row &row : rows) {
        QPainterPath path;
        ASSERT_TRUE(ink::buildBezierPathFromOutlineList(path, row.values.constData(), row.values.size())) << row.why;
        // A new QPainterPath starts with room for 16 elements; each row needs more.
        ASSERT_GT(path.elementCount(), 16) << row.why;
        // Equality shows that the count made beforehand matches what is then added. A count too
        // low would make the storage grow while building, one too high would leave room unused.
        // The rows take the cases where the two could part: a closing line, a final arc and a
        // dropped record.
        EXPECT_EQ(path.capacity(), path.elementCount()) << row.why;
    }
}
