/*
 * Turns the words an extractor found on a page into one string with a box for each UTF-16 unit,
 * and answers questions about it by index or by point. Building runs in stages: words are gathered
 * into lines, the lines are put in reading order, and the lines are then joined into paragraphs.
 * The queries only read the result and rely on text, boxes and line lookup having the same length,
 * and on words and lines being sorted by their start. Ranges are half-open, and the line feed
 * between two lines belongs to neither line's range and has a null box.
 */
#include "platform/pdf/PageText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdf {

namespace {

// Lines further apart than this many line heights start a new paragraph.
constexpr double kParagraphGap = 0.6;
// Lines whose heights differ by more than this factor (a heading and its text) are separate paragraphs.
constexpr double kParagraphHeightRatio = 1.4;

// Turns page coordinates into a frame where the text advances rightwards and lines follow downwards,
// so that one rule serves every direction.
QPointF toReading(const QPointF &p, TextDirection direction)
{
    // Vertical text that runs downwards has its next line to the left, hence the minus on x: the
    // point (10, 50) becomes (50, -10), and a line further left at x = 4 gets -4, which is further
    // down in the reading frame.
    switch (direction) {
    case TextDirection::Rightwards:
        return p;
    case TextDirection::Downwards:
        return {p.y(), -p.x()};
    case TextDirection::Leftwards:
        return {-p.x(), -p.y()};
    case TextDirection::Upwards:
        return {-p.y(), p.x()};
    }
    return p;
}

QRectF toReading(const QRectF &r, TextDirection direction)
{
    // Turning can swap the corners, so the result is normalized. For Leftwards, a box from (0, 0)
    // to (10, 5) gives the corners (0, 0) and (-10, -5), which would otherwise be a box of
    // negative width and height.
    return QRectF(toReading(r.topLeft(), direction), toReading(r.bottomRight(), direction)).normalized();
}

TextDirection directionFrom(const QPointF &first, const QPointF &last)
{
    const double dx = last.x() - first.x();
    const double dy = last.y() - first.y();
    // Ties go to the horizontal, and two equal points give Rightwards. That makes Rightwards the
    // answer for a line with a single centre, which the line closing in gather() relies on before
    // it looks at the box's shape.
    if (std::abs(dx) >= std::abs(dy))
        return dx >= 0 ? TextDirection::Rightwards : TextDirection::Leftwards;
    return dy > 0 ? TextDirection::Downwards : TextDirection::Upwards;
}

// The letters of the Latin ligatures the extractor keeps as one character; copying and finding want
// the letters.
QStringView ligatureLetters(char16_t c)
{
    // The views point at string literals, so they stay valid after the return. An empty view means
    // that the character is no ligature and is kept as it is.
    switch (c) {
    case 0xFB00:
        return u"ff";
    case 0xFB01:
        return u"fi";
    case 0xFB02:
        return u"fl";
    case 0xFB03:
        return u"ffi";
    case 0xFB04:
        return u"ffl";
    case 0xFB05:
    case 0xFB06:
        return u"st";
    default:
        return {};
    }
}

// The n-th of `count` equal slices of a box along the direction.
QRectF slice(const QRectF &box, int n, int count, TextDirection direction)
{
    // For text running left or up, the first slice lies at the far end of the box: with three
    // slices and Leftwards, n = 0 gives k = 2, the rightmost third. The count must not be zero;
    // gather() skips empty words and passes at least 1.
    const bool horizontal = direction == TextDirection::Rightwards || direction == TextDirection::Leftwards;
    const bool reversed = direction == TextDirection::Leftwards || direction == TextDirection::Upwards;
    const int k = reversed ? count - 1 - n : n;
    if (horizontal) {
        const double w = box.width() / count;
        return QRectF(box.left() + k * w, box.top(), w, box.height());
    }
    const double h = box.height() / count;
    return QRectF(box.left(), box.top() + k * h, box.width(), h);
}

QRectF unite(const QRectF &a, const QRectF &b)
{
    // A null box is the neutral element here, so a union can start from QRectF() and line feeds
    // add nothing to it. Null means that width and height are both zero; a box without width but
    // with height still counts.
    if (a.isNull())
        return b;
    if (b.isNull())
        return a;
    return a.united(b);
}

// The gap between two neighbouring boxes of a line, across the line's extent.
QRectF gapBetween(const QRectF &before, const QRectF &after, TextDirection direction)
{
    // A word ending at x = 10 and one starting at 12 give a gap from 10 to 12. When the boxes
    // overlap, the max or min keeps the gap at zero width instead of letting it turn negative.
    const QRectF both = before.united(after);
    switch (direction) {
    case TextDirection::Rightwards:
        return QRectF(QPointF(before.right(), both.top()), QPointF(std::max(before.right(), after.left()), both.bottom()));
    case TextDirection::Leftwards:
        return QRectF(QPointF(std::min(before.left(), after.right()), both.top()), QPointF(before.left(), both.bottom()));
    case TextDirection::Downwards:
        return QRectF(QPointF(both.left(), before.bottom()), QPointF(both.right(), std::max(before.bottom(), after.top())));
    case TextDirection::Upwards:
        return QRectF(QPointF(both.left(), std::min(before.top(), after.bottom())), QPointF(both.right(), before.top()));
    }
    return {};
}

double distanceTo(const QRectF &box, const QPointF &p)
{
    // Each axis adds nothing while the point lies between the two edges, so the distance is 0
    // inside the box and on its border.
    const double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    const double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

bool isBlank(QChar c)
{
    // The line feed is left out on purpose of the result: extendedOverSpaces() stops at it and so
    // stays within the line.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

namespace {

// The page's text as the extractor gives it, lines in its order, a line feed between lines.
struct Gathered {
    // Word and line ranges are offsets into this string, counted in UTF-16 units, and the same
    // offsets index the boxes.
    QString text;
    std::vector<QRectF> boxes;  // one per unit of text
    std::vector<PageText::Word> words;
    std::vector<PageText::Line> lines;
};

Gathered gather(const std::vector<TextBoxInput> &inputs, const std::vector<QRectF> &charBoxes)
{
    Gathered g;
    g.text.reserve(qsizetype(inputs.size()) * 8);
    g.boxes.reserve(inputs.size() * 8);
    g.words.reserve(inputs.size());
    PageText::Line line;
    bool open = false;
    bool spaceBefore = false;
    QPointF firstCentre, lastCentre;
    // Text and boxes grow only through this helper, which keeps them the same length.
    auto append = [&g](QChar c, const QRectF &box) {
        g.text.append(c);
        g.boxes.push_back(box);
    };
    // Ends the line after its last word. The line feed is appended only when a further line opens,
    // so it stays outside the range and the text never ends with one.
    auto close = [&] {
        line.range.end = int(g.text.size());
        line.endWord = int(g.words.size());
        line.direction = directionFrom(firstCentre, lastCentre);
        // Without character boxes both centres are the centre of the word's box, so a lone word of
        // several characters gets here as well. A box 10 wide and 25 high becomes Downwards, one
        // 10 wide and 20 high keeps its direction.
        if (line.endWord - line.firstWord == 1 && firstCentre == lastCentre && line.box.height() > 2 * line.box.width())
            line.direction = TextDirection::Downwards;  // one glyph standing in a tall box: vertical text
        g.lines.push_back(line);
        open = false;
    };

    for (const TextBoxInput &input : inputs) {
        const QString &word = input.text;
        if (word.isEmpty())
            continue;
        // Characters (code points): a surrogate pair is one character with one box.
        int count = 0;
        for (qsizetype u = 0; u < word.size(); ++u, ++count) {
            if (word[u].isHighSurrogate() && u + 1 < word.size() && word[u + 1].isLowSurrogate())
                ++u;
        }
        // Character boxes are used only when the word's whole run lies within the list: a word of
        // 3 characters starting at 5 needs at least 8 boxes. Otherwise the word's own box is cut
        // into equal slices.
        const bool haveCharBoxes = input.charBoxStart >= 0 && size_t(input.charBoxStart) + size_t(count) <= charBoxes.size();
        const QRectF *own = haveCharBoxes ? charBoxes.data() + input.charBoxStart : nullptr;
        TextDirection wordDirection = TextDirection::Rightwards;
        if (haveCharBoxes && count > 1)
            wordDirection = directionFrom(own[0].center(), own[count - 1].center());
        else if (input.box.height() > 2 * input.box.width() && count > 1)
            wordDirection = TextDirection::Downwards;

        // A new line is tested before the blank, so a space noted after the last word of the
        // previous line is dropped in favour of the line feed.
        if (!open) {
            if (!g.lines.empty())
                append(QLatin1Char('\n'), QRectF());
            line = PageText::Line{};
            line.range.start = int(g.text.size());
            line.firstWord = int(g.words.size());
            open = true;
            firstCentre = haveCharBoxes ? own[0].center() : input.box.center();
        } else if (spaceBefore) {
            // An open line already holds a word, so back() is valid. The line's own direction is
            // known only once it closes, so the gap takes its direction from the two words beside
            // it.
            const QRectF previous = g.words.back().box;
            append(QLatin1Char(' '), gapBetween(previous, input.box, directionFrom(previous.center(), input.box.center())));
        }

        PageText::Word entry;
        entry.range.start = int(g.text.size());
        entry.box = input.box;
        int i = 0;
        for (qsizetype u = 0; u < word.size(); ++u, ++i) {
            const QRectF box = haveCharBoxes ? own[i] : slice(input.box, i, count, wordDirection);
            const QChar c = word[u];
            // Both halves of a surrogate pair get the same box. The inner step moves u over the
            // second half, while i advances once, in step with the character boxes.
            if (c.isHighSurrogate() && u + 1 < word.size() && word[u + 1].isLowSurrogate()) {
                append(c, box);
                append(word[++u], box);
                continue;
            }
            const QStringView letters = ligatureLetters(c.unicode());
            if (!letters.isEmpty()) {
                // The ligature's box is shared out among its letters: "ffi" in a box 12 wide gives
                // three boxes 4 wide, so a caret or a selection can fall between them. The text
                // grows longer than the input word here, which is why entry.range.end is read from
                // it afterwards.
                for (int k = 0; k < letters.size(); ++k)
                    append(letters[k], slice(box, k, int(letters.size()), wordDirection));
            } else {
                append(c, box);
            }
        }
        entry.range.end = int(g.text.size());
        g.words.push_back(entry);
        line.box = unite(line.box, input.box);
        lastCentre = haveCharBoxes ? own[count - 1].center() : input.box.center();
        spaceBefore = input.spaceAfter;
        if (input.endsLine)
            close();
    }
    // Closes the last line when its final word did not carry endsLine.
    if (open)
        close();
    return g;
}

// Reading order by recursive cuts through the white space between lines: a gap running the height of a
// region splits it into columns read from left to right, else a gap running its width into blocks read
// from top to bottom; lines that no gap separates are read from top to bottom. Boxes are in the reading
// frame of the page's main direction.
void orderByCuts(std::vector<int> &region, const std::vector<QRectF> &boxes, double columnGap, std::vector<int> &order)
{
    if (region.size() <= 1) {
        order.insert(order.end(), region.begin(), region.end());
        return;
    }
    // Sorts the region by leading edge and looks for the first box that starts beyond everything
    // before it. With spans 0 to 40, 10 to 45 and 60 to 100 and a gap of 5, the reach is 45 and
    // the cut falls before the third box, since 60 > 50. Both parts are smaller than the region,
    // so the recursion ends.
    auto splitAt = [&](auto leading, auto trailing, double gap) -> bool {
        std::sort(region.begin(), region.end(), [&](int a, int b) { return leading(boxes[a]) < leading(boxes[b]); });
        double reach = trailing(boxes[region.front()]);
        for (size_t i = 1; i < region.size(); ++i) {
            if (leading(boxes[region[i]]) > reach + gap) {
                std::vector<int> first(region.begin(), region.begin() + i);
                std::vector<int> rest(region.begin() + i, region.end());
                orderByCuts(first, boxes, columnGap, order);
                orderByCuts(rest, boxes, columnGap, order);
                return true;
            }
            reach = std::max(reach, trailing(boxes[region[i]]));
        }
        return false;
    };
    // Columns are tried first. A heading across two columns bridges the gap between them, so this
    // cut fails there; the cut below then takes the heading off, and the recursion finds the
    // columns in what remains.
    if (splitAt([](const QRectF &r) { return r.left(); }, [](const QRectF &r) { return r.right(); }, columnGap))
        return;
    if (splitAt([](const QRectF &r) { return r.top(); }, [](const QRectF &r) { return r.bottom(); }, 0.0))
        return;
    std::stable_sort(region.begin(), region.end(), [&](int a, int b) {
        const QRectF &p = boxes[a], &q = boxes[b];
        return p.center().y() < q.center().y() - 0.5 * std::min(p.height(), q.height()) ||
               (std::abs(p.center().y() - q.center().y()) <= 0.5 * std::min(p.height(), q.height()) && p.left() < q.left());
    });
    order.insert(order.end(), region.begin(), region.end());
}

std::vector<int> readingOrder(const std::vector<PageText::Line> &lines)
{
    // The page's main direction: the one most characters advance in.
    int counts[4] = {0, 0, 0, 0};
    // Longer lines weigh more, and equal counts go to the direction with the lowest value. The
    // enum's values serve as indexes, so they must stay within 0 to 3.
    for (const PageText::Line &line : lines)
        counts[int(line.direction)] += line.range.length();
    const auto main = TextDirection(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    std::vector<QRectF> boxes;
    boxes.reserve(lines.size());
    std::vector<double> heights;
    for (const PageText::Line &line : lines) {
        boxes.push_back(toReading(line.box, main));
        heights.push_back(boxes.back().height());
    }
    std::vector<int> order;
    // Must come before the median is taken, which reads an element of heights.
    if (lines.empty())
        return order;
    // The median keeps a few large headings from widening the gap: heights of 8, 10 and 30 give 10
    // and so a gap of 5. This call reorders heights, which from here on no longer match the lines
    // by index.
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    // Columns are set apart by more than a blank; words of one line never are (they are one line).
    const double columnGap = 0.5 * heights[heights.size() / 2];
    std::vector<int> region(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        region[i] = int(i);
    order.reserve(lines.size());
    orderByCuts(region, boxes, columnGap, order);
    return order;
}

}  // namespace

PageText PageText::build(const std::vector<TextBoxInput> &words, const std::vector<QRectF> &charBoxes,
                         const QSizeF &pageSize)
{
    PageText page;
    page.m_pageSize = pageSize;
    Gathered gathered = gather(words, charBoxes);
    const std::vector<int> order = readingOrder(gathered.lines);
    // When the lines already stand in reading order, the gathered data is moved instead of being
    // copied line by line.
    bool inOrder = true;
    for (size_t i = 0; i < order.size() && inOrder; ++i)
        inOrder = order[i] == int(i);

    if (inOrder) {
        page.m_text = std::move(gathered.text);
        page.m_charBoxes = std::move(gathered.boxes);
        page.m_words = std::move(gathered.words);
        page.m_lines = std::move(gathered.lines);
    } else {
        // Lines are copied into reading order, each with its words, line feeds between them.
        page.m_text.reserve(gathered.text.size());
        page.m_charBoxes.reserve(gathered.boxes.size());
        page.m_words.reserve(gathered.words.size());
        page.m_lines.reserve(gathered.lines.size());
        for (const int g : order) {
            const Line &source = gathered.lines[size_t(g)];
            if (!page.m_lines.empty()) {
                page.m_text.append(QLatin1Char('\n'));
                page.m_charBoxes.push_back(QRectF());
            }
            // The distance by which the line's offsets move. A line gathered at 20 that now starts
            // at 6 gets a shift of -14, and its word at 23 to 27 moves to 9 to 13. It has to be
            // computed after the line feed is appended and before the line's own text is.
            const int shift = int(page.m_text.size()) - source.range.start;
            Line line = source;
            line.range = {source.range.start + shift, source.range.end + shift};
            // Word indexes can't be shifted like offsets, as they depend on how many words the
            // lines copied so far hold; they are taken from the list before and after copying.
            line.firstWord = int(page.m_words.size());
            for (int w = source.firstWord; w < source.endWord; ++w) {
                const Word &word = gathered.words[size_t(w)];
                page.m_words.push_back(Word{{word.range.start + shift, word.range.end + shift}, word.box});
            }
            line.endWord = int(page.m_words.size());
            page.m_text.append(QStringView(gathered.text).mid(source.range.start, source.range.length()));
            page.m_charBoxes.insert(page.m_charBoxes.end(), gathered.boxes.begin() + source.range.start,
                                    gathered.boxes.begin() + source.range.end);
            page.m_lines.push_back(line);
        }
    }
    // A line's entries run up to the start of the next line, so the line feed counts to the line
    // before it. Each unit thus has a line, and the queries can look one up without a search.
    page.m_lineOfUnit.resize(page.m_text.size());
    for (int l = 0; l < int(page.m_lines.size()); ++l) {
        const int end = l + 1 < int(page.m_lines.size()) ? page.m_lines[size_t(l) + 1].range.start : int(page.m_text.size());
        std::fill(page.m_lineOfUnit.begin() + page.m_lines[size_t(l)].range.start, page.m_lineOfUnit.begin() + end, l);
    }

    // Paragraphs: a line continues the paragraph of the line before when it runs the same way, follows
    // it closely on the next line position and overlaps it along the text (not the next column).
    for (int l = 0; l < int(page.m_lines.size()); ++l) {
        const Line &current = page.m_lines[l];
        bool continues = false;
        if (l > 0) {
            const Line &previous = page.m_lines[l - 1];
            if (previous.direction == current.direction) {
                const QRectF a = toReading(previous.box, current.direction);
                const QRectF b = toReading(current.box, current.direction);
                const double height = std::max(a.height(), b.height());
                const double ratio = height / std::max(1e-6, std::min(a.height(), b.height()));
                continues = b.top() >= a.top() + 0.5 * a.height() && b.top() - a.bottom() <= kParagraphGap * height &&
                            b.left() < a.right() && b.right() > a.left() && ratio <= kParagraphHeightRatio;
            }
        }
        if (continues) {
            // The first line never continues anything, so a paragraph exists by now. Lines follow
            // each other in the text, so moving the end also takes in the line feed between them.
            Paragraph &paragraph = page.m_paragraphs.back();
            paragraph.range.end = current.range.end;
            paragraph.box = paragraph.box.united(current.box);
            paragraph.endLine = l + 1;
        } else {
            page.m_paragraphs.push_back(Paragraph{current.range, current.box, l, l + 1});
        }
    }
    return page;
}

QString PageText::text(TextRange range) const
{
    range = clamp(range);
    return m_text.mid(range.start, range.length());
}

TextRange PageText::clamp(TextRange range) const
{
    const int size = int(m_text.size());
    // The end is clamped against the new start, so a reversed range becomes empty instead of
    // negative: {8, 3} in a text of 20 gives {8, 8}.
    range.start = std::clamp(range.start, 0, size);
    range.end = std::clamp(range.end, range.start, size);
    return range;
}

std::optional<int> PageText::wordIndexOf(int index) const
{
    // Finds the last word starting at or before the index, which needs the words sorted by start,
    // as build() leaves them. For a blank this is the word before it, so the range check below has
    // to follow.
    const auto it = std::upper_bound(m_words.begin(), m_words.end(), index,
                                     [](int i, const Word &word) { return i < word.range.start; });
    if (it == m_words.begin())
        return std::nullopt;
    const auto word = std::prev(it);
    if (!word->range.contains(index))
        return std::nullopt;
    return int(word - m_words.begin());
}

std::optional<int> PageText::lineIndexOf(int index) const
{
    if (index < 0 || index >= int(m_lineOfUnit.size()))
        return std::nullopt;
    // The lookup counts a line feed to the line before it; the range check then decides whether
    // the unit is part of the line's own text.
    const int line = m_lineOfUnit[index];
    if (!m_lines[line].range.contains(index))
        return std::nullopt;
    return line;
}

std::optional<TextRange> PageText::wordAt(const QPointF &point) const
{
    for (const Word &word : m_words) {
        if (word.box.contains(point))
            return word.range;
    }
    return std::nullopt;
}

std::optional<TextRange> PageText::lineAt(const QPointF &point) const
{
    for (const Line &line : m_lines) {
        if (line.box.contains(point))
            return line.range;
    }
    return std::nullopt;
}

std::optional<TextRange> PageText::paragraphAt(const QPointF &point) const
{
    // Lines are tried first because they are more exact: paragraph boxes are unions and can
    // overlap. The second pass catches points in the white space between the lines of a paragraph.
    for (int l = 0; l < int(m_lines.size()); ++l) {
        if (!m_lines[l].box.contains(point))
            continue;
        for (const Paragraph &paragraph : m_paragraphs) {
            if (l >= paragraph.firstLine && l < paragraph.endLine)
                return paragraph.range;
        }
    }
    for (const Paragraph &paragraph : m_paragraphs) {
        if (paragraph.box.contains(point))
            return paragraph.range;
    }
    return std::nullopt;
}

int PageText::nearestLine(const QPointF &point) const
{
    // Stays -1 for a page without lines. Of equally distant lines the first in reading order wins.
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int l = 0; l < int(m_lines.size()); ++l) {
        const double distance = distanceTo(m_lines[l].box, point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = l;
            if (distance == 0)
                break;
        }
    }
    return best;
}

int PageText::caretAt(const QPointF &point) const
{
    const int l = nearestLine(point);
    if (l < 0)
        return 0;
    const Line &line = m_lines[l];
    // The caret goes before the first unit whose centre lies beyond the point, so the nearer half
    // of a character puts it before, the further half after. With centres at 5, 15 and 25, a point
    // at 12 gives the second unit. Both halves of a surrogate pair share a centre, so the caret
    // doesn't fall between them.
    const double along = toReading(point, line.direction).x();
    for (int u = line.range.start; u < line.range.end; ++u) {
        const QRectF &box = m_charBoxes[u];
        if (box.isNull())
            continue;
        if (toReading(box.center(), line.direction).x() > along)
            return u;
    }
    return line.range.end;
}

TextRange PageText::rangeBetween(const QPointF &from, const QPointF &to) const
{
    const int a = caretAt(from);
    const int b = caretAt(to);
    // The order of the points doesn't matter, so a drag backwards selects the same text as one
    // forwards.
    return {std::min(a, b), std::max(a, b)};
}

TextRange PageText::rangeCovered(const QRectF &rect) const
{
    int first = -1;
    int last = -1;
    for (int u = 0; u < int(m_charBoxes.size()); ++u) {
        const QRectF &box = m_charBoxes[u];
        // The null box of a line feed has its centre at (0, 0) and would count as covered by a
        // rectangle over the page's corner. The result is one range from the first hit to the
        // last: hits at 3, 4 and 9 give {3, 10}, units outside the rectangle included.
        if (!box.isNull() && rect.contains(box.center())) {
            if (first < 0)
                first = u;
            last = u;
        }
    }
    return first < 0 ? TextRange{} : TextRange{first, last + 1};
}

std::vector<PageText::LinePiece> PageText::linePieces(TextRange range) const
{
    std::vector<LinePiece> pieces;
    range = clamp(range);
    if (range.isEmpty())
        return pieces;
    const int firstLine = m_lineOfUnit[range.start];
    const int lastLine = m_lineOfUnit[range.end - 1];
    for (int l = firstLine; l <= lastLine; ++l) {
        const TextRange &lineRange = m_lines[l].range;
        const TextRange piece{std::max(range.start, lineRange.start), std::min(range.end, lineRange.end)};
        if (piece.isEmpty())
            continue;
        const QRectF box = boundingBox(piece);
        if (!box.isNull())
            pieces.push_back(LinePiece{l, piece, box});
    }
    return pieces;
}

QList<QRectF> PageText::selectionRects(TextRange range) const
{
    QList<QRectF> rects;
    for (const LinePiece &piece : linePieces(range))
        rects.append(piece.box);
    return rects;
}

QRectF PageText::boundingBox(TextRange range) const
{
    range = clamp(range);
    QRectF box;
    for (int u = range.start; u < range.end; ++u)
        box = unite(box, m_charBoxes[u]);
    return box;
}

TextRange PageText::extendedOverSpaces(TextRange range) const
{
    range = clamp(range);
    while (range.start > 0 && isBlank(m_text[range.start - 1]))
        --range.start;
    while (range.end < int(m_text.size()) && isBlank(m_text[range.end]))
        ++range.end;
    return range;
}

TextRange PageText::extendedToLines(TextRange range) const
{
    range = clamp(range);
    // An empty range has no last unit: for {0, 0} the lookup below would read index -1.
    if (range.isEmpty() || m_lines.empty())
        return range;
    // A range ending just after a line feed has that line feed as its last unit, which counts to
    // the line before, so the following line isn't drawn in.
    return {m_lines[m_lineOfUnit[range.start]].range.start, m_lines[m_lineOfUnit[range.end - 1]].range.end};
}

std::vector<TextRange> PageText::find(const QString &needle, Qt::CaseSensitivity cs) const
{
    std::vector<TextRange> found;
    if (needle.isEmpty())
        return found;
    QString haystack = m_text;
    // Lets a phrase match across a line end. One character replaces one, so positions in the copy
    // are valid in the text itself.
    haystack.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The search resumes after each match, so matches don't overlap: "aa" in "aaaa" is found at 0
    // and 2.
    for (qsizetype at = haystack.indexOf(needle, 0, cs); at >= 0; at = haystack.indexOf(needle, at + needle.size(), cs))
        found.push_back(TextRange{int(at), int(at + needle.size())});
    return found;
}

QPointF cropOriginInPage(const PageGeometry &geometry)
{
    // The upright transform leaves y upwards; the page space of the layout runs y downwards.
    const QRectF upright = geometry.uprightTransform().mapRect(geometry.cropBox);
    // With y upwards, bottom() is the larger y and so the upper edge of the crop box. On a page
    // displayed 842 high, an upper edge at 800 gives an origin 42 below the top.
    return {upright.left(), geometry.displayedMediaSize().height() - upright.bottom()};
}

}  // namespace pdf
