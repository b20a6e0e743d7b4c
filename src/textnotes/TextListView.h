#pragma once

#include "textnotes/CellFrames.h"
#include "textnotes/TextSnapshot.h"
#include "platform/text/AttributedString.h"

#include <optional>

namespace textnotes {

// What shows the text list: given each applied snapshot with its frames, and asked to move the caret.
// The scene layer implements it; tests use a recording stand-in.
class TextListView {
public:
    virtual ~TextListView() = default;
    // Shows the snapshot at the frames. Cells of items the snapshot marks as reloaded show their stored
    // text again; other cells keep what they show and only move.
    virtual void applySnapshot(const TextSnapshot &snapshot, const CellFrames &frames, bool animated) = 0;
    // Only the frames changed (a cell grew or shrank while typing).
    virtual void applyFrames(const CellFrames &frames) = 0;
    // Scrolls to the item and puts the caret at the position in its text, taking the keyboard focus.
    virtual void focusItem(int item, int caret) = 0;

    // What the cell of a shown paragraph shows now: the values it was last shown with and its text (the
    // editor's while it is edited). None when no cell shows the paragraph.
    struct ShownCell {
        int indentLevel = 0;
        bool isExpanded = true;
        qint16 paragraphType = 0;
        qint16 toggleType = 0;
        text::AttributedString text;
    };
    virtual std::optional<ShownCell> shownCell(const persistence::TParagraph &) const { return std::nullopt; }
    // The paragraph's cell shows its stored text again, in place (the editor too, its caret kept).
    virtual void showStoredText(const persistence::TParagraph &) {}
    // The paragraph's cell is configured again for what it is now (text or inline object).
    virtual void rebindCell(const persistence::TParagraph &) {}
    // The paragraph's list marker is drawn again for its list style (and the numbering after it).
    virtual void updateToggleButton(const persistence::TParagraph &) {}
};

}  // namespace textnotes
