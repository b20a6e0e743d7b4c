#pragma once

#include <QList>
#include <QRectF>

#include <optional>

namespace pages {

// Whether moving the (ascending) dragged items to the gap changes the order of `count` items: the
// dragged items are taken out, the gap lowered by those below it, and they go back in ascending order
// there. A page dropped next to itself, or a contiguous run dropped inside or at either edge of itself,
// changes nothing.
bool reorderChangesOrder(int count, const QList<int> &sources, int gap);

// A laid-out grid cell: its item index and frame in the grid's coordinates.
struct GridCell {
    int item = 0;
    QRectF frame;
};

// Where a drop would land: the gap index (0 .. item count) and the insertion bar's x on the row of the
// cell it was found beside.
struct DropGap {
    int gap = 0;
    double x = 0;
    double rowTop = 0;
    double rowBottom = 0;
};

// The gap nearest the point among the cells whose vertical span holds it: each such cell offers its left
// gap (at x 5, or halfway to its left neighbour in the same row) and its right gap (at width - 5, or
// halfway to its right neighbour in the same row); the nearest x wins, the earlier on a tie. Nothing when
// the point lies on no row. `cells` are the laid-out cells in any order; `itemCount` all the items.
std::optional<DropGap> findDropGap(const QList<GridCell> &cells, int itemCount, const QPointF &point, double width);

// The three rectangles of the insertion bar at a gap: top cap, bottom cap, bar.
QList<QRectF> dropIndicatorRects(const DropGap &gap);

}  // namespace pages
