/*
 * Checks the gesture rules of the document list with plain numbers and no store: which part of a
 * row a tap hits, whether a pan may move the list's pane, and whether the end of a "delete all"
 * keeps waiting for the sync. Each test feeds one function with a table of cases or a few direct
 * calls, and a table's text names the case that failed.
 */
#include "library/tree/DeleteAllFinish.h"
#include "library/tree/DocumentListGestures.h"

#include <gtest/gtest.h>

using librarytree::DeleteAllFinish;
using librarytree::RowTap;

namespace {

TEST(DocumentListGesturesTest, TheRightmostSeventyPointsOfARowAreLeftToItsControls)
{
    struct Case {
        const char *why;
        // The cases sit on both sides of each border. 329.9 and 330 make the strip's left edge
        // inclusive, 359 and 360 do the same for the button, and 399.5 and 400 show that an x
        // equal to the row's width is already outside.
        double x;
        bool hasMoreButton;
        RowTap expected;
    };
    // A row 400 points wide: the strip runs from 330, the more button from 360.
    const Case cases[] = {
        {"the picture at the left opens the row", 5, true, RowTap::OpensRow},
        {"just left of the strip still opens the row", 329.9, true, RowTap::OpensRow},
        {"the strip's left edge is the cell's", 330, true, RowTap::Nothing},
        {"the strip left of the more button does nothing", 359, true, RowTap::Nothing},
        {"the more button's left edge", 360, true, RowTap::MoreButton},
        {"the more button's right end", 399.5, true, RowTap::MoreButton},
        {"past the row is no button", 400, true, RowTap::Nothing},
        {"a tag row has no more button: its strip does nothing", 380, false, RowTap::Nothing},
        {"a tag row still opens left of the strip", 200, false, RowTap::OpensRow},
    };
    for (const auto &c : cases)
        EXPECT_EQ(librarytree::rowTapAt(c.x, 400, c.hasMoreButton), c.expected) << c.why;
}

TEST(DocumentListGesturesTest, ThePaneMovesFromTheLeftEdgeOrBySidewaysPansButNeverDuringARowDrag)
{
    struct Case {
        const char *why;
        bool rowDragging;
        double x;
        double tx;
        double ty;
        bool expected;
    };
    // At x = 300 the pan must be more sideways than vertical: -40 against 10 passes whatever its
    // sign, 20 against 20 does not. The last two cases would pass by edge or by direction, so the
    // row drag alone turns them down.
    const Case cases[] = {
        {"a vertical drag at the left edge moves the pane", false, 10, 0, 30, true},
        {"49 points in is still the edge", false, 49.9, 0, 30, true},
        {"50 points in a vertical drag scrolls the list", false, 50, 0, 30, false},
        {"a sideways pan anywhere moves the pane", false, 300, -40, 10, true},
        {"a diagonal pan with equal parts scrolls", false, 300, 20, 20, false},
        {"a vertical pan in the rows scrolls", false, 300, 3, 40, false},
        {"a row drag keeps even the edge", true, 10, 40, 0, false},
        {"a row drag keeps a sideways pan", true, 300, 40, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(librarytree::listPaneMayDrag(c.rowDragging, false, c.x, c.tx, c.ty), c.expected) << c.why;
}

TEST(DocumentListGesturesTest, ADragThatBeginsOnANotesRowIsTheNotesDragNotThePanes)
{
    // The pane would take the drag before the row's drag starts (the drag distance is not yet reached):
    // a press on a row that can be dragged keeps every direction, even at the left edge.
    EXPECT_FALSE(librarytree::listPaneMayDrag(false, true, 300, -40, 10));
    EXPECT_FALSE(librarytree::listPaneMayDrag(false, true, 10, 40, 0));
    // The same pan as in the first call with only the second argument changed, so the kind of row
    // under the press decides.
    EXPECT_TRUE(librarytree::listPaneMayDrag(false, false, 300, -40, 10));
}

TEST(DocumentListGesturesTest, DeleteAllWaitsOnlyWhileTheSyncCanStillSendItsQueue)
{
    struct Case {
        const char *why;
        DeleteAllFinish::SyncState sync;
        bool waits;
    };
    // The flags stand for queued, reachable and switched on, in that order. The {} case leaves
    // them at their defaults, which must not wait.
    const Case cases[] = {
        {"nothing queued: finished at the first tick", {false, true, true}, false},
        {"queued, reachable and on: waits", {true, true, true}, true},
        {"queued but the cloud is out of reach", {true, false, true}, false},
        {"queued but sync is switched off", {true, true, false}, false},
        {"no sync at all", {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeleteAllFinish::keepsWaiting(c.sync), c.waits) << c.why;
}

}  // namespace
