/*
 * Turns lists of points into open painter paths, and reads painter paths back element by element.
 * Going in, the split function gathers points into runs, hands each run to the single-path builder
 * and grows one bounding box over them. Going out, the walker feeds each element to a callback;
 * the collecting function fits that role once a caller binds its list. No state is kept between
 * calls.
 */
#include "persistence/PathHelpers.h"

#include "persistence/GeometryHelpers.h"

#include <QDebug>

#include <algorithm>
#include <array>

namespace persistence {

namespace {

QRectF unite(const QRectF &a, const QRectF &b)
{
    // QRectF::united ignores rectangles of zero size, which here are the boxes of single dots.
    const double left = std::min(a.left(), b.left());
    const double top = std::min(a.top(), b.top());
    const double right = std::max(a.right(), b.right());
    const double bottom = std::max(a.bottom(), b.bottom());
    return {left, top, right - left, bottom - top};
}

}  // namespace

QPainterPath bezierPathFromPoints(const QList<QPointF> &points)
{
    QPainterPath path;
    if (points.isEmpty()) {
        return path;
    }
    path.moveTo(points.front());
    if (points.size() == 1) {
        // lineTo drops a line to the current point, so add a distinct one and move it back.
        const QPointF dot = points.front();
        path.lineTo(dot + QPointF(1, 0));
        path.setElementPositionAt(1, dot.x(), dot.y());
        return path;
    }
    for (qsizetype i = 1; i < points.size(); ++i) {
        path.lineTo(points[i]);
    }
    return path;
}

SplitPolylines bezierPathsSplitAtBreaks(const QList<QPointF> &points, double dx, double dy)
{
    SplitPolylines result;
    QList<QPointF> run;
    bool haveBounds = false;
    const auto finishRun = [&] {
        // Leading, trailing or adjacent break points leave an empty run, which must add neither a
        // path nor a box.
        if (run.isEmpty()) {
            return;
        }
        result.paths.append(bezierPathFromPoints(run));
        const QRectF box = boundingRectOfPoints(run);
        // The first box is taken as it is: uniting a box from (10, 10) to (20, 20) with the
        // initial zero rectangle would stretch it to the origin.
        result.bounds = haveBounds ? unite(result.bounds, box) : box;
        haveBounds = true;
        run.clear();
    };
    for (const QPointF &point : points) {
        // One negative coordinate is not enough: (-3, 4) stays an ordinary point.
        if (point.x() < 0 && point.y() < 0) {
            finishRun();
        } else {
            run.append(point + QPointF(dx, dy));
        }
    }
    // The last run has no break point after it, so it is closed here.
    finishRun();
    return result;
}

void applyToPathElements(const QPainterPath &path, const PathElementBody &body)
{
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement: {
            // The span given to the body views this local array, so a body that keeps the points
            // must copy them.
            const std::array<QPointF, 1> point{QPointF(element)};
            body(PathElementType::MoveToPoint, point);
            break;
        }
        case QPainterPath::LineToElement: {
            const std::array<QPointF, 1> point{QPointF(element)};
            body(PathElementType::AddLineToPoint, point);
            break;
        }
        case QPainterPath::CurveToElement: {
            if (i + 2 >= count) {
                return;
            }
            const std::array<QPointF, 3> curve{QPointF(element), QPointF(path.elementAt(i + 1)),
                                               QPointF(path.elementAt(i + 2))};
            body(PathElementType::AddCurveToPoint, curve);
            // With the loop's own increment this moves on three elements, past both data elements
            // of the curve.
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            // Only ever follows a curve element, which consumes it.
            break;
        }
    }
}

void collectPathElementPoint(PathElementType type, std::span<const QPointF> points, QList<QPointF> &collected)
{
    size_t endIndex = 0;
    switch (type) {
    case PathElementType::MoveToPoint:
    case PathElementType::AddLineToPoint:
        endIndex = 0;
        break;
    case PathElementType::AddQuadCurveToPoint:
        endIndex = 1;
        break;
    case PathElementType::AddCurveToPoint:
        endIndex = 2;
        break;
    case PathElementType::CloseSubpath:
        return;
    default:
        qWarning("error in fixedOrientation");
        return;
    }
    // A span too short for its element type adds nothing instead of being read past its end.
    if (endIndex < points.size()) {
        collected.append(points[endIndex]);
    }
}

}  // namespace persistence
