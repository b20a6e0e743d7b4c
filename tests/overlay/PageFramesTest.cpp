// Page rectangles, separators and the page mask of the overlay.

#include "overlay/PageFrames.h"

#include <gtest/gtest.h>

using overlay::PageFrames;

namespace {

// Builds a layout of pages whose crop box equals the media box at origin (0, 0), so page size
// depends on the given size and rotation alone. The one rotation applies to each page.
pdf::NoteLayout layoutOf(const QList<QSizeF> &sizes, int rotation = 0)
{
    std::vector<std::optional<pdf::PageGeometry>> pages;
    for (const QSizeF &size : sizes) {
        pdf::PageGeometry g;
        g.mediaBox = QRectF(QPointF(0, 0), size);
        g.cropBox = g.mediaBox;
        g.rotation = rotation;
        pages.push_back(g);
    }
    return pdf::NoteLayout(pages);
}

}  // namespace

// The narrower page is centred in the width of 842: (842 - 612) / 2 = 115. The second page starts
// where the first ends, at 792, and the separator there runs the wider page's full extent, 0 to
// 842, not just 115 to 727.
TEST(PageFramesTest, PdfPagesAreCentredOnTheWidestWithOneSeparatorBetween)
{
    PageFrames frames;
    frames.rebuildPdf(layoutOf({{612, 792}, {842, 595}}), 842, true, false);
    // The size is asserted before indexing, because reading past the end of a QList is undefined.
    ASSERT_EQ(frames.pageRects().size(), 2);
    EXPECT_EQ(frames.pageRects()[0], QRectF(115, 0, 612, 792));
    EXPECT_EQ(frames.pageRects()[1], QRectF(0, 792, 842, 595));
    ASSERT_EQ(frames.separators().size(), 1);
    EXPECT_EQ(frames.separators()[0], (overlay::PageSeparator{792, 0, 842, 0.5, false}));
    ASSERT_TRUE(frames.mask().has_value());
}

// A rotation of 90 swaps the sides, so 612 by 792 takes up 792 by 612. A single page has no
// neighbour and gives no separator.
TEST(PageFramesTest, QuarterTurnedPageIsLaidOutSideways)
{
    PageFrames frames;
    frames.rebuildPdf(layoutOf({{612, 792}}, 90), 792, true, false);
    EXPECT_EQ(frames.pageRects()[0], QRectF(0, 0, 792, 612));
    EXPECT_TRUE(frames.separators().isEmpty());
}

// The last argument selects the separator style and the one before it the mask; the two are
// independent, as this case has the wide dark line and no mask.
TEST(PageFramesTest, ThumbnailSeparatorsAreWideAndDark)
{
    PageFrames frames;
    frames.rebuildPdf(layoutOf({{612, 792}, {612, 792}}), 612, false, true);
    ASSERT_EQ(frames.separators().size(), 1);
    EXPECT_EQ(frames.separators()[0].width, 4);
    EXPECT_TRUE(frames.separators()[0].dark);
    EXPECT_FALSE(frames.mask().has_value()) << "a notebook-flagged PDF gets no mask";
}

// Separators sit at the multiples of 792 that lie strictly below the height: 2000 gives 792 and
// 1584, since 2376 is too far down, while 2400 includes 2376. One object is rebuilt throughout, so
// the list has to shrink as well as grow.
TEST(PageFramesTest, NotebookSeparatorsFollowTheHeight)
{
    PageFrames frames;
    frames.rebuildNotebook(2000, true, false);
    ASSERT_EQ(frames.separators().size(), 2);
    EXPECT_EQ(frames.separators()[0].y, 792);
    EXPECT_EQ(frames.separators()[1].y, 1584);
    EXPECT_EQ(frames.separators()[0].x1, PageFrames::kNotebookSeparatorEnd);

    frames.rebuildNotebook(2400, false, false);
    ASSERT_EQ(frames.separators().size(), 3);
    EXPECT_EQ(frames.separators()[2].y, 2376);

    frames.rebuildNotebook(800, false, false);
    ASSERT_EQ(frames.separators().size(), 1);
    EXPECT_EQ(frames.separators()[0].y, 792);

    // A height of exactly 792 is one full page, so a separator at its bottom edge would have
    // nothing after it.
    for (double height : {0.0, 500.0, 792.0}) {
        frames.rebuildNotebook(height, true, false);
        EXPECT_TRUE(frames.separators().isEmpty()) << height;
    }
    EXPECT_TRUE(frames.pageRects().isEmpty());
}

