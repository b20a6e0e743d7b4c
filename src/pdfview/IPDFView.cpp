/*
 * Puts a note's PDF pages on a canvas and follows the stored note while they are shown. loadNote
 * picks the page source (an import's copy in memory, placeholder sizes, or the stored slices) and
 * hands it to attachDocument, which starts a new generation and canvas token; showPages then
 * passes the pages on. Fetched-results reports set m_shouldReloadPage, and a timer turns that into
 * one reload that restores zoom and offset. m_generation and m_hasDocument decide whether a
 * background geometry read may still be applied. tearDown must come between two notes, since
 * loadNote does not undo the previous one.
 */
#include "pdfview/IPDFView.h"

#include "pdfview/IPDFViewDelegate.h"
#include "pdfview/MainTopViewController.h"
#include "pdfview/NotebookGrowth.h"
#include "pdfview/PDFViewMarkupLayer.h"

#include "annotations/WatermarkPage.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/RendererPool.h"
#include "platform/store/PersistentStore.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QPointer>

namespace pdfview {

namespace {

const QString kTrashFolder = QStringLiteral("Folder.Trash");

// Two missing tokens count as equal, but a missing token differs from a present empty one, so a
// note gaining its first token is seen as changed.
bool sameToken(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a == b;
}

}  // namespace

// The canvas gets the same parent widget as the view, so either may be destroyed first; the
// destroyed handler below covers the case where the canvas goes before the view.
IPDFView::IPDFView(QWidget *parent)
    : QObject(parent),
      m_canvas(new canvas::NoteCanvasView(parent)),
      m_decoration(std::make_shared<annotations::WatermarkPage>())
{
    // Single shot with a 100 ms wait: controllerDidChangeContent starts it only when idle, so
    // changes arriving close together end in one reload.
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(100);
    connect(&m_reloadTimer, &QTimer::timeout, this, &IPDFView::reloadDocumentKeepingPosition);
    // The parent widget can delete the canvas before this view. Clearing the pointer makes the
    // destructor's delete harmless and lets the null checks in the other methods work.
    connect(m_canvas, &QObject::destroyed, this, [this] { m_canvas = nullptr; });
    setPageDecoration(m_decoration);
}

IPDFView::~IPDFView()
{
    cancelPageRead();
    // The canvas is this view's: its page layer calls back into the view while it paints.
    delete m_canvas;
    // The controllers hold this view as their delegate; they are detached before the members are
    // destroyed so that no report can reach a half-destroyed view.
    if (m_noteController)
        m_noteController->setDelegate(nullptr);
    if (m_sliceController)
        m_sliceController->setDelegate(nullptr);
}

// Gives an empty layout when no document is attached, so callers need not ask hasDocument first.
pdf::NoteLayout IPDFView::layout() const
{
    return m_hasDocument ? m_pages.layout() : pdf::NoteLayout();
}

void IPDFView::setPageDecoration(std::shared_ptr<annotations::PageDecoration> decoration)
{
    m_decoration = std::move(decoration);
    if (!m_canvas)
        return;
    if (!m_decoration) {
        m_canvas->setPageDecoration({});
        return;
    }
    // The callback reads m_section and m_decoration at each paint rather than capturing them, so
    // it stays right when another note is loaded. It captures the bare view pointer, which is why
    // the destructor deletes the canvas.
    m_canvas->setPageDecoration([this](QPainter &painter, int pageIndex, const QSizeF &pageSize) {
        // Painting runs on the main thread, the queue of the note's (main) context.
        if (m_section && m_decoration && !m_section->isDeleted() && m_decoration->decoratesPage(*m_section, pageIndex))
            m_decoration->decoratePage(*m_section, pageIndex, painter, pageSize);
    });
}

void IPDFView::setUp()
{
    // Pages touch without breaks or shadows. The canvas's background follows the look itself (246/255
    // grey in the light), so nothing is set here that a change of look would leave behind.
}

// Does nothing until both a delegate and a canvas exist, so it is called again at several points
// of loading.
void IPDFView::applyZoomLimits()
{
    if (m_delegate && m_canvas)
        m_canvas->setZoomLimits(m_delegate->minZoomScale(), m_delegate->maxZoomScale());
}

// Shows a note, ending in exactly one attachDocument call whichever source is chosen. A null note
// leaves the view as it was.
void IPDFView::loadNote(const std::shared_ptr<persistence::Note> &note)
{
    if (!note)
        return;
    // canvasToken is built from the record name and the PDF token, so both are set before the
    // prefetch and the attach below.
    m_noteRecordName = note->recordName();
    m_prevPDFToken = note->pdftoken();
    m_section = note;
    cancelPageRead();
    const bool notebook = note->isNotebook().value_or(false);
    // The slices' rows (their bytes) are read from the store once, for every step below.
    std::vector<NotePages::SliceBytes> slices = NotePages::sliceBytes(*note);
    // The import's copy is tried only for a note that is no notebook and whose token says the
    // pages are still loading; if there is none, the stored slices are used.
    std::optional<NotePages> importCopy = notebook || m_prevPDFToken != QLatin1String(persistence::kPDFLoadingToken)
                                              ? std::nullopt
                                              : NotePages::fromImportCopy(*note, slices);
    const std::optional<int> storedCount = NotePages::storedPageCount(slices);
    // With a stored count of 200 the placeholders are used; with 199, or when the count is not
    // known, the pages are read here before they are shown.
    const bool usePlaceholders = !importCopy && !notebook && storedCount && *storedCount >= kPlaceholderPageCount;
    const bool asksOpeningZoom = !importCopy && !notebook && m_canvas && m_delegate;
    const std::optional<pdf::PageGeometry> firstPage =
        usePlaceholders || asksOpeningZoom ? NotePages::firstPageGeometry(slices) : std::nullopt;
    // The view takes the zoom the note opens at before it is given any page: tiles asked for at another
    // zoom's scale would be given up once the note's zoom is set, after tying up workers while the first
    // page draws.
    if (asksOpeningZoom && firstPage) {
        // A layout of the first page alone gives the delegate a width to work from without reading
        // the other pages. If the delegate returns no zoom, the canvas keeps its current one.
        const pdf::NoteLayout firstPageAlone(std::vector<std::optional<pdf::PageGeometry>>{firstPage});
        if (const std::optional<double> zoom = m_delegate->openingZoomScale(firstPageAlone.widestWidth()))
            m_canvas->setZoomScale(*zoom);
    }
    // The first pages start drawing while the note's pages are read, or laid out in placeholder sizes.
    if (!importCopy && m_canvas) {
        if (std::optional<canvas::PageSource> first = NotePages::firstPageSource(slices)) {
            // attachDocument will raise m_generation by one, so the prefetch uses that coming
            // number: at generation 4 both the prefetch and the attached document get "#5" in
            // their token, and the pictures match.
            const QString token = canvasToken(m_generation + 1);
            std::optional<canvas::PageSource> second = NotePages::secondPageSource(slices);
            if (second)
                second = NotePages::underToken(token, std::move(*second));
            m_canvas->prefetchFirstPage(token, NotePages::underToken(token, std::move(*first)), second);
        }
    }
    // This can still come back empty; the note then takes the last branch and is read on the spot.
    std::optional<NotePages> placeholders =
        usePlaceholders ? NotePages::placeholdersFromSlices(slices, firstPage) : std::nullopt;
    if (importCopy) {
        // Pages still being written: shown from the import's document until the token changes.
        attachDocument(std::move(*importCopy));
        // Set after attachDocument, which clears the flag for every document it attaches.
        m_showsImportCopy = true;
    } else if (placeholders) {
        // A long note: its pages are shown (and their tiles asked for) at once, in placeholder sizes,
        // while a worker reads their geometry.
        attachDocument(std::move(*placeholders));
        // The read starts after the attach because it records the generation and page count of the
        // placeholders now shown.
        readPagesInBackground(std::move(slices));
    } else {
        NotePages pages = NotePages::fromSlices(slices);
        // A notebook may be lengthened with copies of its first page; notebookFillCopies decides
        // how many from the page count and the notebook flag.
        pages.appendCopies(0, notebookFillCopies(pages.pageCount(), notebook));
        attachDocument(std::move(pages));
    }
    applyZoomLimits();
    if (m_delegate)
        m_delegate->applyZoomScale();
    if (m_markupLayer)
        m_markupLayer->setUpMarkupResultsController(*this);
    // A note without PDF groups is followed only while the import's copy is shown, as its slices
    // are expected to arrive later.
    if (!note->pdfgroups().isEmpty() || m_showsImportCopy)
        setUpFetchedResultsControllers();
}

// The worker gets only the slices' bytes and never touches the view. The generation and page count
// are captured now, so the completion can tell what it was started for.
void IPDFView::readPagesInBackground(std::vector<NotePages::SliceBytes> slices)
{
    const int generation = m_generation;
    const int shownCount = m_pages.pageCount();
    QPointer<IPDFView> self(this);
    m_pageRead = foundation::WorkScheduler::shared().schedule<NotePages>(
        foundation::WorkPriority::Visible, QStringLiteral("pdfview-pages"),
        [slices = std::move(slices)](const std::atomic<bool> &cancelled) -> NotePages {
            // The cancel flag is looked at once, before the reading starts; a read already under
            // way runs to its end.
            return cancelled.load() ? NotePages() : NotePages::fromSlices(slices);
        },
        [self, generation, shownCount](std::optional<NotePages> pages) {
            // The result is dropped if the view is gone or another document was attached. tearDown
            // does not raise the generation, so m_hasDocument is checked too.
            if (!self || !pages || self->m_generation != generation || !self->m_hasDocument)
                return;
            // Released before pagesRead, so isReadingPages is already false for whoever handles
            // pageGeometryRead.
            self->m_pageRead.reset();
            self->pagesRead(std::move(*pages), shownCount);
        });
}

// May be called with no read running; it also makes isReadingPages false at once.
void IPDFView::cancelPageRead()
{
    if (m_pageRead) {
        m_pageRead->cancel();
        m_pageRead.reset();
    }
}

// Replaces the placeholders with the pages read. For example, with 300 placeholders and 2 copies
// appended since, 302 pages are shown; the 300 pages read get 2 copies of page index 299, so the
// document does not shrink under the reader.
void IPDFView::pagesRead(NotePages pages, int placeholderCount)
{
    // Pages added since (copies of the last page to reach the scrolled-to place) stay.
    if (pages.pageCount() > 0 && m_pages.pageCount() > placeholderCount)
        pages.appendCopies(pages.pageCount() - 1, m_pages.pageCount() - placeholderCount);
    // No attachDocument here: the generation and m_shownToken stay, and with them the canvas's
    // pictures.
    if (pages.sameGeometryAs(m_pages)) {
        // Every page where the placeholders put it: the tiles drawn or asked for stay good.
        m_pages = std::move(pages);
        showPages();
        emit pageGeometryRead();
        return;
    }
    if (!m_canvas) {
        attachDocument(std::move(pages));
        emit pageGeometryRead();
        return;
    }
    // Pages of other sizes: new pictures, and the view kept on the same spot of the same page (the
    // owner may have scrolled to a page of the placeholders), as after a reload.
    const canvas::NoteViewport saved = m_canvas->noteViewport();
    // Taken before attachDocument replaces m_pages, since sameSpotHeight needs both the old and
    // the new layout.
    const pdf::NoteLayout before = m_pages.layout();
    attachDocument(std::move(pages));
    const double zoom = saved.zoomScale();
    // Offsets are in zoomed units and layouts are not. At zoom 1.5 an offset of 1500 is 1000 in
    // the old layout; if that spot now lies at 1100, the new offset is 1650.
    const double top = saved.contentOffset().y() / zoom;
    const QPointF offset(saved.contentOffset().x(), m_pages.layout().sameSpotHeight(before, top) * zoom);
    m_canvas->setContentInsets(saved.contentInsets());
    m_canvas->setZoomScale(zoom);
    const canvas::NoteViewport &now = m_canvas->noteViewport();
    // Set last, because the content height it is fitted to depends on the new document and the
    // restored zoom.
    m_canvas->setContentOffset(reloadedOffset(offset, saved.contentInsets().top(),
                                              now.contentSize().height() * now.zoomScale(), now.viewSize().height()));
    if (m_delegate)
        m_delegate->pdfDocumentReloaded();
    emit pageGeometryRead();
}

bool IPDFView::importedPagesStored()
{
    if (m_showsImportCopy) {
        // A reload may already be waiting for the same token change; the move below does its work,
        // so it is stopped.
        m_reloadTimer.stop();
        if (moveOntoStoredPages())
            return true;
        // When the stored slices could not take the copy's place, the flag is already cleared, so
        // this reload reads the note afresh instead of trying the move again.
        reloadDocumentKeepingPosition();
        return true;
    }
    // Without an import copy, the stored pages count as shown only if the note still has the token
    // they were loaded under and that token is not the loading one.
    return m_hasDocument && m_section && m_pages.pageCount() > 0 && m_section->pdftoken() == m_prevPDFToken &&
           m_prevPDFToken != QLatin1String(persistence::kPDFLoadingToken);
}

// True means no reload is needed: either the pages were moved or the import is still writing them.
// False leaves the reload to the caller.
bool IPDFView::moveOntoStoredPages()
{
    if (!m_section || m_section->isDeleted())
        return false;
    if (m_section->pdftoken() == QLatin1String(persistence::kPDFLoadingToken))
        return true;  // still being written: the copy stays
    std::vector<NotePages::SliceBytes> slices = NotePages::sliceBytes(*m_section);
    std::optional<NotePages> stored = NotePages::storedInPlaceOf(slices, m_pages);
    // Cleared, and the new token taken over, even if the slices do not fit: the fallback reload
    // then names its pages by the new token.
    m_showsImportCopy = false;
    m_prevPDFToken = m_section->pdftoken();
    if (!stored)
        return false;
    // The same pages where they were, under the same canvas token: what is drawn stays, and what is drawn
    // next comes from the slices. The copy's renderers are let go; its bytes go with the old pages.
    cancelPageRead();
    // Collected before showPages replaces the canvas's document, the only place these tokens are
    // read from, and forgotten only after the new sources are in place.
    QSet<QString> copyRenderers;
    if (m_canvas && m_canvas->document()) {
        for (const canvas::CanvasPage &page : m_canvas->document()->pages)
            copyRenderers.insert(page.source.rendererToken);
    }
    m_pages = std::move(*stored);
    // m_shownToken is deliberately not rebuilt from the new PDF token here, as a changed canvas
    // token would mean new pictures.
    showPages();
    for (const QString &renderer : std::as_const(copyRenderers))
        pdf::RendererPool::shared().forget(renderer);
    // The real geometry of the stored pages is read as a long note's is: a page that came out of another
    // size is laid out again on the same spot.
    readPagesInBackground(std::move(slices));
    return true;
}

// Lengthens the document with copies of its last page when the wanted offset lies beyond its end.
// Generation and token stay, so a running geometry read remains valid and pagesRead adds the same
// number of copies again.
void IPDFView::appendPagesToReach(double offsetY)
{
    if (!m_hasDocument || m_pages.pageCount() == 0 || !m_canvas)
        return;
    const pdf::NoteLayout current = m_pages.layout();
    const double contentHeight = current.totalHeight() * m_canvas->noteViewport().zoomScale();
    const int last = m_pages.pageCount() - 1;
    const int count = pagesToReach(contentHeight, offsetY, current.pageRect(last).height());
    if (count <= 0)
        return;
    m_pages.appendCopies(last, count);
    showPages();
}

void IPDFView::attachDocument(NotePages pages)
{
    m_pages = std::move(pages);
    m_hasDocument = true;
    m_showsImportCopy = false;
    // Makes any geometry read started for the previous document stale, and gives the new one a
    // token of its own even when the note and its PDF token are unchanged.
    ++m_generation;
    m_shownToken = canvasToken(m_generation);
    applyZoomLimits();
    // The markup layer is handed this view, so it is refreshed after m_pages and the token are
    // those of the new document.
    if (m_markupLayer)
        m_markupLayer->refreshMarkupAnnotations(*this);
    showPages();
    applyZoomLimits();
}

void IPDFView::showPages()
{
    if (!m_canvas)
        return;
    m_canvas->setDocument(
        std::make_shared<const canvas::CanvasDocument>(m_pages.canvasDocument(m_shownToken)));
}

// Token "abc", generation 3 and record "R1" give "abc#3@R1"; a note without a PDF token gives
// "none#3@R1".
QString IPDFView::canvasToken(int generation) const
{
    return m_prevPDFToken.value_or(QStringLiteral("none")) + QStringLiteral("#") + QString::number(generation) +
           QStringLiteral("@") + m_noteRecordName.value_or(QString());
}

// Builds a controller already fetched and reporting to this view, or returns null after emitting
// fetchFailed. The caller must have checked m_section, its context and m_noteRecordName, which are
// used here unchecked.
std::unique_ptr<store::FetchedResultsController> IPDFView::makeController(const QString &entity, const QString &format,
                                                                          const QString &sortKey)
{
    store::ManagedObjectContext *context = m_section->managedObjectContext();
    store::FetchRequestBase request;
    request.entityName = entity;
    auto predicate = store::Predicate::parse(format, {*m_noteRecordName});
    if (!predicate) {
        emit fetchFailed(QStringLiteral("AnnotationView fetchResultController: fetch failed"));
        return nullptr;
    }
    request.predicate = *predicate;
    request.sortDescriptors = {store::SortDescriptor{sortKey, true}};
    auto controller = std::make_unique<store::FetchedResultsController>(std::move(request),
                                                                         context->shared_from_this());
    controller->setDelegate(this);
    store::Result<void> fetched = controller->performFetch();
    if (!fetched) {
        // Reported, and the note stays shown without the changes this controller would follow.
        const QString message =
            QStringLiteral("AnnotationView fetchResultController: fetch failed ") + fetched.error().message;
        qWarning("%s", qPrintable(message));
        emit fetchFailed(message);
        controller->setDelegate(nullptr);
        return nullptr;
    }
    return controller;
}

void IPDFView::setUpFetchedResultsControllers()
{
    if (m_noteController) {
        m_noteController->setDelegate(nullptr);
        m_noteController.reset();
    }
    if (!m_section || !m_noteRecordName || !m_section->managedObjectContext())
        return;
    m_noteController = makeController(QStringLiteral("Note"), QStringLiteral("recordName = %@"), QStringLiteral("added"));
    // The old controller lives until the assignment below, so it is detached first and cannot
    // report while its successor is fetching.
    if (m_sliceController)
        m_sliceController->setDelegate(nullptr);
    // Slices are matched through two parent steps up to the note's record name.
    m_sliceController = makeController(QStringLiteral("PDFSlice"), QStringLiteral("parent.parent.recordName = %@"),
                                       QStringLiteral("order"));
}

// Takes the note off the view. m_section and m_noteRecordName stay set: showNoteGoneNotice runs
// after the pane has closed and still needs the note's context to search the store.
void IPDFView::tearDown()
{
    cancelPageRead();
    if (m_noteController) {
        m_noteController->setDelegate(nullptr);
        m_noteController.reset();
    }
    if (m_markupLayer)
        m_markupLayer->tearDown(*this);
    // A waiting reload checks the section and the canvas but not m_hasDocument, so left running it
    // would attach the closed note again.
    m_reloadTimer.stop();
    m_hasDocument = false;
    m_showsImportCopy = false;
    m_pages = NotePages();
    clearSearchHighlight();
    if (m_canvas)
        m_canvas->setDocument(nullptr);
}

void IPDFView::setInsetsAndOffset(double top, double offsetX, double offsetY)
{
    if (!m_canvas)
        return;
    // Starts from the current insets so that only the top changes; setInsetsKeepingOffset does the
    // same for the bottom.
    QMarginsF insets = m_canvas->noteViewport().contentInsets();
    insets.setTop(top);
    m_canvas->setContentInsets(insets);
    m_canvas->setContentOffset(QPointF(offsetX, offsetY));
}

void IPDFView::setInsetsKeepingOffset(double bottom, double offsetX, double offsetY)
{
    if (!m_canvas)
        return;
    QMarginsF insets = m_canvas->noteViewport().contentInsets();
    insets.setBottom(bottom);
    m_canvas->setContentInsets(insets);
    m_canvas->setContentOffset(QPointF(offsetX, offsetY));
}

// Marks the text between two page points and returns the rectangle spanned by the points, even
// when the marks drawn are the finer text rectangles. A page out of range or a span without text
// returns an empty rectangle and leaves the earlier highlight standing.
QRectF IPDFView::highlightSearchResult(int fromPage, int toPage, const QPointF &from, const QPointF &to)
{
    if (!m_hasDocument || !m_canvas)
        return {};
    const pdf::NoteLayout shown = m_pages.layout();
    if (fromPage < 0 || toPage < 0 || fromPage >= shown.pageCount() || toPage >= shown.pageCount())
        return {};
    // Page points are mapped into the stacked note space the scene uses, each by its own page, so
    // a result may run over a page break.
    const QPointF a = shown.upwardPageToNote(fromPage).map(from);
    const QPointF b = shown.upwardPageToNote(toPage).map(to);
    QList<QRectF> rects = m_selectionRects ? m_selectionRects(fromPage, toPage, from, to) : QList<QRectF>();
    // The points may come in either order: (300, 500) and (100, 200) give a rectangle at (100,
    // 200), 200 wide and 300 high.
    const QRectF span = QRectF(a, b).normalized();
    if (m_selectionRects && rects.isEmpty())
        return {};  // no text between the points
    if (rects.isEmpty())
        rects = {span};
    clearSearchHighlight();
    for (const QRectF &rect : std::as_const(rects)) {
        auto *item = m_canvas->scene()->addRect(rect, Qt::NoPen, QColor(255, 204, 0, 110));
        // One step above the page layer, so the pages do not cover the highlight.
        item->setZValue(canvas::NoteCanvasView::kPageLayerZ + 1);
        m_searchHighlight.append(item);
    }
    m_canvas->setFocus();
    return span;
}

void IPDFView::clearSearchHighlight()
{
    // Deleting a graphics item also takes it out of its scene; the list is emptied afterwards so
    // no dead pointer is deleted twice.
    for (QGraphicsRectItem *item : std::as_const(m_searchHighlight))
        delete item;
    m_searchHighlight.clear();
}

QList<QRectF> IPDFView::searchHighlight() const
{
    QList<QRectF> rects;
    for (const QGraphicsRectItem *item : m_searchHighlight)
        rects.append(item->rect());
    return rects;
}

bool IPDFView::goToLinkTarget(const LinkTarget &target)
{
    if (!m_hasDocument || !m_canvas)
        return false;
    const std::optional<QPointF> offset = linkTargetOffset(m_pages.layout(), m_canvas->noteViewport(), target);
    if (!offset)
        return false;
    m_canvas->setContentOffset(*offset);
    if (m_delegate)
        m_delegate->syncScrollPosition(*m_canvas);
    return true;
}

// Reads the note again and puts zoom, insets and offset back. It runs from the reload timer and as
// the fallback of importedPagesStored, and does nothing for a deleted note.
void IPDFView::reloadDocumentKeepingPosition()
{
    if (!m_section || !m_canvas || m_section->isDeleted())
        return;
    // While the import's copy is shown, moving in place is tried first; it also ends here when the
    // token still says loading, which keeps the copy on screen.
    if (m_showsImportCopy && moveOntoStoredPages())
        return;
    cancelPageRead();
    NotePages pages = NotePages::fromNote(*m_section);
    const canvas::NoteViewport saved = m_canvas->noteViewport();
    attachDocument(std::move(pages));
    m_canvas->setContentInsets(saved.contentInsets());
    m_canvas->setZoomScale(saved.zoomScale());
    const canvas::NoteViewport &now = m_canvas->noteViewport();
    // The offset is worked out again from the new content height, since the reloaded note may be
    // shorter than the old one.
    m_canvas->setContentOffset(reloadedOffset(saved.contentOffset(), saved.contentInsets().top(),
                                              now.contentSize().height() * now.zoomScale(), now.viewSize().height()));
    if (!m_section->isNotebook().value_or(false) && m_delegate)
        m_delegate->pdfDocumentReloaded();
}

void IPDFView::setScaleFactor(double scale)
{
    if (m_canvas)
        m_canvas->setZoomScale(scale);
}

double IPDFView::scaleFactor() const
{
    return m_canvas ? m_canvas->noteViewport().zoomScale() : 1;
}

// Opens a batch of changes: the flag is cleared here, set by the object reports, and read in
// controllerDidChangeContent.
void IPDFView::controllerWillChangeContent(store::FetchedResultsController &)
{
    m_shouldReloadPage = false;
}

void IPDFView::controllerDidChangeContent(store::FetchedResultsController &)
{
    // A running timer is not restarted: batches at 0, 40 and 80 ms lead to one reload about 100 ms
    // after the first, so steady changes cannot put it off for good.
    if (m_shouldReloadPage && !m_reloadTimer.isActive())
        m_reloadTimer.start();
}

void IPDFView::controllerDidChangeObject(store::FetchedResultsController &controller,
                                         const std::shared_ptr<store::ManagedObject> &object,
                                         std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                         std::optional<store::IndexPath>, const QStringList &)
{
    // Reports that arrive with no document shown are ignored.
    if (!m_hasDocument || !m_section)
        return;
    if (&controller == m_noteController.get()) {
        if (type == store::FetchedResultsChangeType::Delete)
            noteDeleted(object);
        else if (type == store::FetchedResultsChangeType::Update)
            noteUpdated();
    } else if (&controller == m_sliceController.get()) {
        // Any kind of slice change asks for a reload, while the note's own controller acts only on
        // updates and deletions.
        m_shouldReloadPage = true;
    }
}

void IPDFView::noteUpdated()
{
    const std::optional<QString> token = m_section->pdftoken();
    const bool editing = m_pdfEditInProgress && m_pdfEditInProgress();
    // During an edit the new token is not stored either, so the first update after the edit still
    // sees a difference and reloads.
    if (!sameToken(token, m_prevPDFToken) && !editing) {
        m_prevPDFToken = token;
        m_shouldReloadPage = true;
    }
    // The folder is two steps up, and a note may lack a group, so each step is checked.
    const auto group = m_section->parent();
    const auto folder = group ? group->parent() : nullptr;
    if (folder && folder->recordName() == kTrashFolder && m_delegate) {
        if (MainTopViewController *presenter = m_delegate->mainTopViewController())
            presenter->showAlert(QStringLiteral("This PDF has been deleted. It could still be in the Trash"));
        // The alert comes up at once, but closing waits until the report is over; nothing further
        // runs after the close.
        closePaneAfterReport({});
    }
    if (m_delegate)
        m_delegate->refreshDocumentTitle();
    // Done for every update, not only a new token, as the decoration is drawn from the note's own
    // data.
    if (m_canvas)
        m_canvas->refreshPages();
}

// Runs in three steps: close the pane once the report is over, show the sync progress, then show
// the notice. The deleted object is held by the callbacks so its sharing state can still be read
// at the end.
void IPDFView::noteDeleted(const std::shared_ptr<store::ManagedObject> &deleted)
{
    if (!m_delegate)
        return;
    MainTopViewController *presenter = m_delegate->mainTopViewController();
    if (!presenter || m_isThumbView)
        return;
    const std::optional<QString> recordName = m_noteRecordName;
    closePaneAfterReport([this, recordName, deleted] {
        // Asked for again, since closing the pane may have changed what the delegate returns.
        MainTopViewController *presenter = m_delegate ? m_delegate->mainTopViewController() : nullptr;
        if (!presenter)
            return;
        QPointer<IPDFView> self(this);
        presenter->showSyncProgress([self, recordName, deleted](const QString &) {
            if (self)
                self->showNoteGoneNotice(recordName, deleted);
        });
    });
}

void IPDFView::closePaneAfterReport(std::function<void()> then)
{
    // Closing the pane tears this view down, and the note's controller with it: never from inside the
    // controller's report, which goes on using itself after each change it hands out.
    const std::optional<QString> recordName = m_noteRecordName;
    // A zero timer runs from the event loop, after the current report has returned. With this view
    // as its context it is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this, recordName, then = std::move(then)] {
        if (!m_delegate || !m_hasDocument || m_noteRecordName != recordName)
            return;  // closed already, or another note was opened meanwhile
        m_delegate->closeNotePane(false);
        if (then)
            then();
    });
}

