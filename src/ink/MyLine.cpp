/*
 * Builds lines in implicit form from points or coefficients and works out crossings, projections
 * and steps along them. Crossings run through a chain: segmentIntersection filters by end points
 * and bounding boxes, intersection solves for the point, and hasIntersection decides first whether
 * there is one to solve for. projectPoint reuses the last two with a perpendicular made for the
 * call.
 */
#include "ink/MyLine.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {

constexpr double eps = MyLine::kEpsilon;

bool nearZero(double value)
{
    return std::abs(value) < eps;
}

bool withinClosedRange(double value, double a, double b)
{
    // The bounds may come in either order; a value that is not a number lies outside.
    return value >= std::min(a, b) && value <= std::max(a, b);
}

}  // namespace

MyLine MyLine::withPoints(const QPointF &p0, const QPointF &p1)
{
    MyLine line;
    line.setPoints(p0, p1);
    return line;
}

MyLine MyLine::throughPoint(const QPointF &point, double a, double b)
{
    MyLine line;
    line.A = a;
    line.B = b;
    line.C = -(a * point.x() + b * point.y());
    line.P = {point, QPointF()};
    line.IsValidP = {1, 0};
    return line;
}

void MyLine::setPoints(const QPointF &p0, const QPointF &p1)
{
    const double x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y();
    if (nearZero(y1 - y0)) {
        // Coincident points end up in this branch too and give the horizontal line through p0.
        A = 0;
        B = x1 > x0 ? 1 : -1;
        C = x1 > x0 ? -y0 : y0;
    } else if (nearZero(x1 - x0)) {
        B = 0;
        A = y1 > y0 ? 1 : -1;
        C = y1 > y0 ? -x0 : x0;
    } else {
        // (1, 1) to (4, 5) gives A = 4, B = −3, C = −1, and (4, 5) satisfies it: 16 − 15 − 1 = 0.
        // The length of (A, B) is the segment's length here but 1 in the branches above.
        A = y1 - y0;
        B = x0 - x1;
        C = -B * y0 - A * x0;
    }
    P = {p0, p1};
    IsValidP = {1, 1};
}

bool MyLine::hasIntersection(const MyLine &o) const
{
    const MyLine &s = *this;
    if ((nearZero(o.A) && nearZero(o.B)) || (nearZero(s.A) && nearZero(s.B)))
        return false;
    if (nearZero(o.A - s.A)) {
        if (nearZero(o.A) && nearZero(s.A))
            return false;
        if (nearZero(o.B - s.B))
            return false;
    } else if (nearZero(o.A) && nearZero(s.A)) {
        return false;
    }
    if (nearZero(o.B)) {
        if (nearZero(s.A))
            return true;
        if (nearZero(s.B))
            return false;
    }
    if (!nearZero(o.B) && nearZero(s.A))
        return true;
    if (nearZero(s.B))
        return true;
    // Both s.A and s.B are clear of zero by now, so the ratios exist. Proportional coefficients
    // mean parallel lines: (1, 2) against (2, 4) gives |0.5 − 0.5| = 0.
    return std::abs(o.A / s.A - o.B / s.B) >= eps;
}

std::optional<QPointF> MyLine::intersection(const MyLine &o) const
{
    if (!hasIntersection(o))
        return std::nullopt;
    const MyLine &s = *this;
    double x = 0, y = 0;
    // The branch order leans on hasIntersection, which has ruled out near-zero values for the
    // coefficients each branch divides by.
    if (nearZero(s.A)) {
        y = -s.C / s.B;
        x = -(y * o.B + o.C) / o.A;
    } else if (nearZero(s.B)) {
        x = -s.C / s.A;
        y = -(x * o.A + o.C) / o.B;
    } else if (nearZero(o.B)) {
        x = -o.C / o.A;
        y = -(s.A * x + s.C) / s.B;
    } else {
        // With s as x − y = 0 and o as x + y − 2 = 0, x = (0 + 2) / (1 + 1) = 1, then y = 1.
        x = (s.C / s.B - o.C / o.B) / (o.A / o.B - s.A / s.B);
        y = -(x * o.A + o.C) / o.B;
    }
    return QPointF(x, y);
}

std::optional<QPointF> MyLine::segmentIntersection(const MyLine &o) const
{
    if (IsValidP[0] != 1 || IsValidP[1] != 1 || o.IsValidP[0] != 1 || o.IsValidP[1] != 1)
        return std::nullopt;
    // A crossing must lie in both closed boxes, so boxes that do not overlap have none; this spares the
    // divisions on the common path of stroke outlines.
    if (std::max(P[0].x(), P[1].x()) < std::min(o.P[0].x(), o.P[1].x())
        || std::max(o.P[0].x(), o.P[1].x()) < std::min(P[0].x(), P[1].x())
        || std::max(P[0].y(), P[1].y()) < std::min(o.P[0].y(), o.P[1].y())
        || std::max(o.P[0].y(), o.P[1].y()) < std::min(P[0].y(), P[1].y()))
        return std::nullopt;
    const auto point = intersection(o);
    if (!point)
        return std::nullopt;
    const double x = point->x(), y = point->y();
    if (!withinClosedRange(x, P[0].x(), P[1].x()) || !withinClosedRange(y, P[0].y(), P[1].y()))
        return std::nullopt;
    if (!withinClosedRange(x, o.P[0].x(), o.P[1].x()) || !withinClosedRange(y, o.P[0].y(), o.P[1].y()))
        return std::nullopt;
    return point;
}

MyLine::Projection MyLine::projectPoint(double x, double y) const
{
    const MyLine perpendicular = throughPoint(QPointF(x, y), B, -A);
    const auto foot = intersection(perpendicular);
    if (!foot)
        return {};
    Projection result;
    result.foot = *foot;
    result.withinSegment = withinClosedRange(foot->x(), P[0].x(), P[1].x())
                           && withinClosedRange(foot->y(), P[0].y(), P[1].y());
    result.distance = std::hypot(foot->x() - x, foot->y() - y);
    // For P0 = (0, 0), P1 = (10, 0) and the point (5, 3) this compares 15 >= −15, so the distance
    // is −3; (5, −3) gives +3. Both end points are read whatever IsValidP says.
    const bool negative = (P[1].y() - y) * (P[0].x() - x) >= (P[0].y() - y) * (P[1].x() - x);
    result.signedDistance = negative ? -result.distance : result.distance;
    return result;
}

std::array<QPointF, 2> MyLine::pointsAlongLine(double x, double y, double d) const
{
    // Dividing by the normal's length makes d a true distance: A = 4, B = −3, d = 5 from (1, 1)
    // gives (4, 5) and (−2, −3).
    const double f = std::sqrt(A * A + B * B);
    return {QPointF(x - B * d / f, y + A * d / f), QPointF(x + B * d / f, y - A * d / f)};
}

}  // namespace ink