// Rebuilding from a layout without pages keeps the earlier rectangles and separator instead of
// clearing them.
TEST(PageFramesTest, EmptyLayoutChangesNothing)
{
    PageFrames frames;
    frames.rebuildPdf(layoutOf({{612, 792}, {612, 792}}), 612, true, false);
    frames.rebuildPdf(pdf::NoteLayout(), 612, true, false);
    EXPECT_EQ(frames.pageRects().size(), 2);
    EXPECT_EQ(frames.separators().size(), 1);
}

TEST(PageFramesTest, KeepRectInsidePageMask)
{
    // A narrow page above a wide one: (115, 0, 612, 792) and (0, 792, 842, 595).
    PageFrames masked;
    masked.rebuildPdf(layoutOf({{612, 792}, {842, 595}}), 842, true, false);
    PageFrames unmasked;
    struct Case {
        const char *name;
        const PageFrames *frames;
        QRectF rect;
        double angle;
        QRectF expected;
    };
    // The total height, 1387, is the lower limit: a rectangle 50 high that hangs over it moves up
    // to 1337. On the right the narrow page ends at 115 + 612 = 727, so a rectangle 100 wide moves
    // back to 627.
    const double height = 792 + 595;
    const Case cases[] = {
        {"no mask", &unmasked, QRectF(-50, -50, 10, 10), 0, QRectF(-50, -50, 10, 10)},
        {"inside", &masked, QRectF(200, 100, 100, 50), 0, QRectF(200, 100, 100, 50)},
        {"on the page's edge", &masked, QRectF(115, 0, 612, 50), 0, QRectF(115, 0, 612, 50)},
        {"20 above the first page", &masked, QRectF(200, -20, 100, 50), 0, QRectF(200, 0, 100, 50)},
        {"beside the narrow page", &masked, QRectF(50, 100, 100, 50), 0, QRectF(115, 100, 100, 50)},
        {"right of the narrow page", &masked, QRectF(700, 100, 100, 50), 0, QRectF(627, 100, 100, 50)},
        {"on the wide page beside the narrow one's edge", &masked, QRectF(10, 900, 100, 50), 0,
         QRectF(10, 900, 100, 50)},
        {"below the last page", &masked, QRectF(100, height - 10, 100, 50), 0, QRectF(100, height - 50, 100, 50)},
        {"too high and too far left", &masked, QRectF(100, -10, 50, 50), 0, QRectF(115, 0, 50, 50)},
    };
    for (const Case &c : cases) {
        const QRectF r = c.frames->keepRectInsidePageMask(c.rect, c.angle, 842, height, false);
        // Positions may differ by rounding, but the size must match the input exactly: the
        // rectangle is moved, never shrunk to fit.
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-3) << c.name;
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-3) << c.name;
        EXPECT_EQ(r.size(), c.expected.size()) << c.name;
    }
    // Turned by 90 degrees about its origin, a rectangle at (160, 10) reaches left to x = 110.
    const QRectF turned = masked.keepRectInsidePageMask(QRectF(160, 10, 100, 50), 90, 842, height, false);
    // The turned shape covers x from 110 to 160, 5 short of the page's left edge at 115, so the
    // origin moves from 160 to 165. Judged unturned, the rectangle would already be inside and
    // stay put.
    EXPECT_NEAR(turned.x(), 165, 1e-3);
}

