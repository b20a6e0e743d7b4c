#include "ui/components/views/CircleImageView.h"

#include "platform/ui/ColorAssets.h"

#include <QPainter>

namespace components {

void CircleImageView::layoutSubviews()
{
    QPainterPath path;
    if (m_isRoundRect)
        path.addRoundedRect(QRectF(rect()), kRoundRectRadius, kRoundRectRadius);
    else
        path.addEllipse(QRectF(rect()));
    m_mask = path;
    // The previous pass's border goes; a new one comes only with an image.
    m_border.reset();
    if (!image().isNull())
        m_border = path;
    update();
}

void CircleImageView::resizeEvent(QResizeEvent *event)
{
    PlainImageView::resizeEvent(event);
    layoutSubviews();
}

void CircleImageView::paintEvent(QPaintEvent *)
{
    if (!m_mask)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage shown = shownImage();
    if (!shown.isNull()) {
        const QRectF target = imageRect();
        QBrush brush(shown.scaled(target.size().toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation));
        brush.setTransform(QTransform::fromTranslate(target.left(), target.top()));
        painter.fillPath(*m_mask, brush);
    }
    if (m_border) {
        // The border is cut by the shape like the image: only its inner half shows.
        painter.setClipPath(*m_mask);
        painter.setPen(QPen(ui::namedColor(QStringLiteral("mylightgray")), kBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(*m_border);
    }
}

}  // namespace components
