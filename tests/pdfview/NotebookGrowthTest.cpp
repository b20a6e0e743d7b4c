/*
 * Checks the arithmetic that fills a notebook with pages, adds pages to reach a height and
 * restores the scroll position.
 */
#include "pdfview/NotebookGrowth.h"

#include <gtest/gtest.h>

using namespace pdfview;

TEST(NotebookGrowthTest, FillingGrowingAndRestoringThePosition)
{
    struct Fill {
        int pages;
        bool notebook;
        int copies;
    };
    for (const Fill &c : {Fill{1, true, 2}, Fill{2, true, 1}, Fill{3, true, 0}, Fill{0, true, 0}, Fill{1, false, 0}}) {
        SCOPED_TRACE(c.pages);
        // A notebook with pages is filled up to three.
        EXPECT_EQ(notebookFillCopies(c.pages, c.notebook), c.copies);
    }
    EXPECT_EQ(pagesToReach(900, 1000, 792), 1);
    EXPECT_EQ(pagesToReach(1100, 1000, 792), 0);
    // One page gives 900 + 792 = 1692, still short of 2000, so two are needed.
    EXPECT_EQ(pagesToReach(900, 2000, 792), 2);
    EXPECT_EQ(pagesToReach(900, 1000, 0), 0);
    // Shorter content: clamped to content height - view height; never above the top inset.
    EXPECT_EQ(reloadedOffset(QPointF(5, 3000), 64, 2000, 700), QPointF(5, 1300));
    EXPECT_EQ(reloadedOffset(QPointF(5, -500), 64, 2000, 700), QPointF(5, -64));
    EXPECT_EQ(reloadedOffset(QPointF(5, 200), 64, 300, 700), QPointF(5, -64));
}
