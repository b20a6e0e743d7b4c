/*
 * Finds the fixed line height that gives a laid-out text a wanted total height, by measuring,
 * scaling in proportion and measuring again. The search itself knows nothing of text: the
 * measuring is passed in, and heightWithLineHeight can serve for it by setting the line height on
 * a throwaway copy.
 */
#include "pdfcontent/editing/ParagraphLineFit.h"

#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <memory>

namespace pdfcontent {

LineFit fitLineHeight(double frameHeight, const std::function<double(double lineHeight)> &measure,
                      double startLineHeight)
{
    LineFit fit;
    fit.lineHeight = startLineHeight;
    fit.height = measure(fit.lineHeight);
    // Three lines in a frame of 54 measure 90 at the start of 30; 54 * 30 / 90 gives 18, which
    // measures 54 and ends the loop after one correction. The test for a positive height also
    // guards the division.
    while (frameHeight > 0 && fit.height > 0 && std::abs(frameHeight - fit.height) >= kLineFitTolerance
           && fit.corrections < kLineFitMaxCorrections) {
        fit.lineHeight = frameHeight * fit.lineHeight / fit.height;
        fit.height = measure(fit.lineHeight);
        ++fit.corrections;
    }
    return fit;
}

void setFixedLineHeight(QTextDocument &document, double lineHeight)
{
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    format.setTopMargin(0);
    format.setBottomMargin(0);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    // Merging touches just the properties set above, so the blocks keep their alignment.
    cursor.mergeBlockFormat(format);
}

double heightWithLineHeight(const QTextDocument &document, double textWidth, double lineHeight)
{
    const std::unique_ptr<QTextDocument> copy(document.clone());
    copy->setDefaultFont(document.defaultFont());
    copy->setDocumentMargin(0);
    copy->setTextWidth(textWidth);
    if (lineHeight > 0)
        setFixedLineHeight(*copy, lineHeight);
    return copy->size().height();
}

}  // namespace pdfcontent
