/*
 * Point and path tests for lassos and turned boxes, with no state of their own. The lasso
 * functions rely on isLassoBreak to tell separators from real points.
 */
#include "overlay/SelectionGeometry.h"

namespace overlay {

QList<QPointF> lassoLoop(const QList<QPointF> &path)
{
    QList<QPointF> loop;
    for (const QPointF &point : path) {
        // Breaks before the first point are skipped and the first one after it ends the loop:
        // break, A, B, break, C gives A, B.
        if (isLassoBreak(point)) {
            if (!loop.isEmpty())
                break;
            continue;
        }
        loop.append(point);
    }
    return loop;
}

void offsetLassoPath(QList<QPointF> &path, const QPointF &offset)
{
    // A shifted break could turn into a real point: (-1, -1) moved by (5, 5) would read as (4, 4).
    for (QPointF &point : path)
        if (!isLassoBreak(point))
            point += offset;
}

bool polygonContainsPoint(const QList<QPointF> &points, const QPointF &point)
{
    if (points.size() < 2)
        return false;
    // Winding number by signed edge crossings of the horizontal ray to the right of the point.
    int winding = 0;
    const qsizetype n = points.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF &a = points[i];
        const QPointF &b = points[(i + 1) % n];
        const double cross = (b.x() - a.x()) * (point.y() - a.y()) - (point.x() - a.x()) * (b.y() - a.y());
        // One end is compared with <= and the other with >, so a vertex level with the point is
        // not counted twice and horizontal edges are not counted at all. In the square (0,0),
        // (10,0), (10,10), (0,10), the point (5,5) has a cross of 50 on the right edge and ends
        // with winding 1.
        if (a.y() <= point.y()) {
            if (b.y() > point.y() && cross > 0)
                ++winding;
        } else if (b.y() <= point.y() && cross < 0) {
            --winding;
        }
    }
    return winding != 0;
}

bool quadContainsPoint(const QList<QPointF> &points, const QPointF &point)
{
    if (points.size() < 4)
        return false;
    bool inside = false;
    // The corners must run around the outline; the pair 3, 0 closes it.
    const int order[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto &edge : order) {
        const QPointF &a = points[edge[0]];
        const QPointF &b = points[edge[1]];
        // Passing this test means the two y values differ, so the division below cannot be by
        // zero.
        if ((a.y() > point.y()) != (b.y() > point.y())) {
            const double x = (point.y() - b.y()) * (a.x() - b.x()) / (a.y() - b.y()) + b.x();
            if (point.x() < x)
                inside = !inside;
        }
    }
    return inside;
}

}  // namespace overlay
