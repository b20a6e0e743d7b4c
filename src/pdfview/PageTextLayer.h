#pragma once

#include "pdfview/ClickCounter.h"
#include "pdfview/MarkupMirror.h"
#include "pdfview/PDFViewMarkupLayer.h"
#include "pdfview/PageLinks.h"
#include "pdfview/PageTextRequests.h"
#include "pdfview/PageTextSelection.h"
#include "pdfview/SelectionEditMenu.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace canvas {
class NoteCanvasView;
}
namespace pdf {
class PageTextCache;
}
namespace persistence {
class PersistenceManager;
}

namespace pdfview {

class IPDFView;
class PageTextItem;

// The page text half of the PDF view: the text of the shown pages (built off the main thread by the
// page text cache as pages come into view), its selection by mouse and keys, the markup and links
// stored on the pages (drawn by a PageTextItem over the pages), and the selection's edit menu with its
// copy, highlight, underline, strike-out and hyperlink. The editor forwards its canvas input here in
// note space; this class decides. Made once per editor and attached to the view (setMarkupLayer).
class PageTextLayer final : public QObject, public PDFViewMarkupLayer, private PageTextSelectionDelegate {
    Q_OBJECT
public:
    // Shows a menu of items pointing at the selection's bounds on its first page (note space); the chosen
    // item's action comes back through perform().
    using MenuPresenter = std::function<void(const std::vector<EditMenuItem> &items, const QRectF &noteTarget)>;
    // Asks for an address (the "Hyperlink" prompt) starting from `initial`; answers through `done`, not
    // at all when the user cancels.
    using AddressPrompt = std::function<void(const QString &initial, std::function<void(const QString &)> done)>;
    // Shows the menu of a tapped link; the chosen title comes back through performLinkItem().
    using LinkMenuPresenter = std::function<void(const PageLinkHit &hit, const QPointF &notePoint)>;

    PageTextLayer(IPDFView &view, persistence::PersistenceManager &manager, pdf::PageTextCache &texts);
    ~PageTextLayer() override;

    // PDFViewMarkupLayer
    void refreshMarkupAnnotations(IPDFView &view) override;
    void setUpMarkupResultsController(IPDFView &view) override;
    void tearDown(IPDFView &view) override;

    PageTextSelection &selection() { return m_selection; }
    const MarkupMirror &mirror() const { return m_mirror; }
    PageTextItem &item() const { return *m_item; }
    bool hasSelection() const { return m_selection.hasSelection(); }
    bool isDragging() const { return m_selection.isDragging(); }

    void setMenuPresenter(MenuPresenter presenter) { m_menu = std::move(presenter); }
    void setAddressPrompt(AddressPrompt prompt) { m_prompt = std::move(prompt); }
    void setLinkMenuPresenter(LinkMenuPresenter presenter) { m_linkMenu = std::move(presenter); }
    // Told when the selection starts (PdfTextSelected) or ends (Waiting).
    void setCaseChanged(std::function<void(SelectionCase)> changed) { m_caseChanged = std::move(changed); }

    // Requests the texts of the pages in view that are not built yet (the canvas's viewport changed).
    void requestVisibleTexts();

    // Mouse input in note space. `clicks` counts the press within its multi-click. Each answers whether
    // the page text took the input (the caller then passes it to no other layer).
    bool press(const QPointF &point, int clicks, Qt::KeyboardModifiers modifiers);
    bool move(const QPointF &point);
    bool release(const QPointF &point);
    // A press with no other taker on the text: a drag may start here, or a selection or link is hit.
    bool pressOnText(const QPointF &point);
    // A single tap that no other layer took: a link's menu, or the selection cleared.
    bool tap(const QPointF &point);
    // Whether a press here belongs to the page text before the overlay sees it: on a handle of the
    // selection or on a selected line.
    bool claimsPress(const QPointF &point) const;
    void clearSelection();

    // Ctrl+C: true when there was text to copy.
    bool copy();
    // Ctrl+A: the text of the page at a note point.
    bool selectPageAt(const QPointF &point);

    // A hit of a search in the note, from a point of one page to a point of another (each in its page's
    // space, y upwards): the old highlight goes at once, and once the texts of the pages between are
    // built the text between the points is highlighted (IPDFView::highlightSearchResult). A later hit or
    // clearSearchHit drops a highlight still waiting for its texts.
    void highlightSearchHit(int fromPage, const QPointF &from, int toPage, const QPointF &to);
    void clearSearchHit();
    // The rectangles (note space, one per line) of the text between two points of two pages (each in its
    // page's space, y upwards): the text between the carets they stand for (PageTextSelection::
    // selectBetween); empty when a page's text is not built or no text lies between. The view's search
    // highlight covers them.
    QList<QRectF> textRectsBetween(int fromPage, const QPointF &from, int toPage, const QPointF &to) const;

    // Highlights in `colour` the page text from one note point to another, as a drag from the first to
    // the second would select it (a text highlighter's stroke), written as one step. The shown selection
    // is neither used nor changed. False when either point lies off every page or no text lies between.
    bool selectText(const QColor &colour, const QPointF &from, const QPointF &to);

    std::vector<EditMenuItem> editMenuItems() const;
    void perform(EditMenuAction action);
    void performLinkItem(const PageLinkHit &hit, const QString &item);
    ClickCounter &clickCounter() { return m_clicks; }

signals:
    // Told after a markup or link change was written (tests, the menu's state).
    void markupWritten();
    // The text selection changed: made, changed, or cleared (a drag starting anew clears it too; while
    // the drag runs the selection is empty and isDragging() is true).
    void textSelectionChanged();
    // The note's markup could not be fetched: the pages are shown without it.
    void fetchFailed(const QString &message);

private:
    // PageTextSelectionDelegate
    void changeCase(SelectionCase selectionCase) override;
    void showEditMenu() override;
    void selectionChanged() override;

    void relayout();
    void redrawMarks();
    void redrawSelection();
    void mark(MarkupMode mode, bool removeOnly);
    void hyperlink();
    std::optional<PageLinkHit> linkAt(const QPointF &point) const;
    std::shared_ptr<const pdf::PageText> textOf(int page) const;

    IPDFView &m_view;
    persistence::PersistenceManager &m_manager;
    pdf::PageTextCache &m_texts;
    PageTextRequests m_requests;
    MarkupMirror m_mirror;
    PageTextSelection m_selection;
    QPointer<canvas::NoteCanvasView> m_canvas;
    PageTextItem *m_item;  // in the canvas's scene, which deletes it when it goes first
    ClickCounter m_clicks;
    quint64 m_searchHit = 0;  // a new one per hit shown or cleared
    MenuPresenter m_menu;
    AddressPrompt m_prompt;
    LinkMenuPresenter m_linkMenu;
    std::function<void(SelectionCase)> m_caseChanged;
    bool m_loaded = false;
};

}  // namespace pdfview
