#include "editor/NotePlacement.h"

#include "editor/ScrollGeometry.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "platform/canvas/NoteCanvasView.h"
#include "transform/SelectionTransformSession.h"

#include <algorithm>

namespace editor {

NotePlacement::NotePlacement(Parts parts) : m_parts(std::move(parts))
{
}

void NotePlacement::noteOpening(int page)
{
    m_pendingPage = std::max(page, 0);
    m_openingFit.start();
}

void NotePlacement::noteClosed()
{
    // The overlay stays for the next note: it keeps no separator or mask of this one.
    m_parts.overlay->pageFrames() = overlay::PageFrames();
    m_parts.overlay->hosts().showPageFrames(m_parts.overlay->pageFrames());
    m_frameSync.reset();
    m_pendingPage.reset();
    m_openingFit.stop();
}

void NotePlacement::pagesReloading(bool hadPages)
{
    if (!hadPages) {
        m_pendingPage = m_pendingPage.value_or(0);
        m_openingFit.start();
    }
    m_frameSync.reset();
}

void NotePlacement::syncPageFrames()
{
    if (!m_parts.hasNote())
        return;
    if (m_parts.hasPdf && !m_parts.hasPdf()) {
        // A note without pages of its own: a separator every notebook page down its text.
        overlay::PageFrames &frames = m_parts.overlay->pageFrames();
        frames.rebuildNotebook(m_parts.notebookHeight ? m_parts.notebookHeight() : 0, false, false);
        m_parts.overlay->hosts().showPageFrames(frames);
        return;
    }
    // The layout the canvas shows (the page view hands it over after its own layout changed).
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const std::shared_ptr<const canvas::CanvasDocument> shown = view.document();
    if (!shown || shown->layout.pageCount() == 0)
        return;
    const pdf::NoteLayout &layout = shown->layout;
    m_parts.transform->setOverlaySize(QSizeF(layout.widestWidth(), layout.totalHeight()));
    if (m_frameSync.needsRebuild(layout, layout.widestWidth())) {
        m_parts.overlay->pageFrames().rebuildPdf(layout, layout.widestWidth(), !m_parts.isNotebook(), false);
        m_parts.overlay->hosts().showPageFrames(m_parts.overlay->pageFrames());
    }
    const double viewWidth = view.noteViewport().viewSize().width();
    if (const auto scale =
            m_openingFit.scaleFor(viewWidth, layout.widestWidth(), view.noteViewport().zoomScale())) {
        // The note opens (and stays, while the pane settles) with its widest page fitting the view, at
        // its page until the user scrolls.
        const double top =
            m_pendingPage ? -1 : view.noteViewport().contentOffset().y() / view.noteViewport().zoomScale();
        // The view keeps to its own limits (a notebook's): the fit goes on from the zoom the view takes,
        // told first, since taking it lays the pages out again and so comes back here.
        const double zoom = view.noteViewport().clampedZoom(*scale);
        m_openingFit.viewTook(zoom);
        view.setZoomScale(zoom);
        if (m_pendingPage) {
            const int page = *m_pendingPage;
            m_pendingPage.reset();
            showPage(page);
        } else {
            view.setContentOffset(QPointF(view.noteViewport().contentOffset().x(), top * zoom));
        }
    }
}

std::optional<double> NotePlacement::openingZoomScale(double widestPageWidth) const
{
    if (!m_parts.canvas)
        return std::nullopt;
    return m_openingFit.scaleAt(m_parts.canvas->noteViewport().viewSize().width(), widestPageWidth);
}

void NotePlacement::showPage(int page)
{
    const pdf::NoteLayout layout = m_parts.pdfView->layout();
    if (layout.pageCount() == 0) {
        m_pendingPage = std::max(page, 0);
        return;
    }
    followZoom(layout.pageRect(std::clamp(page, 0, layout.pageCount() - 1)).top());
}

void NotePlacement::followZoom(double y)
{
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const canvas::NoteViewport &viewport = view.noteViewport();
    const double offset = scrollgeometry::followZoomOffset(
        y, viewport.zoomScale(), viewport.contentSize().height() * viewport.zoomScale(),
        viewport.viewSize().height(), viewport.contentInsets());
    view.setContentOffset(QPointF(viewport.contentOffset().x(), offset));
    if (m_parts.scrolled)
        m_parts.scrolled();
}

void NotePlacement::scrollRectIntoView(const QRectF &rect)
{
    canvas::NoteCanvasView &view = *m_parts.canvas;
    const canvas::NoteViewport &viewport = view.noteViewport();
    scrollgeometry::RectIntoView input;
    input.rect = rect;
    input.rectInView = QRectF(viewport.viewPointOf(rect.topLeft()), viewport.viewPointOf(rect.bottomRight()));
    input.scale = viewport.zoomScale();
    input.bounds = viewport.viewSize();
    input.insets = viewport.contentInsets();
    input.contentSize = viewport.contentSize() * viewport.zoomScale();
    if (const std::optional<QPointF> offset = scrollgeometry::scrollRectIntoView(input))
        view.setContentOffset(*offset);
}

}  // namespace editor
