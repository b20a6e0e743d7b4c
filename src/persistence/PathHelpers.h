#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <span>

namespace persistence {

// Polylines as painter paths and the points a path passes through.

enum class PathElementType {
    MoveToPoint,
    AddLineToPoint,
    AddQuadCurveToPoint,
    AddCurveToPoint,
    CloseSubpath,
};

// An open path: a move to the first point and a line to each following point. A single point gives a
// move and a zero-length line to the same point, kept as its own element so that callers can tell a
// dot from nothing (QPainter itself draws nothing for a zero-length segment). No points give an empty
// path.
QPainterPath bezierPathFromPoints(const QList<QPointF> &points);

struct SplitPolylines {
    QList<QPainterPath> paths;
    // The union of the paths' bounding boxes, zero-size boxes of single points included; the zero
    // rectangle when there is no path.
    QRectF bounds;
};

// Splits the points into runs at every break point (x and y both negative; tested before the offset)
// and makes one path per non-empty run, every point moved by (dx, dy). Break points are dropped.
SplitPolylines bezierPathsSplitAtBreaks(const QList<QPointF> &points, double dx, double dy);

using PathElementBody = std::function<void(PathElementType type, std::span<const QPointF> points)>;

// Calls the body once per element, in order, with its type and points: one point for a move or a line,
// control points then end point for a curve. A painter path stores a closed subpath as a line back to
// its start, and a quadratic curve as a cubic one, so those are reported as such.
void applyToPathElements(const QPainterPath &path, const PathElementBody &body);

// The element body that reduces a path to the points it passes through: appends the end point of a
// move, line, quadratic or cubic element; nothing for a close element.
void collectPathElementPoint(PathElementType type, std::span<const QPointF> points,
                             QList<QPointF> &collected);

}  // namespace persistence
