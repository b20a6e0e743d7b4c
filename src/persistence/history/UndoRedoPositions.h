#pragma once

#include <QList>

#include <optional>

namespace persistence {

// What a history row does to the undo and redo stacks: a change pushes itself on the undo stack and
// empties the redo stack; an undo marker moves the top of the undo stack to the redo stack; a redo
// marker moves it back. Markers with nothing to move do nothing.
enum class HistoryStep { Change, Undo, Redo };

struct UndoRedoPositions {
    std::optional<int> undo;  // the row the next undo applies, as a position in the given steps
    std::optional<int> redo;
};

// The rows the next undo and redo would apply, from the newest steps of a note's history (oldest
// first). With `wholeHistory` the steps are all there is and the answer is always known. Otherwise
// older rows may exist: they matter only through the undo stack as it stood before the first change
// among the steps, so the answer is known unless the steps reach into that stack; then nothing is
// returned and the caller asks again with more rows.
std::optional<UndoRedoPositions> undoRedoPositions(const QList<HistoryStep> &steps, bool wholeHistory);

}  // namespace persistence
