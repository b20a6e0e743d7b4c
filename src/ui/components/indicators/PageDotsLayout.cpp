/*
 * Does the arithmetic of a sliding row of page dots without touching a widget. m_pageOffset is the
 * page at the start of the centre window and m_centerOffset the place of the selection inside it.
 * setSelectedPage() moves them, and scaleForPage() and dots() derive sizes and positions from
 * m_pageOffset.
 */
#include "ui/components/indicators/PageDotsLayout.h"

#include <algorithm>
#include <cmath>

namespace components {

bool PageDotsLayout::setPages(qint64 pages)
{
    if (pages == m_pages)
        return false;
    m_pages = std::max<qint64>(pages, 0);
    return true;
}

PageDotsLayout::Selection PageDotsLayout::setSelectedPage(qint64 page)
{
    if (page == m_selectedPage)
        return Selection::Unchanged;
    m_selectedPage = std::clamp<qint64>(page, 0, std::max<qint64>(m_pages - 1, 0));
    // With 3 centre dots and both offsets 0, page 2 gives d = 2 and stays in the window; page 3
    // then gives d = 3, so m_pageOffset becomes 3 - 2 = 1.
    const qint64 d = m_selectedPage - m_pageOffset;
    if (d >= 0 && d < m_centerDots) {
        m_centerOffset = d;
        return Selection::WithinWindow;
    }
    m_pageOffset = m_selectedPage - m_centerOffset;
    return Selection::Slid;
}

std::optional<QString> PageDotsLayout::setMaxDots(qint64 dots)
{
    m_maxDots = std::max<qint64>(dots, 3);
    // An even count has no middle dot, so 4 becomes 5 with a notice; 2 was already raised to 3 and
    // gives none.
    if (m_maxDots % 2 == 0) {
        m_maxDots += 1;
        return QStringLiteral("maxPages has to be an odd number");
    }
    return std::nullopt;
}

std::optional<QString> PageDotsLayout::setCenterDots(qint64 dots)
{
    m_centerDots = std::max<qint64>(dots, 1);
    if (m_centerDots % 2 == 0) {
        m_centerDots += 1;
        return QStringLiteral("centerDots has to be an odd number");
    }
    return std::nullopt;
}

void PageDotsLayout::setDotSize(double size)
{
    m_dotSize = size > 1 ? size : 1;
}

void PageDotsLayout::setSpacing(double spacing)
{
    m_spacing = spacing > 1 ? spacing : 1;
}

QSizeF PageDotsLayout::intrinsicContentSize() const
{
    const qint64 n = std::min(m_maxDots, m_pages);
    const double width = m_dotSize * double(n) + m_spacing * double(n - 1);
    return QSizeF(std::max(width, 0.0), m_dotSize);
}

QRectF PageDotsLayout::Dot::frame() const
{
    return QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size);
}

double PageDotsLayout::scaleForPage(qint64 page) const
{
    // With 7 dots, 3 of them central, and offset 0, the middle is page 1: page 3 is 2 away and
    // gets 0.66, page 5 is 4 away and gets 0.
    const qint64 middle = m_pageOffset + m_centerDots / 2;
    const qint64 distance = std::abs(page - middle);
    if (distance > m_maxDots / 2)
        return 0;
    const qint64 k = std::clamp<qint64>(distance - m_centerDots / 2, 0, 3);
    return kScales[k];
}

std::vector<PageDotsLayout::Dot> PageDotsLayout::dots(const QRectF &bounds) const
{
    const double pitch = m_dotSize + m_spacing;
    const qint64 side = (m_maxDots - m_centerDots) / 2;
    // Page m_pageOffset comes after `side` smaller slots: with default settings, 7 pages, offset 0
    // and bounds from 0 to 66, page 0 is centred at 10 * 2 + 3 = 23.
    const double x0 = bounds.left() + (bounds.width() - intrinsicContentSize().width()) * 0.5 +
                      pitch * double(side - m_pageOffset) + m_dotSize * 0.5;
    std::vector<Dot> result;
    result.reserve(std::size_t(m_pages));
    for (qint64 i = 0; i < m_pages; ++i) {
        Dot dot;
        dot.scale = scaleForPage(i);
        dot.size = m_dotSize * dot.scale;
        dot.centre = QPointF(x0 + double(i) * pitch, bounds.center().y());
        result.push_back(dot);
    }
    return result;
}

}  // namespace components
