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

}  // namespace toolbars
