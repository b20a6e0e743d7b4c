#include "annotations/layers/StampLayerItem.h"

#include <QPainter>

namespace annotations {

StampLayerItem::StampLayerItem(QGraphicsItem *parent) : LayerItem(parent)
{
}

void StampLayerItem::drawStamp(const std::optional<QString> &caption, const std::optional<QColor> &color,
                               std::optional<bool> capitalized, std::optional<int> boxStyle, const QRectF &,
                               double fontSize)
{
    prepareGeometryChange();
    m_look = stampLook(caption, color, capitalized, boxStyle, fontSize);
    update();
}

QRectF StampLayerItem::boundingRect() const
{
    const double w = m_look.lineWidth;
    return layerBounds().united(m_look.outline.boundingRect().adjusted(-w, -w, w, w));
}

void StampLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    paintStamp(*painter, m_look);
}

}  // namespace annotations
