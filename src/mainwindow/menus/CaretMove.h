#pragma once

#include <functional>
#include <optional>

namespace mainwindow {

enum class TextDirection { Left, Right, Up, Down };

// A text input's selection as positions, with the end the last arrow move moved
// (`textSelectionActiveEnd`), which the input keeps for as long as it lives.
struct CaretSelection {
    int start = 0;
    int end = 0;
    std::optional<int> activeEnd;
};

// One step from a position in a direction (`positionFromPosition:inDirection:offset:` with offset 1);
// nothing when there is no position that way.
using CaretStep = std::function<std::optional<int>(int position, TextDirection direction)>;

// The arrow-key move of `moveTextCaret`: without extend the caret moves from the start (or from the end
// when that is the active end) and the selection collapses; with extend the active end moves and the
// other stays. Without a usable active end, right and down extend from the end, left and up from the
// start. A step that yields no position changes nothing.
CaretSelection moveTextCaret(const CaretSelection &selection, TextDirection direction, bool extend,
                             const CaretStep &step);

}  // namespace mainwindow
