/*
 * Turns canvas input into selection changes, menus and markup writes, and pushes the result to the
 * drawing item. Input goes to m_selection, which calls back through the delegate methods to redraw
 * and to open the edit menu; the chosen item returns through perform() and is written by a
 * MarkupTransaction. Stored marks come the other way, from m_mirror through redrawMarks(). Texts
 * are read from a cache that may not hold a page yet, so the methods have to cope with a null
 * text. The layout in m_selection is the one hit tests use, and relayout() has to refresh it when
 * the pages change.
 */
#include "pdfview/PageTextLayer.h"

#include "pdfview/IPDFView.h"
#include "pdfview/LinkLookup.h"
#include "pdfview/MarkupTransaction.h"
#include "pdfview/PageTextItem.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/PageTextCache.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MenuFitting.h"
#include "platform/ui/NamePrompt.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

namespace pdfview {

namespace {

// The page texts of one shown document are cancelled together.
QString textGroup(const canvas::CanvasDocument &shown)
{
    return QStringLiteral("pagetext:") + shown.token;
}

// Where a menu over a note point opens on screen.
QPoint screenPointOf(canvas::NoteCanvasView &canvas, const QPointF &notePoint)
{
    return canvas.viewport()->mapToGlobal(canvas.noteViewport().viewPointOf(notePoint).toPoint());
}

}  // namespace

// The selection starts with an empty layout, so no page can be hit until relayout() hands it the
// view's. Its text source looks pages up at the moment of use, which lets texts that arrive later
// take part without telling the selection.
PageTextLayer::PageTextLayer(IPDFView &view, persistence::PersistenceManager &manager, pdf::PageTextCache &texts)
    : m_view(view), m_manager(manager), m_texts(texts), m_requests(texts), m_selection(pdf::NoteLayout(), [this](int page) {
          return textOf(page);
      }),
      m_canvas(view.canvasView()), m_item(new PageTextItem)
{
    m_selection.setDelegate(this);
    m_selection.setMarkupSource([this](int page) { return m_mirror.boundsOnPage(page); });
    // The list of changed pages is ignored: the item takes its marks as one list, so the whole
    // list is rebuilt.
    m_mirror.setPagesChanged([this](const QList<int> &) { redrawMarks(); });
    m_mirror.setFailureReport([this](const QString &message) {
        qWarning().noquote() << message;
        emit fetchFailed(message);
    });
    // The view keeps this callback, which captures the layer; the destructor has to take it back.
    view.setSelectionRects([this](int fromPage, int toPage, QPointF from, QPointF to) {
        return textRectsBetween(fromPage, from, toPage, to);
    });
    m_item->setZValue(canvas::NoteCanvasView::kPageLayerZ + 2);
    canvas::NoteCanvasView *canvas = view.canvasView();
    canvas->scene()->addItem(m_item);
    connect(canvas, &canvas::NoteCanvasView::viewportChanged, this, &PageTextLayer::requestVisibleTexts);

    // The presenters below are stored and may be called after the canvas is gone, so they hold a
    // guarded pointer and check it instead of keeping a raw one.
    QPointer<canvas::NoteCanvasView> host(canvas);
    m_menu = [this, host](const std::vector<EditMenuItem> &items, const QRectF &noteTarget) {
        if (!host)
            return;
        auto *menu = new QMenu(host);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const EditMenuItem &item : items) {
            QAction *action = menu->addAction(item.title);
            const EditMenuAction chosen = item.action;
            // With the layer as the connection's context, Qt drops the connection if the layer is
            // destroyed while the menu is still open.
            connect(action, &QAction::triggered, this, [this, chosen] { perform(chosen); });
        }
        ui::fitMenuToItems(*menu);
        const canvas::NoteViewport &viewport = host->noteViewport();
        // Both corners are mapped separately, so the rectangle follows zoom as well as scrolling;
        // toAlignedRect rounds outwards and the target never loses part of the selection.
        const QRect shown =
            QRectF(viewport.viewPointOf(noteTarget.topLeft()), viewport.viewPointOf(noteTarget.bottomRight()))
                .toAlignedRect();
        const QRect target(host->viewport()->mapToGlobal(shown.topLeft()), shown.size());
        const QRect available(host->viewport()->mapToGlobal(QPoint(0, 0)), host->viewport()->size());
        // Placed at the size it opens at: the fitting may have widened it beyond its size hint.
        menu->popup(editMenuPosition(target, menu->sizeHint().expandedTo(menu->minimumSize()), available));
    };
    m_linkMenu = [this, host](const PageLinkHit &hit, const QPointF &notePoint) {
        if (!host)
            return;
        auto *menu = new QMenu(host);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setTitle(hit.message);
        for (const QString &title : PageLinks::menuItems(hit)) {
            // Closing a popup menu already cancels it, so that title gets no entry here.
            if (title == PageLinks::kCancel)
                continue;
            QAction *action = menu->addAction(title);
            // The hit is copied into the handler, since the reference passed in does not live
            // until the user chooses.
            connect(action, &QAction::triggered, this, [this, hit, title] { performLinkItem(hit, title); });
        }
        ui::fitMenuToItems(*menu);
        menu->popup(screenPointOf(*host, notePoint));
    };
    m_prompt = [host](const QString &initial, std::function<void(const QString &)> done) {
        ui::showNamePrompt({.title = SelectionLinkPrompt::kTitle,
                            .label = SelectionLinkPrompt::kPlaceholder,
                            .text = initial,
                            .okText = SelectionLinkPrompt::kOK,
                            .cancelText = SelectionLinkPrompt::kCancel},
                           host, nullptr, std::move(done));
    };
}

