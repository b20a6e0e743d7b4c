/*
 * Turns the matches of one search text within one document into SEARCHRESULT objects and hands
 * them one at a time to a sink. run() picks one of two paths: a PDF document has its page texts
 * searched and then its text boxes, a notebook its paragraphs. Hits in page text and paragraphs
 * also get a start and an end point in the page's own space, y growing upwards, when character
 * boxes or a cell frame are known. The file-local helpers derive the points from character boxes,
 * whichever way the line runs. The sink ends either path early by returning false.
 */
#include "search/DocumentSearchPass.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace search {

namespace {

// Added on both sides of a page frame, so that vertical overlap alone decides which page a cell
// meets.
constexpr double kSidewaysWidening = 9999;

// Which way the line holding text unit `index` advances on the page, as a unit step along x or y: from
// the middle of its first character's box towards its last one's (lines end at a line feed; blanks
// have empty boxes and are passed over). A line of one character reads rightwards.
QPointF lineAdvance(const PageTextBoxes &page, qsizetype index)
{
    // Text and boxes may differ in length, so the walk to the line's end stops at the shorter one.
    // `index` must already lie below that bound.
    const qsizetype units = std::min(page.text.size(), qsizetype(page.boxes.size()));
    const auto isLineFeed = [&](qsizetype i) { return page.text.at(i) == QLatin1Char('\n'); };
    qsizetype first = index;
    while (first > 0 && !isLineFeed(first - 1))
        --first;
    qsizetype last = index;
    // Stops on the line feed itself, which thus belongs to the line it ends: in "ab\ncd", index 1
    // gives units 0 to 2 and index 3 gives units 3 to 4.
    while (last + 1 < units && !isLineFeed(last))
        ++last;
    while (first < last && page.boxes[size_t(first)].isEmpty())
        ++first;
    while (last > first && page.boxes[size_t(last)].isEmpty())
        --last;
    const QPointF along = page.boxes[size_t(last)].center() - page.boxes[size_t(first)].center();
    // The larger component decides, so a slight slant is ignored: (40, -3) gives (1, 0). A single
    // character gives (0, 0), and the tie sends it rightwards.
    if (std::abs(along.x()) >= std::abs(along.y()))
        return {along.x() < 0 ? -1.0 : 1.0, 0};
    return {0, along.y() < 0 ? -1.0 : 1.0};
}

// The middle of a character box's edge where its line enters it (leading) or leaves it.
QPointF edgeMiddle(const QRectF &box, const QPointF &advance, bool leading)
{
    const double toEdge = leading ? -1 : 1;  // against the advance or along it
    if (advance.y() == 0)
        return {advance.x() * toEdge > 0 ? box.right() : box.left(), box.center().y()};
    // With y growing upwards, QRectF's bottom() is the larger y and so the upper edge: a line
    // running up, advance (0, 1), is entered at top() and left at bottom().
    return {box.center().x(), advance.y() * toEdge > 0 ? box.bottom() : box.top()};
}

}  // namespace

// Keeps a reference, so the matcher must outlive the pass.
DocumentSearchPass::DocumentSearchPass(const TextMatcher &matcher)
    : m_matcher(matcher)
{
}

int DocumentSearchPass::run(const DocumentSearchInput &input, const HitSink &sink) const
{
    if (m_matcher.isEmpty())
        return 0;
    return input.isNotebook ? runNotebook(input, sink) : runPdf(input, sink);
}

int DocumentSearchPass::pageAtY(const QList<QRectF> &pageFrames, double y)
{
    if (pageFrames.isEmpty())
        return 0;
    if (y < pageFrames.first().top())
        return 0;
    for (int i = 0; i < pageFrames.size(); ++i) {
        // The top belongs to the page and the bottom does not: with frames 0 to 100 and 100 to
        // 200, y = 100 is on page 1.
        if (y >= pageFrames.at(i).top() && y < pageFrames.at(i).bottom())
            return i;
    }
    return int(pageFrames.size()) - 1;
}

int DocumentSearchPass::pageOfParagraph(const QList<QRectF> &pageFrames, const std::optional<QRectF> &cellFrame)
{
    if (pageFrames.isEmpty() || !cellFrame)
        return 0;
    for (int i = 0; i < pageFrames.size(); ++i) {
        const QRectF widened = pageFrames.at(i).adjusted(-kSidewaysWidening, 0, kSidewaysWidening, 0);
        // Frames that merely touch do not intersect; such a cell is placed by the distance loop
        // below, with a gap of 0.
        if (widened.intersects(*cellFrame))
            return i;
    }
    int nearest = 0;
    double distance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < pageFrames.size(); ++i) {
        const QRectF &page = pageFrames.at(i);
        // The vertical space between cell and page. For a cell from 205 to 215, a page ending at
        // 200 is 5 away and one starting at 230 is 15 away, so the first is taken.
        const double gap = cellFrame->bottom() <= page.top() ? page.top() - cellFrame->bottom()
                                                              : std::max(0.0, cellFrame->top() - page.bottom());
        // Strictly smaller, so the earlier of two equally near pages stays.
        if (gap < distance) {
            distance = gap;
            nearest = i;
        }
    }
    return nearest;
}

