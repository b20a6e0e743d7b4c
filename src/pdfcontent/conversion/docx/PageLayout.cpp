/*
 * Rebuilds reading order and paragraphs from loose word and picture boxes, page by page.
 * layoutDocument finds one body size for the whole input, then groups a page's words into lines,
 * flags table rows, has readingOrder turn the lines into pieces and feeds these to a PageWriter,
 * which appends blocks. The flags must be set before the ordering, since sideOf reads them. Words,
 * fragments and lines are handed on as pointers, so the pages and the page's line vector must stay
 * alive and unmoved until the last piece is written.
 */
#include "pdfcontent/conversion/docx/PageLayout.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace pdfdocx {

namespace {

struct Fragment {
    std::vector<const PageWord *> words;
    QRectF box;
    const PageImage *image = nullptr;
};

struct Line {
    std::vector<Fragment> fragments;
    QRectF box;
    bool tableRow = false;
};

// The floor of 1 keeps the tolerance in visualLines at half a point or more. A box of zero height
// could otherwise join no row, as a distance is never below 0.
double heightOf(const PageWord &word) { return std::max(1.0, word.box.height()); }

QRectF unite(const std::vector<const PageWord *> &words)
{
    QRectF box;
    for (const PageWord *word : words)
        box = box.isNull() ? word->box : box.united(word->box);
    return box;
}

// Words whose vertical middles lie within half a height of each other share a line.
std::vector<Line> visualLines(const PageContent &page)
{
    std::vector<const PageWord *> words;
    for (const PageWord &word : page.words)
        words.push_back(&word);
    std::stable_sort(words.begin(), words.end(),
                     [](const PageWord *a, const PageWord *b) { return a->box.center().y() < b->box.center().y(); });
    std::vector<std::vector<const PageWord *>> rows;
    std::vector<double> middles;
    for (const PageWord *word : words) {
        // The row's middle stays that of its first word, so a slanting run of words cannot drag it
        // down. A word 12 high joins when its middle is less than 6 points away.
        if (!rows.empty() && std::abs(word->box.center().y() - middles.back()) < 0.5 * heightOf(*word)) {
            rows.back().push_back(word);
            continue;
        }
        rows.push_back({word});
        middles.push_back(word->box.center().y());
    }
    std::vector<Line> lines;
    for (auto &row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const PageWord *a, const PageWord *b) { return a->box.x() < b->box.x(); });
        Line line;
        Fragment fragment;
        for (const PageWord *word : row) {
            if (!fragment.words.empty()) {
                const double gap = word->box.left() - fragment.words.back()->box.right();
                // At size 11 a gap above 13.2 points cuts the line; at size 8 the factor gives 9.6
                // and the floor of 12 holds. Overlapping words have a negative gap and stay
                // together.
                if (gap > std::max(12.0, 1.2 * word->size)) {
                    fragment.box = unite(fragment.words);
                    line.fragments.push_back(std::move(fragment));
                    fragment = {};
                }
            }
            fragment.words.push_back(word);
        }
        fragment.box = unite(fragment.words);
        line.fragments.push_back(std::move(fragment));
        for (const Fragment &f : line.fragments)
            line.box = line.box.isNull() ? f.box : line.box.united(f.box);
        lines.push_back(std::move(line));
    }
    for (const PageImage &image : page.images) {
        Line line;
        Fragment fragment;
        fragment.image = &image;
        fragment.box = image.box;
        line.fragments.push_back(fragment);
        line.box = image.box;
        lines.push_back(std::move(line));
    }
    // Rows came in order of their middles with the pictures after them, so everything is sorted
    // again by top edge. The sort is stable: at equal tops, text comes before a picture.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.box.top() < b.box.top(); });
    return lines;
}

bool sameColumns(const Line &a, const Line &b)
{
    if (a.fragments.size() != b.fragments.size())
        return false;
    for (size_t i = 0; i < a.fragments.size(); ++i) {
        if (a.fragments[i].image || b.fragments[i].image || std::abs(a.fragments[i].box.left() - b.fragments[i].box.left()) > 25)
            return false;
    }
    return true;
}

// Runs of two or more lines of three or more fragments whose fragments start under each other.
void markTables(std::vector<Line> &lines)
{
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = start + 1;
        if (lines[start].fragments.size() >= 3) {
            // Each line is held against the first of the run, not its neighbour, so column starts
            // cannot creep: with a first start at 100, 120 matches and a further line at 140 ends
            // the run.
            while (end < lines.size() && sameColumns(lines[start], lines[end]))
                ++end;
        }
        if (end - start >= 2) {
            for (size_t i = start; i < end; ++i)
                lines[i].tableRow = true;
        }
        start = end;
    }
}

enum class Side { Split, Left, Right, Across };

