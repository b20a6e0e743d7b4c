/*
 * Checks two pieces of menu logic as plain functions, with no window and no store.
 * validateMenuAction gets a hand-filled MenuState and an action, and answers enabled, disabled or
 * nothing at all; many rows pair states that differ in one flag, so that this flag decides the
 * answer. menuCommandTable is walked for its keys and its size. moveTextCaret gets a selection and
 * a step function, here lineStep, and its result is the input of the next call when a key is
 * repeated.
 */
#include "mainwindow/menus/CaretMove.h"
#include "mainwindow/menus/MenuValidation.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// The pane and its editor open together here, so a case that needs an open pane without an editor
// clears noteHasEditor itself, as noEditor does. The responder is Other, which keeps the text,
// search and PDF view rows out of these states.
MenuState withNote(bool open)
{
    MenuState state;
    state.responder = FirstResponder::Other;
    state.notePaneOpen = open;
    state.noteHasEditor = open;
    return state;
}

TEST(MenuValidation, FollowsTheRuleTableInOrder)
{
    struct Case {
        const char *what;
        MenuState state;
        MenuAction action;
        // Three answers, compared as optionals: true, false, and nullopt when the validator has no
        // answer of its own. A rule that returned false for Settings or Terminate would fail here,
        // since nullopt and false are not equal.
        std::optional<bool> enabled;
    };
    MenuState textView;
    textView.responder = FirstResponder::TextView;
    textView.notePaneOpen = true;
    // The copies of textView keep its open note pane. Close is expected to be off in a text view
    // with the pane open, yet on with a note and no text focus, so the focus is what decides.
    MenuState textField = textView;
    textField.responder = FirstResponder::TextField;
    MenuState searchBar = textView;
    searchBar.responder = FirstResponder::SearchBar;
    MenuState pdfSelection = withNote(true);
    pdfSelection.responder = FirstResponder::PdfView;
    pdfSelection.pdfViewHasSelection = true;
    MenuState pdfSelectionAndAnnotations = pdfSelection;
    pdfSelectionAndAnnotations.overlayHasSelection = true;
    MenuState pdfViewWithoutSelection = withNote(true);
    pdfViewWithoutSelection.responder = FirstResponder::PdfView;
    MenuState selected = withNote(true);
    selected.overlayHasSelection = true;
    MenuState pasteable = withNote(true);
    pasteable.pasteboardHasAnnotations = true;
    MenuState pasteInTextMode = pasteable;
    pasteInTextMode.editorInPdfTextSelectedMode = true;
    MenuState editActive = withNote(false);
    // The pane stays closed and nothing is selected, so Delete can be enabled by the PDF edit
    // alone.
    editActive.pdfContentEditActive = true;
    MenuState noEditor = withNote(true);
    noEditor.noteHasEditor = false;
    MenuState pageText = withNote(true);
    pageText.noteCanSelectAll = true;
    MenuState pageTextInAField = pageText;
    // noteCanSelectAll stays true from pageText, where Select All is enabled; the false expected
    // for this copy comes from the text field.
    pageTextInAField.responder = FirstResponder::TextField;
    // The fill-in form screen over a note with a selection, something to paste and page text.
    MenuState formOverNote = withNote(true);
    // These three flags enable Copy, Delete, Paste and Select All over a plain note. They are set
    // so that the false answers in the form's rows can come only from formEditShown.
    formOverNote.overlayHasSelection = true;
    formOverNote.pasteboardHasAnnotations = true;
    formOverNote.noteCanSelectAll = true;
    formOverNote.formEditShown = true;
    MenuState formAlone = withNote(false);
    formAlone.formEditShown = true;

    const Case cases[] = {
        {"share under the fill-in form", formOverNote, MenuAction::Share, true},
        {"close under the fill-in form", formAlone, MenuAction::ClosePDF, true},
        {"close document under the fill-in form", formAlone, MenuAction::CloseDocument, true},
        {"undo under the fill-in form", formOverNote, MenuAction::Undo, false},
        {"copy under the fill-in form", formOverNote, MenuAction::Copy, false},
        {"paste under the fill-in form", formOverNote, MenuAction::Paste, false},
        {"delete under the fill-in form", formOverNote, MenuAction::Delete, false},
        {"select all under the fill-in form", formOverNote, MenuAction::SelectAll, false},
        {"a tool key under the fill-in form", formOverNote, MenuAction::Command1, false},
        {"zoom under the fill-in form", formOverNote, MenuAction::ZoomIn, false},
        {"new folder under the fill-in form", formAlone, MenuAction::NewFolder, false},
        {"settings under the fill-in form", formOverNote, MenuAction::Settings, std::nullopt},
        {"tab in a text view", textView, MenuAction::Tab, true},
        {"shift-tab in a text view", textView, MenuAction::ShiftTab, true},
        {"tab in a text field", textField, MenuAction::Tab, false},
        {"close in a text view", textView, MenuAction::ClosePDF, false},
        {"search in a search bar", searchBar, MenuAction::Search, false},
        {"copy with PDF selection only", pdfSelection, MenuAction::OnCopy, false},
        {"copy with PDF selection and annotations", pdfSelectionAndAnnotations, MenuAction::OnCopy, true},
        {"zoom with PDF selection", pdfSelectionAndAnnotations, MenuAction::ZoomIn, false},
        {"PDF view without selection goes on", pdfViewWithoutSelection, MenuAction::ZoomIn, true},
        {"speaking", withNote(true), MenuAction::SpeakOrSpell, false},
        {"new folder without note", withNote(false), MenuAction::NewFolder, true},
        {"new folder with note", withNote(true), MenuAction::NewFolder, false},
        {"close without note", withNote(false), MenuAction::ClosePDF, false},
        {"close with note", withNote(true), MenuAction::ClosePDF, true},
        {"ctrl+w without note", withNote(false), MenuAction::CloseDocument, false},
        {"tool without note", withNote(false), MenuAction::Command3, false},
        {"thumbnails with note", withNote(true), MenuAction::Command7, true},
        {"share without note", withNote(false), MenuAction::Share, false},
        {"page down with note", withNote(true), MenuAction::PageDown, true},
        {"undo with editor", withNote(true), MenuAction::Undo, true},
        {"redo without editor", noEditor, MenuAction::Redo, false},
        {"copy annotations none selected", withNote(true), MenuAction::Copy, false},
        {"copy annotations selected", selected, MenuAction::Copy, true},
        {"paste text only", withNote(true), MenuAction::Paste, false},
        {"paste annotations", pasteable, MenuAction::Paste, true},
        {"paste in text selected mode", pasteInTextMode, MenuAction::Paste, false},
        {"delete nothing selected", withNote(true), MenuAction::Delete, false},
        {"delete selection", selected, MenuAction::Delete, true},
        {"delete during a PDF edit", editActive, MenuAction::Delete, true},
        {"select all on page text", pageText, MenuAction::SelectAll, true},
        {"select all on a notebook's pages", withNote(true), MenuAction::SelectAll, false},
        {"select all without note", withNote(false), MenuAction::SelectAll, false},
        {"select all in a text field: the field's own", pageTextInAField, MenuAction::SelectAll, false},
        {"open PDF: standard answer", withNote(true), MenuAction::BtnAddPDF, std::nullopt},
        {"quit: standard answer", withNote(false), MenuAction::Terminate, std::nullopt},
        {"copy outside a selection: standard", withNote(false), MenuAction::OnCopy, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(validateMenuAction(c.action, c.state), c.enabled) << c.what;
}

TEST(MenuValidation, EveryMenuCommandHasItsKey)
{
    int menuItems = 0;
    for (const MenuCommand &command : menuCommandTable()) {
        if (command.place != MenuPlace::KeyCommand)
            ++menuItems;
        // OpenGuide is the one entry let through without a key; a new command without one fails
        // here and is named by its title.
        if (command.action != MenuAction::OpenGuide) {
            EXPECT_FALSE(command.key.isEmpty()) << command.title.toStdString();
        }
    }
    // Entries placed as KeyCommand are not counted. A command added to the table with a place in
    // the menus changes this number, so the two are changed together.
    EXPECT_EQ(menuItems, 23);
}

// Positions 0 .. 10 on one line: a step is ±1 and stops at the ends.
std::optional<int> lineStep(int position, TextDirection direction)
{
    // Left and Up both step back, Right and Down forward: 3 with Up gives 2, while 10 with Right
    // would be 11 and gives nullopt.
    const int moved = position + (direction == TextDirection::Right || direction == TextDirection::Down ? 1 : -1);
    if (moved < 0 || moved > 10)
        return std::nullopt;
    return moved;
}

TEST(CaretMove, MovesCollapsesAndExtendsTheActiveEnd)
{
    struct Case {
        const char *what;
        CaretSelection from;
        TextDirection direction;
        bool extend;
        CaretSelection expected;
    };
    // The values are start, end and active end. A plain Left from 3 to 6 without an active end
    // steps from the start, 3 to 2, and collapses to {2, 2, 2}. Extending without an active end
    // lets the direction choose the end that moves: Right takes the end to 7, Up takes the start
    // to 2.
    const Case cases[] = {
        {"plain move from the start", {3, 6, std::nullopt}, TextDirection::Left, false, {2, 2, 2}},
        {"plain move from the active end", {3, 6, 6}, TextDirection::Right, false, {7, 7, 7}},
        {"extend at the start", {3, 6, 3}, TextDirection::Left, true, {2, 6, 2}},
        {"extend at the end", {3, 6, 6}, TextDirection::Right, true, {3, 7, 7}},
        {"extend right without active end", {3, 6, std::nullopt}, TextDirection::Right, true, {3, 7, 7}},
        {"extend left without active end", {3, 6, std::nullopt}, TextDirection::Up, true, {2, 6, 2}},
        {"no step at the end: unchanged", {10, 10, 10}, TextDirection::Right, false, {10, 10, 10}},
    };
    for (const Case &c : cases) {
        const CaretSelection moved = moveTextCaret(c.from, c.direction, c.extend, lineStep);
        EXPECT_EQ(moved.start, c.expected.start) << c.what;
        EXPECT_EQ(moved.end, c.expected.end) << c.what;
        EXPECT_EQ(moved.activeEnd, c.expected.activeEnd) << c.what;
    }
}

TEST(CaretMove, RepeatedShiftArrowsKeepExtendingTheSameEnd)
{
    // The first step makes the end the active one, since the direction is Right, and the returned
    // selection carries that choice on: 5 becomes 8 in three steps. Left then shrinks the end to
    // 7; without the carried active end it would move the start to 4 instead.
    CaretSelection selection{5, 5, std::nullopt};
    for (int i = 0; i < 3; ++i)
        selection = moveTextCaret(selection, TextDirection::Right, true, lineStep);
    EXPECT_EQ(selection.start, 5);
    EXPECT_EQ(selection.end, 8);
    selection = moveTextCaret(selection, TextDirection::Left, true, lineStep);
    EXPECT_EQ(selection.start, 5);
    EXPECT_EQ(selection.end, 7);
}

}  // namespace
}  // namespace mainwindow
