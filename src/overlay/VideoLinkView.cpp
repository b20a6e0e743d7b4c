#include "overlay/VideoLinkView.h"

#include "persistence/WebAddressHelpers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace overlay {

QRectF videoPlaySymbolRect(const QSizeF &size)
{
    const double side = std::clamp(std::min(size.width(), size.height()) / 4, 24.0, 72.0);
    return QRectF(size.width() / 2 - side / 2, size.height() / 2 - side / 2, side, side);
}

std::optional<QUrl> videoWatchAddress(const QString &videoId)
{
    if (!persistence::isValidVideoId(videoId))
        return std::nullopt;
    const persistence::VideoServiceSettings settings = persistence::VideoServiceSettings::current();
    if (!settings.hasValidHost())
        return std::nullopt;
    const QUrl url(settings.watchPagePrefix() + videoId, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

VideoLinkView::VideoLinkView(const QString &videoId, QGraphicsItem *parent)
    : QGraphicsWidget(parent), m_videoId(videoId), m_address(videoWatchAddress(videoId))
{
}

bool VideoLinkView::tapAt(const QPointF &point)
{
    if (!m_address || !videoPlaySymbolRect(size()).contains(point))
        return false;
    if (m_playRequested)
        m_playRequested(*m_address);
    return true;
}

void VideoLinkView::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF frame(QPointF(0, 0), size());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(24, 24, 28));
    painter->drawRect(frame);
    if (m_address) {
        const QRectF symbol = videoPlaySymbolRect(size());
        painter->setBrush(QColor(255, 255, 255, 220));
        painter->drawEllipse(symbol);
        const double r = symbol.width() / 2;
        const QPointF c = symbol.center();
        QPainterPath triangle;
        triangle.moveTo(c + QPointF(-r * 0.3, -r * 0.45));
        triangle.lineTo(c + QPointF(r * 0.5, 0));
        triangle.lineTo(c + QPointF(-r * 0.3, r * 0.45));
        triangle.closeSubpath();
        painter->setBrush(QColor(24, 24, 28));
        painter->drawPath(triangle);
    }
    if (frame.height() >= 30 && !m_videoId.isEmpty()) {
        QFont font = painter->font();
        font.setPointSizeF(9);
        painter->setFont(font);
        painter->setPen(QColor(200, 200, 205));
        painter->drawText(frame.adjusted(6, 0, -6, -4), Qt::AlignLeft | Qt::AlignBottom,
                          painter->fontMetrics().elidedText(m_videoId, Qt::ElideRight, int(frame.width() - 12)));
    }
}

}  // namespace overlay
