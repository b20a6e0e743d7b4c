/*
 * Computes the new rectangle of a possibly rotated object while one of its handles is dragged. The
 * corners are first laid out along the object's own rotated axes, then the point is adjusted for
 * stroke and aspect lock, and lastly each handle measures the point's distance from the edges that
 * stay fixed. Since only distances from edges are used, the same code serves every angle. Handles
 * that move the left or top edge also work out a new origin, walking back from a fixed corner.
 */
#include "overlay/HandleGeometry.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace overlay {

namespace {

constexpr double kPi = 3.141592;  // the angle factor of the rotated frames, kept so results match them
constexpr double kNoIntersection = 99999;
constexpr double kVideoMinWidth = 150;

// Unit vector at the given angle in a frame whose y grows downwards: 0 gives (1, 0), 90 about (0,
// 1), so growing angles turn clockwise on screen.
QPointF direction(double degrees)
{
    const double radians = degrees * kPi / 180;
    return {std::cos(radians), std::sin(radians)};
}

// The distance of `point` from the line through a and b along its perpendicular; kNoIntersection for an
// edge of no length, which has no line.
double distanceFromEdge(const QPointF &point, const QPointF &a, const QPointF &b)
{
    // The cross product is the area spanned by edge and point; divided by the edge's length it
    // leaves the height. For (3, 4) and the edge (0, 0) to (10, 0): |10 * 4 - 0 * 3| / 10 = 4.
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length == 0)
        return kNoIntersection;
    return std::abs(d.x() * (point.y() - a.y()) - d.y() * (point.x() - a.x())) / length;
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

}  // namespace

QRectF transformExpandingLine(QPointF &point, const HandleDrag &drag, const HandleOptions &options,
                              const QRectF &rect)
{
    // Corners run clockwise from the origin: p0 top-left, p1 top-right, p2 bottom-right, p3
    // bottom-left, matching handles 0 to 3.
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const QPointF u = direction(options.angle);
    const QPointF v = direction(options.angle + 90);
    const QPointF p0(x, y);
    const QPointF p1 = p0 + w * u;
    const QPointF p3 = p0 + h * v;
    const QPointF p2 = p1 + h * v;

    if (options.insetForStroke) {
        const QPointF centre = (p0 + p2) / 2;
        const QPointF ray = point - centre;
        const double distance = length(ray);
        // A point 100 from the centre with minSize 10 ends up 95 from it. The floor of 1 keeps a
        // point near the centre from being pushed through to the other side.
        const double wanted = std::max(distance - options.minSize / 2, 1.0);
        if (distance > 0)
            point = centre + ray * (wanted / distance);
    }

    const double s = drag.scale != 0 ? drag.scale : 1;
    // The minima shrink as the canvas is zoomed in: at scale 2 they are 27 by 5, unless minSize is
    // larger.
    double minW = std::max(54 / s, options.minSize);
    double minH = std::max(10 / s, options.minSize);
    // Raises one minimum so that the pair has the object's ratio. For 200 by 100, r is 2 and 54 /
    // 10 exceeds it, so minH becomes 27.
    if (options.keepAspect && h != 0) {
        const double r = w / h;
        if (minW / minH > r)
            minH = r != 0 ? minW / r : minH;
        else
            minW = minH * r;
    }

    // Moves the point onto the diagonal, keeping its distance from the fixed corner, so both sides
    // grow in proportion. With the fixed corner at (0, 0) and the dragged one at (40, 30), the
    // point (60, 80) becomes (80, 60).
    if (options.keepAspect && drag.handle >= 0 && drag.handle <= 3) {
        static const int fixedOf[] = {2, 3, 0, 1};
        const QPointF corners[] = {p0, p1, p2, p3};
        const QPointF fixed = corners[fixedOf[drag.handle]];
        const QPointF diagonal = corners[drag.handle] - fixed;
        const double diagonalLength = length(diagonal) != 0 ? length(diagonal) : 1;
        point = fixed + diagonal / diagonalLength * length(point - fixed);
    }

    const QPointF back = direction(options.angle + 180);  // -u
    const QPointF up = direction(options.angle + 270);    // -v
    double newW = w, newH = h;
    QPointF origin = p0;
    switch (drag.handle) {
    case 0: {
        // The width comes first because the bottom edge is rebuilt with it: newW is at least minW,
        // so that edge has a length even when the old width was 0. The origin then goes up from
        // the bottom-left corner, which leaves p2 in place.
        newW = std::max(minW, distanceFromEdge(point, p1, p2));
        const QPointF s0 = p1 + newW * back;
        newH = std::max(minH, distanceFromEdge(point, s0 + h * v, s0 + h * v + newW * u));
        origin = s0 + h * v + newH * up;
        break;
    }
    case 1:
        newW = std::max(minW, distanceFromEdge(point, p0, p3));
        newH = std::max(minH, distanceFromEdge(point, p0 + h * v, p0 + h * v + newW * u));
        origin = p0 + h * v + newH * up;
        break;
    case 2:
        newW = std::max({0.0, minW, distanceFromEdge(point, p0, p3)});
        if (options.isVideo)
            newW = std::max(newW, kVideoMinWidth);
        newH = std::max(minH, distanceFromEdge(point, p0, p0 + newW * u));
        break;
    case 3:
        newW = std::max(minW, distanceFromEdge(point, p1, p2));
        origin = p1 + newW * back;
        newH = std::max(minH, distanceFromEdge(point, origin, origin + newW * u));
        break;
    case 4:
        newW = std::max(minW, distanceFromEdge(point, p1, p2));
        // The ratio comes from the size at the start of the drag, so rounding does not build up
        // over many moves: 300 by 200 dragged to a width of 150 gets a height of 100.
        newH = options.keepAspect && drag.originalWidth != 0 ? drag.originalHeight * newW / drag.originalWidth : h;
        origin = p1 + newW * back;
        break;
    case 5:
        newW = std::max({0.0, minW, distanceFromEdge(point, p0, p3)});
        newH = options.keepAspect && drag.originalWidth != 0 ? drag.originalHeight * newW / drag.originalWidth : h;
        break;
    case 6:
        newH = std::max(minH, distanceFromEdge(point, p3, p2));
        newW = options.keepAspect && drag.originalHeight != 0 ? drag.originalWidth * newH / drag.originalHeight : w;
        origin = p3 + newH * up;
        break;
    case 7:
        newH = std::max(minH, distanceFromEdge(point, p0, p1));
        newW = options.keepAspect && drag.originalHeight != 0 ? drag.originalWidth * newH / drag.originalHeight : w;
        break;
    default:
        return rect;
    }
    return {origin, QSizeF(newW, newH)};
}

}  // namespace overlay
