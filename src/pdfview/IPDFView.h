#pragma once

#include "pdfview/LinkTargets.h"
#include "pdfview/NotePages.h"

#include "platform/store/FetchedResultsController.h"

#include <QMarginsF>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsRectItem;
class QWidget;

namespace foundation {
class ScheduledWork;
}
namespace annotations {
class PageDecoration;
}
namespace canvas {
class NoteCanvasView;
}
namespace persistence {
class Note;
}

namespace pdfview {

class IPDFViewDelegate;
class PDFViewMarkupLayer;

// The PDF view of a note: the bottom layer of the note canvas (canvas::NoteCanvasView, the one scroller),
// showing the note's pages stacked as pdf::NoteLayout places them, drawn from tiles with the note's
// watermark over them, and kept in step with the stored note through fetched-results controllers on
// the note and its PDF slices: a new `pdftoken` or a changed slice reloads the pages once per batch of
// changes, 0.1 s after it, keeping zoom and position; a note moved to the trash, deleted, no longer
// shared or moved between the private and the shared store closes its pane with the notice the case
// asks for. Main thread.
//
// Calling order of an owner: construct with the parent widget the canvas goes in, set mydelegate, call
// setUp once; to show a note call tearDown then loadNote; to close it, tearDown.
class IPDFView : public QObject, public store::FetchedResultsControllerDelegate {
    Q_OBJECT
public:
    enum class PaningState { none, begin, end };

    explicit IPDFView(QWidget *parent = nullptr);
    ~IPDFView() override;

    // The canvas the view draws on (a child of the parent widget, which lays it out; deleted with the
    // view); other layers add their items to its scene.
    canvas::NoteCanvasView *canvasView() const { return m_canvas; }

    // The owner; not owned (it owns the view and outlives it).
    IPDFViewDelegate *mydelegate() const { return m_delegate; }
    void setMydelegate(IPDFViewDelegate *delegate) { m_delegate = delegate; }
    const std::shared_ptr<persistence::Note> &section() const { return m_section; }
    const std::optional<QString> &prevPDFToken() const { return m_prevPDFToken; }
    bool shouldreloadpage() const { return m_shouldReloadPage; }
    bool isThumbView() const { return m_isThumbView; }
    void setIsThumbView(bool thumbView) { m_isThumbView = thumbView; }
    const std::optional<QString> &noteRecordName() const { return m_noteRecordName; }
    store::FetchedResultsController *fetchResultControllerPDF() const { return m_noteController.get(); }
    store::FetchedResultsController *fetchResultControllerPDFSlice() const { return m_sliceController.get(); }

    // A note of at least this many pages (all counted in its slices) is shown at once in placeholder
    // sizes while its page geometry is read off the main thread; shorter notes and notebooks are read
    // before they are shown.
    static constexpr int kPlaceholderPageCount = 200;

    // What is shown: the pages (null after tearDown) and where they lie.
    bool hasDocument() const { return m_hasDocument; }
    // Whether the shown pages are placeholders whose geometry is still being read.
    bool isReadingPages() const { return m_pageRead != nullptr; }
    // Whether the shown pages are drawn from the import's copy in memory (the note's `pdftoken` reads
    // "PDFLOADING"). Once the token changes, the view moves onto the stored slices in place: same pages,
    // same zoom and position, the tiles already drawn kept.
    bool showsImportCopy() const { return m_showsImportCopy; }
    // Tells the view that the import writing the shown note's pages stored them. True when the view
    // shows the stored pages now (moved onto them, or shown already); false when it must be reloaded.
    bool importedPagesStored();
    const NotePages &pages() const { return m_pages; }
    pdf::NoteLayout layout() const;

    // The markup mirror (the page text half of the view); not owned, may be null.
    void setMarkupLayer(PDFViewMarkupLayer *layer) { m_markupLayer = layer; }
    // What is drawn over each page (the note's watermark by default); may be null.
    void setPageDecoration(std::shared_ptr<annotations::PageDecoration> decoration);
    // Whether a PDF content edit is running (a new token then reloads nothing); none by default.
    void setPDFEditInProgress(std::function<bool()> query) { m_pdfEditInProgress = std::move(query); }
    // The rectangles (stacked page space) of the text between two points on two pages, for the search
    // highlight; given by the page text half. Without it the highlight covers the two points' rectangle.
    using SelectionRects = std::function<QList<QRectF>(int fromPage, int toPage, QPointF from, QPointF to)>;
    void setSelectionRects(SelectionRects rects) { m_selectionRects = std::move(rects); }

