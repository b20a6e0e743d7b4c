#include "annotations/layers/ShapeLayerItem.h"

#include "annotations/VectorContent.h"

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
    VectorContent content;
    content.path = *m_path;
    content.fill = m_fill;
    content.stroke = m_stroke;
    content.lineWidth = m_lineWidth;
    content.cap = m_cap;
    content.join = m_join;
    paintVectorContent(*painter, content);
}

}  // namespace annotations
