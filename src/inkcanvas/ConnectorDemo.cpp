/*
 * Lays out the two boxes, samples their outlines once in the constructor, and answers snap queries
 * against those samples. A caller first asks target for a box, then passes its index to
 * nearestOutlinePoint for the exact end, and finally has connectorShape build the line.
 */
#include "inkcanvas/ConnectorDemo.h"

namespace inkcanvas {

QList<QRectF> ConnectorDemo::boxesFor(const QSizeF &size)
{
    const double w = size.width(), h = size.height();
    // On a 400 × 300 canvas the boxes start at (50, 170) and (271, 126).
    return {QRectF(w * 0.5 - 150, h * 0.5 + 20, 89, 39), QRectF(w * 0.5 + 71, h * 0.5 - 24, 90, 39)};
}

ConnectorDemo::ConnectorDemo(const QSizeF &canvasSize) : m_boxes(boxesFor(canvasSize))
{
    for (const QRectF &box : std::as_const(m_boxes)) {
        auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kRectangle, box);
        m_outlines.append(shape.outlinePoints(5));
    }
}

std::optional<int> ConnectorDemo::target(const std::optional<int> &excluded, const QPointF &point, double limit) const
{
    std::optional<int> best;
    double bestDistance = 999999;
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (excluded && *excluded == i)
            continue;
        if (!m_boxes[i].contains(point))
            continue;
        // Distances stay squared, like the limit: with 60, a point 5 from the nearest sample (25)
        // snaps and one 10 away (100) does not.
        double d = 999999;
        for (const QPointF &q : m_outlines[i]) {
            const QPointF v = q - point;
            d = std::min(d, v.x() * v.x() + v.y() * v.y());
        }
        if (d < bestDistance) {
            bestDistance = d;
            if (d < limit)
                best = i;
        }
    }
    return best;
}

QPointF ConnectorDemo::nearestOutlinePoint(int box, const QPointF &point) const
{
    // An unknown box index yields an empty outline, and the point itself comes back.
    QPointF best = point;
    double bestDistance = 999999;
    for (const QPointF &q : m_outlines.value(box)) {
        const QPointF v = q - point;
        const double d = v.x() * v.x() + v.y() * v.y();
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

annotations::MyCustomShape ConnectorDemo::connectorShape(const ink::BrushBase &brush, const QRectF &canvasBounds,
                                                         const QPointF &start, const QPointF &end)
{
    auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kLine, canvasBounds);
    shape.strokeSize = int(brush.defaultBrushSize);
    // One number packs both ends, the start in the lowest bit: 2 gives start 0 and end 1, 3 gives
    // 1 and 1.
    shape.startType = brush.connectorEndType % 2;
    shape.endType = brush.connectorEndType / 2;
    shape.lineType = brush.connectorType;
    shape.points = {start, end};
    shape.buildPath();
    return shape;
}

}  // namespace inkcanvas
