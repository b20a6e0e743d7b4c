#pragma once

#include "annotations/MyCustomShape.h"
#include "ink/BrushBase.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace inkcanvas {

// The connector demonstration of the practice area: two boxes laid out on the canvas's size, the box a
// point snaps to (inside it and within √limit of one of its outline points, sampled every 5 points),
// and the line shape a Connector brush gives. Nothing here is stored.
class ConnectorDemo {
public:
    static constexpr double kSnapLimit = 60;  // compared with a squared distance

    // The two boxes for a canvas of this size.
    static QList<QRectF> boxesFor(const QSizeF &size);

    explicit ConnectorDemo(const QSizeF &canvasSize);
    const QList<QRectF> &boxes() const { return m_boxes; }

    // The index of the box snapped to at the point (skipping `excluded`), or nothing.
    std::optional<int> target(const std::optional<int> &excluded, const QPointF &point, double limit = kSnapLimit) const;
    // The box's outline point nearest to the point (the first of equally near ones).
    QPointF nearestOutlinePoint(int box, const QPointF &point) const;
    // The box's outline points, 5 apart.
    QList<QPointF> outline(int box) const { return m_outlines.value(box); }

    // The connector line for the brush between two points, its path built.
    static annotations::MyCustomShape connectorShape(const ink::BrushBase &brush, const QRectF &canvasBounds,
                                                     const QPointF &start, const QPointF &end);

private:
    QList<QRectF> m_boxes;
    QList<QList<QPointF>> m_outlines;
};

// The pulsing snap mark: its phase grows by 5 every 0.05 s, wrapping at 50; the circle's radius is the
// phase and its opacity 1 − phase / 49.
struct SnapMarkPhase {
    int time = 0;
    void tick() { time = (time + 5) % 50; }
    double radius() const { return time; }
    double opacity() const { return 1 - time / 49.0; }
};

}  // namespace inkcanvas
