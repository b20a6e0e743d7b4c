/*
 * Paints the path as an antialiased mask into a transparent image as large as the widget's
 * rendering, then lets that rendering through only where the mask has coverage.
 */
#include "platform/ui/ClipPathEffect.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace ui {

ClipPathEffect::ClipPathEffect(QObject *parent) : QGraphicsEffect(parent)
{
}

void ClipPathEffect::setPath(const QPainterPath &path)
{
    m_path = path;
    update();
}

QPainterPath ClipPathEffect::roundedRect(const QSizeF &size, double radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    return path;
}

void ClipPathEffect::draw(QPainter *painter)
{
    if (m_path.isEmpty())
        return;
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    // The path's coverage, antialiased, becomes the alpha of the source.
    QImage clipped(source.size(), QImage::Format_ARGB32_Premultiplied);
    // Lets the logical coordinates of the path and the pixmap fit the image's device pixels on a
    // scaled screen.
    clipped.setDevicePixelRatio(source.devicePixelRatio());
    clipped.fill(Qt::transparent);
    QPainter mask(&clipped);
    mask.setRenderHint(QPainter::Antialiasing);
    // The pixmap's corner lies at offset in widget coordinates: with an offset of x = 4, a path
    // point at x = 10 belongs at 6 in the image.
    mask.translate(-QPointF(offset));
    mask.fillPath(m_path, Qt::black);
    mask.resetTransform();
    // SourceIn scales the source by the alpha already present, so an edge pixel with half coverage
    // keeps half its strength.
    mask.setCompositionMode(QPainter::CompositionMode_SourceIn);
    mask.drawPixmap(0, 0, source);
    mask.end();
    painter->drawImage(offset, clipped);
}

}  // namespace ui
