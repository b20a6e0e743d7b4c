/*
 * Stores layer bounds and paints a picture stretched over them, and renders the cover picture from
 * an SVG resource. A bounds change announces itself to the scene, then calls the subclass hook.
 */
#include "annotations/layers/LayerItem.h"

#include <QPainter>
#include <QSvgRenderer>

// Sits outside the namespace because Q_INIT_RESOURCE declares a function that must resolve at
// global scope.
static void initLayerPictures()
{
    Q_INIT_RESOURCE(layerpictures);
}

namespace annotations {

LayerItem::LayerItem(QGraphicsItem *parent) : QGraphicsObject(parent)
{
}

void LayerItem::setLayerBounds(const QRectF &bounds)
{
    if (bounds == m_bounds)
        return;
    // Must run before m_bounds changes, since the scene still needs the old boundingRect().
    prepareGeometryChange();
    m_bounds = bounds;
    layerBoundsChanged();
}

PlainLayerItem::PlainLayerItem(QGraphicsItem *parent) : LayerItem(parent)
{
}

void PlainLayerItem::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PlainLayerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_picture.isNull())
        painter->drawImage(layerBounds(), m_picture);
}

QImage coverBackPicture(const QSize &pixels)
{
    initLayerPictures();
    // The product is taken in 64 bits so it cannot overflow; 4096 x 4096 just passes, 4096 x 4097
    // gives a null image.
    if (pixels.isEmpty() || qint64(pixels.width()) * pixels.height() > 16LL * 1024 * 1024)
        return {};
    QSvgRenderer renderer(QStringLiteral(":/layers/b_qacoverback.svg"));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

}  // namespace annotations
