#pragma once

#include <QPointF>
#include <QRectF>

#include <utility>

namespace library {

// The grid's section layout for a container width: columns by width, spacing a tenth of a column
// (within 10 and 38), cells of a portrait aspect (height 1.29 times the width plus a 50-point title).
struct GridSectionMetrics {
    int columns = 1;
    double spacing = 10;
    double itemWidth = 0;
    double itemHeight = 0;
    // Room above the first row for the ring a focused or drop-target cell draws round its picture,
    // which reaches 5 points outside the cell; beside and between cells the spacing holds it.
    double topInset = 6;
    double bottomInset = 20;
};
GridSectionMetrics gridSectionMetrics(double width);

// Where each of `count` cells lies in a container of `width`: rows of `columns` cells, spacing between
// and beside them, the first row at the top inset.
class GridGeometry {
public:
    GridGeometry(double width, int count);

    const GridSectionMetrics &metrics() const { return m_metrics; }
    int count() const { return m_count; }
    QRectF frameAt(int index) const;
    double contentHeight() const;
    // The cell under the point, or -1 (spacing and empty space included).
    int indexAt(const QPointF &point) const;
    // First and one-past-last index of the cells that meet the rectangle's vertical span.
    std::pair<int, int> indexesIn(const QRectF &rect) const;

private:
    GridSectionMetrics m_metrics;
    int m_count = 0;
};

}  // namespace library
