/*
 * Checks, without a store, how marking lines of text turns a snapshot of shown markup into marks
 * to delete and records to add. The table rows go through computeMarkupChanges, and both result
 * lists are compared with their order. A mark that is cut is deleted whole and its remaining ends
 * come back as new records, so one row can delete and add on the same line. A separate test asks
 * selectionHasHighlight about lines at, near and away from a highlight.
 */
#include "pdfview/MarkupChanges.h"

#include <gtest/gtest.h>

using annotations::AnnotationKind;
using pdfview::computeMarkupChanges;
using pdfview::MarkupLine;
using pdfview::MarkupMode;
using pdfview::NewMarkup;
using pdfview::ShownMarkup;

namespace {

const QColor kYellow = QColor::fromRgbF(1, 1, 0);
// Red and blue are each 0.005 away from kYellow. The toggle row expects this to count as the same
// colour, so colours are matched with a tolerance and not exactly.
const QColor kNearYellow = QColor::fromRgbF(0.995f, 1, 0.005f);
const QColor kBlue = QColor::fromRgbF(0, 0, 1);
const QColor kRed = QColor::fromRgbF(1, 0, 0);
const QColor kBlack = QColor(Qt::black);

// Three lines of text on page 0 (user space, y upwards), 12 points high, 20 apart.
const MarkupLine kLine1{0, QRectF(50, 700, 200, 12)};
const MarkupLine kLine2{0, QRectF(50, 680, 200, 12)};
const MarkupLine kLine3{0, QRectF(50, 660, 200, 12)};

// The bounds are in the page's user space, like the lines above, so a mark can be laid exactly
// over a line by passing that line's rectangle.
ShownMarkup shown(const QString &name, AnnotationKind kind, const QRectF &bounds, const QColor &colour, int page = 0)
{
    ShownMarkup markup;
    markup.recordName = name;
    markup.kind = kind;
    markup.page = page;
    markup.bounds = bounds;
    markup.colour = colour;
    return markup;
}

QStringList names(const std::vector<ShownMarkup> &deleted)
{
    QStringList list;
    for (const ShownMarkup &markup : deleted)
        list << markup.recordName;
    return list;
}

struct Case {
    const char *name;
    MarkupMode mode;
    QColor colour;
    bool removeOnly;
    // When set, this rectangle and not the line decides what remains of a mark. In the one-word
    // row the line runs from x 124 to 146 but the cut from 120 to 150, so the ends stop at 120 and
    // resume at 150.
    std::optional<QRectF> cut;
    std::vector<MarkupLine> lines;
    std::vector<ShownMarkup> snapshot;
    QStringList deleted;
    // Order matters in the comparison: the remaining ends of a cut mark come first, from left to
    // right, then the new marks of the lines.
    std::vector<NewMarkup> added;
};

}  // namespace

