/*
 * Maps a menu action to a small value saying what the note pane has to do, without doing it. The
 * two helpers fill in the field their kind uses and leave the other at None, which keeps the
 * defaulted comparison of two commands exact.
 */
#include "mainwindow/panes/NotePaneCommands.h"

namespace mainwindow {

namespace {

NotePaneCommand editorCommand(editor::EditorCommand command)
{
    return {NotePaneCommand::Kind::Editor, command, toolbars::AnnotationTool::None};
}

NotePaneCommand toolPress(toolbars::AnnotationTool tool)
{
    return {NotePaneCommand::Kind::PressTool, editor::EditorCommand::None, tool};
}

}  // namespace

NotePaneCommand notePaneCommandFor(MenuAction action)
{
    using editor::EditorCommand;
    using toolbars::AnnotationTool;
    switch (action) {
    case MenuAction::Undo:
        return editorCommand(EditorCommand::Undo);
    case MenuAction::Redo:
        return editorCommand(EditorCommand::Redo);
    // Two menu actions share one editor command, so both copy the same way.
    case MenuAction::Copy:
    case MenuAction::OnCopy:
        return editorCommand(EditorCommand::Copy);
    case MenuAction::Paste:
        return editorCommand(EditorCommand::Paste);
    case MenuAction::Delete:
        return editorCommand(EditorCommand::Delete);
    // Selects text on the page, not the whole note, despite the action's wider name.
    case MenuAction::SelectAll:
        return editorCommand(EditorCommand::SelectPageText);
    case MenuAction::ZoomIn:
        return editorCommand(EditorCommand::ZoomIn);
    case MenuAction::ZoomOut:
        return editorCommand(EditorCommand::ZoomOut);
    case MenuAction::PageDown:
        return editorCommand(EditorCommand::PageDown);
    case MenuAction::PageUp:
        return editorCommand(EditorCommand::PageUp);
    // The shortcut number only selects a case here; Command3, for example, becomes a PressTool
    // with Brush and an editor command of None.
    case MenuAction::Command1:
        return toolPress(AnnotationTool::EditText);
    case MenuAction::Command2:
        return toolPress(AnnotationTool::Text);
    case MenuAction::Command3:
        return toolPress(AnnotationTool::Brush);
    case MenuAction::Command4:
        return toolPress(AnnotationTool::Selector);
    case MenuAction::Command5:
        return toolPress(AnnotationTool::Image);
    case MenuAction::Command6:
        return toolPress(AnnotationTool::Shapes);
    case MenuAction::Command7:
        return {NotePaneCommand::Kind::ToggleThumbnails, EditorCommand::None, AnnotationTool::None};
    case MenuAction::Search:
        return {NotePaneCommand::Kind::OpenSearch, EditorCommand::None, AnnotationTool::None};
    // An action without a case gives Kind::None, so a newly added one stays outside the note pane
    // until it gets a case here.
    default:
        return {};
    }
}

}  // namespace mainwindow