Side sideOf(const Line &line, double width)
{
    // The limits overlap by a tenth of the width: on a page 600 wide, a left part must end before
    // 330 and a right part begin after 270. A lone fragment from 280 to 320 meets both tests and
    // counts as Left, which is tried first.
    const double middleLeft = width * 0.55, middleRight = width * 0.45;
    if (line.tableRow)
        return Side::Across;
    if (line.fragments.size() == 2 && line.fragments[0].box.right() < middleLeft && line.fragments[1].box.left() > middleRight)
        return Side::Split;
    if (line.fragments.size() == 1 && line.box.right() < middleLeft)
        return Side::Left;
    if (line.fragments.size() == 1 && line.box.left() > middleRight)
        return Side::Right;
    return Side::Across;
}

// One thing read in order: a fragment of text, a picture, or a table.
struct Piece {
    const Fragment *fragment = nullptr;
    std::vector<const Line *> tableRows;
};

std::vector<Piece> readingOrder(const std::vector<Line> &lines, double width)
{
    std::vector<Piece> pieces;
    size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].tableRow) {
            Piece table;
            while (i < lines.size() && lines[i].tableRow)
                table.tableRows.push_back(&lines[i++]);
            pieces.push_back(std::move(table));
            continue;
        }
        // A stretch of lines standing in halves, with at least two lines that have text in both.
        size_t end = i;
        int splits = 0;
        while (end < lines.size() && sideOf(lines[end], width) != Side::Across) {
            splits += sideOf(lines[end], width) == Side::Split ? 1 : 0;
            ++end;
        }
        // A single line with a wide gap is not enough for columns and is read straight across. In
        // that case just line i is written and the scan starts anew at the next line.
        if (splits >= 2) {
            // The stretch is walked twice, first for the left half, then for the right. Lines that
            // are Split, Left, Split give three left pieces followed by two right ones.
            for (int half = 0; half < 2; ++half) {
                for (size_t k = i; k < end; ++k) {
                    const Side side = sideOf(lines[k], width);
                    if (side == Side::Split)
                        pieces.push_back({&lines[k].fragments[size_t(half)], {}});
                    else if ((side == Side::Left) == (half == 0))
                        pieces.push_back({&lines[k].fragments[0], {}});
                }
            }
            i = end;
            continue;
        }
        for (const Fragment &fragment : lines[i].fragments)
            pieces.push_back({&fragment, {}});
        ++i;
    }
    return pieces;
}

bool isBulletSign(const QString &text)
{
    static const QString signs = QStringLiteral("•◦▪‣∙●○■–-*");
    return text.size() == 1 && signs.contains(text.at(0));
}

void appendWord(std::vector<Run> &runs, const PageWord &word, const QString &text, bool spaceBefore)
{
    // The space goes in front of the new word, so none is left after a paragraph's last word.
    const QString piece = (spaceBefore ? QStringLiteral(" ") : QString()) + text;
    if (!runs.empty()) {
        Run &last = runs.back();
        // A run keeps the size of its first word: after 11, a word of 11.4 joins and one of 11.5
        // starts a new run.
        if (last.family == word.family && std::abs(last.size - word.size) < 0.5 && last.bold == word.bold && last.italic == word.italic) {
            last.text += piece;
            return;
        }
    }
    runs.push_back({piece, word.family, word.size, word.bold, word.italic});
}

void appendWords(std::vector<Run> &runs, const std::vector<const PageWord *> &words, bool skipFirst = false)
{
    bool space = !runs.empty();
    for (size_t i = skipFirst ? 1 : 0; i < words.size(); ++i) {
        appendWord(runs, *words[i], words[i]->text, space);
        // A gap wider than 0.15 of the size counts as a space even when spaceAfter is false: at
        // size 10, more than 1.5 points.
        space = words[i]->spaceAfter || (i + 1 < words.size() && words[i + 1]->box.left() - words[i]->box.right() > 0.15 * words[i]->size);
    }
}

double averageSize(const std::vector<const PageWord *> &words)
{
    double sum = 0;
    for (const PageWord *word : words)
        sum += word->size;
    return words.empty() ? 0 : sum / double(words.size());
}

// The size most characters of the document are set in.
double bodySize(const std::vector<PageContent> &pages)
{
    // Sizes are counted in half points, so 10.9 and 11.1 both fall under key 22, and a word weighs
    // by its length.
    QHash<int, qsizetype> counts;
    for (const PageContent &page : pages) {
        for (const PageWord &word : page.words)
            counts[int(std::lround(word.size * 2))] += word.text.size();
    }
    int best = 22;
    qsizetype most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // QHash has no fixed order, so a tie goes to the smaller size to give the same result each
        // time. With no words at all, the starting 22 stands and the body size is 11.
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            most = it.value();
            best = it.key();
        }
    }
    return best / 2.0;
}

