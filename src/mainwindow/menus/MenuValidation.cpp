/*
 * Decides from a snapshot of the window's state whether a menu action is enabled. The checks run
 * from the narrowest focus to the general case and the first match wins: text inputs, a selection
 * in the PDF view, speech and spelling, the form screen, then the rules for each action.
 * Reordering them changes the answers.
 */
#include "mainwindow/menus/MenuValidation.h"

namespace mainwindow {

std::optional<bool> validateMenuAction(MenuAction action, const MenuState &state)
{
    const bool textInput = state.responder == FirstResponder::TextView ||
                           state.responder == FirstResponder::TextField ||
                           state.responder == FirstResponder::SearchBar;
    // Has to come before the next check, which would turn Tab and Shift Tab down along with the
    // rest. A text field or search bar does not get this exception.
    if (state.responder == FirstResponder::TextView && (action == MenuAction::Tab || action == MenuAction::ShiftTab))
        return true;
    if (textInput)
        return false;
    // With text selected in the PDF view only OnCopy can be enabled, and it still depends on
    // selected annotations in an open note.
    if (state.responder == FirstResponder::PdfView && state.pdfViewHasSelection) {
        if (action == MenuAction::OnCopy)
            return state.notePaneOpen && state.overlayHasSelection;
        return false;
    }
    const QString selector = selectorName(action).toLower();
    if (selector.contains(QLatin1String("speak")) || selector.contains(QLatin1String("spell")))
        return false;
    if (state.formEditShown) {
        // The fill-in form screen covers the note: its Save and Done answer Share and Close, and the rest
        // is as with no note open, until it has gone.
        if (action == MenuAction::ClosePDF || action == MenuAction::CloseDocument || action == MenuAction::Share)
            return true;
        // Answered before the recursion, where the cleared notePaneOpen would enable it.
        if (action == MenuAction::NewFolder)
            return false;
        // Asks again with the note treated as closed. Clearing formEditShown ends the recursion
        // after one level. Undo, for example, comes back false, while OpenGuide comes back with no
        // answer.
        MenuState covered = state;
        covered.formEditShown = false;
        covered.notePaneOpen = false;
        covered.pdfContentEditActive = false;
        return validateMenuAction(action, covered);
    }
    switch (action) {
    case MenuAction::NewFolder:
        return !state.notePaneOpen;
    case MenuAction::ClosePDF:
    case MenuAction::CloseDocument:
    case MenuAction::Command1:
    case MenuAction::Command2:
    case MenuAction::Command3:
    case MenuAction::Command4:
    case MenuAction::Command5:
    case MenuAction::Command6:
    case MenuAction::Command7:
    case MenuAction::Share:
    case MenuAction::ZoomIn:
    case MenuAction::ZoomOut:
    case MenuAction::PageDown:
    case MenuAction::PageUp:
        return state.notePaneOpen;
    case MenuAction::Undo:
    case MenuAction::Redo:
        return state.notePaneOpen && state.noteHasEditor;
    case MenuAction::Copy:
        return state.notePaneOpen && state.overlayHasSelection;
    case MenuAction::Paste:
        return state.notePaneOpen && state.pasteboardHasAnnotations && !state.editorInPdfTextSelectedMode;
    case MenuAction::Delete:
        // Editing the PDF content enables Delete even with no annotation selected.
        return (state.notePaneOpen && state.overlayHasSelection) || state.pdfContentEditActive;
    case MenuAction::SelectAll:
        // Outside text inputs only the note's page text answers it.
        return state.notePaneOpen && state.noteCanSelectAll;
    default:
        // No rule of its own applies, for example to Search, Settings or OpenGuide, and the caller
        // decides. OnCopy ends here too when the PDF view has no selection.
        return std::nullopt;
    }
}

}  // namespace mainwindow
