/*
 * Paints one picture stretched over the item's bounds. configure binds the record and the picture
 * source and then places the item through syncGeometry; until a record is bound, paint leaves the
 * area blank.
 */
#include "annotations/layers/IBackLayer.h"

#include "annotations/layers/IAnnotLayer.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QPainter>

namespace annotations {

IBackLayer::IBackLayer(QGraphicsItem *parent) : LayerItem(parent)
{
    setContentsScale(2.0);
}

void IBackLayer::configure(IAnnotLayer &owner)
{
    m_annotation = std::dynamic_pointer_cast<persistence::Annotation>(owner.annotation());
    // The closure holds a reference to the owner and asks it for the thumbnail at each paint, so
    // the owner must stay alive while this layer can still paint with it.
    if (m_annotation)
        m_picture = [&owner] { return owner.thumbnailImage(); };
    else
        m_picture = nullptr;
    syncGeometry(owner);
    setContentsScale(2.0);
    update();
}

void IBackLayer::syncGeometry(const IAnnotLayer &owner)
{
    const LayerItem *main = owner.layer();
    Q_ASSERT(main);
    if (!main)
        return;
    setLayerBounds(main->layerBounds());
    setTransform(main->transform());
    setPos(main->pos());
    setZValue(main->zValue() - 1e-6);
}

void IBackLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_annotation || !m_picture)
        return;
    const QImage picture = m_picture();
    if (picture.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(layerBounds(), picture);
}

}  // namespace annotations
