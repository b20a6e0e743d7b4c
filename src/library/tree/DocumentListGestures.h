#pragma once

namespace librarytree {

// Where a tap on a row of the document list goes, and which drags move the list's pane. Kept apart from
// the list's widgets so the rules can be checked on their own. Lengths are points of the row or pane.

// The rightmost strip of a row is left to the row's own controls: a tap there neither selects nor opens
// the row. The row's more button (rows outside a tag list) sits at the right end of the strip.
constexpr double kRowControlsWidth = 70;
constexpr double kMoreButtonWidth = 40;
// A drag that begins this close to the list's left edge may move the pane, whatever its direction.
constexpr double kPaneGripWidth = 50;

enum class RowTap {
    OpensRow,    // selects the row and opens its note
    MoreButton,  // opens the row's menu; the selection stays as it was
    Nothing,     // the controls strip outside a button
};

// `x` from the row's left edge, `rowWidth` the width of the row's content.
RowTap rowTapAt(double x, double rowWidth, bool hasMoreButton);

// Whether a drag moves the list's pane (`canDraggableInStackScrollViewWith:`): never while a row is being
// dragged out, nor when it began on a row that can be dragged (the note's drag to a folder starts only
// once the pointer has gone the drag distance, after the pane would have taken it); always from the left
// edge (`x` in the list's coordinates); elsewhere only a pan that is more sideways than vertical, so that
// a vertical one scrolls the list.
bool listPaneMayDrag(bool rowDragging, bool pressOnDraggableRow, double x, double translationX, double translationY);

}  // namespace librarytree
