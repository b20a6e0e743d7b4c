#pragma once

namespace annotations {

class FreeTextHostItem;
class IAnnotLayer;

// The text box of a free-text record and what its layer object does with the box's callbacks.
//
// Typing is mirrored at once into the overlay's background context (the archived text, and a grown or
// shrunk size, which the shown record takes too) without saving; the box's request to save stores the
// text and the box's size as one step of the layers' record editor written in that same context (an
// undo entry with the editor's reading position, and the save); ending the editing of an empty box
// deletes its record the same way, so the deletion can be undone. Each write of
// the box's own text sets the layer's ignore-once flag, so that the refresh that follows does not put
// the stored copy back over what is being typed. The text itself is never logged.
//
// Without an overlay, an overlay without background context, or (for the two saving callbacks) a
// record editor, the callbacks do nothing; a record that
// cannot be found in that context is left alone. Main thread only.
class FreeTextEditing {
public:
    explicit FreeTextEditing(IAnnotLayer &owner);

    // The host and its text box for the owner's record, with the callbacks wired to the owner.
    FreeTextHostItem *makeView();
    // Brings the box up to date with the record (the text unless ignored once, the typing attributes of
    // an empty box, the host's background colour).
    void refresh();

    void didChange();
    void needsSave();
    void didEndEditing();

private:
    IAnnotLayer &m_owner;
};

}  // namespace annotations
