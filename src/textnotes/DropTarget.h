#pragma once

#include "persistence/entities/TextNoteEntities.h"
#include "textnotes/CellFrames.h"
#include "textnotes/ITextParams.h"
#include "textnotes/TextSnapshot.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

namespace textnotes {

// Where dropped paragraphs go.
struct DropTarget {
    enum class Kind { Above = 0, Below = 1, IntoToggle = 2, NewColumn = 3, BesideParagraph = 4 };
    Kind kind = Kind::Above;
    // Above, Below, IntoToggle: the item of the target paragraph; NewColumn: the insertion index among
    // the block's columns; BesideParagraph: the item of the top-level paragraph of the target's unit.
    int index = 0;
    // Above, Below, IntoToggle: the indent level the dropped top paragraphs get; NewColumn: 0;
    // BesideParagraph: the side, 0 left and 1 right.
    int value = 0;
    // The block of NewColumn and BesideParagraph.
    std::shared_ptr<persistence::TBlock> block;

    friend bool operator==(const DropTarget &, const DropTarget &) = default;
};

// One shape of the drop feedback, in view coordinates.
struct DropFeedback {
    enum class Kind { Line, IndentGuide, ToggleCover, ParentHighlight };
    Kind kind = Kind::Line;
    QRectF rect;
};

// What the target computation reads: the text list's state when the pointer moved.
struct DropTargetInput {
    const TextSnapshot *snapshot = nullptr;
    const CellFrames *frames = nullptr;
    const ITextParams *param = nullptr;
    // The note's blocks in order (ITextCoreData::sortedBlocks).
    QList<std::shared_ptr<persistence::TBlock>> blocks;
    // The paragraphs picked up by a drag in this text list; empty for a drag from elsewhere.
    QList<std::shared_ptr<persistence::TParagraph>> dragged;
    // View coordinates: a page point p shows at offsetX + p × scale (y: p × scale).
    double scale = 1;
    double offsetX = 0;
    // The items looked at, in this order; all items of the snapshot when empty.
    QList<int> visibleItems;
};

struct DropTargetResult {
    std::optional<DropTarget> target;
    // The feedback to draw for it, the main line or cover last; empty without a target.
    QList<DropFeedback> feedback;
};

// The drop target under the point (view coordinates) and its feedback. In order: the edges of the
// columns of blocks with two or more columns (within 10 page points) give a new column (none when a
// whole column is dropped on its own edge); a collapsed toggle under the point takes the drop into it;
// otherwise the nearest edge of a paragraph (above or below it) or, in a one-column block, the margin
// beside it; nothing 200 view points or more away. Dragged paragraphs are never targets. The indent
// level follows the point's x, limited by the paragraphs around the drop.
DropTargetResult dropTarget(const DropTargetInput &input, QPointF point);

}  // namespace textnotes
