#pragma once

#include "overlay/OverlayActions.h"

#include <QPointF>

namespace overlay {
class FloatingView;
}
namespace textnotes {
class ITextListViewController;
}

namespace editor {

class FreeTextEditingHost;
class ParagraphCovers;

// What the commands of the editor's context menu do to the open note's selection (see SelectionMenu for
// which are offered): cut, copy and paste through the clipboard, pictures pasted as images, delete,
// duplicate, editing a text box's text in place, the line styles, and moving a selected object into the
// text of a notebook and out again (one undo step each). Main thread; the parts outlive it.
class EditorMenuActions {
public:
    EditorMenuActions(overlay::FloatingView &overlay, FreeTextEditingHost &freeText, ParagraphCovers &covers,
                      textnotes::ITextListViewController &textList);

    // Runs the command; `notePoint` is where pasted content goes. False when it did nothing (nothing
    // selected, nothing on the clipboard, a command the editor does not carry out).
    bool perform(overlay::OverlayAction action, const QPointF &notePoint);
    // The selected objects onto the clipboard, under the overlay's own type; false without a selection.
    bool copySelection();
    // The first floating selected object the notebook's text takes goes into it; the first inline
    // selected object leaves it. False when nothing changed (not a notebook, no such object).
    bool convertSelectionToInline();
    bool convertSelectionToFloating();

private:
    overlay::FloatingView &m_overlay;
    FreeTextEditingHost &m_freeText;
    ParagraphCovers &m_covers;
    textnotes::ITextListViewController &m_textList;
};

}  // namespace editor
