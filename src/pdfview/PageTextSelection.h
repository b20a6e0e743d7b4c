#pragma once

#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageText.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pdfview {

// The editor modes the selection tells the editor about.
enum class SelectionCase { Waiting, PdfTextSelected };

// Selected text: one range per page, pages in order.
struct SelectedText {
    int page = 0;
    pdf::TextRange range;
    bool operator==(const SelectedText &) const = default;
};
using TextSelection = std::vector<SelectedText>;

// One line of a selection (its by-line split), in the spaces its users need.
struct SelectedLine {
    int page = 0;
    pdf::TextRange range;
    QRectF pageRect;  // the layout's page space (y downwards)
    QRectF userRect;  // the page's PDF user space (y upwards), what markup records are cut in
    QRectF noteRect;  // note space
};

// What the selection tells its owner (the page view).
class PageTextSelectionDelegate {
public:
    virtual ~PageTextSelectionDelegate() = default;
    virtual void changeCase(SelectionCase) {}
    virtual void showEditMenu() {}
    virtual void selectionChanged() {}
};

// The text selection of a note's pages, without a window: the page view feeds it points in note space
// (clicks, presses, drags, keys) and draws what it answers (rectangles in note space, the two handles).
// Page texts come from a source (the page text cache); a page whose text is not built yet has no text.
//
// Clicks: two select the word under the point, or the marked-up passage under it (the mark and every
// mark on the page whose text follows it within one character, so a passage marked line by line comes
// whole); three the line; four the paragraph. A long press selects the word. A single click with Shift
// extends the selection to the point; without, it keeps a selection it hits (3 points of slack above and
// below each line, and the edit menu opens) and clears one it misses. A drag that starts on a word
// selects from that point to the drag's point across pages in reading order, shown live by dragRects()
// and set as the selection when it ends; a drag that starts on a handle moves that end. Ctrl+A selects
// the page's text, Ctrl+C copies the selection. A selection covering its whole page is dropped.
// Main thread only.
class PageTextSelection {
public:
    using TextSource = std::function<std::shared_ptr<const pdf::PageText>(int page)>;
    // The bounds of the markup and link annotations shown on a page, in the layout's page space, in the
    // mirror's order.
    using MarkupSource = std::function<std::vector<QRectF>(int page)>;

    // How far from a handle's point a press still takes the handle, in points.
    static constexpr double kHandleReach = 12;
    // How much a tap may miss a selected line above or below and still hit it.
    static constexpr double kLineSlack = 3;

    PageTextSelection(pdf::NoteLayout layout, TextSource texts);

    void setLayout(pdf::NoteLayout layout);
    void setDelegate(PageTextSelectionDelegate *delegate) { m_delegate = delegate; }
    void setMarkupSource(MarkupSource source) { m_markup = std::move(source); }
    const pdf::NoteLayout &layout() const { return m_layout; }
    // The page's text from the source; null when it is not built.
    std::shared_ptr<const pdf::PageText> pageText(int page) const { return m_texts ? m_texts(page) : nullptr; }

    const TextSelection &selection() const { return m_selection; }
    bool hasSelection() const { return !m_selection.empty(); }
    // Replaces the selection (empty pieces left out); a selection whose box fills its first page is
    // dropped and the editor told Waiting.
    void setSelection(TextSelection selection);
    void clear();
    // Ends a drag in progress without selecting anything.
    void cancelDrag();

    QString selectedText() const;
    std::vector<SelectedLine> selectedLines() const;
    QList<QRectF> selectionRects() const;  // note space, one per line
    // The bounds of the selection's lines on its first page (note space): what its edit menu points at.
    // Empty without a selection.
    QRectF firstPageBounds() const;

    // Gestures, points in note space. Each answers whether there is a selection afterwards, except
    // where said otherwise.
    bool click(const QPointF &point, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool longPress(const QPointF &point);
    // A single tap: false when it hits a line of the selection (edit menu shown), true when it misses
    // (selection cleared).
    bool isPointInSelection(const QPointF &point);
    bool handleTap(const QPointF &point);  // the double click
    bool selectWord(const QPointF &point);
    bool selectLine(const QPointF &point);
    bool selectParagraphAt(const QPointF &point);
    bool extendTo(const QPointF &point);

    // A drag may start on a word of a page, or on a handle of the selection.
    bool canBeginDrag(const QPointF &point) const;
    bool beginDrag(const QPointF &point);
    // The live range while dragging; false when the point is on no page (the last range stays).
    bool dragTo(const QPointF &point);
    // Ends the drag: the range to the point becomes the selection; over no page, the range last shown
    // while dragging (none when the drag never reached a word). False when no drag was under way.
    bool endDrag(const QPointF &point);
    bool isDragging() const { return m_anchor.has_value(); }
    const QList<QRectF> &dragRects() const { return m_dragRects; }

    // Selects the text between the carets two points stand for, across pages in reading order, wherever
    // on their pages the points lie (a search hit's text between its two ends). The delegate is told of
    // the change only; false when a point is on no page or nothing lies between.
    bool selectBetween(const QPointF &from, const QPointF &to);

    // Where the selection's start and end handles stand (note space): the middle of the leading edge of
    // its first character and of the trailing edge of its last. None without a selection.
    std::optional<std::pair<QPointF, QPointF>> handles() const;

    // Ctrl+A: the page's whole text.
    bool selectPage(int page);
    // Ctrl+C: the selected text on the clipboard (when there is one); returns it.
    QString copy() const;

    // Widens the selection to the paragraphs its box meets on each of its pages.
    bool selectParagraphs();

private:
    struct Caret {
        int page = 0;
        int index = 0;
    };
    struct Located {
        int page = 0;
        QPointF textPoint;  // in the page text's space
        std::shared_ptr<const pdf::PageText> text;
    };
    std::optional<Located> locate(const QPointF &notePoint) const;
    QPointF textOrigin(int page) const;
    QRectF textToNote(int page, const QRectF &rect) const;
    TextSelection between(const Caret &from, const Caret &to) const;
    bool select(TextSelection selection);

    pdf::NoteLayout m_layout;
    TextSource m_texts;
    MarkupSource m_markup;
    PageTextSelectionDelegate *m_delegate = nullptr;
    TextSelection m_selection;
    std::optional<Caret> m_anchor;  // set while a drag runs
    TextSelection m_dragSelection;
    QList<QRectF> m_dragRects;
};

}  // namespace pdfview