// A null m_canvas means the scene has gone and deleted the item with it; touching m_view or m_item
// then would reach destroyed objects.
PageTextLayer::~PageTextLayer()
{
    // The canvas goes with the view: while it is there, so is the view.
    if (m_canvas) {
        m_view.setSelectionRects({});
        delete m_item;
    }
}

// Finds a page's text by the document and index it comes from, which can differ from its position
// in the note. Null stands for no document, a page out of range, a page without source bytes or a
// text not yet cached. Nothing is requested here; that is done by requestVisibleTexts() and
// highlightSearchHit().
std::shared_ptr<const pdf::PageText> PageTextLayer::textOf(int page) const
{
    const auto shown = m_view.canvasView() ? m_view.canvasView()->document() : nullptr;
    if (!shown || page < 0 || page >= shown->pageCount())
        return nullptr;
    const canvas::PageSource &source = shown->pages[size_t(page)].source;
    if (source.bytes.isEmpty())
        return nullptr;
    return m_texts.cached(source.rendererToken, source.index);
}

void PageTextLayer::refreshMarkupAnnotations(IPDFView &)
{
    relayout();
}

void PageTextLayer::setUpMarkupResultsController(IPDFView &view)
{
    const auto &note = view.section();
    // Cleared before the early return, so that a note without a record name does not leave
    // relayout() working on the mirror of the previous one.
    m_loaded = false;
    if (!note || !note->recordName())
        return;
    m_loaded = m_mirror.load(m_manager.mainThreadManagedObjectContext(), *note->recordName(),
                             note->isNotebook().value_or(false), view.layout());
    redrawMarks();
    requestVisibleTexts();
}

// Drops everything tied to the shown note: marks, selection, a running drag and pending text
// requests. The layer itself stays usable, and setUpMarkupResultsController() fills it again.
void PageTextLayer::tearDown(IPDFView &)
{
    m_mirror.tearDown();
    m_loaded = false;
    m_selection.cancelDrag();
    m_selection.clear();
    m_requests.cancelAll();
    // Makes the number held by a waiting search highlight stale, so its callback does nothing if
    // it still arrives.
    ++m_searchHit;
    m_item->setMarks({});
    m_item->setSelection({}, std::nullopt);
}

void PageTextLayer::relayout()
{
    const pdf::NoteLayout layout = m_view.layout();
    // The layout goes to the selection and the mirror before anything is redrawn, since both
    // redraws below read positions from them.
    m_selection.setLayout(layout);
    if (m_loaded)
        m_mirror.relayout(layout);
    m_item->setExtent(QRectF(0, 0, layout.widestWidth(), layout.totalHeight()));
    redrawMarks();
    redrawSelection();
}

