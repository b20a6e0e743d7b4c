#pragma once

#include <functional>

class QEvent;

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class OverlayDrops;
}
namespace textnotes {
class TextListLayer;
}

namespace editor {

// Drags over the canvas: paragraphs dragged within a notebook go to its text list, images and the
// overlay's objects to the overlay's drop handling; anything else is refused. Main thread; the parts
// outlive it.
class CanvasDrops {
public:
    // `isNotebook` tells whether the open note is a notebook.
    CanvasDrops(canvas::NoteCanvasView &canvas, overlay::OverlayDrops &overlay,
                textnotes::TextListLayer &textLayer, std::function<bool()> isNotebook);

    // A DragEnter, DragMove, DragLeave or Drop event of the viewport; true when it was handled (a refused
    // drag is handled too: it is ignored).
    bool handle(QEvent *event);

private:
    canvas::NoteCanvasView &m_canvas;
    overlay::OverlayDrops &m_overlay;
    textnotes::TextListLayer &m_textLayer;
    std::function<bool()> m_isNotebook;
    bool m_dragCarriesImages = false;
};

}  // namespace editor
