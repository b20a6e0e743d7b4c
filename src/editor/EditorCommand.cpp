/*
 * Turns a key press into an editor command and decides whether the canvas acts on it.
 * commandForKey has two tables, one for plain keys and one for keys with Ctrl. canvasKeyRoute
 * starts from its result and adds what depends on the open note: a paragraph being edited, or a
 * notebook. Both work from their arguments alone and change nothing.
 */
#include "editor/EditorCommand.h"

namespace editor {

EditorCommand commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad and Alt/Meta do not change the meaning; only Ctrl and Shift do.
    const Qt::KeyboardModifiers relevant = modifiers & (Qt::ControlModifier | Qt::ShiftModifier);
    const bool ctrl = relevant.testFlag(Qt::ControlModifier);
    const bool shift = relevant.testFlag(Qt::ShiftModifier);
    if (!ctrl) {
        // Shift without Ctrl turns the whole plain table off, so a capital P gives None instead of
        // the pen.
        if (shift)
            return EditorCommand::None;
        switch (key) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            return EditorCommand::Delete;
        case Qt::Key_Escape:
            return EditorCommand::DeselectAll;
        case Qt::Key_P:
            return EditorCommand::ToolPen;
        case Qt::Key_H:
            return EditorCommand::ToolHighlighter;
        case Qt::Key_E:
            return EditorCommand::ToolEraser;
        case Qt::Key_L:
            return EditorCommand::ToolLasso;
        case Qt::Key_T:
            return EditorCommand::ToolText;
        default:
            return EditorCommand::None;
        }
    }
    switch (key) {
    case Qt::Key_Z:
        return shift ? EditorCommand::Redo : EditorCommand::Undo;
    case Qt::Key_Y:
        return shift ? EditorCommand::None : EditorCommand::Redo;
    case Qt::Key_C:
        return shift ? EditorCommand::None : EditorCommand::Copy;
    case Qt::Key_V:
        return shift ? EditorCommand::None : EditorCommand::Paste;
    case Qt::Key_A:
        return shift ? EditorCommand::None : EditorCommand::SelectPageText;
    // Shift is not tested here: many keyboards type plus as Shift with the equals key, so
    // Ctrl+Shift+Equal has to zoom in as well.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return EditorCommand::ZoomIn;
    case Qt::Key_Minus:
        return shift ? EditorCommand::None : EditorCommand::ZoomOut;
    default:
        return EditorCommand::None;
    }
}

CanvasKeyRoute canvasKeyRoute(int key, Qt::KeyboardModifiers modifiers, bool editingParagraph, bool isNotebook)
{
    const EditorCommand command = commandForKey(key, modifiers);
    if (editingParagraph) {
        if (key == Qt::Key_Escape)
            return CanvasKeyRoute::EndParagraphEditing;
        if (command != EditorCommand::ZoomIn && command != EditorCommand::ZoomOut)
            return CanvasKeyRoute::NotMine;  // typing belongs to the paragraph being edited
    }
    // This looks at the raw modifiers because commandForKey drops Alt and Meta: Page Up from the
    // keypad pages a notebook, while Alt+Page Up goes on to the last line and ends as NotMine.
    if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && !(modifiers & ~Qt::KeypadModifier) && isNotebook)
        return key == Qt::Key_PageUp ? CanvasKeyRoute::PageNotebookUp : CanvasKeyRoute::PageNotebookDown;
    return command != EditorCommand::None ? CanvasKeyRoute::Command : CanvasKeyRoute::NotMine;
}

}  // namespace editor
