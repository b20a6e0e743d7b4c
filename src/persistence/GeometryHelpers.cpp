/*
 * Computes the frame points of turned rectangles, the bounds of point lists, and small rectangle
 * placements, all without shared state. The frame is built from two unit vectors, one along the
 * width and one along the height, with corners first and edge middles derived from them. Corner
 * arithmetic stays in float until widen turns each result into the double-based QPointF.
 */
#include "persistence/GeometryHelpers.h"
#include "values/RecordAngles.h"

#include <algorithm>
#include <cmath>

namespace persistence {

namespace {

QPointF widen(float x, float y)
{
    return {double(x), double(y)};
}

QPointF midpoint(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

}  // namespace

RectFramePoints rotatedRectCornersWithMargins(double x, double y, double width, double height, float angle,
                                              float horizontalMargin, float verticalMargin)
{
    // At 90 degrees u is about (0, 1) and v about (-1, 0), so with origin (0, 0) and both margins
    // 10, corner 0 lands near (10, -10).
    const float a = angle * values::kRecordPiFloat / 180.0f;
    const float b = (angle + 90.0f) * values::kRecordPiFloat / 180.0f;
    const float ux = std::cos(a);
    const float uy = std::sin(a);
    // v is computed from its own angle, not as u turned by a quarter.
    const float vx = std::cos(b);
    const float vy = std::sin(b);

    // Narrowing the inputs before the sums keeps the corner arithmetic in single precision;
    // doubles here would change the rounding of the results.
    const float ox = float(x);
    const float oy = float(y);
    const float w = float(width);
    const float h = float(height);
    const float mx = horizontalMargin;
    const float my = verticalMargin;

    // The empty braces zero the array, which is what leaves points 8 and 9 at (0, 0).
    RectFramePoints points{};
    points[0] = widen(ox - mx * ux - my * vx, oy - mx * uy - my * vy);
    points[1] = widen(ox + (w + mx) * ux - my * vx, oy + (w + mx) * uy - my * vy);
    points[2] = widen(ox + (w + mx) * ux + (h + my) * vx, oy + (w + mx) * uy + (h + my) * vy);
    points[3] = widen(ox - mx * ux + (h + my) * vx, oy - mx * uy + (h + my) * vy);
    points[4] = midpoint(points[0], points[3]);
    points[5] = midpoint(points[1], points[2]);
    points[6] = midpoint(points[0], points[1]);
    points[7] = midpoint(points[3], points[2]);
    return points;
}

RectFramePoints rotatedRectCorners(double x, double y, double width, double height, float angle, float margin)
{
    return rotatedRectCornersWithMargins(x, y, width, height, angle, margin, margin);
}

QRectF boundingRectOfPoints(const QList<QPointF> &points, qsizetype count)
{
    if (points.isEmpty()) {
        return {};
    }
    const qsizetype looked = (count < 0 || count > points.size()) ? points.size() : count;
    // Seeding from the first point rather than from zero keeps the origin out of the bounds, and
    // gives a count of 0 its position.
    double minX = points.front().x();
    double minY = points.front().y();
    double maxX = minX;
    double maxY = minY;
    for (qsizetype i = 0; i < looked; ++i) {
        minX = std::min(minX, points[i].x());
        minY = std::min(minY, points[i].y());
        maxX = std::max(maxX, points[i].x());
        maxY = std::max(maxY, points[i].y());
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

QPointF rectCenter(const QRectF &rect)
{
    // With x 10 and width -20 the centre is at 10 + 20 / 2 = 20, not at 0.
    return {rect.x() + std::abs(rect.width()) / 2, rect.y() + std::abs(rect.height()) / 2};
}

QRectF rectCentered(const QSizeF &size, const QRectF &outer)
{
    // A size larger than outer sticks out equally on both sides: 140 in 100 starts 20 before
    // outer's edge.
    return {outer.x() + (std::abs(outer.width()) - size.width()) / 2,
            outer.y() + (std::abs(outer.height()) - size.height()) / 2, size.width(), size.height()};
}

QPointF rectBottomLeft(const QRectF &rect)
{
    return {rect.x(), rect.y() + std::abs(rect.height())};
}

QPointF rectBottomRight(const QRectF &rect)
{
    return {rect.x() + std::abs(rect.width()), rect.y() + std::abs(rect.height())};
}

QRectF offsetRect(double dx, double dy, const QRectF &rect)
{
    return rect.translated(dx, dy);
}

QRectF scaleRect(double factor, const QRectF &rect)
{
    // Scaling both edges and sorting them afterwards handles negative factors: x from 1 to 4 times
    // -2 gives -2 and -8, hence x -8 and width 6.
    const double x1 = rect.x() * factor;
    const double x2 = (rect.x() + rect.width()) * factor;
    const double y1 = rect.y() * factor;
    const double y2 = (rect.y() + rect.height()) * factor;
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

}  // namespace persistence
