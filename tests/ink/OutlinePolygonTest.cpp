/*
 * Compares the polygon made from an outline's float list with the painter path made from the same
 * list. Samples become values through outlineListFromPoints, and those go either straight to
 * buildOutlinePolygon or first through the stored byte form, and both routes must give equal
 * points. Where no polygon is made, the builder returns false and leaves the output empty, so that
 * a caller can draw the path instead. The last test covers the tolerance the builder is given,
 * which is derived from the transform the outline is drawn with.
 */
#include "ink/OutlinePolygon.h"
#include "LinePointSample.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using ink::LinePoint;

namespace {

// Projects p on the line through a and b and clamps the position t to the segment. For p = (12,
// 3), a = (0, 0), b = (10, 0), t is 120 / 100 = 1.2, clamped to 1, so the distance is that to b,
// about 3.6.
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    // This is the squared length, which is what the projection divides by. When a equals b it is
    // zero, and t = 0 then measures the distance to a instead of dividing 0 by 0.
    const double length = QPointF::dotProduct(ab, ab);
    const double t = length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// The distance from p to the closed polygon's edges.
double distanceToPolygon(const QPointF &p, const std::vector<QPointF> &polygon)
{
    double nearest = std::numeric_limits<double>::infinity();
    // The modulo adds the edge from the last point back to the first. An empty polygon leaves the
    // distance infinite, which fails a comparison with a tolerance.
    for (size_t i = 0; i < polygon.size(); ++i)
        nearest = std::min(nearest, distanceToSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return nearest;
}

// Points of the path's outline, a fifth of a unit apart.
std::vector<QPointF> pointsAlong(const QPainterPath &path)
{
    std::vector<QPointF> points;
    // The added 2 keeps count − 1 at 1 or more even for a path of no length. A length of 10 gives
    // 52 points, 51 gaps of about 0.196. On curves Qt's percentage is not linear in length, so the
    // spacing there is approximate.
    const int count = int(path.length() * 5) + 2;
    for (int i = 0; i < count; ++i)
        points.push_back(path.pointAtPercent(double(i) / (count - 1)));
    return points;
}

QList<float> outline(const QList<LinePoint> &samples)
{
    return ink::outlineListFromPoints(samples);
}

QList<LinePoint> wave()
{
    QList<LinePoint> samples;
    // 41 samples run from x = 0 to 200 with y between 20 and 100, and the widths cycle through 4,
    // 5 and 6, so the two sides are not parallel curves.
    for (int i = 0; i <= 40; ++i)
        samples.append(linePointSample(i * 5, 60 + 40 * std::sin(i / 6.0), 4 + i % 3));
    return samples;
}

}  // namespace

TEST(OutlinePolygonTest, ThePolygonFollowsThePathWithinTheTolerance)
{
    struct Row {
        const char *why;
        QList<float> values;
    } rows[] = {
        {"two samples: a capsule of two caps",
         outline({linePointSample(0, 0, 4), linePointSample(10, 0, 4)})},
        {"a bend", outline({linePointSample(0, 0, 4), linePointSample(10, 0, 4), linePointSample(20, 5, 4)})},
        {"a near-reversal: round joins",
         outline({linePointSample(0, 0, 6), linePointSample(30, 0, 6), linePointSample(0, 0.5, 6)})},
        {"a wave of varying width", outline(wave())},
        {"a broad stroke",
         outline({linePointSample(0, 0, 80), linePointSample(200, 40, 60), linePointSample(90, 160, 40)})},
    };
    // One vector serves all rows and tolerances, so each build must also replace the points of the
    // one before.
    std::vector<QPointF> polygon;
    for (const Row &row : rows) {
        const auto path = ink::bezierPathFromOutlineList(row.values);
        ASSERT_TRUE(path) << row.why;
        const std::vector<QPointF> along = pointsAlong(*path);
        qsizetype coarserCount = 0;
        // The tolerances must run from coarse to fine, because coarserCount carries the size of
        // the previous polygon into the next comparison.
        for (double tolerance : {1.0, 0.2, 0.05}) {
            ASSERT_TRUE(
                ink::buildOutlinePolygon(polygon, row.values.constData(), row.values.size(), tolerance))
                << row.why;
            ASSERT_GE(polygon.size(), 3u) << row.why;
            // The path's arcs stray from their circles by 3e-4 of the radius at most, and the chords
            // between the points along the path by less than a hundredth.
            const double slack = 0.025;
            // Measured from the path to the polygon: this finds a stretch of curve that the
            // polygon cuts off by more than the tolerance.
            double worst = 0;
            for (const QPointF &p : along)
                worst = std::max(worst, distanceToPolygon(p, polygon));
            EXPECT_LE(worst, tolerance + slack) << row.why << " at " << tolerance;
            // Measured the other way, from the corners to the path, this finds points that stray
            // from the curve. The tolerance is not granted here, since only the edges between
            // corners may leave the curve.
            double farthestCorner = 0;
            for (const QPointF &corner : polygon)
                farthestCorner = std::max(farthestCorner, distanceToPolygon(corner, along));
            EXPECT_LE(farthestCorner, slack) << row.why << ": corners lie on the curve, at " << tolerance;
            EXPECT_GE(qsizetype(polygon.size()), coarserCount)
                << row.why << ": a finer tolerance takes more points";
            coarserCount = qsizetype(polygon.size());
        }
    }
}

TEST(OutlinePolygonTest, StoredBytesGiveThePolygonOfTheirValues)
{
    const QList<float> values = outline(wave());
    std::vector<QPointF> fromValues, fromBytes;
    ASSERT_TRUE(ink::buildOutlinePolygon(fromValues, values.constData(), values.size(), 0.2));
    // A value takes four bytes, so the two extra ones cannot form another.
    ASSERT_TRUE(ink::buildOutlinePolygonFromDrawPaths(
        fromBytes, ink::drawPathsFromOutline(values) + QByteArray(2, 'x'), 0.2))
        << "an incomplete last value is ignored";
    EXPECT_EQ(fromBytes, fromValues);
    // Built again into the same storage after another outline: the same points.
    ASSERT_TRUE(ink::buildOutlinePolygonFromDrawPaths(
        fromBytes, ink::drawPathsFromOutline(outline({linePointSample(0, 0, 4), linePointSample(9, 9, 4)})),
        0.2));
    ASSERT_TRUE(ink::buildOutlinePolygonFromDrawPaths(fromBytes, ink::drawPathsFromOutline(values), 0.2));
    EXPECT_EQ(fromBytes, fromValues);
}

TEST(OutlinePolygonTest, ListsAPolygonDoesNotStandInForAreLeftToThePath)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const QList<float> stroke = outline(wave());
    QList<float> withNaN = stroke;
    withNaN[7] = nan;
    QList<float> withInfinity = stroke;
    withInfinity[12] = -inf;
    struct Row {
        const char *why;
        QList<float> values;
        double tolerance;
    } rows[] = {
        {"no values", {}, 0.2},
        {"one value", {1}, 0.2},
        {"a dot", {7, 20, 13, 20}, 0.2},
        {"a segment", {0, 0, 5, 5, 99, 99}, 0.2},
        {"a value that is not a number", withNaN, 0.2},
        {"an infinite value", withInfinity, 0.2},
        {"an arc angle that is not a number", {52, 30, -9999, 40, 30, 12, 0, nan, 60, 60}, 0.2},
        {"no tolerance", stroke, 0},
        {"a negative tolerance", stroke, -1},
        {"a tolerance that is not a number", stroke, std::numeric_limits<double>::quiet_NaN()},
    };
    // The first row meets a polygon that already holds a point, so finding it empty afterwards
    // shows that a refused list clears the output.
    std::vector<QPointF> polygon{{1, 1}};
    for (const Row &row : rows) {
        EXPECT_FALSE(
            ink::buildOutlinePolygon(polygon, row.values.constData(), row.values.size(), row.tolerance))
            << row.why;
        EXPECT_TRUE(polygon.empty()) << row.why;
    }
}