void PageTextLayer::requestVisibleTexts()
{
    canvas::NoteCanvasView *canvas = m_view.canvasView();
    const auto shown = canvas ? canvas->document() : nullptr;
    if (!shown || !m_view.hasDocument())
        return;
    // Called on viewport changes, so scrolling brings in further pages; a page that merely touches
    // the visible area with one edge does not intersect it and waits.
    const QRectF visible = canvas->noteViewport().visibleNoteRect();
    for (const canvas::CanvasPage &page : shown->pages) {
        if (page.noteRect.intersects(visible))
            m_requests.request(page.source, textGroup(*shown));
    }
}

QList<QRectF> PageTextLayer::textRectsBetween(int fromPage, const QPointF &from, int toPage, const QPointF &to) const
{
    const pdf::NoteLayout layout = m_view.layout();
    // Checked before the mapping, because the layout is asked for the transform of these very
    // pages.
    if (fromPage < 0 || toPage < 0 || fromPage >= layout.pageCount() || toPage >= layout.pageCount())
        return {};
    // The points lie on the edges where the line enters the first character and leaves the last,
    // whichever way it runs: the carets there take both characters whole.
    PageTextSelection along(layout, [this](int page) { return textOf(page); });
    if (!along.selectBetween(layout.upwardPageToNote(fromPage).map(from), layout.upwardPageToNote(toPage).map(to)))
        return {};
    return along.selectionRects();
}

void PageTextLayer::highlightSearchHit(int fromPage, const QPointF &from, int toPage, const QPointF &to)
{
    // Takes a new number for this hit. If hit 7 is still waiting for texts when hit 8 comes, the
    // callback of 7 finds m_searchHit at 8 and returns, so an older result cannot replace a newer
    // one.
    const quint64 hit = ++m_searchHit;
    m_view.clearSearchHighlight();
    const auto shown = m_view.canvasView() ? m_view.canvasView()->document() : nullptr;
    if (!shown || !m_view.hasDocument())
        return;
    // The hit may run backwards or past the note: from page 5 to page 3 gives 3 to 5, and in a
    // note of 4 pages that is cut to page 3 alone. If nothing remains, the list of sources is
    // empty.
    const int first = std::max(std::min(fromPage, toPage), 0);
    const int last = std::min(std::max(fromPage, toPage), shown->pageCount() - 1);
    std::vector<canvas::PageSource> sources;
    for (int page = first; page <= last; ++page)
        sources.push_back(shown->pages[size_t(page)].source);
    m_requests.whenBuilt(sources, textGroup(*shown), [this, hit, fromPage, from, toPage, to] {
        if (hit != m_searchHit)
            return;
        m_view.highlightSearchResult(fromPage, toPage, from, to);
    });
}

void PageTextLayer::clearSearchHit()
{
    ++m_searchHit;
    m_view.clearSearchHighlight();
}

// Tests the handles first, by distance in note space, then the selected lines. The line rectangles
// are in page space, so the point is mapped once per line to that line's page. The slack widens a
// line upwards and downwards but not sideways.
bool PageTextLayer::claimsPress(const QPointF &point) const
{
    if (!m_selection.hasSelection())
        return false;
    if (const auto ends = m_selection.handles()) {
        for (const QPointF &end : {ends->first, ends->second})
            if (QLineF(end, point).length() <= PageTextSelection::kHandleReach)
                return true;
    }
    const pdf::NoteLayout &layout = m_selection.layout();
    for (const SelectedLine &line : m_selection.selectedLines())
        if (line.pageRect.adjusted(0, -PageTextSelection::kLineSlack, 0, PageTextSelection::kLineSlack)
                .contains(layout.noteToPage(line.page).map(point)))
            return true;
    return false;
}

