#pragma once

#include "persistence/entities/TextNoteEntities.h"
#include "textnotes/DropTarget.h"

#include <QList>

#include <memory>

namespace textnotes {

class ITextCoreData;
class TextSnapshot;

// One dropped unit: its top paragraph first, then its descendants.
using DroppedGroup = QList<std::shared_ptr<persistence::TParagraph>>;

// Moves the dropped groups (already in the note's context, in drag order) to the target of the shown
// snapshot: above or below a paragraph at the target's level (descendants keep their depth below their
// top), into a collapsed toggle (hidden, one level deeper), into a new column of the block (widths shared
// evenly, top paragraphs at level 0), or beside a paragraph of a one-column block, which splits the block
// into the paragraphs before, a two-column block of the target's unit and the dropped paragraphs, and the
// paragraphs after. Empty columns and blocks are tidied afterwards. Cells to rebuild get `shouldReload`.
// Saves nothing. False (and nothing changed) when there is nothing to drop or the target's paragraph is gone.
bool placeDroppedGroups(ITextCoreData &coreData, const TextSnapshot &snapshot, const DropTarget &target,
                        const QList<DroppedGroup> &groups);

}  // namespace textnotes
