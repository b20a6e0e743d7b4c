#include "toolbars/pickers/SwatchStripLayout.h"

#include <algorithm>
#include <cmath>

namespace toolbars {

QRectF SwatchStripLayout::cellRect(int row) const
{
    return {row * (cellSide() + spacing) - offset, 0, cellSide(), height};
}

double SwatchStripLayout::contentWidth() const
{
    if (count <= 0)
        return 0;
    return count * cellSide() + (count - 1) * spacing;
}

int SwatchStripLayout::rowAt(const QPointF &point) const
{
    if (cellSide() <= 0 || point.y() < 0 || point.y() > height)
        return -1;
    const double x = point.x() + offset;
    if (x < 0)
        return -1;
    const int row = static_cast<int>(std::floor(x / (cellSide() + spacing)));
    if (row >= count || x - row * (cellSide() + spacing) > cellSide())
        return -1;
    return row;
}

int SwatchStripLayout::gapAt(const QPointF &point) const
{
    if (cellSide() <= 0)
        return 0;
    const double pitch = cellSide() + spacing;
    // Gap r lies between the centres of cells r − 1 and r.
    const int gap = static_cast<int>(std::floor((point.x() + offset - cellSide() / 2) / pitch)) + 1;
    return std::clamp(gap, 0, std::max(count, 0));
}

double SwatchStripLayout::clampedOffset(double wanted, double width) const
{
    return std::clamp(wanted, 0.0, std::max(0.0, contentWidth() - width));
}

bool SwatchStripLayout::hasCellsBefore() const
{
    // Half a point of slack: fractional offsets left by clamping are no cell out of view.
    return count > 0 && offset > 0.5;
}

bool SwatchStripLayout::hasCellsAfter(double width) const
{
    return count > 0 && contentWidth() - offset > width + 0.5;
}

int SwatchStripLayout::scrollButtonAt(const QPointF &point, double width) const
{
    if (point.y() < 0 || point.y() > height)
        return 0;
    if (hasCellsBefore() && point.x() >= 0 && point.x() < kScrollButtonWidth)
        return -1;
    if (hasCellsAfter(width) && point.x() <= width && point.x() > width - kScrollButtonWidth)
        return 1;
    return 0;
}

double SwatchStripLayout::pagedOffset(int direction, double width) const
{
    const double pitch = cellSide() + spacing;
    if (pitch <= 0 || direction == 0)
        return offset;
    if (direction > 0) {
        // The first cell not wholly left of the after button becomes the first whole cell after the
        // before button that the scroll brings.
        const double edge = offset + width - kScrollButtonWidth;
        const int row = std::clamp(static_cast<int>(std::floor(edge / pitch)), 0, std::max(count - 1, 0));
        const double cellLeft = row * pitch;
        // A cell too wide to come whole into view still moves the strip on by a cell.
        const double wanted = cellLeft - kScrollButtonWidth > offset + 0.5 ? cellLeft - kScrollButtonWidth : offset + pitch;
        return clampedOffset(wanted, width);
    }
    // The last cell not wholly right of the before button ends just before the after button.
    const double edge = offset + kScrollButtonWidth;
    const int row = std::clamp(static_cast<int>(std::ceil((edge - cellSide()) / pitch)), 0, std::max(count - 1, 0));
    const double cellRight = row * pitch + cellSide();
    const double back = cellRight - width + kScrollButtonWidth;
    const double wanted = back < offset - 0.5 ? back : offset - pitch;
    return clampedOffset(wanted, width);
}

}  // namespace toolbars
