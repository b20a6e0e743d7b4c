/*
 * Handles the geometry and order of dragging pages in the grid: findDropGap turns a pointer
 * position into a gap, dropIndicatorRects gives the marker for it, and reorderChangesOrder tells
 * whether a drop there alters anything. Gap g lies before item g, counted with the dragged pages
 * still in place, so the last gap equals the page count.
 */
#include "pages/PageGridMoves.h"

#include <algorithm>
#include <cmath>

namespace pages {

bool reorderChangesOrder(int count, const QList<int> &sources, int gap)
{
    QList<int> order;
    for (int i = 0; i < count; ++i) {
        if (!sources.contains(i))
            order.append(i);
    }
    // Moved pages before the gap leave their places, so each takes one off: moving 1 and 2 to gap
    // 3 among 5 pages gives 1, which restores the old order and returns false.
    int at = gap;
    for (int source : sources) {
        if (source < gap)
            --at;
    }
    at = std::clamp(at, 0, int(order.size()));
    QList<int> sorted = sources;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < sorted.size(); ++k)
        order.insert(at + k, sorted[k]);
    for (int i = 0; i < order.size(); ++i) {
        if (order[i] != i)
            return true;
    }
    return false;
}

std::optional<DropGap> findDropGap(const QList<GridCell> &cells, int itemCount, const QPointF &point, double width)
{
    auto cellOf = [&](int item) -> const GridCell * {
        for (const GridCell &cell : cells) {
            if (cell.item == item)
                return &cell;
        }
        return nullptr;
    };
    // Tests the neighbour's vertical centre, so cells of different heights still share a row.
    auto sameRow = [](const GridCell &neighbour, const GridCell &cell) {
        const double centre = neighbour.frame.center().y();
        return centre > cell.frame.top() && centre < cell.frame.bottom();
    };
    double best = 9999;
    std::optional<DropGap> found;
    for (const GridCell &cell : cells) {
        if (point.y() < cell.frame.top() || point.y() > cell.frame.bottom())
            continue;
        // Without a neighbour in the row, the gap sits 5 inside the grid's edge.
        double left = 5;
        if (const GridCell *before = cellOf(cell.item - 1); before && sameRow(*before, cell))
            left = (before->frame.right() + cell.frame.left()) / 2;
        double right = width - 5;
        if (cell.item < itemCount - 1) {
            if (const GridCell *after = cellOf(cell.item + 1); after && sameRow(*after, cell))
                right = (cell.frame.right() + after->frame.left()) / 2;
        }
        // The end of one row and the start of the next name the same item; keeping x and the row's
        // edges puts the marker in the pointer's row.
        if (best > std::abs(left - point.x())) {
            best = std::abs(left - point.x());
            found = DropGap{cell.item, left, cell.frame.top(), cell.frame.bottom()};
        }
        if (best > std::abs(right - point.x())) {
            best = std::abs(right - point.x());
            found = DropGap{cell.item + 1, right, cell.frame.top(), cell.frame.bottom()};
        }
    }
    return found;
}

QList<QRectF> dropIndicatorRects(const DropGap &gap)
{
    // For a row from 0 to 100 and x = 50, the caps lie at y 3 and 95, 10 wide, and the stem runs
    // from 5 to 95 between them.
    const double h = gap.rowBottom - gap.rowTop;
    return {QRectF(gap.x - 5, gap.rowTop + 5 - 2, 10, 2), QRectF(gap.x - 5, gap.rowBottom - 5, 10, 2),
            QRectF(gap.x - 1, gap.rowTop + 5, 2, h - 10)};
}

}  // namespace pages
