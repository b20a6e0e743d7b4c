#pragma once

#include <optional>

namespace library {

// Keys that move the grid's keyboard focus from cell to cell.
enum class GridKey { Left, Right, Up, Down, Home, End, PageUp, PageDown };

// The cell the focus moves to from `current` in a grid of `count` cells in rows of `columns`, with
// `rowsPerPage` rows in view for Page Up and Page Down. Moves stop at the first and last cell; none
// without cells. A current cell out of range (the items changed) starts from the nearest one.
std::optional<int> movedFocusIndex(int current, GridKey key, int columns, int count, int rowsPerPage = 1);

}  // namespace library
