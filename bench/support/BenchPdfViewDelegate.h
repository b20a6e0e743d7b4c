#pragma once

// The page view's owner in benchmarks that show a note without an editor: it answers the zoom limits
// and does nothing else.

#include "pdfview/IPDFViewDelegate.h"

namespace benchpdf {

struct BenchPdfViewDelegate : pdfview::IPDFViewDelegate {
    double minZoomScale() override { return 0.25; }
    double maxZoomScale() override { return 8; }
    void applyZoomScale() override {}
    void pdfDocumentReloaded() override {}
    void changeCase(int) override {}
    void syncScrollPosition(canvas::NoteCanvasView &) override {}
    pdfview::MainTopViewController *mainTopViewController() override { return nullptr; }
    void closeNotePane(bool) override {}
    void openReplacementNote(const std::shared_ptr<persistence::Note> &) override {}
    void refreshDocumentTitle() override {}
    void beginPDFTextEdit(int, const QString &) override {}
};

}  // namespace benchpdf
