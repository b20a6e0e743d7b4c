/*
 * Works out the selection that follows an arrow key: moveTextCaret picks the end to move, asks the
 * step function for its new position and rebuilds the selection through range.
 */
#include "mainwindow/menus/CaretMove.h"

#include <algorithm>

namespace mainwindow {

namespace {

// A range made from two positions is ordered, as text ranges are.
CaretSelection range(int a, int b, int active)
{
    // Ordering matters when the moving end passes the fixed one. With 5 to 8 selected and 8
    // active, a step up to 2 gives start 2, end 5, active 2, so the next step moves the start.
    return {std::min(a, b), std::max(a, b), active};
}

}  // namespace

CaretSelection moveTextCaret(const CaretSelection &selection, TextDirection direction, bool extend,
                             const CaretStep &step)
{
    const int start = selection.start;
    const int end = selection.end;
    if (!extend) {
        const int from = selection.activeEnd == end ? end : start;
        const auto moved = step(from, direction);
        if (!moved)
            return selection;
        return range(*moved, *moved, *moved);
    }
    if (selection.activeEnd == start) {
        const auto moved = step(start, direction);
        if (!moved)
            return selection;
        return range(*moved, end, *moved);
    }
    if (selection.activeEnd == end) {
        const auto moved = step(end, direction);
        if (!moved)
            return selection;
        return range(start, *moved, *moved);
    }
    // Reached when the active end is unset or matches neither end, so the direction picks the end.
    if (direction == TextDirection::Right || direction == TextDirection::Down) {
        const auto moved = step(end, direction);
        if (!moved)
            return selection;
        return range(start, *moved, *moved);
    }
    const auto moved = step(start, direction);
    if (!moved)
        return selection;
    return range(*moved, end, *moved);
}

}  // namespace mainwindow
