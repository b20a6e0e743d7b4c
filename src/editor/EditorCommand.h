#pragma once

#include <Qt>

namespace editor {

// What the note editor does for a key or a menu command, on the open note.
enum class EditorCommand {
    None,
    Delete,
    Copy,
    Paste,
    Undo,
    Redo,
    DeselectAll,
    SelectPageText,
    ZoomIn,
    ZoomOut,
    PageDown,
    PageUp,
    ToolPen,
    ToolHighlighter,
    ToolEraser,
    ToolLasso,
    ToolText,
};

// The editor's keys on the canvas: Delete and Backspace delete the selection, Escape deselects,
// Ctrl+C, Ctrl+V, Ctrl+Z, Ctrl+Shift+Z (and Ctrl+Y) copy, paste, undo and redo, Ctrl+A selects the text of
// the page in the middle of the view, Ctrl+Plus/Equal and
// Ctrl+Minus zoom. Without modifiers P, H, E, L and T choose the pen, the highlighter, the eraser, the lasso
// and the text tool (Ctrl stands for Command throughout). Other keys (the canvas's own scrolling keys among them) give None;
// PageDown and PageUp come from the window's menu, never from a key here.
EditorCommand commandForKey(int key, Qt::KeyboardModifiers modifiers);

// Where a key pressed on the canvas goes, after undo and redo (which every mode takes first) and a text box
// being edited have had it.
enum class CanvasKeyRoute {
    NotMine,               // the canvas's own handling (scrolling keys, typing into a paragraph)
    EndParagraphEditing,   // Escape while a paragraph is typed in
    PageNotebookUp,        // Page Up and Page Down in a notebook: its text list's paging
    PageNotebookDown,
    Command,               // commandForKey's command
};
// While a paragraph is typed in, only Escape and the zoom keys are the editor's; Page Up and Page Down
// (alone or from the keypad) page a notebook; other keys go by commandForKey.
CanvasKeyRoute canvasKeyRoute(int key, Qt::KeyboardModifiers modifiers, bool editingParagraph, bool isNotebook);

}  // namespace editor
