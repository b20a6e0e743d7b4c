/*
 * Paints one picture fitted into a rounded panel, or the placeholder text while the image is null.
 * The setters store their value and ask for a repaint. imageRect() works from the current size at
 * each call, so after a resize it still tells callers where paintEvent() draws.
 */
#include "community/screens/PageThumbnailView.h"

#include <QPainter>
#include <QPainterPath>

namespace community::screens {

PageThumbnailView::PageThumbnailView(QWidget *parent) : QWidget(parent) {}

void PageThumbnailView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PageThumbnailView::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    update();
}

QRect PageThumbnailView::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QRect box = rect().adjusted(6, 6, -6, -6);
    // In a view of 112 by 112 the box is 100 by 100, and a picture of 300 by 400 becomes 75 by
    // 100. Small pictures are enlarged.
    QSize size = m_image.size().scaled(box.size(), Qt::KeepAspectRatio);
    return QRect(box.center() - QPoint(size.width() / 2, size.height() / 2), size);
}

void PageThumbnailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(frame, palette().alternateBase());
    if (m_image.isNull()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter, m_placeholder);
        return;
    }
    const QRect target = imageRect();
    painter.drawImage(target, m_image);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on the edge pixels, which keeps the
    // antialiased line sharp.
    painter.drawRect(QRectF(target).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace community::screens