TEST(OutlinePolygonTest, DamagedListsGiveWhatPrecedesTheDamage)
{
    std::vector<QPointF> polygon;
    // An arc record cut short: the points before it, which enclose nothing.
    const QList<float> cut{0, 0, 4, 0, -9998.5f, 2, 0, 2, 0};
    // An arc marker needs five values after it: centre x and y, radius, start and end angle. Only
    // four follow here, so the record is dropped. The result is still true, so a caller cannot
    // take true to mean that the polygon encloses an area.
    ASSERT_TRUE(ink::buildOutlinePolygon(polygon, cut.constData(), cut.size(), 0.2));
    EXPECT_EQ(polygon, (std::vector<QPointF>{{0, 0}, {4, 0}}));
    // A huge end angle: the arc turns less than a full circle and the reader stops.
    const QList<float> huge{52, 30, -9999, 40, 30, 12, 0, -1e30f, 60, 60};
    ASSERT_TRUE(ink::buildOutlinePolygon(polygon, huge.constData(), huge.size(), 0.2));
    // The circle round (40, 30) with radius 12 reaches x = 52, and the point after the arc is at
    // 60, so nothing may lie further right. The 0.001 allows for rounding.
    for (const QPointF &p : polygon)
        EXPECT_LE(p.x(), 60.001);
}

