#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace canvas {
class NoteCanvasView;
}
namespace persistence {
class Note;
}

namespace pdfview {

class MainTopViewController;

// What the PDF view asks of its owner (the note editor, or the thumbnail pane's controller).
class IPDFViewDelegate {
public:
    virtual ~IPDFViewDelegate() = default;
    // Zoom limits, asked when a note is loaded and a document attached.
    virtual double minZoomScale() = 0;
    virtual double maxZoomScale() = 0;
    // Once per loaded note, after the limits: the owner sets the view's scale (IPDFView::setScaleFactor).
    virtual void applyZoomScale() = 0;
    // The zoom the note being loaded will open at when its widest page is this wide, asked before its
    // pages are read so that the first tiles are drawn at the scale they will be shown at; nothing when
    // the view keeps the zoom it has.
    virtual std::optional<double> openingZoomScale(double widestPageWidth) const
    {
        (void)widestPageWidth;
        return std::nullopt;
    }
    // After a reload of a note that is not a notebook: the owner re-aligns its layers with the view.
    virtual void pdfDocumentReloaded() = 0;
    // Switches the owner's interaction mode (a CASENAME value).
    virtual void changeCase(int mode) = 0;
    // Copies the view's scroll offset to the owner's text list.
    virtual void syncScrollPosition(canvas::NoteCanvasView &view) = 0;
    // The main window's controller, on which alerts are shown; null when there is none.
    virtual MainTopViewController *mainTopViewController() = 0;
    virtual void closeNotePane(bool animated) = 0;
    // The user accepted to open the note that took the shown note's place in another store.
    virtual void openReplacementNote(const std::shared_ptr<persistence::Note> &note) = 0;
    virtual void refreshDocumentTitle() = 0;
    // Starts editing the PDF text of the selection on the page.
    virtual void beginPDFTextEdit(int pageIndex, const QString &selectedText) = 0;
};

}  // namespace pdfview
