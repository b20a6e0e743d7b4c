/*
 * Checks the arithmetic that places the sheet and picks its stop, with plain numbers in place of
 * pointer events. The offset counts upwards from 0 at the closed stop, and the sheet's top is the
 * pane height less the bar and the offset. The pane height is set first because the open offset
 * comes from it; a drag then runs through beginDrag, dragBy and endDrag.
 */
#include "toolbars/compact/PanelSlide.h"

#include <gtest/gtest.h>

using namespace toolbars;

TEST(PanelSlideTest, StopsAndSheetTopFollowThePaneHeight)
{
    // In the last row 120 - 170 gives a top of -50, while the open offset is held at 0 instead of
    // going negative, so both stops share that top.
    struct Case {
        const char *why;
        double paneHeight, open, closedTop, openTop;
    };
    // The bar is 18 + 92 + 60 = 170 high.
    const Case cases[] = {
        {"a tall pane opens the panel below the bar", 770, 600, 600, 0},
        {"a pane exactly as high as the bar cannot open", 170, 0, 0, 0},
        {"a pane lower than the bar cannot open and the bar reaches above it", 120, 0, -50, -50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        PanelSlide slide;
        slide.setPaneHeight(c.paneHeight);
        EXPECT_DOUBLE_EQ(slide.openOffset(), c.open);
        EXPECT_DOUBLE_EQ(slide.panelHeight(), c.open);
        EXPECT_DOUBLE_EQ(slide.sheetTop(), c.closedTop);
        slide.setOffset(slide.stopOffset(PanelSlide::Stop::Open));
        EXPECT_DOUBLE_EQ(slide.sheetTop(), c.openTop);
    }
}

TEST(PanelSlideTest, ReleasedDragsSettleOnTheStopOfTheirFlingOrTheNearerOne)
{
    // Downward travel and velocity are positive and lower the offset: 40 down from 600 gives 560.
    // A fling settles by its direction, so -900 at offset 40 opens although 0 is nearer. At 399
    // the position decides instead, and 500 is nearer to 600.
    struct Case {
        const char *why;
        double startOffset, travelDown, velocityDown;
        PanelSlide::Stop stop;
        double offsetAtRelease;
    };
    using S = PanelSlide::Stop;
    // Pane 770: the open offset is 600.
    const Case cases[] = {
        {"a slow drag up past half way opens", 0, -320, -100, S::Open, 320},
        {"a slow drag up short of half way closes again", 0, -250, -100, S::Closed, 250},
        {"exactly half way opens", 0, -300, 0, S::Open, 300},
        {"a quick flick up opens from near the bottom", 0, -40, -900, S::Open, 40},
        {"a quick flick down closes from near the top", 600, 40, 900, S::Closed, 560},
        {"a slow drag down from open stays open short of half way", 600, 200, 50, S::Open, 400},
        {"a drag beyond the top stops at the open offset", 0, -2000, -50, S::Open, 600},
        {"a drag below the bottom stops at 0", 0, 300, 50, S::Closed, 0},
        {"just under the fling speed counts as slow", 600, 100, 399, S::Open, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        PanelSlide slide;
        slide.setPaneHeight(770);
        slide.setOffset(c.startOffset);
        slide.beginDrag();
        EXPECT_DOUBLE_EQ(slide.dragBy(c.travelDown), c.offsetAtRelease);
        EXPECT_EQ(slide.endDrag(c.velocityDown), c.stop);
        EXPECT_FALSE(slide.isDragging());
    }
}

TEST(PanelSlideTest, APressWithoutTravelIsATapThatToggles)
{
    PanelSlide slide;
    slide.setPaneHeight(770);
    // Closed: a tap opens, even when the pointer jittered a few points (and a fast jitter is no fling).
    slide.beginDrag();
    slide.dragBy(3);
    EXPECT_EQ(slide.endDrag(2000), PanelSlide::Stop::Open);
    // endDrag names the stop to go to but does not move there: it returned Open while the offset
    // is back at 0.
    EXPECT_DOUBLE_EQ(slide.offset(), 0) << "the jitter is undone";
    // Open, or anywhere between: a tap closes.
    for (const double start : {600.0, 250.0}) {
        SCOPED_TRACE(start);
        slide.setOffset(start);
        slide.beginDrag();
        slide.dragBy(-2);
        EXPECT_EQ(slide.endDrag(-2000), PanelSlide::Stop::Closed);
        EXPECT_DOUBLE_EQ(slide.offset(), start);
    }
}

TEST(PanelSlideTest, AnOpenSheetStaysOpenWhenThePaneResizes)
{
    PanelSlide slide;
    slide.setPaneHeight(770);
    slide.setOffset(600);
    ASSERT_TRUE(slide.isOpen());
    // The open offset becomes 900 - 170 = 730. Keeping the old 600 would leave the sheet's top 130
    // points below the pane's.
    slide.setPaneHeight(900);
    EXPECT_DOUBLE_EQ(slide.offset(), 730);
    EXPECT_DOUBLE_EQ(slide.sheetTop(), 0);
    slide.setPaneHeight(500);
    EXPECT_DOUBLE_EQ(slide.offset(), 330);

    // Part way up: kept, but never past the new open offset.
    slide.setOffset(200);
    // The new open offset, 300 - 170 = 130, caps the 200.
    slide.setPaneHeight(300);
    EXPECT_DOUBLE_EQ(slide.offset(), 130);
    EXPECT_TRUE(slide.isOpen()) << "brought to the top, the sheet is open";
    // Moves off the open stop first; left at 130, the sheet would count as open and follow the
    // taller pane up.
    slide.setOffset(50);
    slide.setPaneHeight(800);
    EXPECT_DOUBLE_EQ(slide.offset(), 50);
    // Closed stays closed.
    slide.setOffset(0);
    slide.setPaneHeight(1000);
    EXPECT_TRUE(slide.isClosed());
}
