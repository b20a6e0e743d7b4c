/*
 * Finds where a paragraph stands in its column, which paragraphs hang below it, and tidies blocks
 * and columns once paragraphs have left them. The relation queries all start from
 * paragraphLocation and read the nesting from list order and indent levels. deleteEmptyColumns
 * reads the block, column and paragraph lists once, then makes three passes over them: empty
 * columns, blocks left without a column, and merges of neighbouring single-column blocks. It
 * deletes through the note's context and marks the touched paragraphs for reload, while saving is
 * left to the caller.
 */
#include "textnotes/TextStructure.h"

#include "platform/foundation/TimingLog.h"
#include "textnotes/ITextCoreData.h"
#include "textnotes/TextSnapshot.h"

#include <QHash>

using persistence::TBlock;
using persistence::TColumn;
using persistence::TParagraph;

namespace textnotes {

std::optional<ParagraphLocation> paragraphLocation(const std::shared_ptr<TParagraph> &paragraph)
{
    if (!paragraph)
        return std::nullopt;
    ParagraphLocation location;
    location.column = columnOf(*paragraph);
    location.block = location.column ? location.column->parent() : nullptr;
    // Covers both a missing column and a column without a block, since either leaves the block
    // null.
    if (!location.block)
        return std::nullopt;
    location.list = sortedParagraphsOfColumn(*location.column);
    location.index = int(location.list.indexOf(paragraph));
    // The list is searched by pointer, so another object with the same content does not count.
    // Past this check the index is valid and the list is not empty, which the callers rely on.
    if (location.index < 0)
        return std::nullopt;
    return location;
}

bool paragraphHasChildren(const std::shared_ptr<TParagraph> &paragraph)
{
    const auto location = paragraphLocation(paragraph);
    if (!location || location->index + 1 >= location->list.size())
        return false;
    // Looking at the next paragraph alone is enough, because descendants form an unbroken run
    // right after their parent.
    return location->list[location->index + 1]->indentLevelValue() > paragraph->indentLevelValue();
}

QList<std::shared_ptr<TParagraph>> paragraphWithDescendants(const std::shared_ptr<TParagraph> &paragraph)
{
    // The paragraph itself comes first, even when it has no location;
    // paragraphWithVisibleDescendants counts on that and starts at 1.
    QList<std::shared_ptr<TParagraph>> run{paragraph};
    const auto location = paragraphLocation(paragraph);
    if (!location)
        return run;
    const int level = paragraph->indentLevelValue();
    // Ends at the first paragraph that is not deeper. With levels 1, 2, 3, 1, 2 the first
    // paragraph gets the next two; the last one belongs to the second level 1.
    for (int i = location->index + 1; i < location->list.size() && location->list[i]->indentLevelValue() > level; ++i)
        run.append(location->list[i]);
    return run;
}

QList<std::shared_ptr<TParagraph>> paragraphWithVisibleDescendants(const std::shared_ptr<TParagraph> &paragraph,
                                                                   const TextSnapshot &snapshot)
{
    // Reads the paragraph at once, so it must not be null here.
    if (!paragraph->isExpandedValue())
        return {paragraph};
    QList<std::shared_ptr<TParagraph>> run{paragraph};
    const auto all = paragraphWithDescendants(paragraph);
    for (int i = 1; i < all.size(); ++i) {
        // Hidden ones are skipped instead of ending the loop: after a collapsed toggle inside the
        // run, shallower descendants can be shown again.
        if (snapshot.contains(all[i].get()))
            run.append(all[i]);
    }
    return run;
}

std::optional<std::pair<std::shared_ptr<TParagraph>, int>> rootParagraph(const std::shared_ptr<TParagraph> &paragraph)
{
    const auto location = paragraphLocation(paragraph);
    if (!location)
        return std::nullopt;
    // With levels 0, 1, 2 and the paragraph at index 2, the walk stops at index 0 and gives the
    // distance 2.
    for (int i = location->index; i >= 0; --i) {
        if (location->list[i]->indentLevelValue() < 1)
            return std::make_pair(location->list[i], location->index - i);
    }
    return std::make_pair(location->list.first(), location->index);
}

bool deleteEmptyColumns(ITextCoreData &coreData)
{
    foundation::pushTimingMark();
    store::ManagedObjectContext *context = coreData.context();
    if (!context) {
        foundation::logElapsedTime(QStringLiteral("deleteEmptyColumns speed"));
        return false;
    }
    bool changed = false;
    // These lists are taken before anything is deleted. They also hold the shared pointers that
    // keep the raw pointers used as hash keys valid through all passes.
    QList<std::shared_ptr<TBlock>> blocks = coreData.sortedBlocks();
    QHash<const TBlock *, QList<std::shared_ptr<TColumn>>> columnsOf;
    QHash<const TColumn *, QList<std::shared_ptr<TParagraph>>> paragraphsOf;
    for (const auto &block : blocks) {
        const auto columns = block->sortedColumns();
        columnsOf.insert(block.get(), columns);
        for (const auto &column : columns)
            paragraphsOf.insert(column.get(), sortedParagraphsOfColumn(*column));
    }
    for (const auto &block : blocks) {
        const auto &columns = columnsOf[block.get()];
        const bool hasEmpty =
            std::any_of(columns.begin(), columns.end(), [&](const auto &c) { return paragraphsOf[c.get()].isEmpty(); });
        // A block without an empty column keeps its widths as they are.
        if (!hasEmpty)
            continue;
        QList<std::shared_ptr<TColumn>> kept;
        for (const auto &column : columns) {
            if (paragraphsOf[column.get()].isEmpty()) {
                column->createDeletionTombstone();
                context->deleteObject(column);
                changed = true;
            } else {
                for (const auto &paragraph : paragraphsOf[column.get()])
                    paragraph->shouldReload = true;
                kept.append(column);
            }
        }
        // Three columns with one empty leave two at 0.5 each. When every column was empty the loop
        // does not run, so there is no division by zero.
        for (const auto &column : kept)
            column->setWidthPercent(float(1.0 / kept.size()));
    }
    QList<std::shared_ptr<TBlock>> live;
    for (const auto &block : blocks) {
        const auto &columns = columnsOf[block.get()];
        // Depends on deleteObject showing in isDeleted before any save. A block that had no
        // columns to begin with counts as empty too.
        const bool empty = std::all_of(columns.begin(), columns.end(), [](const auto &c) { return c->isDeleted(); });
        if (empty) {
            block->createDeletionTombstone();
            context->deleteObject(block);
            changed = true;
        } else {
            live.append(block);
        }
    }
    auto onlyColumn = [&](const std::shared_ptr<TBlock> &block) -> std::shared_ptr<TColumn> {
        QList<std::shared_ptr<TColumn>> columns;
        for (const auto &column : block->columns()) {
            if (!column->isDeleted())
                columns.append(column);
        }
        return columns.size() == 1 ? columns.first() : nullptr;
    };
    int i = 0;
    // After a merge the index stays put, so the grown block is compared with its new neighbour: of
    // three single-column blocks, the second and then the third go into the first.
    while (i + 1 < live.size()) {
        const auto first = onlyColumn(live[i]);
        const auto second = onlyColumn(live[i + 1]);
        if (!first || !second) {
            ++i;
            continue;
        }
        auto &firstParagraphs = paragraphsOf[first.get()];
        const auto moved = paragraphsOf[second.get()];
        coreData.moveParagraphs(moved, first, int(firstParagraphs.size()));
        // The cached list must grow along with the column, as its size is the next insert
        // position: 2 paragraphs plus 3 moved ones put the next merge at 5.
        firstParagraphs += moved;
        for (const auto &paragraph : moved)
            paragraph->shouldReload = true;
        live[i + 1]->createDeletionTombstone();
        context->deleteObject(live[i + 1]);
        live.removeAt(i + 1);
        changed = true;
    }
    foundation::logElapsedTime(QStringLiteral("deleteEmptyColumns speed"));
    return changed;
}

}  // namespace textnotes
