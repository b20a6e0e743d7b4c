/*
 * Checks the helpers that turn point lists into painter paths, split them into runs at break
 * markers, and walk a path element by element. The tests mostly compare through
 * applyToPathElements: elementsOf turns a path into records of type and points, and
 * pointsPassedThrough reduces it to the points the path visits. Expected values are written out by
 * hand, except that the split runs are compared with paths rebuilt by bezierPathFromPoints, so
 * that function's own tests have to hold first.
 */
#include "persistence/PathHelpers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace persistence {

namespace {

using Points = QList<QPointF>;

struct Element {
    PathElementType type;
    Points points;
    // Comparing vectors of elements needs this. QPointF compares coordinates approximately, so
    // tiny rounding differences do not fail a test.
    bool operator==(const Element &) const = default;
};

std::vector<Element> elementsOf(const QPainterPath &path)
{
    std::vector<Element> elements;
    applyToPathElements(path, [&](PathElementType type, std::span<const QPointF> points) {
        // The points are copied into a list, so each record stays usable after the callback has
        // returned.
        elements.push_back({type, Points(points.begin(), points.end())});
    });
    return elements;
}

// Each element adds at most its end point to the one list, so a cubic curve contributes one point
// and its two control points are dropped.
Points pointsPassedThrough(const QPainterPath &path)
{
    Points collected;
    applyToPathElements(path, [&](PathElementType type, std::span<const QPointF> points) {
        collectPathElementPoint(type, points, collected);
    });
    return collected;
}

TEST(BezierPathFromPoints, IsAnOpenPolyline)
{
    EXPECT_TRUE(elementsOf(bezierPathFromPoints({})).empty());

    // The last point repeats the first, yet it must come back as an ordinary line and not as a
    // closed subpath.
    const std::vector<Element> line = elementsOf(bezierPathFromPoints({{1, 2}, {3, 4}, {5, 0}, {1, 2}}));
    const std::vector<Element> expected{{PathElementType::MoveToPoint, {{1, 2}}},
                                        {PathElementType::AddLineToPoint, {{3, 4}}},
                                        {PathElementType::AddLineToPoint, {{5, 0}}},
                                        {PathElementType::AddLineToPoint, {{1, 2}}}};
    EXPECT_EQ(line, expected);
}

TEST(BezierPathFromPoints, ASinglePointIsAZeroLengthSegment)
{
    const QPainterPath dot = bezierPathFromPoints({{7.5, -3}});
    const std::vector<Element> expected{{PathElementType::MoveToPoint, {{7.5, -3}}},
                                        {PathElementType::AddLineToPoint, {{7.5, -3}}}};
    EXPECT_EQ(elementsOf(dot), expected);
    EXPECT_EQ(dot.boundingRect(), QRectF(7.5, -3, 0, 0));
}

TEST(BezierPathsSplitAtBreaks, SplitsAtPointsWithBothCoordinatesNegative)
{
    // The offset of 10 applies to x only, so (1, 1) becomes (11, 1). The break point itself is
    // dropped. The lone (5, 5) shows up twice because a single-point run is a move plus a line to
    // the same place. The bounds span x 11 to 15 and y 1 to 5, hence a size of 4 by 4.
    const SplitPolylines split = bezierPathsSplitAtBreaks({{1, 1}, {2, 2}, {-1, -1}, {5, 5}}, 10, 0);
    ASSERT_EQ(split.paths.size(), 2);
    EXPECT_EQ(pointsPassedThrough(split.paths[0]), (Points{{11, 1}, {12, 2}}));
    EXPECT_EQ(pointsPassedThrough(split.paths[1]), (Points{{15, 5}, {15, 5}}));
    EXPECT_EQ(split.bounds, QRectF(11, 1, 4, 4));
}

// One row of the split table. The expected runs hold the points after the offset has been added,
// with the break points left out.
struct SplitCase {
    const char *name;
    Points points;
    QPointF offset;
    QList<Points> expectedRuns;
    QRectF expectedBounds;
};

TEST(BezierPathsSplitAtBreaks, RunsAndBounds)
{
    // Bounds are given as x, y, width and height: the points (-1, 3) and (2, -4) span 3 by 7 from
    // (-1, -4). The case with distant dots matters because QRectF::united ignores a rectangle
    // without width and height, so uniting the dots' own rectangles would lose them.
    const SplitCase cases[] = {
        {"no points", {}, {0, 0}, {}, {0, 0, 0, 0}},
        {"only breaks", {{-1, -1}, {-2, -5}}, {0, 0}, {}, {0, 0, 0, 0}},
        {"one negative coordinate is no break",
         {{-1, 3}, {2, -4}},
         {0, 0},
         {{{-1, 3}, {2, -4}}},
         {-1, -4, 3, 7}},
        {"zero is no break", {{0, -1}, {-1, 0}}, {0, 0}, {{{0, -1}, {-1, 0}}}, {-1, -1, 1, 1}},
        {"break tested before the offset",
         {{1, 1}, {2, 2}},
         {-5, -5},
         {{{-4, -4}, {-3, -3}}},
         {-4, -4, 1, 1}},
        {"leading, repeated and trailing breaks",
         {{-1, -1}, {1, 1}, {-1, -1}, {-1, -1}, {2, 2}, {-1, -1}},
         {0, 0},
         {{{1, 1}}, {{2, 2}}},
         {1, 1, 1, 1}},
        {"dots far apart count in the bounds",
         {{0, 0}, {-1, -1}, {50, 60}},
         {0, 0},
         {{{0, 0}}, {{50, 60}}},
         {0, 0, 50, 60}},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(c.name);
        const SplitPolylines split = bezierPathsSplitAtBreaks(c.points, c.offset.x(), c.offset.y());
        // The loop below indexes the expected runs by path number, so a differing count has to end
        // the test here.
        ASSERT_EQ(split.paths.size(), c.expectedRuns.size());
        for (qsizetype i = 0; i < split.paths.size(); ++i) {
            EXPECT_EQ(elementsOf(split.paths[i]), elementsOf(bezierPathFromPoints(c.expectedRuns[i])));
        }
        EXPECT_EQ(split.bounds, c.expectedBounds);
    }
}

TEST(ApplyToPathElements, ReportsCurvesWithTheirControlPoints)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.cubicTo(QPointF(12, 2), QPointF(14, 6), QPointF(10, 10));
    path.closeSubpath();
    const std::vector<Element> expected{
        {PathElementType::MoveToPoint, {{0, 0}}},
        {PathElementType::AddLineToPoint, {{10, 0}}},
        {PathElementType::AddCurveToPoint, {{12, 2}, {14, 6}, {10, 10}}},
        // A closed subpath is stored as a line back to its start.
        {PathElementType::AddLineToPoint, {{0, 0}}},
    };
    EXPECT_EQ(elementsOf(path), expected);
    EXPECT_EQ(pointsPassedThrough(path), (Points{{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
}

// QPainterPath stores a quadratic curve as a cubic one with recomputed control points, so only the
// end point (10, 0) can be compared with what was passed in.
TEST(ApplyToPathElements, AQuadraticCurveEndsWhereItWasAimed)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.quadTo(QPointF(5, 10), QPointF(10, 0));
    EXPECT_EQ(pointsPassedThrough(path), (Points{{0, 0}, {10, 0}}));
}

struct CollectCase {
    const char *name;
    PathElementType type;
    Points points;
    Points expected;
};

TEST(CollectPathElementPoint, AppendsTheEndPointOfEachElement)
{
    const CollectCase cases[] = {
        {"move", PathElementType::MoveToPoint, {{1, 2}}, {{1, 2}}},
        {"line", PathElementType::AddLineToPoint, {{3, 4}}, {{3, 4}}},
        {"quadratic: end, not control", PathElementType::AddQuadCurveToPoint, {{5, 6}, {7, 8}}, {{7, 8}}},
        {"cubic: end, not controls", PathElementType::AddCurveToPoint, {{1, 1}, {2, 2}, {9, 9}}, {{9, 9}}},
        {"close", PathElementType::CloseSubpath, {}, {}},
        {"curve without its points", PathElementType::AddCurveToPoint, {{1, 1}}, {}},
    };
    for (const CollectCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with one point, so a helper that cleared or overwrote it would fail.
        // Elements that yield nothing, such as a close or a curve with too few points, must leave
        // just this point.
        Points collected{{-1, -1}};
        collectPathElementPoint(c.type, c.points, collected);
        EXPECT_EQ(collected, (Points{{-1, -1}} + c.expected));
    }
}

}  // namespace

}  // namespace persistence