// Only the rectangle's vertical span picks the pages; its x of 0 lies outside the narrow page and
// does not matter. A span from 780 to 810 touches both pages and gets the tighter limits, 115 to
// 727. With the last argument true, or with no pages, the limits are the whole given width.
TEST(PageFramesTest, HorizontalLimitsUseThePagesTheRectOverlaps)
{
    PageFrames frames;
    frames.rebuildPdf(layoutOf({{612, 792}, {842, 595}}), 842, true, false);
    using Limits = std::pair<double, double>;
    EXPECT_EQ(frames.pageHorizontalLimits(QRectF(0, 100, 10, 10), 842, false), Limits(115, 727));
    EXPECT_EQ(frames.pageHorizontalLimits(QRectF(0, 900, 10, 10), 842, false), Limits(0, 842));
    EXPECT_EQ(frames.pageHorizontalLimits(QRectF(0, 780, 10, 30), 842, false), Limits(115, 727));
    EXPECT_EQ(frames.pageHorizontalLimits(QRectF(0, 100, 10, 10), 842, true), Limits(0, 842));
    EXPECT_EQ(PageFrames().pageHorizontalLimits(QRectF(0, 100, 10, 10), 500, false), Limits(0, 500));
}

// The mask of stacked pages covers exactly what the pages cover, whatever their widths; pages that
// overlap (no layout stacks them so) still get the union.
TEST(PageFramesTest, TheMaskCoversThePagesAndNothingElse)
{
    const struct {
        const char *why;
        QList<QSizeF> sizes;
    } rows[] = {
        {"one page", {{612, 792}}},
        {"pages of one size", {{612, 792}, {612, 792}, {612, 792}}},
        {"narrow, wide, narrow", {{612, 792}, {842, 595}, {300, 400}}},
    };
    for (const auto &row : rows) {
        const pdf::NoteLayout layout = layoutOf(row.sizes);
        PageFrames frames;
        frames.rebuildPdf(layout, layout.widestWidth(), true, false);
        ASSERT_TRUE(frames.mask().has_value()) << row.why;
        // The grid starts at -5 and runs past the far edges, so points outside the pages are
        // tested as well as points on them.
        for (double y = -5; y < layout.totalHeight() + 10; y += 37) {
            for (double x = -5; x < layout.widestWidth() + 10; x += 29) {
                const QPointF point(x, y);
                bool onPage = false;
                for (int i = 0; i < layout.pageCount(); ++i)
                    onPage = onPage || layout.pageRect(i).adjusted(0.01, 0.01, -0.01, -0.01).contains(point);
                // Points within 0.01 of a page's edge are skipped, because whether a path contains
                // a point on its boundary depends on rounding.
                const bool nearEdge = [&] {
                    for (int i = 0; i < layout.pageCount(); ++i)
                        if (layout.pageRect(i).adjusted(-0.01, -0.01, 0.01, 0.01).contains(point) &&
                            !layout.pageRect(i).adjusted(0.01, 0.01, -0.01, -0.01).contains(point))
                            return true;
                    return false;
                }();
                if (!nearEdge) {
                    EXPECT_EQ(frames.mask()->contains(point), onPage) << row.why << " at " << x << ", " << y;
                }
            }
        }
        // The grid could step over a thin gap, so the first page's interior is also tested as one
        // whole rectangle.
        EXPECT_TRUE(frames.mask()->contains(layout.pageRect(0).adjusted(1, 1, -1, -1))) << row.why;
    }
}

// Four separate rectangles would hold 4 * 5 = 20 elements, so a count of 5 shows that pages of
// equal width were merged into one outline.
TEST(PageFramesTest, PagesOfOneWidthMakeOneRectangleOfAMask)
{
    PageFrames frames;
    frames.rebuildPdf(layoutOf({{612, 792}, {612, 792}, {612, 792}, {612, 792}}), 612, true, false);
    ASSERT_TRUE(frames.mask().has_value());
    EXPECT_EQ(frames.mask()->elementCount(), 5) << "four corners and the closing point";
    EXPECT_EQ(frames.mask()->boundingRect(), QRectF(0, 0, 612, 4 * 792));

    // A wider page in the middle keeps its own corners.
    frames.rebuildPdf(layoutOf({{612, 792}, {612, 792}, {842, 595}, {612, 792}}), 842, true, false);
    // The two leading narrow pages still merge. The outline then has four corners for each of the
    // three bands (narrow, wide, narrow), 12 in all, plus the closing point.
    EXPECT_EQ(frames.mask()->elementCount(), 13);
}
