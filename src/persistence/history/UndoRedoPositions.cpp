#include "persistence/history/UndoRedoPositions.h"

namespace persistence {

std::optional<UndoRedoPositions> undoRedoPositions(const QList<HistoryStep> &steps, bool wholeHistory)
{
    int start = 0;
    if (!wholeHistory) {
        // A change empties the redo stack, so older rows can only be below the undo stack from here on.
        start = int(steps.indexOf(HistoryStep::Change));
        if (start < 0)
            return std::nullopt;
    }
    // Without the whole history, an empty undo stack may still hold older rows below.
    const bool olderRowsBelow = !wholeHistory;
    QList<int> undoStack;
    QList<int> redoStack;
    for (int i = start; i < steps.size(); ++i) {
        switch (steps[i]) {
        case HistoryStep::Change:
            undoStack.append(i);
            redoStack.clear();
            break;
        case HistoryStep::Undo:
            if (!undoStack.isEmpty())
                redoStack.append(undoStack.takeLast());
            else if (olderRowsBelow)
                return std::nullopt;
            break;
        case HistoryStep::Redo:
            if (!redoStack.isEmpty())
                undoStack.append(redoStack.takeLast());
            break;
        }
    }
    if (undoStack.isEmpty() && olderRowsBelow)
        return std::nullopt;
    UndoRedoPositions positions;
    if (!undoStack.isEmpty())
        positions.undo = undoStack.last();
    if (!redoStack.isEmpty())
        positions.redo = redoStack.last();
    return positions;
}

}  // namespace persistence
