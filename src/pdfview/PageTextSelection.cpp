/*
 * Turns points in note space into character ranges on pages, and those ranges back into
 * rectangles, handles and text. Gestures go through locate() to a page and a point in its text,
 * then to a word, line, paragraph or caret; between() makes ranges from two carets. Results reach
 * m_selection through setSelection(), which filters them and tells the delegate. A drag keeps its
 * own live range beside the selection: beginDrag() sets the anchor that dragTo() and endDrag()
 * need.
 */
#include "pdfview/PageTextSelection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineF>

#include <algorithm>
#include <cmath>

namespace pdfview {

namespace {

// Static, so a pointer to it stays valid without an owner; locate() hands it out for pages that
// have no text yet.
const pdf::PageText &emptyText()
{
    static const pdf::PageText empty;
    return empty;
}

// The middle of a character box's edge where the text enters it (leading) or leaves it.
QPointF edgeMiddle(const QRectF &box, pdf::TextDirection direction, bool leading)
{
    switch (direction) {
    case pdf::TextDirection::Rightwards:
        return {leading ? box.left() : box.right(), box.center().y()};
    case pdf::TextDirection::Leftwards:
        return {leading ? box.right() : box.left(), box.center().y()};
    case pdf::TextDirection::Downwards:
        return {box.center().x(), leading ? box.top() : box.bottom()};
    case pdf::TextDirection::Upwards:
        return {box.center().x(), leading ? box.bottom() : box.top()};
    }
    // Reached when the value is none of the four directions; the centre is the neutral answer.
    return box.center();
}

// An index that belongs to no line counts as left to right, so a handle still gets an edge.
pdf::TextDirection directionAt(const pdf::PageText &text, int index)
{
    const std::optional<int> line = text.lineIndexOf(index);
    return line ? text.lines()[size_t(*line)].direction : pdf::TextDirection::Rightwards;
}

}  // namespace

PageTextSelection::PageTextSelection(pdf::NoteLayout layout, TextSource texts)
    : m_layout(std::move(layout)), m_texts(std::move(texts))
{
}

// Ranges and rectangles belong to the old layout's pages, so they are dropped with it; the
// delegate hears of the cleared selection through setSelection().
void PageTextSelection::setLayout(pdf::NoteLayout layout)
{
    m_layout = std::move(layout);
    m_anchor.reset();
    m_dragRects.clear();
    setSelection({});
}

QPointF PageTextSelection::textOrigin(int page) const
{
    return pdf::cropOriginInPage(m_layout.geometry(page));
}

// Text space starts at the crop origin: with an origin of (10, 20), a box at (5, 5) stands at (15,
// 25) in page space, and is mapped to note space from there.
QRectF PageTextSelection::textToNote(int page, const QRectF &rect) const
{
    return m_layout.pageToNote(page).mapRect(rect.translated(textOrigin(page)));
}

// Empty means that the point is on no page. A page without built text still gives a result, with
// an empty text in place of null, so callers use `text` without a check.
std::optional<PageTextSelection::Located> PageTextSelection::locate(const QPointF &notePoint) const
{
    const int page = m_layout.pageAt(notePoint);
    if (page < 0)
        return std::nullopt;
    Located located;
    located.page = page;
    located.textPoint = m_layout.noteToPage(page).map(notePoint) - textOrigin(page);
    located.text = m_texts ? m_texts(page) : nullptr;
    // The aliasing constructor with an empty owner: the pointer is not null, yet no copy of it
    // ever deletes the static object.
    if (!located.text)
        located.text = std::shared_ptr<const pdf::PageText>(std::shared_ptr<void>(), &emptyText());
    return located;
}

void PageTextSelection::setSelection(TextSelection selection)
{
    // Empty pieces go first, so that the front piece examined below holds text and hasSelection()
    // means that some characters are selected.
    std::erase_if(selection, [](const SelectedText &piece) { return piece.range.isEmpty(); });
    bool wholePage = false;
    if (!selection.empty() && m_texts) {
        const SelectedText &first = selection.front();
        // Only the first piece is measured, against the full page rectangle at (0, 0). If it
        // matches, the whole selection goes, including pieces on later pages.
        if (const auto text = m_texts(first.page))
            wholePage = text->boundingBox(first.range) == QRectF(QPointF(0, 0), text->pageSize());
    }
    m_selection = wholePage ? TextSelection{} : std::move(selection);
    // The selection is stored before the delegate is called, so a callback that reads it sees the
    // new state. selectionChanged() follows on each call, even if the value is the same as before.
    if (wholePage && m_delegate)
        m_delegate->changeCase(SelectionCase::Waiting);
    if (m_delegate)
        m_delegate->selectionChanged();
}

void PageTextSelection::clear()
{
    setSelection({});
}

// m_selection is left alone: a cancelled handle drag keeps the old selection, while a drag begun
// on a word had already cleared it in beginDrag().
void PageTextSelection::cancelDrag()
{
    m_anchor.reset();
    m_dragSelection.clear();
    m_dragRects.clear();
}

// The answer is read after filtering, so a non-empty argument can still give false when it held
// only empty pieces or filled its page.
bool PageTextSelection::select(TextSelection selection)
{
    setSelection(std::move(selection));
    return hasSelection();
}

QString PageTextSelection::selectedText() const
{
    QStringList parts;
    for (const SelectedText &piece : m_selection) {
        // A page without text adds no part, so it leaves no blank line in the joined result.
        if (const auto text = m_texts ? m_texts(piece.page) : nullptr)
            parts << text->text(piece.range);
    }
    return parts.join(QLatin1Char('\n'));
}

// Worked out anew on each call from the stored ranges and the current texts and layout. Pieces
// whose page has no text give no lines, so the result can be empty while a selection exists.
std::vector<SelectedLine> PageTextSelection::selectedLines() const
{
    std::vector<SelectedLine> lines;
    for (const SelectedText &piece : m_selection) {
        const auto text = m_texts ? m_texts(piece.page) : nullptr;
        if (!text)
            continue;
        const QPointF origin = textOrigin(piece.page);
        for (const pdf::PageText::LinePiece &linePiece : text->linePieces(piece.range)) {
            SelectedLine line;
            line.page = piece.page;
            line.range = linePiece.range;
            // Boxes come in text space. They are moved to page space first, since both the user
            // space and the note space mapping start from there.
            line.pageRect = linePiece.box.translated(origin);
            line.userRect = m_layout.pageToUserSpace(piece.page).mapRect(line.pageRect);
            line.noteRect = m_layout.pageToNote(piece.page).mapRect(line.pageRect);
            lines.push_back(line);
        }
    }
    return lines;
}

QList<QRectF> PageTextSelection::selectionRects() const
{
    QList<QRectF> rects;
    for (const SelectedLine &line : selectedLines())
        rects.append(line.noteRect);
    return rects;
}

QRectF PageTextSelection::firstPageBounds() const
{
    const std::vector<SelectedLine> lines = selectedLines();
    QRectF bounds;
    // The first page here is that of the first line found, which is a later one when the
    // selection's first page has no text. Uniting with the null rectangle at the start yields the
    // line's own box.
    for (const SelectedLine &line : lines)
        if (line.page == lines.front().page)
            bounds = bounds.united(line.noteRect);
    return bounds;
}

bool PageTextSelection::click(const QPointF &point, int count, Qt::KeyboardModifiers modifiers)
{
    switch (count) {
    case 1:
        // The results of extendTo() and isPointInSelection() are ignored: the latter answers true
        // for a miss, the opposite of what click() reports.
        if (modifiers & Qt::ShiftModifier)
            extendTo(point);
        else
            isPointInSelection(point);
        return hasSelection();
    case 2:
        return handleTap(point);
    case 3:
        return selectLine(point);
    default:
        return count >= 4 && selectParagraphAt(point);
    }
}

bool PageTextSelection::longPress(const QPointF &point)
{
    return selectWord(point);
}

bool PageTextSelection::isPointInSelection(const QPointF &point)
{
    for (const SelectedLine &line : selectedLines()) {
        const QPointF pagePoint = m_layout.noteToPage(line.page).map(point);
        // The slack is applied in page space and only vertically: a line from y 100 to 112 is hit
        // from 97 to 115, but not to the left or right of its box.
        if (line.pageRect.adjusted(0, -kLineSlack, 0, kLineSlack).contains(pagePoint)) {
            if (m_delegate)
                m_delegate->showEditMenu();
            return false;
        }
    }
    clear();
    return true;
}

bool PageTextSelection::selectWord(const QPointF &point)
{
    const std::optional<Located> at = locate(point);
    if (!at)
        return false;
    const std::optional<pdf::TextRange> word = at->text->wordAt(at->textPoint);
    if (!word) {
        clear();
        return false;
    }
    // Told before the selection is set, so that when setSelection() drops a word that fills its
    // page, its Waiting is the last mode the delegate hears.
    if (m_delegate)
        m_delegate->changeCase(SelectionCase::PdfTextSelected);
    select({{at->page, *word}});
    if (m_delegate)
        m_delegate->showEditMenu();
    return hasSelection();
}

bool PageTextSelection::selectLine(const QPointF &point)
{
    const std::optional<Located> at = locate(point);
    if (!at)
        return false;
    const std::optional<pdf::TextRange> line = at->text->lineAt(at->textPoint);
    // A point on a page but on no line clears the selection; a point beside the pages returned
    // earlier and left it as it was.
    select(line ? TextSelection{{at->page, *line}} : TextSelection{});
    if (line && m_delegate) {
        m_delegate->showEditMenu();
        m_delegate->changeCase(SelectionCase::PdfTextSelected);
    }
    return hasSelection();
}

bool PageTextSelection::selectParagraphAt(const QPointF &point)
{
    const std::optional<Located> at = locate(point);
    if (!at)
        return false;
    const std::optional<pdf::TextRange> paragraph = at->text->paragraphAt(at->textPoint);
    // Unlike selectWord() and selectLine(), a miss here keeps the present selection.
    if (!paragraph)
        return false;
    select({{at->page, *paragraph}});
    if (m_delegate) {
        m_delegate->showEditMenu();
        m_delegate->changeCase(SelectionCase::PdfTextSelected);
    }
    return hasSelection();
}

// Marks come first; without a markup source, or with no text-covering mark under the point, the
// tap selects a word.
bool PageTextSelection::handleTap(const QPointF &point)
{
    const std::optional<Located> at = locate(point);
    if (!at)
        return false;
    if (m_markup) {
        const QPointF origin = textOrigin(at->page);
        const std::vector<QRectF> bounds = m_markup(at->page);
        std::vector<pdf::TextRange> marked;
        // Marks arrive in page space and are moved back to text space to find their characters.
        // `marked` stays parallel to `bounds`, with empty ranges kept, so one index serves both.
        for (const QRectF &mark : bounds)
            marked.push_back(at->text->rangeCovered(mark.translated(-origin)));
        // The seed: the first mark under the point that covers text.
        std::optional<size_t> seed;
        for (size_t i = 0; i < bounds.size(); ++i) {
            if (bounds[i].contains(at->textPoint + origin) && !marked[i].isEmpty()) {
                seed = i;
                break;
            }
        }
        if (seed) {
            // Grow by every mark whose text joins the passage within one character, until none does.
            std::vector<bool> taken(marked.size(), false);
            taken[*seed] = true;
            std::vector<pdf::TextRange> ranges{marked[*seed]};
            // The scan restarts after each mark taken, because a mark turned down earlier may
            // touch the passage now that it is longer. Each further round takes one more mark, so
            // the loop ends.
            for (bool grown = true; grown;) {
                grown = false;
                for (size_t i = 0; i < marked.size(); ++i) {
                    if (taken[i] || marked[i].isEmpty())
                        continue;
                    std::vector<pdf::TextRange> candidate = ranges;
                    candidate.push_back(marked[i]);
                    std::sort(candidate.begin(), candidate.end(),
                              [](const pdf::TextRange &a, const pdf::TextRange &b) { return a.start < b.start; });
                    bool joined = true;
                    int end = candidate.front().end;
                    for (size_t k = 1; k < candidate.size(); ++k) {
                        // Ranges exclude their end, so the difference is the number of characters
                        // between them. After 10 to 20, a mark starting at 21 joins (gap 1), and
                        // one starting at 22 does not (gap 2).
                        if (candidate[k].start - end > 1) {
                            joined = false;
                            break;
                        }
                        // A mark may lie inside an earlier one, so the furthest end so far counts,
                        // not that of the last range.
                        end = std::max(end, candidate[k].end);
                    }
                    if (joined) {
                        ranges = std::move(candidate);
                        taken[i] = true;
                        grown = true;
                        break;
                    }
                }
            }
            int start = ranges.front().start;
            int end = ranges.front().end;
            for (const pdf::TextRange &range : ranges) {
                start = std::min(start, range.start);
                end = std::max(end, range.end);
            }
            // One range from the first start to the last end, so single characters between the
            // marks, such as a line break, are selected too.
            select({{at->page, {start, end}}});
            if (m_delegate) {
                m_delegate->showEditMenu();
                m_delegate->changeCase(SelectionCase::PdfTextSelected);
            }
            return hasSelection();
        }
    }
    return selectWord(point);
}

bool PageTextSelection::extendTo(const QPointF &point)
{
    if (m_selection.empty())
        return false;
    const std::optional<Located> at = locate(point);
    // Beside the pages nothing changes, and the answer is true because the selection from before
    // still stands.
    if (!at)
        return true;
    const Caret target{at->page, at->text->caretAt(at->textPoint)};
    const Caret start{m_selection.front().page, m_selection.front().range.start};
    const Caret end{m_selection.back().page, m_selection.back().range.end};
    const bool beforeStart = target.page < start.page || (target.page == start.page && target.index < start.index);
    // The end further along holds. With 10 to 20 selected, a point at 5 gives 5 to 20, one at 30
    // gives 10 to 30, and one at 15 shortens it to 10 to 15. A point exactly at the start leaves
    // nothing and clears the selection.
    return select(between(beforeStart ? end : start, target));
}

// Takes the carets in either order. From page 1, index 40, to page 3, index 7, it gives page 1
// from 40 to its end, the whole of page 2, and page 3 from 0 to 7. Pages without text are skipped,
// and equal carets give an empty selection.
TextSelection PageTextSelection::between(const Caret &from, const Caret &to) const
{
    Caret a = from, b = to;
    if (b.page < a.page || (b.page == a.page && b.index < a.index))
        std::swap(a, b);
    TextSelection selection;
    for (int page = a.page; page <= b.page; ++page) {
        const auto text = m_texts ? m_texts(page) : nullptr;
        if (!text)
            continue;
        const int start = page == a.page ? a.index : 0;
        const int end = page == b.page ? b.index : int(text->text().size());
        if (end > start)
            selection.push_back({page, {start, end}});
    }
    return selection;
}

std::optional<std::pair<QPointF, QPointF>> PageTextSelection::handles() const
{
    if (m_selection.empty() || !m_texts)
        return std::nullopt;
    const SelectedText &first = m_selection.front();
    const SelectedText &last = m_selection.back();
    const auto firstText = m_texts(first.page);
    const auto lastText = m_texts(last.page);
    if (!firstText || !lastText)
        return std::nullopt;
    // Blanks and line feeds at the ends have no box of their own worth pointing at; use the
    // characters inside.
    int startIndex = first.range.start;
    // Stops at the range's last character even if that has no box either, so the index stays
    // inside the range; the loop for the end does the same at the first character.
    while (startIndex < first.range.end - 1 && firstText->characterBoxes()[size_t(startIndex)].isNull())
        ++startIndex;
    int endIndex = last.range.end - 1;
    while (endIndex > last.range.start && lastText->characterBoxes()[size_t(endIndex)].isNull())
        --endIndex;
    const QPointF start = edgeMiddle(firstText->characterBoxes()[size_t(startIndex)],
                                     directionAt(*firstText, startIndex), true);
    const QPointF end =
        edgeMiddle(lastText->characterBoxes()[size_t(endIndex)], directionAt(*lastText, endIndex), false);
    return std::pair{m_layout.pageToNote(first.page).map(start + textOrigin(first.page)),
                     m_layout.pageToNote(last.page).map(end + textOrigin(last.page))};
}

// Makes the same tests as beginDrag() but changes nothing, so it can be asked while the pointer
// merely hovers.
bool PageTextSelection::canBeginDrag(const QPointF &point) const
{
    if (const auto ends = handles()) {
        if (QLineF(point, ends->first).length() <= kHandleReach || QLineF(point, ends->second).length() <= kHandleReach)
            return true;
    }
    const std::optional<Located> at = locate(point);
    return at && at->text->wordAt(at->textPoint).has_value();
}

bool PageTextSelection::beginDrag(const QPointF &point)
{
    if (const auto ends = handles()) {
        const double toStart = QLineF(point, ends->first).length();
        const double toEnd = QLineF(point, ends->second).length();
        if (std::min(toStart, toEnd) <= kHandleReach) {
            // The handle taken moves; the other end holds.
            m_anchor = toStart < toEnd ? Caret{m_selection.back().page, m_selection.back().range.end}
                                       : Caret{m_selection.front().page, m_selection.front().range.start};
            // The live range starts as the present selection, so a release beside the pages before
            // any movement keeps it.
            m_dragSelection = m_selection;
            m_dragRects = selectionRects();
            return true;
        }
    }
    const std::optional<Located> at = locate(point);
    if (!at)
        return false;
    if (!at->text->wordAt(at->textPoint)) {
        // Without an anchor, the dragTo() and endDrag() calls that follow answer false and do
        // nothing.
        m_anchor.reset();
        return false;
    }
    m_anchor = Caret{at->page, at->text->caretAt(at->textPoint)};
    m_dragSelection.clear();
    m_dragRects.clear();
    // The anchor is set by now, so a delegate called from here already finds isDragging() true.
    clear();
    if (m_delegate)
        m_delegate->changeCase(SelectionCase::PdfTextSelected);
    return true;
}

bool PageTextSelection::dragTo(const QPointF &point)
{
    if (!m_anchor)
        return false;
    const std::optional<Located> at = locate(point);
    if (!at)
        return false;
    // Only the live range and its rectangles change; m_selection and the delegate stay untouched
    // until endDrag(). A drag back to the anchor makes both empty.
    m_dragSelection = between(*m_anchor, Caret{at->page, at->text->caretAt(at->textPoint)});
    m_dragRects.clear();
    for (const SelectedText &piece : m_dragSelection) {
        const auto text = m_texts(piece.page);
        for (const pdf::PageText::LinePiece &line : text->linePieces(piece.range))
            m_dragRects.append(textToNote(piece.page, line.box));
    }
    return true;
}

bool PageTextSelection::endDrag(const QPointF &point)
{
    if (!m_anchor)
        return false;
    // Released beside every page, the range last shown while dragging is taken: the drag ends either way.
    const std::optional<Located> at = locate(point);
    TextSelection selection =
        at ? between(*m_anchor, Caret{at->page, at->text->caretAt(at->textPoint)}) : m_dragSelection;
    // The drag state is cleared before setSelection() calls the delegate, which then sees a
    // finished drag and no leftover live rectangles.
    m_anchor.reset();
    m_dragSelection.clear();
    m_dragRects.clear();
    setSelection(std::move(selection));
    if (hasSelection() && m_delegate)
        m_delegate->showEditMenu();
    return true;
}

bool PageTextSelection::selectBetween(const QPointF &from, const QPointF &to)
{
    const std::optional<Located> start = locate(from);
    const std::optional<Located> end = locate(to);
    // Both points are located before anything changes, so a point on no page keeps the old
    // selection. Two points at the same caret, however, clear it.
    if (!start || !end)
        return false;
    return select(between(Caret{start->page, start->text->caretAt(start->textPoint)},
                          Caret{end->page, end->text->caretAt(end->textPoint)}));
}

bool PageTextSelection::selectPage(int page)
{
    // The page number is checked before the source is asked. A page outside the layout, or one
    // without text, leaves the selection as it is.
    const auto text = m_texts && page >= 0 && page < m_layout.pageCount() ? m_texts(page) : nullptr;
    if (!text || text->isEmpty())
        return false;
    select({{page, text->wholePage()}});
    if (hasSelection() && m_delegate) {
        m_delegate->changeCase(SelectionCase::PdfTextSelected);
        m_delegate->showEditMenu();
    }
    return hasSelection();
}

QString PageTextSelection::copy() const
{
    const QString text = selectedText();
    // The clipboard needs a QGuiApplication; under a plain QCoreApplication, or none, the cast
    // gives null and the text is just returned. An empty text does not overwrite the clipboard.
    if (!text.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(text);
    return text;
}

bool PageTextSelection::selectParagraphs()
{
    if (m_selection.empty())
        return false;
    TextSelection widened;
    for (const SelectedText &piece : m_selection) {
        const auto text = m_texts ? m_texts(piece.page) : nullptr;
        if (!text)
            continue;
        // One box around the whole piece decides, so a paragraph beside the selected lines counts
        // too if that box reaches it.
        const QRectF box = text->boundingBox(piece.range);
        std::optional<pdf::TextRange> range;
        for (const pdf::PageText::Paragraph &paragraph : text->paragraphs()) {
            if (!paragraph.box.intersects(box))
                continue;
            // Paragraphs met are merged into one range per page: 0 to 50 and 80 to 120 give 0 to
            // 120, with the text between them included.
            range = range ? pdf::TextRange{std::min(range->start, paragraph.range.start),
                                           std::max(range->end, paragraph.range.end)}
                          : paragraph.range;
        }
        // A page where no paragraph meets the box drops out; if that holds for all the pages, the
        // selection ends up empty.
        if (range)
            widened.push_back({piece.page, *range});
    }
    select(std::move(widened));
    if (hasSelection() && m_delegate)
        m_delegate->showEditMenu();
    return hasSelection();
}

}  // namespace pdfview
