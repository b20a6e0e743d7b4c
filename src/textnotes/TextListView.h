#pragma once

#include "textnotes/CellFrames.h"
#include "textnotes/TextSnapshot.h"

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
};

}  // namespace textnotes
