#pragma once

#include <QList>
#include <QPointF>

namespace overlay {

// Whether the closed path from the first point through the others holds `point` under the non-zero
// winding rule; false for fewer than 2 points.
bool polygonContainsPoint(const QList<QPointF> &points, const QPointF &point);

// Even-odd crossing test over the first four points (callers pass at least four; fewer give false).
bool quadContainsPoint(const QList<QPointF> &points, const QPointF &point);

}  // namespace overlay
