/*
 * Draws an image clipped to an outline, then strokes a frame line along that same outline. A
 * resize runs layoutSubviews(), which stores the outline as both mask and frame line; painting
 * reads only what the last pass stored.
 */
#include "ui/components/views/ImageThumbView.h"

#include "platform/ui/ColorAssets.h"

#include <QPainter>

namespace components {

QPainterPath ImageThumbView::outlinePath(const QRectF &bounds, bool roundRect)
{
    QPainterPath path;
    if (roundRect)
        path.addRoundedRect(bounds, kCornerRadius, kCornerRadius);
    else
        path.addRect(bounds);
    return path;
}

void ImageThumbView::layoutSubviews()
{
    const QPainterPath outline = outlinePath(QRectF(rect()), m_isRoundRect);
    m_mask = outline;
    m_frameLine = outline;
    update();
}

void ImageThumbView::resizeEvent(QResizeEvent *event)
{
    PlainImageView::resizeEvent(event);
    layoutSubviews();
}

void ImageThumbView::paintEvent(QPaintEvent *)
{
    // Before the first layout pass there is no outline to clip to, so nothing is drawn.
    if (!m_mask)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Set before the image is drawn, since an aspect-filled imageRect() can reach beyond the
    // outline.
    painter.setClipPath(*m_mask);
    const QImage shown = shownImage();
    if (!shown.isNull())
        painter.drawImage(imageRect(), shown);
    if (m_frameLine) {
        // The line runs along the outline and the mask cuts it, so only its inner half shows.
        painter.setPen(QPen(ui::namedColor(QStringLiteral("myframecolor")), kFrameLineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(*m_frameLine);
    }
}

QPainterPath makeOvalPath(const QRectF &rect)
{
    QPainterPath path;
    path.addEllipse(rect);
    return path;
}

}  // namespace components
