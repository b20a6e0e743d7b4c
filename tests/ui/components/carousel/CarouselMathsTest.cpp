/*
 * Checks the arithmetic under the carousel with plain numbers, without creating a widget or
 * waiting for time to pass. Positions and offsets are counted in items and become pixels only when
 * multiplied by an item's width. The indexing cases turn a position into an item and a window of
 * items, the geometry cases turn an item's offset from that position into place, scale and
 * opacity, and the motion cases give targets, distances and durations for scrolls, flings and
 * settling. The tests share no state, and the tables print the failing input.
 */
#include "ui/components/carousel/CarouselGeometry.h"
#include "ui/components/carousel/CarouselIndexing.h"
#include "ui/components/carousel/CarouselMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace components;
using namespace carouselmotion;

namespace {

// An expected index of -1 stands for an empty row, whether it wraps or not.
struct ClampCase {
    qint64 items;
    bool wrap;
    qint64 index;
    qint64 expected;
};

TEST(CarouselIndexingTest, ClampedIndexWrapsOrLimits)
{
    // Wrapping has to cope with more than one turn and with negative input, where the C++
    // remainder alone would be negative: with 5 items, 12 gives 2 and -6 gives 4.
    const ClampCase cases[] = {
        {5, true, -1, 4}, {5, true, 5, 0},  {5, true, 12, 2},  {5, true, -6, 4}, {5, false, -3, 0},
        {5, false, 9, 4}, {0, true, 3, -1}, {0, false, 3, -1}, {1, false, 7, 0},
    };
    for (const ClampCase &c : cases) {
        const CarouselIndexing indexing{c.items, c.wrap};
        EXPECT_EQ(indexing.clampedIndex(c.index), c.expected)
            << c.items << " items, wrap " << c.wrap << ", " << c.index;
    }
}

TEST(CarouselIndexingTest, ClampedOffsetAndCurrentItem)
{
    const CarouselIndexing wrapping{5, true};
    EXPECT_DOUBLE_EQ(wrapping.clampedOffset(-0.5), 4.5);
    EXPECT_DOUBLE_EQ(wrapping.clampedOffset(5.25), 0.25);
    const CarouselIndexing limited{5, false};
    // Without wrapping the largest offset is the last index, 4, while a wrapping row also has
    // positions between 4 and 5, on the way back to item 0.
    EXPECT_DOUBLE_EQ(limited.clampedOffset(-0.5), 0);
    EXPECT_DOUBLE_EQ(limited.clampedOffset(7), 4);
    // The parentheses around the braces are needed: without them the macro would split its
    // arguments at the comma inside.
    EXPECT_DOUBLE_EQ((CarouselIndexing{0, true}).clampedOffset(3), -1);
    // Halves round away from zero; 4.6 rounds to 5, which wraps to 0.
    EXPECT_EQ(wrapping.currentItemIndex(2.5), 3);
    EXPECT_EQ(wrapping.currentItemIndex(4.6), 0);
    EXPECT_EQ(limited.currentItemIndex(4.6), 4);
    EXPECT_EQ((CarouselIndexing{0, true}).currentItemIndex(0), -1);
    // A position that is not a number never reaches the index arithmetic.
    EXPECT_EQ(wrapping.currentItemIndex(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(CarouselIndexingTest, ItemOffsetTakesTheShortWayRoundOnlyPastHalfTheRow)
{
    // Item 11 lies 10.8 ahead of 0.2, more than half of 12, so it counts as 10.8 - 12 = -1.2.
    // Exactly half, 2 of 4 in the next check, keeps its direct sign.
    EXPECT_NEAR((CarouselIndexing{12, true}).itemOffset(11, 0.2), -1.2, 1e-9);
    EXPECT_DOUBLE_EQ((CarouselIndexing{4, true}).itemOffset(2, 0), 2);
    EXPECT_NEAR((CarouselIndexing{12, false}).itemOffset(11, 0.2), 10.8, 1e-9);
}

TEST(CarouselIndexingTest, VisibleWindowAroundTheCurrentItem)
{
    // Position 9.6 rounds to 10, which wraps to item 0, and two items are taken on each side.
    // Offsets are still measured from 9.6 itself: item 8 is at -1.6, and item 0 at -9.6 + 10 =
    // 0.4.
    const auto window = CarouselIndexing{10, true}.visibleWindow(9.6, 5);
    ASSERT_EQ(window.size(), 5u);
    const qint64 indices[] = {8, 9, 0, 1, 2};
    const double offsets[] = {-1.6, -0.6, 0.4, 1.4, 2.4};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(window[i].index, indices[i]);
        EXPECT_NEAR(window[i].offset, offsets[i], 1e-9);
    }

    // At the end of a limited row the window slides back to stay full, giving 5 to 9 instead of
    // being cut to the items around 9.
    const auto limited = CarouselIndexing{10, false}.visibleWindow(9, 5);
    ASSERT_EQ(limited.size(), 5u);
    EXPECT_EQ(limited.front().index, 5);
    EXPECT_EQ(limited.back().index, 9);
}

TEST(CarouselIndexingTest, VisibleWindowNeverLeavesTheItems)
{
    // No items, or a window of no width, gives an empty list rather than an entry with index -1.
    EXPECT_TRUE((CarouselIndexing{0, true}).visibleWindow(0, 6).empty());
    EXPECT_TRUE((CarouselIndexing{0, false}).visibleWindow(0, 6).empty());
    EXPECT_TRUE((CarouselIndexing{5, true}).visibleWindow(0, 0).empty());
    // A window wider than a non-wrapping row stops at its last item.
    const auto narrow = CarouselIndexing{3, false}.visibleWindow(0, 6);
    ASSERT_EQ(narrow.size(), 3u);
    for (const auto &item : narrow) {
        EXPECT_GE(item.index, 0);
        EXPECT_LT(item.index, 3);
    }
}

TEST(CarouselIndexingTest, RenumberingKeepsKeysUnique)
{
    const std::map<qint64, char> five{{0, 'a'}, {1, 'b'}, {2, 'c'}, {3, 'd'}, {4, 'e'}};
    // Removing key 2 drops 'c' and moves the keys above it down by one. A key beyond the map, such
    // as 9, changes nothing.
    EXPECT_EQ(mapRemovingIndex(five, 2), (std::map<qint64, char>{{0, 'a'}, {1, 'b'}, {2, 'd'}, {3, 'e'}}));
    EXPECT_EQ(mapRemovingIndex(five, 9), five);
    const std::map<qint64, char> three{{0, 'a'}, {1, 'b'}, {2, 'c'}};
    // Opening moves the keys from 1 upwards by one and leaves 1 free for the caller to fill.
    // Opening just past the last key has nothing to move.
    EXPECT_EQ(mapOpeningIndex(three, 1), (std::map<qint64, char>{{0, 'a'}, {2, 'b'}, {3, 'c'}}));
    EXPECT_EQ(mapOpeningIndex(three, 3), three);
}

// The toolbar's answers: fade between -2 and 2, scale 0.95 falling by 0.2 per item down to 0.435, and
// spacing 1 - |0.12 x offset|.
struct ToolbarCase {
    double offset;
    double alpha;
    double scale;
    double x;  // in item widths
};

TEST(CarouselGeometryTest, ToolbarRowFadesAndShrinks)
{
    CarouselFadeOptions fade;
    fade.fadeMin = -2;
    fade.fadeMax = 2;
    const CarouselScaleOptions scale{0.2, 0.435, 0.95};
    const double w = 100;
    // At offset 2.5 an item is half an item past the fade limit, so its opacity is 0.5. At offset
    // 3 the scale would be 0.95 - 0.6 = 0.35 and is raised to the minimum of 0.435.
    const ToolbarCase cases[] = {
        {0, 1, 0.95, 0},        {1, 1, 0.75, 0.88},  {2, 1, 0.55, 1.52},
        {2.5, 0.5, 0.45, 1.75}, {3, 0, 0.435, 1.92}, {-2.5, 0.5, 0.45, -1.75},
    };
    for (const ToolbarCase &c : cases) {
        // Spacing shrinks with distance, so items crowd together towards the sides: at offset 1 it
        // is 0.88, which places the item at 88 pixels, and at offset 3 it is 0.64, which gives
        // 192.
        const double spacing = 1 - std::abs(0.12 * c.offset);
        const CarouselItemTransform t = carouselTransformForOffset(c.offset, spacing, w, scale);
        EXPECT_NEAR(carouselAlphaForOffset(c.offset, fade), c.alpha, 1e-9) << c.offset;
        EXPECT_NEAR(t.scale, c.scale, 1e-9) << c.offset;
        EXPECT_NEAR(t.translateX, c.x * w, 1e-9) << c.offset;
    }
}

TEST(CarouselGeometryTest, DefaultsPlaceItemsSideBySideUnscaledAndOpaque)
{
    for (double offset : {-3.0, -0.5, 0.0, 1.0, 7.0}) {
        const CarouselItemTransform t = carouselTransformForOffset(offset, 1, 40, {});
        EXPECT_DOUBLE_EQ(t.translateX, offset * 40);
        EXPECT_DOUBLE_EQ(t.scale, 1);
        EXPECT_DOUBLE_EQ(carouselAlphaForOffset(offset, {}), 1);
    }
    // A fade range of zero cannot divide: the item is at its faded opacity.
    CarouselFadeOptions sharp;
    sharp.fadeMax = 1;
    sharp.fadeRange = 0;
    sharp.fadeMinAlpha = 0.25;
    EXPECT_DOUBLE_EQ(carouselAlphaForOffset(1.5, sharp), 0.25);
    // The fade stops at fadeMinAlpha.
    CarouselFadeOptions floor;
    floor.fadeMax = 0;
    floor.fadeMinAlpha = 0.3;
    EXPECT_NEAR(carouselAlphaForOffset(5, floor), 0.3, 1e-12);
}

TEST(CarouselGeometryTest, VisibleItemCount)
{
    // 375 / 100 is 3.75, rounded up to 4 plus 2 spare items. A row of no width keeps the 2 spares,
    // and 1000 / 10 is cut to the upper limit of 50.
    EXPECT_EQ(carouselVisibleItemCount(375, 1, 100), 6);
    EXPECT_EQ(carouselVisibleItemCount(1000, 1, 10), 50);
    EXPECT_EQ(carouselVisibleItemCount(0, 1, 100), 2);
    // No slot width or no spacing: no finite count, so none.
    EXPECT_EQ(carouselVisibleItemCount(375, 1, 0), 0);
    EXPECT_EQ(carouselVisibleItemCount(0, 1, 0), 0);
    EXPECT_EQ(carouselVisibleItemCount(375, 0, 100), 0);
}

TEST(CarouselGeometryTest, FurtherItemGoesBehindAtEqualDepth)
{
    const CarouselItemTransform current{0, 0, 1};
    const CarouselItemTransform near{100, 0, 0.8};
    const CarouselItemTransform far{-200, 0, 0.6};
    // Distance from the current item decides: 200 to the left is further than 100 to the right.
    // Without a current item neither goes behind the other, so the pair counts as equal in a sort.
    EXPECT_TRUE(carouselGoesBehind(far, near, &current));
    EXPECT_FALSE(carouselGoesBehind(near, far, &current));
    EXPECT_FALSE(carouselGoesBehind(far, near, nullptr));
    EXPECT_FALSE(carouselGoesBehind(near, far, nullptr));
}

TEST(CarouselGeometryTest, MappedRectScalesAboutTheCentre)
{
    // The point passed in is the centre of the unmoved item. It shifts by 50 to (150, 40), and the
    // 80 × 60 size halves to 40 × 30 around it.
    const CarouselItemTransform t{50, 0, 0.5};
    EXPECT_EQ(t.mapRect(QPointF(100, 40), QSizeF(80, 60)), QRectF(130, 25, 40, 30));
}

TEST(CarouselMotionTest, EaseInOut)
{
    EXPECT_DOUBLE_EQ(easeInOut(0), 0);
    // The first half follows 4t³, 4 × 0.25³ = 0.0625, and the second half mirrors it, 1 - 0.0625 =
    // 0.9375. Times past the end stay at 1.
    EXPECT_DOUBLE_EQ(easeInOut(0.25), 0.0625);
    EXPECT_DOUBLE_EQ(easeInOut(0.5), 0.5);
    EXPECT_DOUBLE_EQ(easeInOut(0.75), 0.9375);
    EXPECT_DOUBLE_EQ(easeInOut(1), 1);
    EXPECT_DOUBLE_EQ(easeInOut(3), 1);
}

// The expected value is the signed distance to travel, not the position to arrive at.
struct WayCase {
    double from;
    double to;
    qint64 items;
    bool wrap;
    double expected;
};

TEST(CarouselMotionTest, ShorterWay)
{
    const WayCase cases[] = {
        {4, 0, 5, true, 1},                             // round the end
        {0, 4, 5, true, -1},                            // backwards round the start
        {0, 2, 4, true, 2},                             // a tie keeps the direct way
        {2, 0, 4, true, -2},     {4, 0, 5, false, -4},  // without wrapping always direct
        {0.5, 3, 10, true, 2.5},
    };
    for (const WayCase &c : cases)
        EXPECT_DOUBLE_EQ(shorterWay(c.from, c.to, c.items, c.wrap), c.expected) << c.from << " -> " << c.to;
}

TEST(CarouselMotionTest, ScrollByItemsTargets)
{
    // From between two items a step first completes the started one: 2.3 goes to 3 or to 2, not to
    // 3.3 or 1.3. A step of 0 rounds to the nearest item.
    EXPECT_DOUBLE_EQ(scrollByItemsTarget(2.3, 1), 3);
    EXPECT_DOUBLE_EQ(scrollByItemsTarget(2.3, -1), 2);
    EXPECT_DOUBLE_EQ(scrollByItemsTarget(2.3, 0), 2);
    EXPECT_DOUBLE_EQ(scrollByItemsTarget(2.7, 0), 3);
    EXPECT_DOUBLE_EQ(scrollByItemsTarget(2.0, 2), 4);
}

TEST(CarouselMotionTest, FlingDeceleration)
{
    // Keeping 0.95 of 10 items a second over a frame of 1/60 s is a deceleration of 30 items per
    // second squared, and 10² / (2 × 30) = 100 / 60 items. The average speed is 5, so that takes
    // 1/3 s.
    const double distance = decelerationDistance(10, 0.95);
    EXPECT_NEAR(distance, 100.0 / 60.0, 1e-9);
    EXPECT_NEAR(decelerationDistance(-10, 0.95), -100.0 / 60.0, 1e-9);
    const double duration = decelerationDuration(0, distance, 10);
    EXPECT_NEAR(duration, 1.0 / 3.0, 1e-9);
    // Constant deceleration: half the distance is covered after 1 - 1/sqrt(2) of the time, all of it
    // at the end, and nothing more after.
    EXPECT_NEAR(deceleratedOffset(0, 10, duration, duration), distance, 1e-9);
    EXPECT_NEAR(deceleratedOffset(0, 10, 2 * duration, duration), distance, 1e-9);
    EXPECT_NEAR(deceleratedOffset(0, 10, duration / 2, duration), 0.75 * distance, 1e-9);

    // The limit is exclusive and the same in both directions: exactly 2 items a second does not
    // fling, 2.5 does.
    EXPECT_TRUE(shouldDecelerate(10, 0.95));
    EXPECT_FALSE(shouldDecelerate(2, 0.95));
    EXPECT_FALSE(shouldDecelerate(-2, 0.95));
    EXPECT_TRUE(shouldDecelerate(-2.5, 0.95));
    // Fast enough but too short a way: a rate that keeps little of the velocity.
    EXPECT_FALSE(shouldDecelerate(3, 0.0));
    // A velocity of zero must not become a divisor; the duration is then 0.
    EXPECT_DOUBLE_EQ(decelerationDuration(0, 1, 0), 0);
}

TEST(CarouselMotionTest, SettleValues)
{
    // The row follows the finger by one minus the distance past the end, never by less than
    // nothing: a quarter of an item out leaves 0.75, and a whole item or more leaves 0.
    EXPECT_DOUBLE_EQ(dragFollowFactor(0), 1);
    EXPECT_DOUBLE_EQ(dragFollowFactor(0.25), 0.75);
    EXPECT_DOUBLE_EQ(dragFollowFactor(-1), 0);
    EXPECT_DOUBLE_EQ(dragFollowFactor(3), 0);

    // Forwards is negative, also round the end of a wrapping row.
    EXPECT_EQ(itemChangeDistance(2, 3, 5, true), -1);
    EXPECT_EQ(itemChangeDistance(4, 0, 5, true), -1);
    EXPECT_EQ(itemChangeDistance(0, 4, 5, true), 1);
    EXPECT_EQ(itemChangeDistance(4, 0, 5, false), 4);
    EXPECT_EQ(itemChangeDistance(1, 1, 5, true), 0);

    EXPECT_DOUBLE_EQ(toggleSettleDuration(0), 0.4);
    // Small settle values, zero included, take the full 0.4 s, while a larger one of four items is
    // hurried to 0.25 s.
    EXPECT_DOUBLE_EQ(toggleSettleDuration(0.5), 0.4);
    EXPECT_DOUBLE_EQ(toggleSettleDuration(-4), 0.25);

    // This is the amount to add to reach the nearest item, so 2.3 needs -0.3 and 2.7 needs 0.3.
    EXPECT_NEAR(nearestItemDelta(2.3), -0.3, 1e-12);
    EXPECT_NEAR(nearestItemDelta(2.7), 0.3, 1e-12);
    EXPECT_NEAR(nearestItemDelta(-0.4), 0.4, 1e-12);
}

}  // namespace
