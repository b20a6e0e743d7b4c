#pragma once

#include "editor/EditorCommand.h"

#include <functional>

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace pdfview {
class PageTextLayer;
}
namespace textnotes {
class ITextListViewController;
}

namespace editor {

class EditorActions;
class EditorMenuActions;

// Carries out the editor's commands (its keys) on the open note: delete, copy (the page text first, then
// the objects), paste at the next free place in view, undo and redo, the tool keys, deselect (the page
// text first), select the page's text, zoom (a notebook by its text list's rule) and page up and down. Main
// thread; the parts outlive it.
class EditorCommandRunner {
public:
    struct Parts {
        canvas::NoteCanvasView *canvas = nullptr;
        overlay::FloatingView *overlay = nullptr;
        pdfview::PageTextLayer *pageText = nullptr;
        textnotes::ITextListViewController *textList = nullptr;
        EditorActions *actions = nullptr;
        EditorMenuActions *menuActions = nullptr;
        // Copies the page text selection; true when it copied something.
        std::function<bool()> copyText;
        // The height of the note's pages, in points: Page Up and Page Down move by four fifths of it.
        std::function<double()> pageHeight;
    };
    explicit EditorCommandRunner(Parts parts) : m_parts(std::move(parts)) {}

    // Runs the command on the open note (`notebook`: it is a notebook); false when it did nothing (no
    // selection, nothing to paste, nothing to undo).
    bool run(EditorCommand command, bool notebook);

private:
    Parts m_parts;
};

}  // namespace editor