// Looks the record name up again to tell a deleted note from one that moved to another store, and
// words the notice to match.
void IPDFView::showNoteGoneNotice(const std::optional<QString> &recordName,
                                  const std::shared_ptr<store::ManagedObject> &deleted)
{
    std::shared_ptr<persistence::Note> found;
    if (recordName && m_section && m_section->managedObjectContext()) {
        found = persistence::fetchObjectByRecordName<persistence::Note>(*recordName, *m_section->managedObjectContext());
        // An object waiting to be deleted counts as not found, so the reader is not offered a note
        // that is about to vanish.
        if (found && found->isDeleted())
            found.reset();
    }
    QString message;
    if (!found) {
        // If the object is not a note the cast gives null, and the plain deletion message is used.
        auto note = std::dynamic_pointer_cast<persistence::Note>(deleted);
        message = note && note->sharingState() == persistence::SharingState::JoinedShareRoot
                      ? QStringLiteral("This PDF is no longer being shared.")
                      : QStringLiteral("This PDF has been deleted.");
    } else {
        store::PersistentStore *store = found->objectID().persistentStore();
        // A note found in the "Cloud" store is called private; any other store, or none, gives the
        // shared wording.
        message = store && store->configurationName() == QStringLiteral("Cloud")
                      ? QStringLiteral("This PDF is now private PDF, would you like to open the new private PDF?")
                      : QStringLiteral("This PDF is now a shared PDF, would you like to open the new shared PDF?");
    }
    MainTopViewController *presenter = m_delegate ? m_delegate->mainTopViewController() : nullptr;
    // The notice is dropped when the note container is no longer on screen.
    if (!presenter || !presenter->isNoteContainerOnScreen())
        return;
    if (found) {
        QPointer<IPDFView> self(this);
        // The callback keeps the found note alive until the alert is answered, but holds the view
        // only weakly. Any answer other than "Yes" opens nothing.
        presenter->showTwoButtonAlert(message, QStringLiteral("Yes"), QStringLiteral("No"),
                                      [self, found](const QString &title) {
                                          if (self && title == QStringLiteral("Yes") && self->m_delegate)
                                              self->m_delegate->openReplacementNote(found);
                                      });
    } else {
        presenter->showAlert(message);
    }
}

}  // namespace pdfview
