#pragma once

#include <optional>
#include <span>

class QAbstractItemView;

namespace components {

struct RowPosition {
    int section = 0;
    int row = 0;
    friend bool operator==(const RowPosition &, const RowPosition &) = default;
};

// The last row of the last section that has rows; none when no section has any.
std::optional<RowPosition> lastRowPosition(std::span<const int> rowsPerSection);

// Scrolls the view so the last row of its model stands at the bottom, gliding there when animated.
// A view without a model or without rows is left alone.
void scrollToBottom(QAbstractItemView *view, bool animated);

}  // namespace components
