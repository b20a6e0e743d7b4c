#pragma once

#include "persistence/entities/TextNoteEntities.h"

#include <QList>

#include <memory>
#include <optional>

namespace textnotes {

class ITextCoreData;
class TextSnapshot;

// Where a paragraph stands: its block, its column, its position in the column's sorted paragraphs.
struct ParagraphLocation {
    std::shared_ptr<persistence::TBlock> block;
    std::shared_ptr<persistence::TColumn> column;
    int index = 0;
    QList<std::shared_ptr<persistence::TParagraph>> list;
};

// None when the paragraph has no group, column or block, or is not among the column's live paragraphs.
std::optional<ParagraphLocation> paragraphLocation(const std::shared_ptr<persistence::TParagraph> &paragraph);

// Relations inside one column, in its order. The descendants of P are the paragraphs right after it that
// are indented deeper than P.
bool paragraphHasChildren(const std::shared_ptr<persistence::TParagraph> &paragraph);
QList<std::shared_ptr<persistence::TParagraph>>
paragraphWithDescendants(const std::shared_ptr<persistence::TParagraph> &paragraph);
// P alone when it is closed; else P and those of its descendants that the snapshot shows.
QList<std::shared_ptr<persistence::TParagraph>>
paragraphWithVisibleDescendants(const std::shared_ptr<persistence::TParagraph> &paragraph, const TextSnapshot &snapshot);
// The nearest paragraph at or above P at level 0 (or the column's first) and its distance from P.
std::optional<std::pair<std::shared_ptr<persistence::TParagraph>, int>>
rootParagraph(const std::shared_ptr<persistence::TParagraph> &paragraph);

// Tidies the note's blocks after paragraphs left them: empty columns and blocks go (with tombstones), the
// widths of the remaining columns are spread evenly, and runs of adjacent single-column blocks become one
// block. True when anything was deleted or merged. Saves nothing.
bool deleteEmptyColumns(ITextCoreData &coreData);

}  // namespace textnotes
