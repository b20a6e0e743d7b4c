/*
 * Builds the look of a custom stamp from stored values and paints from that result. Both drawStamp
 * and a change of the layer bounds go through rebuildLook, so painting and the bounding rectangle
 * read the same m_look.
 */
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
    // Must come before m_look changes, because boundingRect depends on its outline and line width.
    prepareGeometryChange();
    m_values = Values{caption, color, capitalized, boxStyle, fontSize};
    rebuildLook();
    update();
}

void StampLayerItem::layerBoundsChanged()
{
    // The bounds may change before the first drawStamp, when there are no values to build from.
    if (m_values)
        rebuildLook();
}

void StampLayerItem::rebuildLook()
{
    const Values &v = *m_values;
    const QSizeF extent = layerBounds().size();
    m_look = stampLook(v.caption, v.color, v.capitalized, v.boxStyle, v.fontSize,
                       extent.isEmpty() ? std::nullopt : std::optional<QSizeF>(extent));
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