int DocumentSearchPass::runPdf(const DocumentSearchInput &input, const HitSink &sink) const
{
    int count = 0;
    for (const auto &[pageIndex, candidateText] : input.candidatePages) {
        const std::optional<PageTextBoxes> boxed = input.pageBoxes ? input.pageBoxes(pageIndex) : std::nullopt;
        // Hit offsets index the boxes, so the text that came with the boxes must be the one
        // searched; the candidate text may differ from it.
        const QString &text = boxed ? boxed->text : candidateText;
        for (const TextMatch &hit : m_matcher.findAll(text)) {
            auto result = std::make_shared<SEARCHRESULT>();
            result->searchText = m_matcher.searchText();
            result->searchResultType = SEARCHRESULTTYPE::content;
            result->attrString = hitSnippet(text, hit, m_matcher);
            result->firstPageIdx = pageIndex;
            result->lastPageIdx = pageIndex;
            // The boxes must reach the hit's last unit: a hit at 5 of length 3 covers units 5 to 7
            // and needs at least 8 boxes. Otherwise the hit is still delivered, without points.
            if (boxed && size_t(hit.start + hit.length) <= boxed->boxes.size()) {
                // The start of the hit's first line and the end of its last, as the lines read: on a
                // turned page a line may run up, down or leftwards.
                const qsizetype first = hit.start;
                const qsizetype last = hit.start + hit.length - 1;
                result->firstPagePt = edgeMiddle(boxed->boxes[size_t(first)], lineAdvance(*boxed, first), true);
                result->lastPagePt = edgeMiddle(boxed->boxes[size_t(last)], lineAdvance(*boxed, last), false);
            }
            // Counted before the sink is asked, so the returned count includes the hit on which
            // the sink stopped the pass.
            ++count;
            if (!sink(std::move(result)))
                return count;
        }
    }
    for (const DocumentSearchInput::TextBox &box : input.textBoxes) {
        const QList<TextMatch> hits = m_matcher.findAll(box.text);
        if (hits.isEmpty())
            continue;
        auto result = std::make_shared<SEARCHRESULT>();
        result->searchText = m_matcher.searchText();
        result->searchResultType = SEARCHRESULTTYPE::textbox;
        // One result carries all the box's hits as highlights, whereas page text gives a result
        // for each hit.
        result->attrString = HighlightedText{box.text, hits};
        result->firstPageIdx = pageAtY(input.pageFrames, box.topLeft.y());
        result->objectID = box.objectID;
        ++count;
        if (!sink(std::move(result)))
            return count;
    }
    return count;
}

int DocumentSearchPass::runNotebook(const DocumentSearchInput &input, const HitSink &sink) const
{
    int count = 0;
    for (const DocumentSearchInput::Paragraph &paragraph : input.paragraphs) {
        const QList<TextMatch> hits = m_matcher.findAll(paragraph.text);
        if (hits.isEmpty())
            continue;
        const HighlightedText snippet{paragraph.text, hits};
        const int page = pageOfParagraph(input.pageFrames, paragraph.cellFrame);
        std::optional<QPointF> left;
        std::optional<QPointF> right;
        // pageOfParagraph() answers 0 even when there are no pages, so the index needs this check
        // before it is used.
        if (paragraph.cellFrame && page < input.pageFrames.size()) {
            // The cell's ends at its middle, in the page's own space (y up from the page's bottom).
            const QRectF &frame = input.pageFrames.at(page);
            // Flips the scroll's downward y: with the page's bottom at 1000 and the cell's middle
            // at 900, y is 100.
            const double y = frame.bottom() - paragraph.cellFrame->center().y();
            left = QPointF(paragraph.cellFrame->left() - frame.left(), y);
            right = QPointF(paragraph.cellFrame->right() - frame.left(), y);
        }
        // Hits of one paragraph share snippet, page and points; `textRange` is what tells them
        // apart.
        for (const TextMatch &hit : hits) {
            auto result = std::make_shared<SEARCHRESULT>();
            result->searchText = m_matcher.searchText();
            result->searchResultType = SEARCHRESULTTYPE::content;
            result->attrString = snippet;
            result->firstPageIdx = page;
            result->lastPageIdx = page;
            result->firstPagePt = left;
            result->lastPagePt = right;
            result->paragraphRecordName = paragraph.recordName;
            result->textRange = hit;
            ++count;
            if (!sink(std::move(result)))
                return count;
        }
    }
    return count;
}

}  // namespace search
