/*
 * Turns a container width and a cell count into a grid layout and answers questions about it. The
 * section metrics are worked out once, when the geometry is built, and the frames, content height,
 * hit testing and row ranges are then computed from them. A new width or count therefore needs a
 * new geometry.
 */
#include "library/GridMetrics.h"

#include <algorithm>
#include <cmath>

namespace library {

GridSectionMetrics gridSectionMetrics(double width)
{
    GridSectionMetrics m;
    m.columns = width < 200 ? 1 : width < 300 ? 2 : width < 500 ? 3 : 4;
    m.spacing = std::max(10.0, std::min(38.0, width / m.columns / 10));
    // At width 600 there are 4 columns with spacing 15, so a cell is (600 - 5 * 15) / 4 = 131.25
    // wide. The floor of zero covers containers narrower than their gaps.
    m.itemWidth = std::max(0.0, (width - (m.columns + 1) * m.spacing) / m.columns);
    m.itemHeight = 1.29 * m.itemWidth + 50;
    return m;
}

GridGeometry::GridGeometry(double width, int count)
    : m_metrics(gridSectionMetrics(width)), m_count(std::max(0, count))
{
}

QRectF GridGeometry::frameAt(int index) const
{
    const int row = index / m_metrics.columns;
    const int column = index % m_metrics.columns;
    const double x = m_metrics.spacing + column * (m_metrics.itemWidth + m_metrics.spacing);
    const double y = m_metrics.topInset + row * (m_metrics.itemHeight + m_metrics.spacing);
    return {x, y, m_metrics.itemWidth, m_metrics.itemHeight};
}

double GridGeometry::contentHeight() const
{
    // Rounds up: 5 cells in 4 columns make (5 + 3) / 4 = 2 rows.
    const int rows = (m_count + m_metrics.columns - 1) / m_metrics.columns;
    if (rows == 0)
        return m_metrics.topInset + m_metrics.bottomInset;
    return m_metrics.topInset + rows * m_metrics.itemHeight + (rows - 1) * m_metrics.spacing + m_metrics.bottomInset;
}

int GridGeometry::indexAt(const QPointF &point) const
{
    const double rowPitch = m_metrics.itemHeight + m_metrics.spacing;
    const double columnPitch = m_metrics.itemWidth + m_metrics.spacing;
    if (rowPitch <= 0 || columnPitch <= 0 || point.y() < m_metrics.topInset || point.x() < m_metrics.spacing)
        return -1;
    const int row = int((point.y() - m_metrics.topInset) / rowPitch);
    const int column = int((point.x() - m_metrics.spacing) / columnPitch);
    if (column >= m_metrics.columns)
        return -1;
    const int index = row * m_metrics.columns + column;
    // The pitch includes the gap after a cell, so the frame test is what rejects a point in that
    // gap.
    if (index >= m_count || !frameAt(index).contains(point))
        return -1;
    return index;
}

std::pair<int, int> GridGeometry::indexesIn(const QRectF &rect) const
{
    const double rowPitch = m_metrics.itemHeight + m_metrics.spacing;
    if (m_count == 0 || rowPitch <= 0)
        return {0, 0};
    // A span that starts inside the top inset gives row -1, which is raised to 0.
    const int firstRow = std::max(0, int(std::floor((rect.top() - m_metrics.topInset) / rowPitch)));
    const int lastRow = std::max(0, int(std::floor((rect.bottom() - m_metrics.topInset) / rowPitch)));
    const int first = std::min(m_count, firstRow * m_metrics.columns);
    const int end = std::min(m_count, (lastRow + 1) * m_metrics.columns);
    return {first, std::max(first, end)};
}

}  // namespace library
