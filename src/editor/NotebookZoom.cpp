/*
 * Turns zoom and page commands into a new scale and offset for the canvas. The canvas viewport is
 * copied into a TextListScroll, the textnotes functions work out the result from it, and that is
 * written back to the view. The notebook commands take the page size from the text parameters, the
 * document one from the canvas content; nothing is remembered between calls.
 */
#include "editor/NotebookZoom.h"

#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextParams.h"
#include "textnotes/TextListZoom.h"

namespace editor {

namespace {

textnotes::TextListScroll scrollOf(const canvas::NoteCanvasView &view, const textnotes::ITextParams &param)
{
    const canvas::NoteViewport &viewport = view.noteViewport();
    textnotes::TextListScroll scroll;
    scroll.offset = viewport.contentOffset();
    scroll.bounds = viewport.viewSize();
    scroll.insets = viewport.contentInsets();
    // With cvHeight 1000 and content 2500 high, the height below becomes 2500.
    scroll.pageWidth = param.cvWidth;
    // The notebook's pages grow to hold its text: the content reaches the pages' bottom.
    scroll.pageHeight = std::max(param.cvHeight, viewport.contentSize().height());
    return scroll;
}

}  // namespace

void zoomNotebook(canvas::NoteCanvasView &view, const textnotes::ITextParams &param, bool zoomIn)
{
    const double scale = view.noteViewport().zoomScale();
    const auto target = textnotes::zoomStepScale(scale, zoomIn, param.cvMinScale, param.cvMaxScale);
    if (!target)
        return;
    // Worked out before the view is touched: scrollOf reads the present offset, which has to
    // belong to the old scale.
    const QPointF offset = textnotes::zoomedOffset(scrollOf(view, param), scale, *target);
    view.setZoomScale(*target);
    view.setContentOffset(offset);
}

void pageNotebook(canvas::NoteCanvasView &view, const textnotes::ITextParams &param, double pageHeight, bool up)
{
    const double scale = view.noteViewport().zoomScale();
    view.setContentOffset(textnotes::pagedOffset(scrollOf(view, param), scale, pageHeight, up));
}

bool pageDocument(canvas::NoteCanvasView &view, double pageHeight, bool up)
{
    const canvas::NoteViewport &viewport = view.noteViewport();
    textnotes::TextListScroll scroll;
    scroll.offset = viewport.contentOffset();
    scroll.bounds = viewport.viewSize();
    scroll.insets = viewport.contentInsets();
    scroll.pageWidth = viewport.contentSize().width();
    scroll.pageHeight = viewport.contentSize().height();
    const QPointF before = viewport.contentOffset();
    view.setContentOffset(textnotes::pagedOffset(scroll, viewport.zoomScale(), pageHeight, up));
    // Compares the offset the view really holds now, not the one asked for.
    return view.noteViewport().contentOffset() != before;
}

}  // namespace editor