// The order decides what a press means: a multi-click selects afresh even on top of the old
// selection, Shift extends an existing one, and a plain press counts only where claimsPress()
// accepts it. A false result leaves the press to the caller, who may then try pressOnText().
bool PageTextLayer::press(const QPointF &point, int clicks, Qt::KeyboardModifiers modifiers)
{
    if (!m_view.hasDocument())
        return false;
    if (clicks >= 2) {
        const bool selected = m_selection.click(point, clicks, modifiers);
        redrawSelection();
        return selected;
    }
    if ((modifiers & Qt::ShiftModifier) && m_selection.hasSelection()) {
        m_selection.extendTo(point);
        redrawSelection();
        return true;
    }
    if (!claimsPress(point))
        return false;
    // On a handle: that end moves with the drag; on a selected line: the edit menu.
    if (const auto ends = m_selection.handles()) {
        // If the drag is refused at the first end, the second is still tried; with both refused
        // the press falls through to the selected line.
        for (const QPointF &end : {ends->first, ends->second})
            if (QLineF(end, point).length() <= PageTextSelection::kHandleReach && m_selection.beginDrag(point)) {
                redrawSelection();
                return true;
            }
    }
    // The result is dropped on purpose: claimsPress() has already settled that the press is taken.
    m_selection.isPointInSelection(point);
    return true;
}

bool PageTextLayer::pressOnText(const QPointF &point)
{
    if (!m_view.hasDocument() || !m_selection.canBeginDrag(point))
        return false;
    const bool began = m_selection.beginDrag(point);
    // Redrawn whether or not the drag began, so the item shows the selection's present state in
    // both cases.
    redrawSelection();
    return began;
}

bool PageTextLayer::move(const QPointF &point)
{
    if (!m_selection.isDragging())
        return false;
    m_selection.dragTo(point);
    // The range of a running drag lives in dragRects(), not in the selection, and is drawn without
    // handles until release() ends the drag.
    m_item->setSelection(m_selection.dragRects(), std::nullopt);
    return true;
}

bool PageTextLayer::release(const QPointF &point)
{
    if (!m_selection.isDragging())
        return false;
    m_selection.endDrag(point);
    redrawSelection();
    return true;
}

// Links win over clearing: a tap on one leaves the selection as it is. Otherwise the tap counts as
// taken only if there was a selection to clear, so a tap on empty ground passes on to the caller.
bool PageTextLayer::tap(const QPointF &point)
{
    if (const auto hit = linkAt(point)) {
        if (hit->goTo)
            return m_view.goToLinkTarget(*hit->goTo);
        if (m_linkMenu)
            m_linkMenu(*hit, point);
        return true;
    }
    const bool had = m_selection.hasSelection();
    clearSelection();
    return had;
}

void PageTextLayer::clearSelection()
{
    // A drag counts too, because hasSelection() is false while one runs.
    if (!m_selection.hasSelection() && !m_selection.isDragging())
        return;
    m_selection.cancelDrag();
    m_selection.clear();
    redrawSelection();
}

// Carries one point through three spaces: stored links are tested in the page's user space, words
// in the text's space, which starts at the crop origin. With a page point of (100, 80) and a crop
// origin of (10, 20) the text is asked at (90, 60). The text pointer is null while the page's text
// is not cached.
std::optional<PageLinkHit> PageTextLayer::linkAt(const QPointF &point) const
{
    const pdf::NoteLayout &layout = m_selection.layout();
    const int page = layout.pageAt(point);
    if (page < 0)
        return std::nullopt;
    const QPointF pagePoint = layout.noteToPage(page).map(point);
    const QPointF userPoint = layout.pageToUserSpace(page).map(pagePoint);
    const auto text = textOf(page);
    const QPointF textPoint = pagePoint - pdf::cropOriginInPage(layout.geometry(page));
    return PageLinks::linkAt(m_mirror.shownOnPage(page), layout.pageCount(), userPoint, text.get(), textPoint);
}

bool PageTextLayer::copy()
{
    if (!m_selection.hasSelection())
        return false;
    return !m_selection.copy().isEmpty();
}

bool PageTextLayer::selectPageAt(const QPointF &point)
{
    const int page = m_selection.layout().pageAt(point);
    // The page test comes first, so a point off the pages never reaches selectPage().
    const bool selected = page >= 0 && m_selection.selectPage(page);
    redrawSelection();
    return selected;
}

// Worked out afresh per call from the mirror's current snapshot, so the items follow markup
// written since the menu last opened.
std::vector<EditMenuItem> PageTextLayer::editMenuItems() const
{
    const MarkupSelectionLines lines = markupLinesOf(m_selection);
    return selectionEditMenuItems(m_selection.hasSelection(), selectionHasHighlight(lines.lines, m_mirror.snapshot()));
}