// With a body of 10, size 17 is level 1, 13 is level 2 and 11 is body text. The larger limit must
// be tested first, as a size that meets it also meets the smaller.
int headingLevelFor(double size, double body)
{
    if (size >= body * 1.6)
        return 1;
    if (size >= body * 1.2)
        return 2;
    return 0;
}

// Gathers fragments into one open paragraph and appends finished blocks to the document. Pieces
// must come in reading order, and flush must follow the last one, or the open paragraph is lost.
class PageWriter {
public:
    PageWriter(WordDocument &document, double body) : m_document(document), m_body(body) {}

    void add(const Piece &piece)
    {
        if (!piece.tableRows.empty()) {
            flush();
            Table table;
            for (const Line *row : piece.tableRows) {
                std::vector<std::vector<Run>> cells;
                for (const Fragment &cell : row->fragments) {
                    std::vector<Run> runs;
                    appendWords(runs, cell.words);
                    cells.push_back(std::move(runs));
                }
                table.rows.push_back(std::move(cells));
            }
            m_document.blocks.emplace_back(std::move(table));
            return;
        }
        const Fragment &fragment = *piece.fragment;
        if (fragment.image) {
            flush();
            m_document.blocks.emplace_back(Picture{fragment.image->jpeg, fragment.image->image, fragment.box.size()});
            return;
        }
        const double size = averageSize(fragment.words);
        // A sign with no word after it stays ordinary text, which is also why words[1] can be read
        // below without a further check.
        const bool bullet = fragment.words.size() > 1 && isBulletSign(fragment.words.front()->text);
        const int level = headingLevelFor(size, m_body);
        if (!continues(fragment, size, bullet, level)) {
            flush();
            m_open = Paragraph{};
            m_open->bullet = bullet;
            m_open->headingLevel = level;
            // For a list item the left edge is that of its text, so lines wrapped under the text
            // match it.
            m_left = bullet ? fragment.words[1]->box.left() : fragment.box.left();
        }
        appendWords(m_open->runs, fragment.words, bullet);
        m_last = fragment.box;
        m_lastSize = size;
    }

    void flush()
    {
        if (m_open && !m_open->runs.empty())
            m_document.blocks.emplace_back(std::move(*m_open));
        m_open.reset();
    }

private:
    bool continues(const Fragment &fragment, double size, bool bullet, int level) const
    {
        if (!m_open || bullet || level != m_open->headingLevel || std::abs(size - m_lastSize) > 1)
            return false;
        const double gap = fragment.box.top() - m_last.bottom();
        if (gap < -0.5 * m_last.height() || gap > 0.6 * std::max(m_last.height(), fragment.box.height()))
            return false;
        // A list item goes on under its text; a body line starts where the paragraph's lines start.
        return std::abs(fragment.box.left() - m_left) < 2 * size || (m_open->bullet && fragment.box.left() > m_left - size);
    }

    WordDocument &m_document;
    double m_body;
    std::optional<Paragraph> m_open;
    QRectF m_last;
    double m_lastSize = 0;
    double m_left = 0;
};

}  // namespace

WordDocument layoutDocument(const std::vector<PageContent> &pages)
{
    WordDocument document;
    if (!pages.empty() && !pages.front().size.isEmpty())
        document.pageSize = pages.front().size;
    const double body = bodySize(pages);
    for (size_t index = 0; index < pages.size(); ++index) {
        if (index > 0)
            document.blocks.emplace_back(PageBreak{});
        std::vector<Line> lines = visualLines(pages[index]);
        markTables(lines);
        // A fresh writer for each page keeps a paragraph from running on across the page break.
        PageWriter writer(document, body);
        for (const Piece &piece : readingOrder(lines, pages[index].size.width()))
            writer.add(piece);
        writer.flush();
    }
    return document;
}

QString plainText(const WordDocument &document)
{
    QStringList words;
    const auto addRuns = [&](const std::vector<Run> &runs) {
        // Runs are joined before splitting, since a style change inside a word leaves it in two
        // runs, such as "Wo" and "rd". Pictures and page breaks add nothing.
        QString text;
        for (const Run &run : runs)
            text += run.text;
        words += text.split(u' ', Qt::SkipEmptyParts);
    };
    for (const Block &block : document.blocks) {
        if (const auto *paragraph = std::get_if<Paragraph>(&block))
            addRuns(paragraph->runs);
        else if (const auto *table = std::get_if<Table>(&block)) {
            for (const auto &row : table->rows) {
                for (const auto &cell : row)
                    addRuns(cell);
            }
        }
    }
    return words.join(u' ');
}

}  // namespace pdfdocx
