/*
 * Runs a table of menu actions through the lookup one by one and compares the whole command that
 * comes back with the one expected.
 */
#include "mainwindow/panes/NotePaneCommands.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(NotePaneCommands, EveryEditingCommandOfTheMenuHasItsPartInTheNotePane)
{
    using editor::EditorCommand;
    using toolbars::AnnotationTool;
    using Kind = NotePaneCommand::Kind;
    // A row gives just the members its kind needs and the rest take their defaults, so
    // `{Kind::ToggleThumbnails}` names no tool. The tool rows spell out `EditorCommand::None`
    // because the tool is the third member. An empty `{}` is a default command, expected where the
    // note pane has no part in the action.
    const struct {
        MenuAction action;
        NotePaneCommand command;
    } cases[] = {
        {MenuAction::Undo, {Kind::Editor, EditorCommand::Undo}},
        {MenuAction::Redo, {Kind::Editor, EditorCommand::Redo}},
        {MenuAction::Copy, {Kind::Editor, EditorCommand::Copy}},
        {MenuAction::OnCopy, {Kind::Editor, EditorCommand::Copy}},
        {MenuAction::Paste, {Kind::Editor, EditorCommand::Paste}},
        {MenuAction::Delete, {Kind::Editor, EditorCommand::Delete}},
        {MenuAction::SelectAll, {Kind::Editor, EditorCommand::SelectPageText}},
        {MenuAction::ZoomIn, {Kind::Editor, EditorCommand::ZoomIn}},
        {MenuAction::ZoomOut, {Kind::Editor, EditorCommand::ZoomOut}},
        {MenuAction::PageDown, {Kind::Editor, EditorCommand::PageDown}},
        {MenuAction::PageUp, {Kind::Editor, EditorCommand::PageUp}},
        // Ctrl+1 to Ctrl+6, in the order of the Edit menu's tool group.
        {MenuAction::Command1, {Kind::PressTool, EditorCommand::None, AnnotationTool::EditText}},
        {MenuAction::Command2, {Kind::PressTool, EditorCommand::None, AnnotationTool::Text}},
        {MenuAction::Command3, {Kind::PressTool, EditorCommand::None, AnnotationTool::Brush}},
        {MenuAction::Command4, {Kind::PressTool, EditorCommand::None, AnnotationTool::Selector}},
        {MenuAction::Command5, {Kind::PressTool, EditorCommand::None, AnnotationTool::Image}},
        {MenuAction::Command6, {Kind::PressTool, EditorCommand::None, AnnotationTool::Shapes}},
        {MenuAction::Command7, {Kind::ToggleThumbnails}},
        {MenuAction::Search, {Kind::OpenSearch}},
        // The window's own commands.
        {MenuAction::ClosePDF, {}},
        {MenuAction::Share, {}},
        {MenuAction::Tab, {}},
    };
    // A mismatch is an EXPECT, so the rows after it are still checked, and the selector's name
    // tells which action failed.
    for (const auto &c : cases)
        EXPECT_EQ(notePaneCommandFor(c.action), c.command) << selectorName(c.action).toStdString();
}

}  // namespace
}  // namespace mainwindow
