#pragma once

#include <QPointF>
#include <QRectF>

namespace toolbars {

// The geometry of a swatch list: one row of cells as high as the list, square unless `cellWidth` is
// given, `spacing` apart (10 points unless given), scrolled sideways by `offset`. Plain, so the hit rules are checked without a widget.
struct SwatchStripLayout {
    static constexpr double kSpacing = 10;

    double height = 0;
    int count = 0;
    double offset = 0;
    double cellWidth = 0;  // 0: as wide as high
    double spacing = kSpacing;

    double cellSide() const { return cellWidth > 0 ? cellWidth : height; }
    QRectF cellRect(int row) const;
    double contentWidth() const;
    // The row under a point, or −1 between or beyond the cells.
    int rowAt(const QPointF &point) const;
    // The gap a drop at `point` goes into: 0 before the first cell … count after the last; the
    // nearer side of the cell under the point.
    int gapAt(const QPointF &point) const;
    // The offset clamped so the content never scrolls past its ends in a list `width` wide.
    double clampedOffset(double wanted, double width) const;

    // Where a list `width` wide has cells scrolled out of view, it shows a scroll button over that end,
    // `kScrollButtonWidth` wide: cells before (scrolled past) and cells after (beyond the right edge).
    static constexpr double kScrollButtonWidth = 18;
    bool hasCellsBefore() const;
    bool hasCellsAfter(double width) const;
    // The end button under a point: −1 the one before, +1 the one after, 0 none.
    int scrollButtonAt(const QPointF &point, double width) const;
    // The offset after a press of an end button (`direction` −1 or +1): the cell cut by the opposite
    // button's side comes to lie just beyond the pressed one, so a page of cells scrolls by and the first
    // cell out of view comes whole into view.
    double pagedOffset(int direction, double width) const;
};

}  // namespace toolbars
