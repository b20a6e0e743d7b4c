#include "library/GridKeyboard.h"

#include <algorithm>

namespace library {

std::optional<int> movedFocusIndex(int current, GridKey key, int columns, int count, int rowsPerPage)
{
    if (count <= 0)
        return std::nullopt;
    columns = std::max(1, columns);
    const int from = std::clamp(current, 0, count - 1);
    const int page = columns * std::max(1, rowsPerPage);
    int to = from;
    switch (key) {
    case GridKey::Left: to = from - 1; break;
    case GridKey::Right: to = from + 1; break;
    case GridKey::Up: to = from - columns; break;
    case GridKey::Down: to = from + columns; break;
    case GridKey::Home: to = 0; break;
    case GridKey::End: to = count - 1; break;
    case GridKey::PageUp: to = from - page; break;
    case GridKey::PageDown: to = from + page; break;
    }
    // Down from the last full row goes to the last cell; up from the first row stays on the first.
    return std::clamp(to, 0, count - 1);
}

}  // namespace library
