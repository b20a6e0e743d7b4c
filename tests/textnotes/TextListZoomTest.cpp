// The zoom and page commands of a notebook's text list, on plain scroll values.

#include "textnotes/TextListZoom.h"

#include <gtest/gtest.h>

using textnotes::TextListScroll;

TEST(TextListZoomTest, ZoomStepsByATenthUpToTheLimits)
{
    // Each row starts at a scale and takes one step of 0.1 between the limits 0.5 and 8. A step
    // that would overshoot is cut to the limit: 7.95 + 0.1 = 8.05 gives 8.0, and 0.55 - 0.1 = 0.45
    // gives 0.5. Only a scale already on the limit yields no value.
    const struct {
        const char *why;
        double scale;
        bool in;
        std::optional<double> expected;
    } rows[] = {
        {"in, near the top", 7.95, true, 8.0},
        {"in, at the top: nothing", 8.0, true, std::nullopt},
        {"out, near the bottom", 0.55, false, 0.5},
        {"out, at the bottom: nothing", 0.5, false, std::nullopt},
        {"in, in the middle", 1.0, true, 1.1},
    };
    for (const auto &row : rows) {
        const auto got = textnotes::zoomStepScale(row.scale, row.in, 0.5, 8);
        ASSERT_EQ(got.has_value(), row.expected.has_value()) << row.why;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *row.expected) << row.why;
        }
    }
}

TEST(TextListZoomTest, AZoomKeepsTheAnchorsPointAndAWideViewStaysAtTheLeft)
{
    TextListScroll scroll;
    scroll.offset = QPointF(0, 100);
    scroll.bounds = QSizeF(300, 300);
    scroll.pageWidth = 612;
    scroll.pageHeight = 5000;
    // The anchor lies at (200, 200) in the view, its content point less the offset. At twice the
    // scale it moves to (400, 600) in the content, so the offset must be (200, 400) to keep it in
    // place.
    EXPECT_EQ(textnotes::zoomedOffset(scroll, 1, 2, QPointF(200, 300)), QPointF(200, 400));
    EXPECT_EQ(textnotes::zoomedOffset(scroll, 1, 2, QPointF(200, 300), QPointF(10, 20)), QPointF(190, 380))
        << "less the anchor's own shift";
    // The zoomed page fits the view's width: x is 0 whatever the anchor.
    scroll.bounds = QSizeF(1400, 300);
    // The page is 612 * 2 = 1224 wide at the new scale, less than the 1400 of the view; the anchor
    // alone would have given 200.
    EXPECT_EQ(textnotes::zoomedOffset(scroll, 1, 2, QPointF(200, 300)).x(), 0);
    // Kept within the content and its insets.
    scroll.bounds = QSizeF(300, 300);
    scroll.insets = QMarginsF(0, 40, 0, 0);
    scroll.offset = QPointF(0, 0);
    // Unlimited, the shift would give y = -100; the top inset of 40 stops it at -40.
    EXPECT_EQ(textnotes::zoomedOffset(scroll, 2, 1, QPointF(0, 0), QPointF(0, 100)).y(), -40);
    scroll.offset = QPointF(0, 9000);
    EXPECT_EQ(textnotes::zoomedOffset(scroll, 2, 1).y(), 5000 - 300);
}

TEST(TextListZoomTest, PagesMoveByFourFifthsOfAPageAndStopAtTheEnds)
{
    TextListScroll scroll;
    scroll.bounds = QSizeF(600, 500);
    scroll.pageHeight = 3000;
    scroll.insets = QMarginsF(0, 50, 0, 0);
    scroll.offset = QPointF(0, 1000);
    // 0.8 * 792 = 633.6, so the offset becomes 1633.6, still short of the end at 3000 - 500 =
    // 2500.
    EXPECT_EQ(textnotes::pagedOffset(scroll, 1, 792, false), QPointF(0, 1000 + 0.8 * 792));
    scroll.offset = QPointF(0, 2000);
    EXPECT_EQ(textnotes::pagedOffset(scroll, 2, 792, true), QPointF(0, 2000 - 2 * 0.8 * 792)) << "a page at the zoom";
    scroll.offset = QPointF(0, 2400);
    // 2400 + 633.6 = 3033.6 would pass the end, so 2500 is the answer.
    EXPECT_EQ(textnotes::pagedOffset(scroll, 1, 792, false).y(), 3000 - 500) << "the last full screen";
    scroll.offset = QPointF(0, 100);
    // 100 - 633.6 = -533.6 is above the top, which lies at -50.
    EXPECT_EQ(textnotes::pagedOffset(scroll, 1, 792, true).y(), -50) << "minus the top inset";
}

