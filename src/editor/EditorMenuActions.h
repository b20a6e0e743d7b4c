#pragma once

#include "overlay/OverlayActions.h"

#include <QPointF>

#include <functional>
#include <memory>

namespace annotations {
class ObjectHyperlinks;
}

namespace overlay {
class FloatingView;
}
namespace persistence {
class PersistenceManager;
}
namespace textnotes {
class ITextListViewController;
}

namespace editor {

class DeferredNoteWork;
class FreeTextEditingHost;
class ParagraphCovers;

// What the commands of the editor's context menu do to the open note's selection (see SelectionMenu for
// which are offered): cut, copy and paste through the clipboard, pictures pasted as images, delete,
// duplicate, "Select All Radios", a web link for an object ("Hyperlink", asked for through the overlay's
// presenter), "Style" (the toolbar shows the selection's style and tool; a single text box opens its font
// editor), editing a text box's text in place, covering objects with cards and lifting the cards, the line
// styles, and moving a selected object into the text of a notebook and out again (one undo step each).
// Main thread; the parts outlive it.
class EditorMenuActions {
public:
    // `later` keeps a move that waits for earlier saves to the note open when it was asked for;
    // `showSelectionStyle` shows the selection's style on the toolbar with its tool's row.
    EditorMenuActions(persistence::PersistenceManager &manager, overlay::FloatingView &overlay,
                      FreeTextEditingHost &freeText, ParagraphCovers &covers,
                      textnotes::ITextListViewController &textList, DeferredNoteWork &later,
                      std::function<void()> showSelectionStyle = {});
    ~EditorMenuActions();

    // Runs the command; `notePoint` is where pasted content goes. False when it did nothing (nothing
    // selected, nothing on the clipboard, a command the editor does not carry out).
    bool perform(overlay::OverlayAction action, const QPointF &notePoint);
    // The selected objects onto the clipboard, under the overlay's own type; false without a selection.
    bool copySelection();
    // The first floating selected object the notebook's text takes goes into it; the first inline
    // selected object leaves it. False when nothing changed (not a notebook, no such object).
    // Each move is its own undo step: typing still waiting is saved first, and while the text's context
    // holds changes an earlier save has not written yet, the move waits for them (afterPendingSaves) and
    // is made on the main queue for the selection as it was asked; it is then true when the selection has
    // an object of the kind that moves, and the text may still refuse it.
    bool convertSelectionToInline();
    bool convertSelectionToFloating();

    // The selection's commands one by one; false when they did nothing.
    bool selectAllRadios();
    bool promptForHyperlink();
    bool styleSelection();
    bool coverSelection();
    bool uncoverSelection();

private:
    bool convert(bool toInline);

    persistence::PersistenceManager &m_manager;
    overlay::FloatingView &m_overlay;
    FreeTextEditingHost &m_freeText;
    ParagraphCovers &m_covers;
    textnotes::ITextListViewController &m_textList;
    DeferredNoteWork &m_later;
    std::function<void()> m_showSelectionStyle;
    std::unique_ptr<annotations::ObjectHyperlinks> m_links;
};

}  // namespace editor
