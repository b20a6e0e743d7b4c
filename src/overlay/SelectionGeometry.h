#pragma once

#include <QList>
#include <QPointF>

namespace overlay {

// Whether the closed path from the first point through the others holds `point` under the non-zero
// winding rule; false for fewer than 2 points.
bool polygonContainsPoint(const QList<QPointF> &points, const QPointF &point);

// A lasso path is a list of points in which a point with both coordinates negative is a break.
inline bool isLassoBreak(const QPointF &point)
{
    return point.x() < 0 && point.y() < 0;
}
// The loop that was drawn: the path's first run of points, up to its first break.
QList<QPointF> lassoLoop(const QList<QPointF> &path);
// Moves every point of the path but its breaks.
void offsetLassoPath(QList<QPointF> &path, const QPointF &offset);

// Even-odd crossing test over the first four points (callers pass at least four; fewer give false).
bool quadContainsPoint(const QList<QPointF> &points, const QPointF &point);

}  // namespace overlay
