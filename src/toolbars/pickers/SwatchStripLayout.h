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
};

}  // namespace toolbars
