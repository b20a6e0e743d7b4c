#pragma once

#include <QList>
#include <QPointF>

#include <vector>

class QPainterPath;

namespace ink {

struct CubicCurveSegment {
    QPointF controlPoint1;
    QPointF controlPoint2;
};

// The control points of the curve through P0 … Pn with continuous first and second derivatives at the
// inner points: segment i belongs to Pi → Pi+1. One point gives no segment. Linear in the point count.
std::vector<CubicCurveSegment> controlPointsFromPoints(const QPointF *points, qsizetype count);
std::vector<CubicCurveSegment> controlPointsFromPoints(const QList<QPointF> &points);
// The same into `segments`, whose storage is reused.
void controlPointsInto(const QPointF *points, qsizetype count, std::vector<CubicCurveSegment> &segments);

// Adds the curve through the points to `path`, whose current point must already be the first point.
// Fewer than two points add nothing.
void appendCubicCurves(QPainterPath &path, const QPointF *points, qsizetype count);
void appendCubicCurves(QPainterPath &path, const QList<QPointF> &points);

}  // namespace ink
