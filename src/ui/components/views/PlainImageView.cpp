/*
 * Shows one of two images, placed by a content mode. The setters store a value and schedule a
 * repaint; painting asks shownImage() for the picture and imageRect() for its place, so both
 * follow the current state and nothing is cached.
 */
#include "ui/components/views/PlainImageView.h"

#include <QPainter>

namespace components {

PlainImageView::PlainImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

PlainImageView::PlainImageView(const QImage &image, QWidget *parent) : PlainImageView(parent)
{
    m_image = image;
}

PlainImageView::PlainImageView(const QImage &image, const QImage &highlightedImage, QWidget *parent)
    : PlainImageView(image, parent)
{
    m_highlightedImage = highlightedImage;
}

void PlainImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PlainImageView::setHighlightedImage(const QImage &image)
{
    m_highlightedImage = image;
    update();
}

void PlainImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void PlainImageView::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    update();
}

QImage PlainImageView::shownImage() const
{
    // A highlighted view without a highlighted image keeps showing the normal one.
    if (m_highlighted && !m_highlightedImage.isNull())
        return m_highlightedImage;
    return m_image;
}

QRectF PlainImageView::imageRect() const
{
    const QImage image = shownImage();
    const QRectF bounds(rect());
    // A null image or empty bounds leave no proportions to keep.
    if (image.isNull() || m_contentMode == ContentMode::ScaleToFill || bounds.isEmpty())
        return bounds;
    // In a 100 by 100 view, a 200 by 100 image becomes 100 by 50 at y 25 when fitted, and 200 by
    // 100 at x -50 when filled.
    QSizeF size = QSizeF(image.size())
                      .scaled(bounds.size(), m_contentMode == ContentMode::ScaleAspectFit
                                                 ? Qt::KeepAspectRatio
                                                 : Qt::KeepAspectRatioByExpanding);
    return QRectF(bounds.center().x() - size.width() / 2, bounds.center().y() - size.height() / 2,
                  size.width(), size.height());
}

void PlainImageView::paintEvent(QPaintEvent *)
{
    const QImage image = shownImage();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    painter.drawImage(imageRect(), image);
}

}  // namespace components
