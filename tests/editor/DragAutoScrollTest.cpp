// Scrolling while a drag of the selection holds the pointer near the view's top or bottom edge.

#include "editor/DragAutoScroll.h"

#include <gtest/gtest.h>

#include <optional>

using editor::DragAutoScroll;

TEST(DragAutoScroll, StepsTwentyPixelsTowardsTheEdgeTheDragHoldsWithinTheContent)
{
    // A view 600 high over content 2000 high; insets 10 above and 30 below.
    const QMarginsF insets(0, 10, 0, 30);
    struct Row {
        const char *why;
        double pointerY;
        double offsetY;
        // `nullopt` means the pointer is outside both bands; inside a band there is a value even
        // at the limit, where it equals `offsetY`.
        std::optional<double> next;
    } rows[] = {
        {"the middle of the view does not scroll", 300, 500, std::nullopt},
        {"just below the top band does not scroll", 30, 500, std::nullopt},
        {"inside the top band scrolls up one step", 29, 500, 480},
        {"above the view scrolls up as well", -40, 500, 480},
        {"up to the top inset, no further", 5, 5, -10},
        {"at the top already it stays", 5, -10, -10},
        {"just above the bottom band does not scroll", 550, 500, std::nullopt},
        {"inside the bottom band scrolls down one step", 551, 500, 520},
        {"below the view scrolls down as well", 700, 500, 520},
        {"down to the content's end and the bottom inset", 590, 1420, 1430},
        {"at the end already it stays", 590, 1430, 1430},
    };
    // Offsets stay between -10, the negated top inset, and 2000 - 600 + 30 = 1430. From 5 a step
    // up would reach -15 and stops at -10; from 1420 a step down would reach 1440 and stops at
    // 1430. The band edges are exclusive: 30 and 550 do not scroll, 29 and 551 do.
    for (const Row &row : rows) {
        DragAutoScroll::Scroll scroll;
        scroll.pointerY = row.pointerY;
        scroll.offsetY = row.offsetY;
        scroll.viewHeight = 600;
        scroll.contentHeight = 2000;
        scroll.insets = insets;
        EXPECT_EQ(DragAutoScroll::nextOffset(scroll), row.next) << row.why;
    }
}
