/*
 * Converts points, rectangles and heights between a page's upward y axis and the downward y axis
 * of the stacked column. The layout is asked for the page's rectangle on every call and nothing is
 * kept, so a result holds only for the layout it was made with.
 */
#include "pdfview/StackedPageGeometry.h"

#include <algorithm>

namespace pdfview {

namespace {

bool holds(const pdf::NoteLayout &layout, int index)
{
    return index >= 0 && index < layout.pageCount();
}

}  // namespace

QPointF documentPoint(const pdf::NoteLayout &layout, int index, const QPointF &point)
{
    if (!holds(layout, index))
        return point;
    const QRectF page = layout.pageRect(index);
    return QPointF(point.x() + page.left(), page.top() + page.height() - point.y());
}

QRectF documentRect(const pdf::NoteLayout &layout, int index, const QRectF &rect)
{
    if (!holds(layout, index))
        return rect;
    const QRectF page = layout.pageRect(index);
    // The rectangle's y is its lower edge in page space, so its height is subtracted too: on a
    // page with top 100 and height 800, y 50 and height 20 give a top of 830.
    return QRectF(rect.x() + page.left(), page.top() + page.height() - rect.y() - rect.height(), rect.width(),
                  rect.height());
}

std::optional<PageAndPoint> pageAndPoint(const pdf::NoteLayout &layout, const QPointF &point)
{
    const int index = layout.nearestPage(point.y());
    if (index < 0)
        return std::nullopt;
    const QRectF page = layout.pageRect(index);
    return PageAndPoint{index, QPointF(point.x() - page.left(), page.height() - (point.y() - page.top()))};
}

double sameSpotHeight(const pdf::NoteLayout &before, const pdf::NoteLayout &after, double y)
{
    if (before.pageCount() == 0 || after.pageCount() == 0 || y <= 0)
        return y;
    if (y >= before.totalHeight())
        return after.totalHeight() + (y - before.totalHeight());
    const int page = before.nearestPage(y);
    const QRectF from = before.pageRect(page);
    // A page without height counts as fraction 0, which avoids a division by zero. For a page at
    // 100 with height 200, y 150 is 0.25; at 300 with height 400 it becomes 400.
    const double fraction = from.height() > 0 ? std::clamp((y - from.top()) / from.height(), 0.0, 1.0) : 0;
    const QRectF to = after.pageRect(std::min(page, after.pageCount() - 1));
    return to.top() + fraction * to.height();
}

}  // namespace pdfview
