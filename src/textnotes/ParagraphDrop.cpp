/*
 * Carries out a drop by moving groups of paragraphs through the given ITextCoreData.
 * placeDroppedGroups discards empty groups, marks the blocks they come from, and then takes one of
 * three ways by the target's kind: a new column, a split beside a paragraph, or an insertion into
 * the target paragraph's own column. Indent levels are shifted before each group is moved, and
 * groups are taken from last to first at one index to keep the drag order. Emptied columns are
 * deleted at the very end.
 */
#include "textnotes/ParagraphDrop.h"

#include "persistence/entities/Note.h"
#include "textnotes/ITextCoreData.h"
#include "textnotes/TextSnapshot.h"
#include "textnotes/TextStructure.h"

#include <algorithm>

using persistence::TParagraph;

namespace textnotes {

namespace {

using Kind = DropTarget::Kind;

// Shifts the group so that its top paragraph stands at `level`; descendants keep their depth below it.
void shiftGroup(const DroppedGroup &group, int level, bool reload)
{
    if (group.isEmpty())
        return;
    // Read before the loop, which changes the top paragraph too. With the top at 2 and a target
    // level of 1, a child at 3 becomes 2; a result below 0 is held at 0.
    const int rootLevel = group.first()->indentLevelValue();
    for (const auto &paragraph : group) {
        paragraph->setIndentLevel(std::max(0, paragraph->indentLevelValue() + level - rootLevel));
        if (reload)
            paragraph->shouldReload = true;
    }
}

void markColumnsOfBlock(const std::shared_ptr<persistence::TBlock> &block)
{
    for (const auto &column : block->sortedColumns()) {
        for (const auto &paragraph : column->sortedParagraphs())
            paragraph->shouldReload = true;
    }
}

bool placeBesideParagraph(ITextCoreData &core, const std::shared_ptr<TParagraph> &head, const DropTarget &target,
                          const QList<DroppedGroup> &groups)
{
    const auto location = paragraphLocation(head);
    if (!location || !target.block)
        return false;
    const DroppedGroup unit = paragraphWithDescendants(head);
    // The tail is what follows the target's unit: a unit of 3 paragraphs at index 2 leaves a tail
    // from index 5. Paragraphs before the head are not moved and stay in the target's block.
    const DroppedGroup tail = location->list.mid(location->index + unit.size());

    auto pairBlock = core.createBlock();
    auto secondBlock = core.createBlock();
    if (!pairBlock || !secondBlock)
        return false;
    // The null note leaves the block without a parent while its columns are filled; moveBlocks
    // gives it its place at the end.
    pairBlock->setParent(std::shared_ptr<persistence::Note>());
    auto unitColumn = core.createColumn(pairBlock);
    auto droppedColumn = core.createColumn(pairBlock);
    unitColumn->setWidthPercent(0.5f);
    droppedColumn->setWidthPercent(0.5f);
    unitColumn->setOrder(0);
    droppedColumn->setOrder(100);
    core.moveParagraphs(unit, unitColumn, 0);
    for (const auto &paragraph : unit)
        paragraph->shouldReload = true;
    head->setIndentLevel(0);
    for (const auto &group : groups)
        shiftGroup(group, 0, true);
    for (auto group = groups.crbegin(); group != groups.crend(); ++group)
        core.moveParagraphs(*group, droppedColumn, 0);
    // The orders 0 and 100 put the target's unit first and the dropped paragraphs second. A target
    // value of 0 swaps them.
    if (target.value == 0) {
        droppedColumn->setOrder(0);
        unitColumn->setOrder(100);
    }

    secondBlock->setParent(std::shared_ptr<persistence::Note>());
    auto tailColumn = core.createColumn(secondBlock);
    // The only column of its block, so it takes the full width.
    tailColumn->setWidthPercent(1.0f);
    core.moveParagraphs(tail, tailColumn, 0);
    for (const auto &paragraph : tail)
        paragraph->shouldReload = true;

    const auto blocks = core.sortedBlocks();
    const int at = int(blocks.indexOf(target.block));
    // With the target's block at 2, the pair goes in at 3 and the tail's block follows it. If the
    // block is not in the list, indexOf gives -1 and both go to the end.
    core.moveBlocks({pairBlock, secondBlock}, at < 0 ? int(blocks.size()) : at + 1);
    return true;
}

bool placeInNewColumn(ITextCoreData &core, const DropTarget &target, const QList<DroppedGroup> &groups)
{
    if (!target.block)
        return false;
    auto column = core.createColumn(nullptr);
    if (!column)
        return false;
    const QList<std::shared_ptr<persistence::TColumn>> existing = target.block->sortedColumns();
    // The new column is counted too: two existing columns become three of one third each. Their
    // paragraphs get new widths, hence the reload marks.
    const float share = 1.0f / float(existing.size() + 1);
    column->setWidthPercent(share);
    for (const auto &other : existing) {
        other->setWidthPercent(share);
        for (const auto &paragraph : other->sortedParagraphs())
            paragraph->shouldReload = true;
    }
    ITextCoreData::moveColumns({column}, target.block, target.index);
    // Each group goes in at index 0 and pushes down those already there: for A and B, B is placed
    // first and A then lands above it.
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        shiftGroup(*group, 0, true);
        core.moveParagraphs(*group, column, 0);
    }
    return true;
}

}  // namespace

bool placeDroppedGroups(ITextCoreData &core, const TextSnapshot &snapshot, const DropTarget &target,
                        const QList<DroppedGroup> &given)
{
    QList<DroppedGroup> groups;
    // The loops below call first() on each group, which needs at least one paragraph.
    for (const auto &group : given) {
        if (!group.isEmpty())
            groups.append(group);
    }
    if (groups.isEmpty())
        return false;
    // A block of several columns that loses paragraphs may change its layout.
    for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
        // Looked up before anything moves, while each group still stands in the column it comes
        // from.
        const auto location = paragraphLocation(group->first());
        if (location && location->block && location->block->sortedColumns().size() >= 2)
            markColumnsOfBlock(location->block);
    }

    bool placed = false;
    if (target.kind == Kind::NewColumn) {
        placed = placeInNewColumn(core, target, groups);
    } else {
        const auto head = snapshot.paragraphAt(target.index);
        if (!head)
            return false;
        head->shouldReload = true;
        if (target.kind == Kind::BesideParagraph) {
            placed = placeBesideParagraph(core, head, target, groups);
        } else {
            const auto location = paragraphLocation(head);
            if (!location)
                return false;
            const int at = target.kind == Kind::Above ? location->index : location->index + 1;
            // Paragraphs put into a collapsed toggle are not shown, so they have no cells to
            // rebuild.
            const bool shown = target.kind != Kind::IntoToggle;
            for (auto group = groups.crbegin(); group != groups.crend(); ++group) {
                shiftGroup(*group, target.value, shown);
                core.moveParagraphs(*group, location->column, at);
            }
            placed = true;
        }
    }
    // A source column is empty only once its paragraphs have left, so this has to follow the
    // moves.
    if (placed)
        deleteEmptyColumns(core);
    return placed;
}

}  // namespace textnotes
