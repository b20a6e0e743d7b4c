// A document at its top stays pinned there while the note pane is dragged or animated sideways.

#include "editor/PaneMovementPin.h"

#include <gtest/gtest.h>

using editor::PaneMovementPin;

TEST(PaneMovementPinTest, OnlyADocumentAtItsTopWhoseZoomFollowsTheWidthIsPinned)
{
    struct Row {
        const char *why;
        std::optional<QPointF> offsetAtStart;
        bool followsWidth;
        std::optional<double> pinnedTo;
    };
    const Row rows[] = {
        {"at its top", QPointF(0, -40), true, -40},
        {"exactly at 0", QPointF(12, 0), true, -40},
        {"scrolled below its top", QPointF(0, 1), true, std::nullopt},
        {"zoomed by hand", QPointF(0, -40), false, std::nullopt},
        {"no note open", std::nullopt, true, std::nullopt},
    };
    for (const Row &row : rows) {
        PaneMovementPin pin;
        pin.began(row.offsetAtStart);
        EXPECT_EQ(pin.pinnedY(row.followsWidth, 40), row.pinnedTo) << row.why;
    }
}

TEST(PaneMovementPinTest, TheOffsetOfTheDragIsKeptUntilAnAnimationEnds)
{
    PaneMovementPin pin;
    pin.began(QPointF(0, -10));
    // The animation after the drag begins with no note (closing): the drag's point stays.
    pin.began(std::nullopt);
    EXPECT_EQ(pin.pinnedY(true, 10), -10.0);
    pin.animationEnded();
    EXPECT_FALSE(pin.notedOffset().has_value());
    EXPECT_FALSE(pin.pinnedY(true, 10).has_value());
}