void PageTextLayer::perform(EditMenuAction action)
{
    switch (action) {
    case EditMenuAction::Copy:
        copy();
        break;
    case EditMenuAction::SelectAll: {
        // "All" means one page: the one where the selection starts. A selection across pages 2 and
        // 3 becomes the whole of page 2.
        const auto selected = m_selection.selection();
        if (!selected.empty())
            m_selection.selectPage(selected.front().page);
        break;
    }
    case EditMenuAction::Unhighlight:
        mark(MarkupMode::Highlight, true);
        break;
    case EditMenuAction::Highlight:
        mark(MarkupMode::Highlight, false);
        break;
    case EditMenuAction::Underline:
        mark(MarkupMode::Underline, false);
        break;
    case EditMenuAction::Strikethrough:
        mark(MarkupMode::StrikeOut, false);
        break;
    case EditMenuAction::Hyperlink:
        hyperlink();
        break;
    case EditMenuAction::SelectParagraph:
        m_selection.selectParagraphs();
        break;
    case EditMenuAction::EditPDFText:
        // The delegate opens the paragraph under the selection for its words (and clears the selection).
        if (m_view.mydelegate() && hasSelection()) {
            const QList<QRectF> lines = m_selection.selectionRects();
            // The selection's rectangles are in note space, so the page is found from the centre
            // of the first line; -1 goes to the delegate when there are no lines.
            const int page = lines.isEmpty() ? -1 : m_selection.layout().pageAt(lines.front().center());
            m_view.mydelegate()->beginPDFTextEdit(page, m_selection.selectedText());
        }
        return;
    }
    redrawSelection();
}

// Hands the selection to a transaction that writes through the record editor; removeOnly is true
// for "Unhighlight" alone. The stored highlight colour applies to highlights, while underlines and
// strike-outs are black.
void PageTextLayer::mark(MarkupMode mode, bool removeOnly)
{
    const auto &note = m_view.section();
    if (!note || !m_selection.hasSelection())
        return;
    const auto &context = m_manager.mainThreadManagedObjectContext();
    const QColor colour = mode == MarkupMode::Highlight ? highlightColour(*context) : QColor(Qt::black);
    MarkupTransaction transaction(m_manager, persistence::RecordEditor(m_manager), note->objectID(), m_view.layout());
    // The completion may run after the layer is gone, so it holds a guarded pointer instead of
    // `this`.
    QPointer<PageTextLayer> self(this);
    transaction.markSelection(mode, colour, removeOnly, m_selection, m_mirror,
                              [self](const auto &) {
                                  if (self)
                                      emit self->markupWritten();
                              });
}

bool PageTextLayer::selectText(const QColor &colour, const QPointF &from, const QPointF &to)
{
    const auto &note = m_view.section();
    if (!note)
        return false;
    // A private selection replays the stroke as a drag. It has no delegate, so neither the edit
    // menu nor the change signals of the shown selection are set off.
    PageTextSelection along(m_view.layout(), [this](int page) { return textOf(page); });
    along.setMarkupSource([this](int page) { return m_mirror.boundsOnPage(page); });
    if (!along.beginDrag(from) || !along.endDrag(to) || !along.hasSelection())
        return false;
    MarkupTransaction transaction(m_manager, persistence::RecordEditor(m_manager), note->objectID(), m_view.layout());
    QPointer<PageTextLayer> self(this);
    transaction.markSelection(MarkupMode::Highlight, colour, false, along, m_mirror, [self](const auto &) {
        if (self)
            emit self->markupWritten();
    });
    return true;
}

void PageTextLayer::hyperlink()
{
    const auto &note = m_view.section();
    if (!note || !note->recordName() || !m_prompt)
        return;
    auto prompt = SelectionLinkPrompt::open(m_selection, *m_manager.mainThreadManagedObjectContext(), *note->recordName());
    if (!prompt)
        return;
    QPointer<PageTextLayer> self(this);
    const store::ObjectID noteID = note->objectID();
    // The answer comes later, so the prompt and the note's ID are captured by value; the link goes
    // to the note that was open when the prompt appeared, even if another is shown by then.
    m_prompt(prompt->initialText(), [self, prompt = *prompt, noteID](const QString &typed) {
        if (!self)
            return;
        persistence::RecordEditor editor(self->m_manager);
        const auto message = prompt.confirm(typed, self->m_manager, editor, noteID, [self](const auto &) {
            if (self)
                emit self->markupWritten();
        });
        // A message means the address was not accepted, and the selection stays for another try;
        // without one the selection has served its purpose and is cleared.
        if (message)
            QMessageBox::information(self->m_view.canvasView(), SelectionLinkPrompt::kTitle, *message);
        else
            self->clearSelection();
    });
}

