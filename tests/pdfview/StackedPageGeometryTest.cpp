/*
 * Checks the arithmetic that stacks pages one under another, centred on the widest, and turns page
 * points with y upwards into document points with y downwards and back. It also covers how many
 * pages a notebook is given, the scroll offset after a reload, and how a height is carried from
 * one layout to another. Input outside the pages is tried as well, because the functions have
 * defined answers for it.
 */
#include "pdfview/NotebookGrowth.h"
#include "pdfview/StackedPageGeometry.h"

#include <gtest/gtest.h>

using namespace pdfview;

namespace {

pdf::PageGeometry page(double width, double height, int rotation = 0, QPointF origin = {})
{
    pdf::PageGeometry geometry;
    geometry.mediaBox = QRectF(origin, QSizeF(width, height));
    geometry.cropBox = geometry.mediaBox;
    geometry.rotation = rotation;
    return geometry;
}

pdf::NoteLayout layoutOf(std::vector<std::optional<pdf::PageGeometry>> pages)
{
    return pdf::NoteLayout(pages);
}

}  // namespace

TEST(StackedPageGeometryTest, ConversionsOverMixedSizesAndRotations)
{
    // Letter, A4 landscape (842 wide, the widest), letter turned a quarter (792 x 612), letter turned
    // half (unchanged size), and a letter whose media box does not start at the origin.
    const pdf::NoteLayout layout = layoutOf({page(612, 792), page(842, 595), page(612, 792, 90),
                                             page(612, 792, 180), page(612, 792, 270, QPointF(100, 50))});
    struct Case {
        const char *name;
        int index;
        QPointF point;
        QPointF expected;
    };
    // The document y is the page's top plus its shown height less the point's y. A 612 wide page
    // in this 842 wide stack starts at x (842 - 612) / 2 = 115, one shown 792 wide at 25. So (1,
    // 792) on page 3 gives x 116 and that page's top, 792 + 595 + 612 = 1999.
    const Case cases[] = {
        {"narrow page shifted by half the difference", 0, QPointF(0, 0), QPointF(115, 792)},
        {"widest page not shifted", 1, QPointF(10, 595), QPointF(10, 792)},
        {"quarter turn swaps width and height", 2, QPointF(0, 0), QPointF(25, 792 + 595 + 612)},
        {"half turn keeps the size", 3, QPointF(1, 792), QPointF(116, 792 + 595 + 612)},
        {"media box origin ignored, -90-style turn swaps", 4, QPointF(0, 612),
         QPointF(25, 792 + 595 + 612 + 792)},
        {"index past the pages unchanged", 5, QPointF(3, 4), QPointF(3, 4)},
        {"negative index unchanged", -1, QPointF(3, 4), QPointF(3, 4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(documentPoint(layout, c.index, c.point), c.expected);
        // Every point on a page maps back onto the same page and point.
        if (c.index >= 0 && c.index < layout.pageCount() && c.point.y() > 0) {
            // Points with y 0 are left out because they lie on the edge shared with the next page:
            // (0, 0) on page 0 gives 792, where page 1 starts.
            const auto back = pageAndPoint(layout, c.expected);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->page, c.index);
            EXPECT_EQ(back->point, c.point);
        }
    }
}

TEST(StackedPageGeometryTest, TheSpecifiedExamples)
{
    const pdf::NoteLayout two = layoutOf({page(612, 792), page(612, 792)});
    EXPECT_EQ(documentPoint(two, 1, QPointF(0, 0)), QPointF(0, 1584));
    // 800 is 8 below the top of page 1, so y is 792 - 8 = 784. Heights above the first page or
    // below the last are measured from that page, which gives a y over its height or below 0.
    EXPECT_EQ(pageAndPoint(two, QPointF(10, 800)), (PageAndPoint{1, QPointF(10, 784)}));
    EXPECT_EQ(pageAndPoint(two, QPointF(10, -50)), (PageAndPoint{0, QPointF(10, 792 + 50)}));
    EXPECT_EQ(pageAndPoint(two, QPointF(-20, 5000)), (PageAndPoint{1, QPointF(-20, 792 - (5000 - 792))}));
    EXPECT_EQ(documentPoint(two, 2, QPointF(5, 5)), QPointF(5, 5));
    EXPECT_FALSE(pageAndPoint(layoutOf({}), QPointF(0, 0)));

    const pdf::NoteLayout one = layoutOf({page(612, 792)});
    // The rectangle's upper edge on the page is 700 + 50 = 750, so its top in the document is 792
    // - 750 = 42.
    EXPECT_EQ(documentRect(one, 0, QRectF(100, 700, 200, 50)), QRectF(100, 42, 200, 50));
    EXPECT_EQ(documentRect(one, 1, QRectF(100, 700, 200, 50)), QRectF(100, 700, 200, 50));

    const pdf::NoteLayout mixed = layoutOf({page(612, 792), page(842, 595)});
    EXPECT_EQ(documentPoint(mixed, 0, QPointF(10, 0)).x(), 125);
    const pdf::NoteLayout turned = layoutOf({page(612, 792, 90), page(612, 792, 180)});
    EXPECT_EQ(turned.pageRect(0).size(), QSizeF(792, 612));
    EXPECT_EQ(turned.pageRect(1).size(), QSizeF(612, 792));
}

TEST(NotebookGrowthTest, FillingGrowingAndRestoringThePosition)
{
    struct Fill {
        int pages;
        bool notebook;
        int copies;
    };
    // A notebook is brought up to three pages; one without pages gets no copies, and neither does
    // a document that is no notebook.
    for (const Fill &c : {Fill{1, true, 2}, Fill{2, true, 1}, Fill{3, true, 0}, Fill{0, true, 0}, Fill{1, false, 0}}) {
        SCOPED_TRACE(c.pages);
        EXPECT_EQ(notebookFillCopies(c.pages, c.notebook), c.copies);
    }
    EXPECT_EQ(pagesToReach(900, 1000, 792), 1);
    EXPECT_EQ(pagesToReach(1100, 1000, 792), 0);
    // 1100 are missing and a page adds 792, so about 1.39 pages are rounded up to 2.
    EXPECT_EQ(pagesToReach(900, 2000, 792), 2);
    EXPECT_EQ(pagesToReach(900, 1000, 0), 0);
    // Shorter content: clamped to content height - view height; never above the top inset.
    EXPECT_EQ(reloadedOffset(QPointF(5, 3000), 64, 2000, 700), QPointF(5, 1300));
    EXPECT_EQ(reloadedOffset(QPointF(5, -500), 64, 2000, 700), QPointF(5, -64));
    // Content shorter than the view gives 300 - 700 = -400, but the top limit wins and leaves -64.
    EXPECT_EQ(reloadedOffset(QPointF(5, 200), 64, 300, 700), QPointF(5, -64));
}

TEST(StackedPageGeometryTest, TheSameSpotAfterThePagesAreLaidOutAgain)
{
    // Placeholders (three letter pages) and the pages as read: letter, A4 landscape, letter.
    const pdf::NoteLayout before = layoutOf({page(612, 792), page(612, 792), page(612, 792)});
    const pdf::NoteLayout after = layoutOf({page(612, 792), page(842, 595), page(612, 792)});
    const pdf::NoteLayout shorter = layoutOf({page(612, 792)});
    struct Case {
        const char *name;
        // The braces below bind the temporary layout of the last case directly to this reference,
        // so it lives as long as the array.
        const pdf::NoteLayout &to;
        double y;
        double expected;
    };
    // On a page the share of its height is kept: 396 of 792 is half, so 297.5 of 595. Above the
    // first page or below the last, the distance to the pages is kept instead.
    const Case cases[] = {
        {"first page unchanged", after, 396, 396},
        {"halfway down the second page", after, 792 + 396, 792 + 297.5},
        {"top of the third page", after, 2 * 792, 792 + 595},
        {"a quarter into the third page", after, 2 * 792 + 198, 792 + 595 + 198},
        {"above the pages (a top inset)", after, -40, -40},
        {"below the pages", after, 3 * 792 + 10, 792 + 595 + 792 + 10},
        {"a page gone: the same spot of the last", shorter, 792 + 396, 396},
        {"no pages", pdf::NoteLayout(), 500, 500},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(sameSpotHeight(before, c.to, c.y), c.expected) << c.name;
}