TEST(ComputeMarkupChanges, Table)
{
    const ShownMarkup yellowOnLine2 = shown("y", AnnotationKind::Highlight, kLine2.rect, kYellow);
    const ShownMarkup redUnderline = shown("u", AnnotationKind::Underline, QRectF(50, 680, 200, 12), kRed);
    const ShownMarkup strike = shown("s", AnnotationKind::StrikeOut, QRectF(50, 680, 200, 12), kBlack);
    const Case cases[] = {
        {"a highlight over plain text adds one record per line", MarkupMode::Highlight, kBlue, false, std::nullopt,
         {kLine1, kLine2}, {}, {},
         {{0, kLine1.rect, AnnotationKind::Highlight, kBlue}, {0, kLine2.rect, AnnotationKind::Highlight, kBlue}}},
        {"underline and strike-out are black whatever the colour", MarkupMode::Underline, kBlue, false, std::nullopt,
         {kLine1}, {}, {}, {{0, kLine1.rect, AnnotationKind::Underline, kBlack}}},
        {"the same highlight again toggles it off on every line", MarkupMode::Highlight, kNearYellow, false,
         std::nullopt, {kLine1, kLine2, kLine3}, {yellowOnLine2}, {"y"}, {}},
        {"another colour replaces the covered part and adds on every line", MarkupMode::Highlight, kBlue, false,
         QRectF(100, 680, 50, 12), {kLine2}, {yellowOnLine2}, {"y"},
         {{0, QRectF(50, 680, 50, 12), AnnotationKind::Highlight, kYellow},
          {0, QRectF(150, 680, 100, 12), AnnotationKind::Highlight, kYellow},
          {0, kLine2.rect, AnnotationKind::Highlight, kBlue}}},
        {"unhighlight of one word keeps both ends as highlights", MarkupMode::Highlight, kYellow, true,
         QRectF(120, 680, 30, 12), {{0, QRectF(124, 680, 22, 12)}}, {shown("y", AnnotationKind::Highlight, kLine2.rect, kBlue)},
         {"y"},
         {{0, QRectF(50, 680, 70, 12), AnnotationKind::Highlight, kBlue},
          {0, QRectF(150, 680, 100, 12), AnnotationKind::Highlight, kBlue}}},
        {"an underline cut in part leaves underlines in its own colour", MarkupMode::Underline, kYellow, false,
         QRectF(100, 680, 50, 12), {kLine2}, {redUnderline}, {"u"},
         {{0, QRectF(50, 680, 50, 12), AnnotationKind::Underline, kRed},
          {0, QRectF(150, 680, 100, 12), AnnotationKind::Underline, kRed}}},
        {"a strike-out cut in part leaves strike-outs", MarkupMode::StrikeOut, kYellow, false, QRectF(60, 680, 100, 12),
         {kLine2}, {strike}, {"s"},
         {{0, QRectF(50, 680, 10, 12), AnnotationKind::StrikeOut, kBlack},
          {0, QRectF(160, 680, 90, 12), AnnotationKind::StrikeOut, kBlack}}},
        {"ends of five points or less are dropped", MarkupMode::Highlight, kYellow, true, QRectF(55, 680, 190, 12),
         {kLine2}, {yellowOnLine2}, {"y"}, {}},
        {"markup of one kind never cuts another", MarkupMode::Underline, kBlue, false, std::nullopt, {kLine2},
         {yellowOnLine2}, {}, {{0, kLine2.rect, AnnotationKind::Underline, kBlack}}},
        {"a mark on another page or line is not met", MarkupMode::Highlight, kYellow, false, std::nullopt,
         {kLine1, {1, kLine2.rect}}, {yellowOnLine2}, {},
         {{0, kLine1.rect, AnnotationKind::Highlight, kYellow}, {1, kLine2.rect, AnnotationKind::Highlight, kYellow}}},
        {"unhighlight meeting no highlight adds highlights", MarkupMode::Highlight, kYellow, true, std::nullopt,
         {kLine1}, {redUnderline}, {}, {{0, kLine1.rect, AnnotationKind::Highlight, kYellow}}},
    };
    for (const Case &c : cases) {
        const auto changes = computeMarkupChanges(c.mode, c.colour, c.removeOnly, c.cut, c.lines, c.snapshot);
        // These checks do not stop the loop, so one run reports each row that differs, by its
        // name.
        EXPECT_EQ(names(changes.deleted), c.deleted) << c.name;
        EXPECT_EQ(changes.added, c.added) << c.name;
    }
}

TEST(ComputeMarkupChanges, HighlightTestUsesTheInsetBoundsOfHighlightsOnly)
{
    const std::vector<ShownMarkup> marks{shown("u", AnnotationKind::Underline, kLine1.rect, kBlack),
                                         shown("y", AnnotationKind::Highlight, QRectF(50, 696, 200, 12), kYellow)};
    EXPECT_TRUE(pdfview::selectionHasHighlight({kLine1}, marks));
    // A line the highlight overlaps by only 2 points: within its 3-point inset.
    EXPECT_FALSE(pdfview::selectionHasHighlight({{0, QRectF(50, 684, 200, 14)}}, marks));
    // The same rectangle on page 1 does not match, because the page is compared as well as the
    // bounds.
    EXPECT_FALSE(pdfview::selectionHasHighlight({{1, kLine1.rect}}, marks));
    EXPECT_FALSE(pdfview::selectionHasHighlight({}, marks));
}
