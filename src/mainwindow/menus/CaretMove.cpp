#include "mainwindow/menus/CaretMove.h"

namespace mainwindow {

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
        return {*moved, *moved, *moved};
    }
    if (selection.activeEnd == start) {
        const auto moved = step(start, direction);
        if (!moved)
            return selection;
        return {*moved, end, *moved};
    }
    if (selection.activeEnd == end) {
        const auto moved = step(end, direction);
        if (!moved)
            return selection;
        return {start, *moved, *moved};
    }
    if (direction == TextDirection::Right || direction == TextDirection::Down) {
        const auto moved = step(end, direction);
        if (!moved)
            return selection;
        return {start, *moved, *moved};
    }
    const auto moved = step(start, direction);
    if (!moved)
        return selection;
    return {*moved, end, *moved};
}

}  // namespace mainwindow
