/*
 * Loads a one-page PDF with poppler, turns its text boxes into words, groups these into lines and
 * the lines into paragraphs, and measures the smallest paragraph under a point. Both groupings
 * compare a new item just with the last one placed, so the result depends on the order in which
 * poppler lists the words. Nothing is kept between calls.
 */
#include "pdfcontent/editing/ParagraphAtPoint.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <QHash>

#include <cmath>
#include <memory>

namespace pdfcontent {

namespace {

struct Word {
    QString text;
    QRectF box;
    QString font;
    double size = 0;
    bool spaceAfter = false;
};

struct Line {
    QList<Word> words;
    QRectF box;
    // The height of the union of its words' boxes, so a single tall word raises the size of the
    // whole line.
    double size() const { return box.height(); }
};

QRectF rectOf(const poppler::rectf &r)
{
    return QRectF(r.x(), r.y(), r.width(), r.height());
}

// Words on one baseline, in reading order, make a line; a word far below or a gap of many blanks starts
// a new one.
QList<Line> linesOf(const QList<Word> &words)
{
    QList<Line> lines;
    for (const Word &word : words) {
        if (!lines.isEmpty()) {
            Line &last = lines.back();
            const QRectF &prev = last.words.back().box;
            // The bottoms may differ by less than half the taller word's height, so a small raised
            // word still joins: heights 12 and 8 allow just under 6.
            const bool sameBaseline = std::abs(prev.bottom() - word.box.bottom()) < 0.5 * std::max(prev.height(), word.box.height());
            // A word that starts left of the previous one opens a new line, and so does a wide
            // gap: after a word 10 high, 29 still joins and 30 does not. The floor of 1 keeps a
            // very flat box from shrinking the limit to nothing.
            const bool near = word.box.left() >= prev.left() && word.box.left() - prev.right() < 3 * std::max(prev.height(), 1.0);
            if (sameBaseline && near) {
                last.words.append(word);
                last.box = last.box.united(word.box);
                continue;
            }
        }
        lines.append({{word}, word.box});
    }
    return lines;
}

// Lines following one another closely, of about one size and overlapping sideways, make a paragraph.
QList<QList<Line>> paragraphsOf(const QList<Line> &lines)
{
    QList<QList<Line>> paragraphs;
    for (const Line &line : lines) {
        if (!paragraphs.isEmpty()) {
            const Line &prev = paragraphs.back().back();
            const double gap = line.box.top() - prev.box.bottom();
            // A quarter of the larger height is allowed: 12 and 9 go together, 12 and 8 do not.
            const bool sameSize = std::abs(line.size() - prev.size()) <= 0.25 * std::max(line.size(), prev.size());
            const bool overlaps = line.box.left() < prev.box.right() && prev.box.left() < line.box.right();
            if (gap >= -0.5 * prev.size() && gap <= 0.9 * prev.size() && sameSize && overlaps) {
                paragraphs.back().append(line);
                continue;
            }
        }
        paragraphs.append({line});
    }
    return paragraphs;
}

}  // namespace

ParagraphAlignment paragraphAlignment(const QList<QRectF> &lines, const QRectF &bounds, double indent)
{
    if (lines.size() < 2)
        return ParagraphAlignment::Left;
    int both = 0, left = 0, right = 0, neither = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QRectF line = lines[i];
        // Widened by its indent, the first line starts where the others do and is judged like
        // them.
        if (i == 0)
            line.adjust(-indent, 0, 0, 0);
        const bool flushLeft = std::abs(line.left() - bounds.left()) < 5;
        const bool flushRight = std::abs(line.right() - bounds.right()) < 5;
        (flushLeft && flushRight ? both : flushLeft ? left : flushRight ? right : neither) += 1;
    }
    if (neither > 0)
        return ParagraphAlignment::Centred;
    // Ties go to justified: a full line and a short last line flush left count one each, and the
    // short line does not turn the paragraph into a left-aligned one.
    if (both >= left && both >= right)
        return ParagraphAlignment::Justified;
    return left < right ? ParagraphAlignment::Right : ParagraphAlignment::Left;
}

std::optional<PageParagraph> paragraphAtPoint(const QByteArray &onePagePdf, const QPointF &point)
{
    // poppler reads these bytes in place without copying them, so onePagePdf must outlive
    // document, as it does within this call.
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(onePagePdf.constData(), int(onePagePdf.size())));
    if (!document || document->is_locked() || document->pages() < 1)
        return std::nullopt;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    if (!page)
        return std::nullopt;
    QList<Word> words;
    for (poppler::text_box &box : page->text_list(poppler::page::text_list_include_font)) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        Word word{QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), rectOf(box.bbox()),
                  QString::fromStdString(box.get_font_name()), box.get_font_size(), box.has_space_after()};
        // Blank words and boxes without a positive width and height are dropped here, so the
        // grouping can rely on real heights.
        if (!word.text.trimmed().isEmpty() && word.box.isValid())
            words.append(word);
    }
    const QSizeF pageSize = rectOf(page->page_rect(poppler::media_box)).size();
    std::optional<PageParagraph> best;
    for (const QList<Line> &lines : paragraphsOf(linesOf(words))) {
        QRectF bounds;
        for (const Line &line : lines)
            bounds = bounds.united(line.box);
        // Two points of slack let a click just beside the words count.
        if (!bounds.adjusted(-2, -2, 2, 2).contains(point))
            continue;
        if (best && bounds.width() * bounds.height() >= best->bounds.width() * best->bounds.height())
            continue;
        PageParagraph paragraph;
        paragraph.bounds = bounds;
        QHash<QString, qsizetype> runLengths;
        QString text;
        for (const Line &line : lines) {
            paragraph.lines.append(line.box);
            for (const Word &word : line.words) {
                text += word.text;
                text += QLatin1Char(' ');
                runLengths[word.font + QLatin1Char('|') + QString::number(word.size)] += word.text.size();
            }
        }
        paragraph.text = text.trimmed();
        qsizetype longest = 0;
        for (auto it = runLengths.cbegin(); it != runLengths.cend(); ++it)
            if (it.value() > longest) {
                longest = it.value();
                // Split at the last bar, since a font name may hold one itself and the number does
                // not: "A|B|12" gives "A|B" and 12.
                const qsizetype bar = it.key().lastIndexOf(QLatin1Char('|'));
                paragraph.fontName = it.key().left(bar);
                paragraph.fontSize = it.key().mid(bar + 1).toDouble();
            }
        // A first line at 92 over a second at 72 gives an indent of 20. It must be known before
        // the alignment is worked out below.
        if (paragraph.lines.size() >= 2)
            paragraph.indent = std::max(0.0, paragraph.lines[0].left() - paragraph.lines[1].left());
        paragraph.alignment = paragraphAlignment(paragraph.lines, bounds, paragraph.indent);
        best = paragraph;
    }
    // Tested on the smallest match alone, so a smaller paragraph lying within a page-sized one is
    // still returned.
    if (best && std::abs(best->bounds.width() - pageSize.width()) < 0.5 && std::abs(best->bounds.height() - pageSize.height()) < 0.5)
        return std::nullopt;
    return best;
}

}  // namespace pdfcontent
