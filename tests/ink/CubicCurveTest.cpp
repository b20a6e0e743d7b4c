#include "ink/CubicCurve.h"

#include <QPainterPath>

#include <gtest/gtest.h>

using ink::controlPointsFromPoints;

namespace {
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
