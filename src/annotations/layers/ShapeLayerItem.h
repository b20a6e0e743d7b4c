#pragma once

#include "annotations/layers/LayerItem.h"

#include <QColor>
#include <QPainterPath>

#include <optional>

namespace annotations {

// A layer that fills and strokes one path, for ink strokes and shapes. Starts without a path, filled
// opaque black and not stroked, line width 1, flat caps, mitred joins, non-zero fill: a path drawn
// without further settings is a black shape. A line width of 0 strokes nothing.
class ShapeLayerItem : public LayerItem {
public:
    explicit ShapeLayerItem(QGraphicsItem *parent = nullptr);

    const std::optional<QPainterPath> &path() const { return m_path; }
    // Nothing removes the path (the layer shows nothing).
    void setPath(const std::optional<QPainterPath> &path);

    std::optional<QColor> strokeColor() const { return m_stroke; }
    void setStrokeColor(const std::optional<QColor> &color);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    Qt::PenCapStyle lineCap() const { return m_cap; }
    Qt::PenJoinStyle lineJoin() const { return m_join; }
    void setLineCapAndJoin(Qt::PenCapStyle cap, Qt::PenJoinStyle join);
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule);

    // Bumped by whoever sets new content, so that a path decoded in the background for older content is
    // dropped when it arrives.
    quint64 contentGeneration() const { return m_generation; }
    quint64 nextContentGeneration() { return ++m_generation; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    std::optional<QPainterPath> m_path;
    std::optional<QColor> m_stroke;
    QColor m_fill = Qt::black;
    double m_lineWidth = 1;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
    Qt::PenJoinStyle m_join = Qt::MiterJoin;
    Qt::FillRule m_fillRule = Qt::WindingFill;
    quint64 m_generation = 0;
};

}  // namespace annotations
