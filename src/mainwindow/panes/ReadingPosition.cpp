/*
 * Captures a note view's zoom, offset and page layout, and later maps the height onto the layout
 * then shown, so the view returns to the same spot.
 */
#include "mainwindow/panes/ReadingPosition.h"

#include "platform/pdf/NoteLayout.h"
#include "platform/canvas/NoteCanvasView.h"

namespace mainwindow {

std::optional<ReadingPosition> ReadingPosition::of(const canvas::NoteCanvasView &view)
{
    const auto document = view.document();
    if (!document || document->layout.pageCount() == 0)
        return std::nullopt;
    const canvas::NoteViewport &viewport = view.noteViewport();
    return ReadingPosition{viewport.zoomScale(), viewport.contentOffset(), document->layout};
}

QPointF ReadingPosition::offsetIn(const pdf::NoteLayout &after) const
{
    // The layout is asked in unzoomed units: at zoom 2 an offset of 600 is looked up as 300, and
    // an answer of 450 becomes 900.
    const double top = offset.y() / zoom;
    return QPointF(offset.x(), after.sameSpotHeight(layout, top) * zoom);
}

void ReadingPosition::restore(canvas::NoteCanvasView &view) const
{
    const auto document = view.document();
    if (!document || document->layout.pageCount() == 0)
        return;
    view.setZoomScale(zoom);
    view.setContentOffset(offsetIn(document->layout));
}

}  // namespace mainwindow
