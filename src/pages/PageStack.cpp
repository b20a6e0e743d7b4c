/*
 * Lays page sizes out as a vertical stack and answers which page holds a height. The other
 * factories only gather sizes and hand them to ofSizes, which fills the rectangles and the float
 * tops in step, so one index serves both.
 */
#include "pages/PageStack.h"

#include "pages/NotePageSlots.h"

#include <algorithm>

namespace pages {

PageStack PageStack::ofSizes(const std::vector<QSizeF> &sizes)
{
    PageStack stack;
    // Centring needs the final maximum, hence a pass of its own before the first rectangle is
    // made.
    for (const QSizeF &size : sizes)
        stack.m_widest = std::max(stack.m_widest, size.width());
    double y = 0;
    for (const QSizeF &size : sizes) {
        stack.m_pages.emplace_back((stack.m_widest - size.width()) * 0.5, y, size.width(), size.height());
        stack.m_tops.push_back(float(y));
        y += size.height();
    }
    stack.m_height = y;
    return stack;
}

PageStack PageStack::of(const pdf::NoteLayout &layout)
{
    std::vector<QSizeF> sizes;
    sizes.reserve(size_t(layout.pageCount()));
    for (int i = 0; i < layout.pageCount(); ++i)
        sizes.push_back(layout.pageRect(i).size());
    return ofSizes(sizes);
}

PageStack PageStack::defaultSlots(int count)
{
    return ofSizes(std::vector<QSizeF>(size_t(std::max(count, 0)), QSizeF(kDefaultPageWidth, kDefaultPageHeight)));
}

int PageStack::pageAtHeight(float y) const
{
    if (m_pages.empty() || y < m_tops.front() || y >= float(m_height))
        return -1;
    // The last page whose top is at or above y.
    const auto above = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    // With tops 0, 100 and 250, y 100 finds 250 at position 2 and gives page 1.
    return int(above - m_tops.begin()) - 1;
}

std::vector<QSizeF> PageStack::sizes() const
{
    std::vector<QSizeF> result;
    result.reserve(m_pages.size());
    for (const QRectF &page : m_pages)
        result.push_back(page.size());
    return result;
}

}  // namespace pages
