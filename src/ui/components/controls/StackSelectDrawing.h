#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace components {

// The geometry of a stack of choices as the selection-ring view sees it.
struct StackSelectItem {
    QRectF frameInParent;  // in the coordinates of the stack (or row) holding it
    QRectF frameInView;    // in the coordinates of the view that draws the mark
};

struct StackSelectRow {
    QPointF originInView;  // the row's origin in the drawing view; for a single row, the stack's
    QList<StackSelectItem> items;
};

struct StackSelectLayout {
    // A stack of rows (a grid) rather than a single row of items.
    bool grid = false;
    // A single row holds one entry; a grid one per row.
    QList<StackSelectRow> rows;
    // Frames of the stack's own arranged items (the rows of a grid), in the stack's coordinates.
    QList<QRectF> arrangedFrames;
};

struct StackSelectOptions {
    int selectedIdx = -1;  // negative: nothing chosen
    bool drawCircleSelection = false;
    int numberOfColumns = 3;
    bool drawSeparator = false;
};

struct StackSelectDrawing {
    std::optional<QRectF> ring;  // stroked 3 wide
    std::optional<QLineF> bar;   // stroked 3 wide
    QList<QLineF> separators;    // stroked 1 wide
};

inline constexpr double kStackSelectMarkWidth = 3.0;
inline constexpr double kStackSelectSeparatorWidth = 1.0;

// The mark of the chosen item (a ring inset by one point, or a bar under the item) and the separators
// between neighbouring items. A choice that points past the items, or a grid without columns, draws no
// mark.
StackSelectDrawing stackSelectDrawing(const StackSelectLayout &layout, const QSizeF &viewSize,
                                      const StackSelectOptions &options);

}  // namespace components
