#pragma once

#include "search/SearchResult.h"

#include <QList>
#include <QRectF>

#include <functional>
#include <vector>

namespace search {

// A page's text with one box per UTF-16 unit, in the page's own space: PDF points of the page as shown
// (its turn applied), from its lower-left corner, y up; what a hit's points are given in.
struct PageTextBoxes {
    QString text;
    std::vector<QRectF> boxes;
};

// What the search inside one document reads, gathered by its caller.
struct DocumentSearchInput {
    bool isNotebook = false;
    // PDF documents: the texts of the pages that may hold the text (from the index), by page index.
    QList<std::pair<int, QString>> candidatePages;
    // The page's current text with its boxes, for the hit's points; none leaves the points unset and
    // the candidate text is searched. May be empty.
    std::function<std::optional<PageTextBoxes>(int pageIndex)> pageBoxes;
    // The note's pages on its long scroll (y growing downwards), in page order.
    QList<QRectF> pageFrames;
    struct TextBox {
        store::ObjectID objectID;
        QString text;
        QPointF topLeft;  // of the box's rectangle on the long scroll
    };
    QList<TextBox> textBoxes;  // in fetch order
    struct Paragraph {
        QString recordName;
        QString text;
        std::optional<QRectF> cellFrame;  // laid out on the long scroll
    };
    QList<Paragraph> paragraphs;  // in reading order
};

// The search inside one document: every hit becomes a SEARCHRESULT, in list order. A PDF document
// gives its page-text hits in page order (left to right within a page), then one hit per text box
// that holds the text (fetch order); a notebook one hit per occurrence in its paragraphs (reading
// order). Hits in one text never overlap; highlight ranges are the matcher's.
class DocumentSearchPass {
public:
    // Receives each hit; returning false stops the pass.
    using HitSink = std::function<bool(std::shared_ptr<SEARCHRESULT> hit)>;

    explicit DocumentSearchPass(const TextMatcher &matcher);

    int run(const DocumentSearchInput &input, const HitSink &sink) const;

    // The page whose band holds y: the first page for a y above it, the last for one below; 0 without pages.
    static int pageAtY(const QList<QRectF> &pageFrames, double y);
    // The first page that, widened sideways without limit, meets the paragraph's cell. A paragraph
    // without a cell or meeting no page takes the page nearest to it (0 without pages or cell).
    static int pageOfParagraph(const QList<QRectF> &pageFrames, const std::optional<QRectF> &cellFrame);

private:
    int runPdf(const DocumentSearchInput &input, const HitSink &sink) const;
    int runNotebook(const DocumentSearchInput &input, const HitSink &sink) const;

    const TextMatcher &m_matcher;
};

}  // namespace search
