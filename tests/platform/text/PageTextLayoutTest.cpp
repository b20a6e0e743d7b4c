/*
 * Measures small QTextDocuments after layOutInPageUnits() has set them up, checking that a point
 * of font size, margin or text width counts as one page unit instead of a desktop pixel. Expected
 * heights come from the font's design line height through designLineHeightFactor(). Default font
 * and text go in first, then layOutInPageUnits(), then the measurements, for which firstLine()
 * finishes the layout.
 */
#include "platform/text/PageTextLayout.h"
#include "platform/text/PointPaintDevice.h"

#include "FontMeasures.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>

using namespace text;

namespace {

using testsupport::designLineHeightFactor;

QFont pointFont(const QString &family, double points)
{
    QFont font(family);
    font.setPointSizeF(points);
    return font;
}

// The first line of the document's first block, laid out.
QTextLine firstLine(QTextDocument &document)
{
    // Qt lays a document out lazily. Asking for the size finishes the layout; without it the block
    // might have no line to return yet.
    document.documentLayout()->documentSize();
    return document.begin().layout()->lineAt(0);
}

struct FontRow {
    const char *name;
    QString family;
};

const std::vector<FontRow> &fontRows()
{
    static const std::vector<FontRow> rows = {
        {"a TrueType font", QStringLiteral("DejaVu Sans")},
        {"the PostScript sans serif (Qt rounds its line metrics to whole units)", QStringLiteral("Helvetica")},
    };
    return rows;
}

}  // namespace

// Qt's rounding of a font's ascent and descent to whole units moves a line by at most one unit.
TEST(PageTextLayoutTest, ATwelvePointLineIsTwelveUnitsTimesTheFontsLineHeightNotTheDesktopsOneAndAThird)
{
    for (const FontRow &row : fontRows()) {
        QTextDocument document;
        document.setDefaultFont(pointFont(row.family, 12));
        document.setPlainText(QStringLiteral("Hello page"));
        layOutInPageUnits(document, 0);
        // On a 96 dpi desktop 12 points are 16 pixels, a third more than the 12 units used here,
        // so a line measured in pixels would miss the tolerance.
        const double expected = 12 * designLineHeightFactor(row.family);
        EXPECT_NEAR(firstLine(document).height(), expected, 0.6) << row.name;
        EXPECT_NEAR(document.size().height(), expected, 0.6) << row.name;
        EXPECT_NEAR(pageFontMetrics(pointFont(row.family, 12)).height(), expected, 0.6) << row.name;
    }
}

// Qt lays a margin out in whole units (after scaling it), so whole margins come out exactly.
TEST(PageTextLayoutTest, TheMarginComesOutInPageUnitsOnEverySide)
{
    const struct {
        const char *name;
        double margin;
    } rows[] = {{"the text box padding", 10}, {"none", 0}, {"a small one", 3}};
    for (const auto &row : rows) {
        QTextDocument document;
        document.setDefaultFont(pointFont(QStringLiteral("DejaVu Sans"), 12));
        document.setPlainText(QStringLiteral("x"));
        layOutInPageUnits(document, row.margin);
        const QTextLine line = firstLine(document);
        const QPointF origin = document.begin().layout()->position();
        EXPECT_NEAR(origin.x(), row.margin, 1e-3) << row.name;
        EXPECT_NEAR(origin.y(), row.margin, 1e-3) << row.name;
        // The margin counts twice, above and below the single line: 10 adds 20 units, 3 adds 6.
        EXPECT_NEAR(document.size().height(), line.height() + 2 * row.margin, 1e-3) << row.name;
        EXPECT_NEAR(pageUnitMargin(document), row.margin, 1e-9) << row.name;
        // Of the 100 units a margin of 10 leaves 80 for the line and one of 3 leaves 94. The line
        // is fetched again because a new width lays the text out anew.
        document.setTextWidth(100);
        EXPECT_NEAR(document.begin().layout()->lineAt(0).width(), 100 - 2 * row.margin, 1e-3)
            << row.name << ": the text width is the document's less both margins";
    }
}

TEST(PageTextLayoutTest, AClonesLayoutMustBeSetAgainToMeasureAsTheOriginal)
{
    QTextDocument document;
    document.setDefaultFont(pointFont(QStringLiteral("DejaVu Sans"), 12));
    document.setPlainText(QStringLiteral("Several words to measure"));
    layOutInPageUnits(document, 10);
    const QSizeF original = document.size();

    // A clone made without a parent belongs to the caller, so the unique_ptr has to free it.
    std::unique_ptr<QTextDocument> clone(document.clone());
    EXPECT_NE(clone->documentLayout()->paintDevice(), &pointPaintDevice()) << "Qt does not copy the device";
    layOutInPageUnits(*clone, 10);
    EXPECT_EQ(clone->size(), original);
    EXPECT_TRUE(clone->defaultTextOption().useDesignMetrics());
}
