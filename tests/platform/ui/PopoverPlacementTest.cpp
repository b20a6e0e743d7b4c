#include "platform/ui/PopoverPlacement.h"

#include <gtest/gtest.h>

using ui::PopoverArrowDirection;
using ui::PopoverArrowDirections;

namespace {

const QRectF kBounds(0, 0, 800, 600);
const ui::PopoverGeometry kGeometry;  // arrow 13 long, 26 wide, corners 13, margin 10

struct PlacementCase {
    const char *name;
    QRectF anchor;
    QSizeF content;
    PopoverArrowDirections permitted;
    PopoverArrowDirection expectedDirection;
    QRectF expectedContent;
    QPointF expectedTip;
    bool expectedShrunk;
};

class PopoverPlacementTable : public testing::TestWithParam<PlacementCase> {};

TEST_P(PopoverPlacementTable, placesBubbleAndArrow)
{
    const PlacementCase &c = GetParam();
    const auto placement = ui::placePopover(c.anchor, c.content, kBounds, c.permitted, kGeometry);
    EXPECT_EQ(placement.arrowDirection, c.expectedDirection);
    EXPECT_EQ(placement.contentFrame, c.expectedContent);
    EXPECT_EQ(placement.arrowTip, c.expectedTip);
    EXPECT_EQ(placement.shrunk, c.expectedShrunk);
    // Whatever happens, the bubble stays inside the bounds less the margin.
    EXPECT_TRUE(kBounds.adjusted(10, 10, -10, -10).contains(placement.contentFrame)) << c.name;
}

const PopoverArrowDirections kAny = ui::kAnyPopoverArrowDirection;

INSTANTIATE_TEST_SUITE_P(
    Cases, PopoverPlacementTable,
    testing::Values(
        // Room below: the popover hangs under the anchor, centred on it, arrow pointing up.
        PlacementCase{"below",
                      {380, 100, 40, 20},
                      {200, 150},
                      kAny,
                      PopoverArrowDirection::Up,
                      {300, 133, 200, 150},
                      {400, 120},
                      false},
        // No room below: above the anchor, arrow pointing down.
        PlacementCase{"above",
                      {380, 500, 40, 20},
                      {200, 150},
                      kAny,
                      PopoverArrowDirection::Down,
                      {300, 337, 200, 150},
                      {400, 500},
                      false},
        // Only "left" permitted: the popover sits to the right of the anchor.
        PlacementCase{"only left",
                      {100, 280, 40, 40},
                      {200, 150},
                      PopoverArrowDirection::Left,
                      PopoverArrowDirection::Left,
                      {153, 225, 200, 150},
                      {140, 300},
                      false},
        // Only "right" permitted and the anchor near the right edge: to its left.
        PlacementCase{"only right",
                      {700, 280, 40, 40},
                      {200, 150},
                      PopoverArrowDirection::Right,
                      PopoverArrowDirection::Right,
                      {487, 225, 200, 150},
                      {700, 300},
                      false},
        // Anchor at the left edge: the bubble stops at the margin and the arrow keeps clear of the corner.
        PlacementCase{"left edge",
                      {0, 100, 10, 10},
                      {200, 100},
                      PopoverArrowDirection::Up,
                      PopoverArrowDirection::Up,
                      {10, 123, 200, 100},
                      {36, 110},
                      false},
        // Anchor at the right edge, arrow pointing down.
        PlacementCase{"right edge",
                      {795, 500, 5, 5},
                      {200, 100},
                      PopoverArrowDirection::Down,
                      PopoverArrowDirection::Down,
                      {590, 387, 200, 100},
                      {764, 500},
                      false},
        // "Up" has no room and "down" has: the first permitted direction that fits wins.
        PlacementCase{"falls back",
                      {380, 560, 40, 20},
                      {200, 150},
                      PopoverArrowDirection::Up | PopoverArrowDirection::Down,
                      PopoverArrowDirection::Down,
                      {300, 397, 200, 150},
                      {400, 560},
                      false},
        // An empty set of directions means any direction.
        PlacementCase{"empty set",
                      {380, 100, 40, 20},
                      {200, 150},
                      PopoverArrowDirections(),
                      PopoverArrowDirection::Up,
                      {300, 133, 200, 150},
                      {400, 120},
                      false},
        // An anchor outside the bounds is pulled to the nearest edge first.
        PlacementCase{"anchor outside",
                      {-100, -50, 20, 20},
                      {100, 100},
                      kAny,
                      PopoverArrowDirection::Up,
                      {10, 33, 100, 100},
                      {36, 20},
                      false}));

// Content larger than the window never turns into a full-window sheet: it stays next to its anchor,
// on the side with the most room, and shrinks to fit.
TEST(PopoverPlacement, oversizedContentStaysAPopoverAndShrinks)
{
    const QRectF anchor(380, 200, 40, 20);
    const auto placement =
        ui::placePopover(anchor, {2000, 2000}, kBounds, ui::kAnyPopoverArrowDirection, kGeometry);
    EXPECT_TRUE(placement.shrunk);
    // Below offers 780 x 357 points, above 780 x 177, either side 357 x 580: below has the most.
    EXPECT_EQ(placement.arrowDirection, PopoverArrowDirection::Up);
    EXPECT_EQ(placement.contentFrame, QRectF(10, 233, 780, 357));
    EXPECT_EQ(placement.arrowTip, QPointF(400, 220));
    EXPECT_LT(placement.contentFrame.width(), kBounds.width());
}

TEST(PopoverPlacement, frameIncludesTheArrow)
{
    ui::PopoverPlacement placement;
    placement.contentFrame = QRectF(100, 100, 50, 40);
    const struct {
        PopoverArrowDirection direction;
        QRectF frame;
    } cases[] = {
        {PopoverArrowDirection::Up, {100, 87, 50, 53}},
        {PopoverArrowDirection::Down, {100, 100, 50, 53}},
        {PopoverArrowDirection::Left, {87, 100, 63, 40}},
        {PopoverArrowDirection::Right, {100, 100, 63, 40}},
    };
    for (const auto &c : cases) {
        placement.arrowDirection = c.direction;
        EXPECT_EQ(placement.frame(kGeometry), c.frame);
    }
}

// A bubble narrower than its rounded corners and arrow together puts the arrow in its middle.
TEST(PopoverPlacement, narrowBubbleCentresArrow)
{
    const auto placement =
        ui::placePopover({20, 100, 10, 10}, {30, 30}, kBounds, PopoverArrowDirection::Up, kGeometry);
    EXPECT_EQ(placement.contentFrame, QRectF(10, 123, 30, 30));
    EXPECT_EQ(placement.arrowTip, QPointF(25, 110));
}

}  // namespace