TEST(OutlinePolygonTest, AnOutlineBeyondThePointLimitIsLeftToThePath)
{
    // A zigzag of huge swings at a tiny tolerance would need hundreds of points per curve.
    QList<float> values;
    for (int i = 0; i < 400; ++i) {
        values << float(i * 10) << float(i % 2 ? 1e5 : -1e5);
    }
    std::vector<QPointF> polygon;
    EXPECT_FALSE(ink::buildOutlinePolygon(polygon, values.constData(), values.size(), 1e-3));
    EXPECT_TRUE(polygon.empty());
    // The same values succeed at a coarse tolerance, so it is the number of points that decides,
    // not the list.
    EXPECT_TRUE(ink::buildOutlinePolygon(polygon, values.constData(), values.size(), 1e4))
        << "few points at a coarse one";
    EXPECT_LE(qsizetype(polygon.size()), ink::kMaxOutlinePolygonPoints);
}

TEST(OutlinePolygonTest, TheToleranceFollowsTheLargestStretchOfTheTransform)
{
    const double flat = ink::kOutlineFlatness;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The expected tolerance is the flatness divided by the largest stretch in any direction:
    // scale (1, 5) gives flat / 5, and scale (3, 0) still gives flat / 3. A stretch of zero would
    // divide by zero, and under perspective the stretch varies from place to place, so those rows
    // expect no value.
    struct Row {
        const char *why;
        QTransform transform;
        std::optional<double> tolerance;
    } rows[] = {
        {"identity", QTransform(), flat},
        {"moved only", QTransform::fromTranslate(300, -40), flat},
        {"zoomed in", QTransform::fromScale(4, 4), flat / 4},
        {"shrunk to a thumbnail", QTransform::fromScale(0.1, 0.1), flat / 0.1},
        {"stretched one way", QTransform::fromScale(1, 5), flat / 5},
        {"turned and scaled", QTransform().rotate(30).scale(3, 3), flat / 3},
        {"turned and stretched", QTransform().rotate(90).scale(2, 0.5), flat / 2},
        {"flattened to a line", QTransform::fromScale(3, 0), flat / 3},
        {"shrunk to a point", QTransform::fromScale(0, 0), std::nullopt},
        {"perspective", QTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1), std::nullopt},
        {"not finite", QTransform::fromScale(nan, 1), std::nullopt},
        {"moved by infinity", QTransform::fromTranslate(std::numeric_limits<double>::infinity(), 0),
         std::nullopt},
    };
    for (const Row &row : rows) {
        const auto tolerance = ink::outlineTolerance(row.transform);
        // This stops the test on a mismatch, so the expected value read below is present whenever
        // the result is.
        ASSERT_EQ(tolerance.has_value(), row.tolerance.has_value()) << row.why;
        if (tolerance) {
            EXPECT_NEAR(*tolerance, *row.tolerance, 1e-9 * *row.tolerance) << row.why;
        }
    }
}
