/*
 * Checks the control points of the smooth curve drawn through a run of points. Short runs are
 * compared with values that can be worked out by hand, longer ones with a plain solver of the same
 * equations written in the test. A run of n points gives n - 1 segments, and a single point gives
 * none.
 */
#include "ink/CubicCurve.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ink::controlPointsFromPoints;

namespace {
// The tolerance takes up rounding only, as thirds have no exact binary form.
void expectNear(const QPointF &actual, const QPointF &expected, const char *why)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-12) << why;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-12) << why;
}
}  // namespace

TEST(CubicCurveTest, ControlPointsOfKnownRuns)
{
    auto two = controlPointsFromPoints(QList<QPointF>{{0, 0}, {3, 0}});
    ASSERT_EQ(two.size(), 1u);
    expectNear(two[0].controlPoint1, {1, 0}, "two points make a straight third");
    expectNear(two[0].controlPoint2, {2, 0}, "two points make a straight third");

    auto four = controlPointsFromPoints(QList<QPointF>{{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    ASSERT_EQ(four.size(), 3u);
    const QPointF first[] = {{1.0 / 3, 0}, {4.0 / 3, 0}, {7.0 / 3, 0}};
    const QPointF second[] = {{2.0 / 3, 0}, {5.0 / 3, 0}, {8.0 / 3, 0}};
    for (int i = 0; i < 3; ++i) {
        expectNear(four[size_t(i)].controlPoint1, first[i], "even collinear points");
        expectNear(four[size_t(i)].controlPoint2, second[i], "even collinear points");
    }

    // The run is symmetric about x = 1, so the curve must pass the middle point level: the handles
    // on both sides of it have its height, 1.
    auto peak = controlPointsFromPoints(QList<QPointF>{{0, 0}, {1, 1}, {2, 0}});
    ASSERT_EQ(peak.size(), 2u);
    EXPECT_NEAR(peak[0].controlPoint2.y(), 1, 1e-12) << "horizontal tangent at the peak";
    EXPECT_NEAR(peak[1].controlPoint1.y(), 1, 1e-12) << "horizontal tangent at the peak";

    auto repeated = controlPointsFromPoints(QList<QPointF>{{5, 5}, {5, 5}, {5, 5}, {5, 5}});
    for (const auto &segment : repeated) {
        expectNear(segment.controlPoint1, {5, 5}, "repeated points");
        expectNear(segment.controlPoint2, {5, 5}, "repeated points");
    }
    EXPECT_TRUE(controlPointsFromPoints(QList<QPointF>{{1, 1}}).empty());
}

TEST(CubicCurveTest, OnePointAddsNothingToThePath)
{
    QPainterPath path;
    path.moveTo(1, 1);
    ink::appendCubicCurves(path, QList<QPointF>{{1, 1}});
    EXPECT_EQ(path.elementCount(), 1);
}

TEST(CubicCurveTest, LongRunsSolveExactlyAsTheTridiagonalSystem)
{
    // The system of the format solved row by row, as written: any shortcut must give the same bits.
    const auto solve = [](const QList<QPointF> &p) {
        // `n` is the number of segments, one row each. It must be at least 2: with 1 the last row
        // would overwrite the first.
        const qsizetype n = p.size() - 1;
        const size_t rows = size_t(n);
        // `a`, `b` and `c` are the diagonals below, on and above the main one, and `r` the right
        // side. The first and last rows differ because the curve's ends are free.
        std::vector<double> a(rows, 1.0), b(rows, 4.0), c(rows, 1.0);
        std::vector<QPointF> r(rows, QPointF());
        a[0] = 0;
        b[0] = 2;
        r[0] = p[0] + 2 * p[1];
        for (qsizetype i = 1; i < n - 1; ++i)
            r[size_t(i)] = 4 * p[i] + 2 * p[i + 1];
        a[rows - 1] = 2;
        b[rows - 1] = 7;
        c[rows - 1] = 0;
        r[rows - 1] = 8 * p[n - 1] + p[n];
        // Each row loses its `a` term by subtracting a multiple of the row above. For (0, 0), (1,
        // 1), (2, 0): r = (2, 2), (10, 8) and b = 2, 7; m = 1 leaves b[1] = 6 and r[1] = (8, 6).
        for (size_t i = 1; i < size_t(n); ++i) {
            const double m = a[i] / b[i - 1];
            b[i] -= m * c[i - 1];
            r[i] -= m * r[i - 1];
        }
        std::vector<QPointF> first(rows, QPointF());
        first[size_t(n - 1)] = r[size_t(n - 1)] / b[size_t(n - 1)];
        // Works from the last row up, as each value needs the one after it. The example gives
        // (4/3, 1), then (1/3, 1/2). The index is signed so that it can pass below 0 and end the
        // loop.
        for (qsizetype i = n - 2; i >= 0; --i)
            first[size_t(i)] = (r[size_t(i)] - c[size_t(i)] * first[size_t(i + 1)]) / b[size_t(i)];
        return first;
    };
    // Starts at 3 points, the fewest the solver handles; with 3 the loop over middle rows does not
    // run at all.
    for (int count : {3, 4, 7, 40, 600}) {
        QList<QPointF> points;
        for (int i = 0; i < count; ++i)
            points.append(QPointF(i * 1.7 + std::sin(i), 20 * std::cos(i * 0.37)));
        const auto segments = controlPointsFromPoints(points);
        const auto expected = solve(points);
        ASSERT_EQ(segments.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // Exact equality is meant, so even a reordering of the arithmetic that changes the
            // last bit fails here.
            EXPECT_EQ(segments[i].controlPoint1.x(), expected[i].x()) << count << " points, segment " << i;
            EXPECT_EQ(segments[i].controlPoint1.y(), expected[i].y()) << count << " points, segment " << i;
        }
    }
}
