/*
 * Pins the equation Ax + By + C = 0 that MyLine builds from two points, and the queries that rest
 * on it: crossings of endless lines and of segments, projection, and points at a distance along
 * the line.
 */
#include "ink/MyLine.h"

#include <gtest/gtest.h>

#include <cmath>

using ink::MyLine;

TEST(MyLineTest, CoefficientsFollowTheDirectionOfTheTwoPoints)
{
    // C is −(A·x + B·y) at either point, so the first row gives −(1·5) = −5. Lines parallel to an
    // axis have their one coefficient scaled to ±1, and a horizontal line's B takes the sign of
    // the x step. The general row differs: A = 4 is the y step and B = −3 the negated x step.
    struct Row {
        const char *why;
        QPointF p0, p1;
        double a, b, c;
    } rows[] = {
        {"horizontal towards larger x", {0, 5}, {10, 5}, 0, 1, -5},
        {"horizontal towards smaller x", {10, 5}, {0, 5}, 0, -1, 5},
        {"vertical downwards", {2, 0}, {2, 7}, 1, 0, -2},
        {"general line keeps raw differences", {0, 0}, {3, 4}, 4, -3, 0},
    };
    for (const Row &row : rows) {
        const MyLine line = MyLine::withPoints(row.p0, row.p1);
        EXPECT_DOUBLE_EQ(line.A, row.a) << row.why;
        EXPECT_DOUBLE_EQ(line.B, row.b) << row.why;
        EXPECT_DOUBLE_EQ(line.C + 0.0, row.c) << row.why;
    }
}

TEST(MyLineTest, ParallelIdenticalAndDegenerateLinesNeverIntersect)
{
    const MyLine a = MyLine::withPoints({0, 0}, {3, 4});
    EXPECT_FALSE(a.hasIntersection(MyLine::withPoints({1, 0}, {4, 4})));
    EXPECT_FALSE(a.hasIntersection(MyLine::withPoints({0, 0}, {3, 4})));
    EXPECT_FALSE(a.hasIntersection(MyLine()));
    const MyLine horizontal = MyLine::withPoints({0, 5}, {10, 5});
    const MyLine vertical = MyLine::withPoints({2, 0}, {2, 7});
    ASSERT_TRUE(horizontal.intersection(vertical));
    EXPECT_EQ(*horizontal.intersection(vertical), QPointF(2, 5));
}

TEST(MyLineTest, SegmentsCrossOnlyInsideBothRanges)
{
    const MyLine a = MyLine::withPoints({0, 0}, {10, 10});
    EXPECT_EQ(a.segmentIntersection(MyLine::withPoints({0, 10}, {10, 0})), QPointF(5, 5));
    // The endless lines meet at (20, 20), within the second segment's y range but past the end of
    // a.
    EXPECT_FALSE(a.segmentIntersection(MyLine::withPoints({20, 0}, {20, 30})));
    // A shared end point counts, so both ranges include their ends.
    EXPECT_EQ(a.segmentIntersection(MyLine::withPoints({10, 10}, {20, 0})), QPointF(10, 10));
    EXPECT_FALSE(a.segmentIntersection(MyLine::throughPoint({0, 10}, 1, 1)))
        << "a line with one valid end point takes no part";
}

TEST(MyLineTest, ProjectionGivesFootSideAndDistance)
{
    const MyLine line = MyLine::withPoints({0, 0}, {10, 0});
    const auto above = line.projectPoint(4, -3);
    EXPECT_DOUBLE_EQ(above.distance, 3);
    EXPECT_EQ(above.foot, QPointF(4, 0));
    EXPECT_TRUE(above.withinSegment);
    const auto below = line.projectPoint(4, 3);
    EXPECT_EQ(std::signbit(below.signedDistance), !std::signbit(above.signedDistance));
    // The foot (12, 0) lies past the end at x = 10.
    EXPECT_FALSE(line.projectPoint(12, 3).withinSegment);
    EXPECT_DOUBLE_EQ(line.projectPoint(7, 0).distance, 0);
}

TEST(MyLineTest, PointsAlongLineGoBothWays)
{
    const MyLine line = MyLine::withPoints({0, 0}, {3, 4});
    // The unit direction is (0.6, 0.8), so distance 5 gives (3, 4) forwards and (−3, −4)
    // backwards.
    const auto points = line.pointsAlongLine(0, 0, 5);
    EXPECT_NEAR(points[0].x(), 3, 1e-12);
    EXPECT_NEAR(points[0].y(), 4, 1e-12);
    EXPECT_NEAR(points[1].x(), -3, 1e-12);
    EXPECT_TRUE(std::isnan(MyLine().pointsAlongLine(0, 0, 1)[0].x()));
}
