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
// and the text tool (Ctrl stands for Command throughout). Other keys (the canvas's own scrolling keys among them) give None.
EditorCommand commandForKey(int key, Qt::KeyboardModifiers modifiers);

}  // namespace editor
