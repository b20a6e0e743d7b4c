#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QPointF>

namespace canvas {
class NoteCanvasView;
}

namespace mainwindow {

// Where the reader is in a note: the zoom and the spot of the page at the view's top-left corner. Taken
// before the note's pages are loaded again (after the page grid changed them) and given back after, so
// the reader stays on the same page at the same zoom however the pages around it changed.
struct ReadingPosition {
    double zoom = 1;
    QPointF offset;
    pdf::NoteLayout layout;

    // Nothing without a document shown.
    static std::optional<ReadingPosition> of(const canvas::NoteCanvasView &view);
    // The offset that shows the same spot of the same page (the last one when fewer are left) in `after`
    // at the same zoom.
    QPointF offsetIn(const pdf::NoteLayout &after) const;
    // Sets the view's zoom and offset back; nothing without a document shown.
    void restore(canvas::NoteCanvasView &view) const;
};

}  // namespace mainwindow
