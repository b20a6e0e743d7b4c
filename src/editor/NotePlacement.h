#pragma once

#include "editor/PageFrameSync.h"
#include "editor/ZoomPolicy.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace pdfview {
class IPDFView;
}
namespace transform {
class SelectionTransformSession;
}

namespace editor {

// Where the open note lies in the canvas: the page it opens at and its opening fit (its widest page
// filling the view while the pane settles, until the user zooms), the overlay's page frames and the
// selection's room kept on the layout the canvas shows, and the scrolls to a page, to a content position
// and to a rectangle. Main thread; the parts outlive it.
class NotePlacement {
public:
    struct Parts {
        canvas::NoteCanvasView *canvas = nullptr;
        pdfview::IPDFView *pdfView = nullptr;
        overlay::FloatingView *overlay = nullptr;
        transform::SelectionTransformSession *transform = nullptr;
        // Whether a note is open, and whether it is a notebook (whose pages are not masked).
        std::function<bool()> hasNote;
        std::function<bool()> isNotebook;
        // Whether the open note has pages of its own (a pdftoken; taken as true when not set), and for
        // one without, the height its text is laid out to.
        std::function<bool()> hasPdf;
        std::function<double()> notebookHeight;
        // Called after a scroll to a content position (a lasso being drawn ends).
        std::function<void()> scrolled;
    };
    explicit NotePlacement(Parts parts);

    // A note opens at `page`: it is shown there, fitting the view, once its pages are laid out.
    void noteOpening(int page);
    // The note closed: the next layout is new, no page waits, the overlay has no page frames.
    void noteClosed();
    // The open note's pages are read again: without pages shown yet, the note still opens at its page
    // (the first unless one waits) with the fit.
    void pagesReloading(bool hadPages);

    // Rebuilds the overlay's page frames (separators and mask drawn) when the layout shown changed, and
    // applies the opening fit and the waiting page. Nothing without a note; a note without pages gets
    // the separators of notebook pages down its text.
    void syncPageFrames();
    // The zoom syncPageFrames will give a note just opened whose widest page is this wide, in the view's
    // present width; nothing when the fit is over or the view has no width yet.
    std::optional<double> openingZoomScale(double widestPageWidth) const;
    // Scrolls the page (clamped) to the top of the view; without pages it waits for them.
    void showPage(int page);
    // Scrolls so that unscaled content position `y` is at the top, within the content.
    void followZoom(double y);
    // Scrolls a rectangle (note coordinates) to the middle of the view unless it is visible already.
    void scrollRectIntoView(const QRectF &rect);

private:
    Parts m_parts;
    PageFrameSync m_frameSync;
    OpeningFit m_openingFit;
    std::optional<int> m_pendingPage;  // the page to show once the pages are laid out
};

}  // namespace editor
