/*
 * Checks when zoomedToParagraph offers another viewport for a paragraph's box and what that
 * viewport then shows. The tests build a starting view with pageView, pass it with a box in note
 * points, and judge the result through viewPointOf, which gives places in view pixels. An empty
 * optional means that the view stays as it is.
 */
#include "pdfcontent/editing/ParagraphZoom.h"

#include <gtest/gtest.h>

namespace {

// A 600 px wide view over a 612 × 792 page at 100 %, scrolled to the top left.
canvas::NoteViewport pageView(double zoom = 1, QPointF offset = {0, 0})
{
    canvas::NoteViewport viewport;
    viewport.setViewSize(QSizeF(600, 500));
    viewport.setContentSize(QSizeF(612, 792 * 3));
    viewport.setZoomScale(zoom);
    viewport.setContentOffset(offset);
    return viewport;
}

TEST(ParagraphZoom, AParagraphWhollyAcrossTheViewLeavesTheViewAlone)
{
    EXPECT_FALSE(pdfcontent::zoomedToParagraph(pageView(), QRectF(72, 100, 400, 60)));
    // From 0 to 600 the box touches both sides of the 600 px view and still counts as wholly
    // shown.
    EXPECT_FALSE(pdfcontent::zoomedToParagraph(pageView(), QRectF(0, 100, 600, 60)));
    EXPECT_FALSE(pdfcontent::zoomedToParagraph(pageView(), QRectF()));
}

TEST(ParagraphZoom, AParagraphPastASideFillsTheWidthWithThirtyPointsBesideIt)
{
    struct Case {
        const char *what;
        canvas::NoteViewport viewport;
        QRectF box;
    };
    // In the first case the box runs from 20 to 580 points, which at 1.2 is 24 to 696 px, past the
    // right side at 600.
    const Case cases[] = {
        {"wider than the view", pageView(1.2), QRectF(20, 300, 560, 80)},
        {"past the right edge", pageView(), QRectF(400, 300, 210, 40)},
        {"past the left edge when scrolled", pageView(1.5, {300, 0}), QRectF(72, 300, 300, 40)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<canvas::NoteViewport> zoomed = pdfcontent::zoomedToParagraph(c.viewport, c.box);
        ASSERT_TRUE(zoomed);
        // Thirty points are kept on either side, so a 560 wide box gives 600 / 620, about 0.97,
        // which zooms out from 1.2; a 210 wide one gives 600 / 270, about 2.22, which zooms in.
        EXPECT_NEAR(zoomed->zoomScale(), 600 / (c.box.width() + 60), 1e-9);
        const QPointF left = zoomed->viewPointOf(c.box.topLeft());
        const QPointF right = zoomed->viewPointOf(c.box.bottomRight());
        EXPECT_GE(left.x(), 0);
        EXPECT_LE(right.x(), 600 + 1e-6);
        // Its middle half-way down the view (the page is tall enough for that).
        EXPECT_NEAR((left.y() + right.y()) / 2, 250, 1e-6);
    }
}

TEST(ParagraphZoom, TheKeyboardsShareOfTheViewIsLeftOutAndTheTopOfTheNoteHolds)
{
    const QRectF box(20, 300, 560, 80);
    const std::optional<canvas::NoteViewport> zoomed = pdfcontent::zoomedToParagraph(pageView(1.2), box, 200);
    ASSERT_TRUE(zoomed);
    const double middle = (zoomed->viewPointOf(box.topLeft()).y() + zoomed->viewPointOf(box.bottomRight()).y()) / 2;
    // The keyboard takes 200 of the 500 px, and the middle of the remaining 300 is 150.
    EXPECT_NEAR(middle, 150, 1e-6);

    // A paragraph at the very top of the note cannot be brought lower than the note's top.
    const QRectF top(20, 0, 560, 20);
    const std::optional<canvas::NoteViewport> atTop = pdfcontent::zoomedToParagraph(pageView(1.2), top);
    ASSERT_TRUE(atTop);
    EXPECT_DOUBLE_EQ(atTop->contentOffset().y(), atTop->minimumOffset().y());
}

}  // namespace
