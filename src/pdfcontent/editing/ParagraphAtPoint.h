#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace pdfcontent {

enum class ParagraphAlignment { Left, Right, Centred, Justified };

// A paragraph of a page's text layer, with what rebuilding it in an editor needs. Rectangles are in
// the page as shown: top-left origin, y down, the page's rotation applied (poppler's text layer).
struct PageParagraph {
    QString text;        // its lines joined by blanks
    QRectF bounds;
    QList<QRectF> lines;
    QString fontName;    // of its longest run, subset tag and all
    double fontSize = 0;
    double indent = 0;   // first-line indent, points (0 for a hanging first line)
    ParagraphAlignment alignment = ParagraphAlignment::Left;
};

// The smallest paragraph of page 0 of onePagePdf (poppler's words with their fonts, grouped into lines
// by their baselines and into paragraphs by spacing and size) whose box holds point (shown page, top-left
// origin). None when no paragraph is there, or the one there covers the whole page.
std::optional<PageParagraph> paragraphAtPoint(const QByteArray &onePagePdf, const QPointF &point);

// Left when fewer than two lines; flush-both lines justified, a line flush with neither side centred,
// more right-flush than left-flush lines right, else left (within 5 points).
ParagraphAlignment paragraphAlignment(const QList<QRectF> &lines, const QRectF &bounds, double indent);

}  // namespace pdfcontent
