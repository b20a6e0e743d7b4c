/*
 * Draws a video link as a scene item and turns taps on it into calls to two handlers. The watch
 * address is worked out once, in the constructor, and its presence decides both whether the play
 * symbol is painted and whether a tap on it counts. Painting and hit testing take their rectangles
 * from the same two functions, so what is seen and what can be tapped stay together, and a change
 * of geometry belongs in those functions.
 */
#include "overlay/VideoLinkView.h"

#include "persistence/WebAddressHelpers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace overlay {

QRectF videoPlaySymbolRect(const QSizeF &size)
{
    // A 320 x 180 view gives 180 / 4 = 45, so the square starts at (137.5, 67.5); a 60 x 60 view
    // would give 15 and is raised to 24.
    const double side = std::clamp(std::min(size.width(), size.height()) / 4, 24.0, 72.0);
    return QRectF(size.width() / 2 - side / 2, size.height() / 2 - side / 2, side, side);
}

std::optional<QUrl> videoWatchAddress(const QString &videoId)
{
    if (!persistence::isValidVideoId(videoId))
        return std::nullopt;
    // The settings are read on each call, but a view keeps the address from its construction, so a
    // later change of host does not reach existing views.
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

std::optional<QRectF> videoCommentsBadgeRect(const QSizeF &size)
{
    constexpr double kSide = 22;
    constexpr double kInset = 4;
    // The width limit is 2 x 26 + 24 = 76. There the symbol, at its smallest, spans 26 to 50 and
    // the badge 50 to 72, so they meet without overlapping.
    if (size.width() < 2 * (kSide + kInset) + 24 || size.height() < kSide + 2 * kInset)
        return std::nullopt;
    return QRectF(size.width() - kInset - kSide, kInset, kSide, kSide);
}

bool VideoLinkView::tapAt(const QPointF &point)
{
    // The badge goes first, so a point on an edge shared with the play symbol asks for the
    // comments. It works without a playable address too.
    if (m_commentsRequested) {
        if (const auto badge = videoCommentsBadgeRect(size()); badge && badge->contains(point)) {
            m_commentsRequested();
            return true;
        }
    }
    if (!m_address || !videoPlaySymbolRect(size()).contains(point))
        return false;
    // Without a play handler the tap still counts as taken.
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
        // Reaching 0.3 r to the left and 0.5 r to the right keeps the triangle's centre of mass
        // within r / 30 of the circle's centre.
        triangle.moveTo(c + QPointF(-r * 0.3, -r * 0.45));
        triangle.lineTo(c + QPointF(r * 0.5, 0));
        triangle.lineTo(c + QPointF(-r * 0.3, r * 0.45));
        triangle.closeSubpath();
        painter->setBrush(QColor(24, 24, 28));
        painter->drawPath(triangle);
    }
    if (const auto badge = videoCommentsBadgeRect(size()); badge && m_commentsRequested) {
        // A speech bubble: a rounded square with a tail at its lower left.
        const QRectF bubble = badge->adjusted(2, 3, -2, -6);
        QPainterPath path;
        path.addRoundedRect(bubble, 4, 4);
        QPainterPath tail;
        // The tail's base lies 1 inside the bubble so that the two shapes overlap and unite into
        // one outline.
        tail.moveTo(bubble.left() + 5, bubble.bottom() - 1);
        tail.lineTo(bubble.left() + 4, badge->bottom() - 1);
        tail.lineTo(bubble.left() + 11, bubble.bottom() - 1);
        tail.closeSubpath();
        painter->setBrush(QColor(255, 255, 255, 220));
        // Uniting the shapes fills their overlap once; two separate fills with this translucent
        // brush would show it brighter.
        painter->drawPath(path.united(tail));
    }
    if (frame.height() >= 30 && !m_videoId.isEmpty()) {
        QFont font = painter->font();
        font.setPointSizeF(9);
        painter->setFont(font);
        painter->setPen(QColor(200, 200, 205));
        // The 12 taken off the width is the two side insets of 6, so the elided id fits the
        // rectangle it is drawn in.
        painter->drawText(frame.adjusted(6, 0, -6, -4), Qt::AlignLeft | Qt::AlignBottom,
                          painter->fontMetrics().elidedText(m_videoId, Qt::ElideRight, int(frame.width() - 12)));
    }
}

}  // namespace overlay