// Items are told apart by title, so the titles offered by PageLinks::menuItems() and the ones
// compared here have to be the same constants. Removing and editing need a stored record; for an
// address merely detected in the text those titles do nothing.
void PageTextLayer::performLinkItem(const PageLinkHit &hit, const QString &item)
{
    QPointer<PageTextLayer> self(this);
    const auto written = [self](const auto &) {
        if (self)
            emit self->markupWritten();
    };
    if (item == PageLinks::kOpenLink) {
        const QString stored = hit.record ? hit.record->linkURL : hit.detectedText;
        const auto ask = [this](const QUrl &url) {
            return QMessageBox::question(m_view.canvasView(), PageLinks::kOpenLink, url.toString()) == QMessageBox::Yes;
        };
        if (const auto message = PageLinks::openLink(stored, ask, [](const QUrl &url) { return QDesktopServices::openUrl(url); }))
            QMessageBox::information(m_view.canvasView(), PageLinks::kOpenLink, *message);
    } else if (item == PageLinks::kCopyLink) {
        QGuiApplication::clipboard()->setText(hit.record ? hit.record->linkURL : hit.detectedText);
    } else if (item == PageLinks::kRemoveLink && hit.record) {
        persistence::RecordEditor editor(m_manager);
        PageLinks::removeLink(*hit.record, editor, written);
    } else if (item == PageLinks::kEditLink && hit.record && m_prompt) {
        // Copied because the prompt is answered after this call, when the hit may no longer exist.
        const ShownMarkup record = *hit.record;
        m_prompt(record.linkURL, [self, record, written](const QString &typed) {
            if (!self)
                return;
            persistence::RecordEditor editor(self->m_manager);
            if (const auto message = PageLinks::saveHyperlink(typed, record, editor, written))
                QMessageBox::information(self->m_view.canvasView(), PageLinks::kHyperlink, *message);
        });
    }
}

void PageTextLayer::changeCase(SelectionCase selectionCase)
{
    if (m_caseChanged)
        m_caseChanged(selectionCase);
}

// Redraws before measuring, so the menu opens over the selection as it now stands. Empty bounds
// give the menu nothing to point at, and it is not opened.
void PageTextLayer::showEditMenu()
{
    redrawSelection();
    const QRectF target = m_selection.firstPageBounds();
    if (m_menu && !target.isEmpty())
        m_menu(editMenuItems(), target);
}

void PageTextLayer::selectionChanged()
{
    redrawSelection();
    emit textSelectionChanged();
}

// The one place that chooses between the two looks: live range without handles during a drag,
// selected lines with handles otherwise.
void PageTextLayer::redrawSelection()
{
    if (m_selection.isDragging())
        m_item->setSelection(m_selection.dragRects(), std::nullopt);
    else
        m_item->setSelection(m_selection.selectionRects(), m_selection.handles());
}

void PageTextLayer::redrawMarks()
{
    const pdf::NoteLayout layout = m_view.layout();
    std::vector<DrawnMark> marks;
    marks.reserve(m_mirror.shown().size());
    for (const auto &[name, shown] : m_mirror.shown()) {
        // The mirror can hold marks for pages the current layout lacks; asking the layout for
        // their transforms would be out of range.
        if (shown.page < 0 || shown.page >= layout.pageCount())
            continue;
        // Bounds are stored in the page's user space, so they go back through the inverted
        // transform to page space and from there to the note.
        const QRectF pageRect = layout.pageToUserSpace(shown.page).inverted().mapRect(shown.bounds);
        marks.push_back({shown.kind, layout.pageToNote(shown.page).mapRect(pageRect), shown.colour});
    }
    m_item->setMarks(std::move(marks));
}

}  // namespace pdfview
