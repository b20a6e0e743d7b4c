#include "pdfview/StackedPageGeometry.h"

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

}  // namespace pdfview