    void setUp();
    void loadNote(const std::shared_ptr<persistence::Note> &note);
    void appendPagesToReach(double offsetY);
    void attachDocument(NotePages pages);
    void setUpFetchedResultsControllers();
    void tearDown();
    void setInsetsAndOffset(double top, double offsetX, double offsetY);
    void setInsetsKeepingOffset(double bottom, double offsetX, double offsetY);
    QRectF highlightSearchResult(int fromPage, int toPage, const QPointF &from, const QPointF &to);
    // Takes the search highlight off the pages (the search ended).
    void clearSearchHighlight();
    // The rectangles (stacked page space) the search highlight covers; empty without one.
    QList<QRectF> searchHighlight() const;
    // A go-to link's target at the top of the view (linkTargetOffset), then the delegate is told
    // (syncScrollPosition). False, nothing moved, without pages or for a page outside them.
    bool goToLinkTarget(const LinkTarget &target);
    void reloadDocumentKeepingPosition();
    // The zoom the owner applies (IPDFViewDelegate::applyZoomScale).
    void setScaleFactor(double scale);
    double scaleFactor() const;

    void showNoteGoneNotice(const std::optional<QString> &recordName,
                            const std::shared_ptr<store::ManagedObject> &deleted);

    void controllerWillChangeContent(store::FetchedResultsController &controller) override;
    void controllerDidChangeObject(store::FetchedResultsController &controller,
                                   const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath> newIndexPath,
                                   const QStringList &changedKeys) override;
    void controllerDidChangeContent(store::FetchedResultsController &controller) override;

signals:
    // A fetch of the note's controllers failed: the note is shown without the layer it feeds.
    void fetchFailed(const QString &message);
    // The geometry of a long note's pages arrived and the pages are shown in their real sizes.
    void pageGeometryRead();

private:
    void applyZoomLimits();
    void showPages();
    // Reads the shown note's page geometry on a worker; pagesRead takes it on the main thread.
    void readPagesInBackground(std::vector<NotePages::SliceBytes> slices);
    void cancelPageRead();
    void pagesRead(NotePages pages, int placeholderCount);
    // From the import's copy onto the stored slices (see showsImportCopy); false when they cannot take
    // its place as they are.
    bool moveOntoStoredPages();
    // The canvas token of the pages attached as generation `generation` of the shown note.
    QString canvasToken(int generation) const;
    void noteUpdated();
    void noteDeleted(const std::shared_ptr<store::ManagedObject> &deleted);
    // Asks the delegate to close the pane once the running report of store changes is over, then runs
    // `then`; nothing when the note was closed or replaced by then.
    void closePaneAfterReport(std::function<void()> then);
    std::unique_ptr<store::FetchedResultsController> makeController(const QString &entity, const QString &format,
                                                                     const QString &sortKey);

    canvas::NoteCanvasView *m_canvas;  // a child of the parent widget, deleted with this view
    IPDFViewDelegate *m_delegate = nullptr;
    std::shared_ptr<persistence::Note> m_section;
    std::optional<QString> m_prevPDFToken;
    bool m_shouldReloadPage = false;
    bool m_isThumbView = false;
    std::optional<QString> m_noteRecordName;
    std::unique_ptr<store::FetchedResultsController> m_noteController;
    std::unique_ptr<store::FetchedResultsController> m_sliceController;

    NotePages m_pages;
    bool m_hasDocument = false;
    int m_generation = 0;  // a new one per attached document: new pictures
    QString m_shownToken;  // the canvas token of the attached document
    bool m_showsImportCopy = false;
    PDFViewMarkupLayer *m_markupLayer = nullptr;
    std::shared_ptr<annotations::PageDecoration> m_decoration;
    std::function<bool()> m_pdfEditInProgress;
    SelectionRects m_selectionRects;
    QList<QGraphicsRectItem *> m_searchHighlight;  // owned by the scene
    QTimer m_reloadTimer;
    std::shared_ptr<foundation::ScheduledWork> m_pageRead;  // the geometry read of the shown placeholders
};

}  // namespace pdfview
