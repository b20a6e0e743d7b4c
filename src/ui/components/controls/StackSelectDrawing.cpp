/*
 * Works out where to draw the selection mark and the separators of a stack of choices, without
 * painting anything. stackSelectDrawing asks chosenItem to turn the selected index into an item
 * and its row, then derives either a ring or a bar from the frames recorded in the layout.
 * Separators are computed on their own, so they appear even when nothing is chosen.
 */
#include "ui/components/controls/StackSelectDrawing.h"

namespace components {

namespace {

// Sets row only when an item is found. Both pointers refer into the layout, so they are valid only
// while it lives unchanged.
std::optional<const StackSelectItem *>
chosenItem(const StackSelectLayout &layout, const StackSelectOptions &options, const StackSelectRow **row)
{
    const int index = options.selectedIdx;
    if (index < 0 || layout.rows.isEmpty())
        return std::nullopt;
    int rowIndex = 0;
    int itemIndex = index;
    if (layout.grid) {
        if (options.numberOfColumns <= 0)
            return std::nullopt;
        // Items are counted row by row: with 3 columns, index 7 is item 1 of row 2.
        rowIndex = index / options.numberOfColumns;
        itemIndex = index % options.numberOfColumns;
    }
    if (rowIndex >= layout.rows.size() || itemIndex >= layout.rows[rowIndex].items.size())
        return std::nullopt;
    *row = &layout.rows[rowIndex];
    return &layout.rows[rowIndex].items[itemIndex];
}

}  // namespace

StackSelectDrawing stackSelectDrawing(const StackSelectLayout &layout, const QSizeF &viewSize,
                                      const StackSelectOptions &options)
{
    StackSelectDrawing drawing;
    const StackSelectRow *row = nullptr;
    if (const auto item = chosenItem(layout, options, &row)) {
        const StackSelectItem &chosen = **item;
        if (options.drawCircleSelection) {
            drawing.ring = chosen.frameInView.adjusted(1, 1, -1, -1);
        } else {
            // The bar's x comes from the item's frame in its own stack or row, as the stack lies
            // under this view.
            const double left = chosen.frameInParent.left();
            const double right = left + chosen.frameInParent.width();
            // In a grid, a row at y 40 with an item 30 high gets its bar at 71. In a single row, a
            // view 44 high gets it at 42.
            const double y = layout.grid ? row->originInView.y() + chosen.frameInParent.height() + 1
                                         : viewSize.height() - 2;
            drawing.bar = QLineF(left, y, right, y);
        }
    }
    if (options.drawSeparator) {
        for (qsizetype i = 0; i + 1 < layout.arrangedFrames.size(); ++i) {
            const QRectF &a = layout.arrangedFrames[i];
            const QRectF &b = layout.arrangedFrames[i + 1];
            // Halfway across the gap: frames ending at 50 and starting at 60 give x 55.
            const double x = (a.left() + a.width() + b.left()) / 2;
            drawing.separators.append(QLineF(x, viewSize.height() * 0.25, x, viewSize.height() * 0.75));
        }
    }
    return drawing;
}

}  // namespace components
