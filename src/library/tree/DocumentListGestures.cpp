/*
 * Turns pointer positions and movements into list actions, using plain numbers without any widget.
 */
#include "library/tree/DocumentListGestures.h"

#include <cmath>

namespace librarytree {

RowTap rowTapAt(double x, double rowWidth, bool hasMoreButton)
{
    if (x < rowWidth - kRowControlsWidth)
        return RowTap::OpensRow;
    if (hasMoreButton && x >= rowWidth - kMoreButtonWidth && x < rowWidth)
        return RowTap::MoreButton;
    return RowTap::Nothing;
}

bool listPaneMayDrag(bool rowDragging, bool pressOnDraggableRow, double x, double translationX, double translationY)
{
    if (rowDragging || pressOnDraggableRow)
        return false;
    if (x < kPaneGripWidth)
        return true;
    // Only a mostly horizontal movement drags: (10, -4) does, while (5, 5) is a tie and does not.
    return std::abs(translationX) > std::abs(translationY);
}

}  // namespace librarytree
