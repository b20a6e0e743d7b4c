#include "annotations/layers/PageCurl.h"

#include <algorithm>

namespace annotations {

std::optional<PageCurl> PageCurl::grab(const QRectF &card, const QPointF &point, double zoom)
{
    const QRectF r = card.normalized();
    if (r.width() <= 0 || !(zoom > 0) || !r.contains(point))
        return std::nullopt;
    // The strip is a share of a small card at most, so a press on its left half still selects it.
    const double strip = std::min(kGrabWidth / zoom, r.width() / 4);
    if (point.x() < r.right() - strip)
        return std::nullopt;
    return PageCurl(r, point.x());
}

double PageCurl::progress() const
{
    // The dragged edge moves as far as the pointer; the press sat at most a strip from the edge.
    return std::clamp((m_pressX - m_x) / m_card.width(), 0.0, 1.0);
}

double PageCurl::foldX() const
{
    return m_card.right() - progress() * m_card.width() / 2;
}

QRectF PageCurl::flap() const
{
    const double dragged = m_card.right() - progress() * m_card.width();
    return QRectF(QPointF(dragged, m_card.top()), QPointF(foldX(), m_card.bottom()));
}

QRectF PageCurl::flat() const
{
    return QRectF(m_card.topLeft(), QPointF(foldX(), m_card.bottom()));
}

}  // namespace annotations
