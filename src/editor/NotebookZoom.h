#pragma once

namespace canvas {
class NoteCanvasView;
}
namespace textnotes {
struct ITextParams;
}

namespace editor {

// A notebook's Zoom In and Zoom Out and its Page Up and Page Down on the canvas, by the text list's
// rules (textnotes/TextListZoom): zoom by a tenth within the text list's limits keeping the scroll offset,
// page by four fifths of a page. Zooming at a limit does nothing.
void zoomNotebook(canvas::NoteCanvasView &view, const textnotes::ITextParams &param, bool zoomIn);
void pageNotebook(canvas::NoteCanvasView &view, const textnotes::ITextParams &param, double pageHeight, bool up);
// Page Up and Page Down of a PDF document by the same rule, within the pages the canvas shows. False when
// the view was at that end already.
bool pageDocument(canvas::NoteCanvasView &view, double pageHeight, bool up);

}  // namespace editor
