#include "annotations/layers/ShapeLayerItem.h"

#include <QPainter>

namespace annotations {

ShapeLayerItem::ShapeLayerItem(QGraphicsItem *parent) : LayerItem(parent)
{
}

void ShapeLayerItem::setPath(const std::optional<QPainterPath> &path)
{
    prepareGeometryChange();
    m_path = path;
    if (m_path)
        m_path->setFillRule(m_fillRule);
    update();
}

void ShapeLayerItem::setStrokeColor(const std::optional<QColor> &color)
{
    m_stroke = color;
    update();
}

void ShapeLayerItem::setFillColor(const QColor &color)
{
    m_fill = color;
    update();
}

void ShapeLayerItem::setLineWidth(double width)
{
    prepareGeometryChange();
    m_lineWidth = width;
    update();
}

void ShapeLayerItem::setLineCapAndJoin(Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    m_cap = cap;
    m_join = join;
    update();
}

void ShapeLayerItem::setFillRule(Qt::FillRule rule)
{
    m_fillRule = rule;
    if (m_path)
        m_path->setFillRule(rule);
    update();
}

QRectF ShapeLayerItem::boundingRect() const
{
    QRectF rect = layerBounds();
    if (m_path && !m_path->isEmpty()) {
        // Mitred joins may reach out several line widths.
        const double grow = m_lineWidth * 2 + 1;
        rect = rect.united(m_path->controlPointRect().adjusted(-grow, -grow, grow, grow));
    }
    return rect;
}

void ShapeLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_path)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_fill.alpha() > 0)
        painter->fillPath(*m_path, m_fill);
    if (m_stroke && m_stroke->alpha() > 0 && m_lineWidth > 0)
        painter->strokePath(*m_path, QPen(*m_stroke, m_lineWidth, Qt::SolidLine, m_cap, m_join));
}

}  // namespace annotations
