/*
 * Turns a stack of rectangles into one polygon and uses it as a widget's mask. The edge helpers
 * take widths and heights as magnitudes, while x and y are used as given.
 */
#include "ui/components/views/PolygonMask.h"

#include <QRegion>
#include <QWidget>

#include <cmath>

namespace components {

namespace {

double rightEdge(const QRectF &r)
{
    return r.x() + std::abs(r.width());
}

double bottomEdge(const QRectF &r)
{
    return r.y() + std::abs(r.height());
}

}  // namespace

QPolygonF polygonMaskOutline(const QList<QRectF> &rects)
{
    QPolygonF outline;
    if (rects.isEmpty()) {
        return outline;
    }
    const qsizetype last = rects.size() - 1;
    outline << QPointF(rects[0].x(), rects[0].y()) << QPointF(rightEdge(rects[0]), rects[0].y());
    for (qsizetype k = 0; k <= last; ++k) {
        const QRectF &r = rects[k];
        outline << QPointF(rightEdge(r), bottomEdge(r));
        if (k < last) {
            const QRectF &next = rects[k + 1];
            // Below a 100 by 50 rectangle at the origin, one 60 wide at (0, 50) adds the step
            // corner (60, 50). With equal right edges and no gap the side simply continues.
            if (rightEdge(next) != rightEdge(r) || next.y() != bottomEdge(r)) {
                outline << QPointF(rightEdge(next), next.y());
            }
        }
    }
    outline << QPointF(rects[last].x(), bottomEdge(rects[last]));
    for (qsizetype k = last; k >= 0; --k) {
        const QRectF &r = rects[k];
        outline << QPointF(r.x(), r.y());
        if (k > 0) {
            const QRectF &previous = rects[k - 1];
            if (previous.x() != r.x() || r.y() != bottomEdge(previous)) {
                outline << QPointF(previous.x(), bottomEdge(previous));
            }
        }
    }
    return outline;
}

void applyPolygonMask(QWidget *view, const QList<QRectF> &rects)
{
    if (!view) {
        return;
    }
    if (rects.isEmpty()) {
        view->clearMask();
        return;
    }
    // Vertices are rounded to whole pixels. The winding rule keeps parts that the outline circles
    // twice in the same direction, where odd-even filling would leave holes.
    view->setMask(QRegion(polygonMaskOutline(rects).toPolygon(), Qt::WindingFill));
}

}  // namespace components
