/*
 * Checks with tables of worked cases how a row's width is divided among strips and how a strip's
 * width is then divided among its cells.
 */
#include "toolbars/strips/StripWidths.h"

#include <gtest/gtest.h>

namespace {

// A strip that wants less than the even share keeps what it wants and the rest is divided again.
// For 60, 150 and 472 in 400, the first share is 133, so 60 is met; 340 is left, 170 each, so 150
// is met; the last gets 190.
TEST(StripWidths, EachStripGetsWhatItWantsOrAnEvenShareWithTheRestOfWhatOthersLeave)
{
    const struct {
        const char *what;
        QList<int> wanted;
        int available;
        QList<int> widths;
    } cases[] = {
        {"all fit", {210, 210, 472}, 1400, {210, 210, 472}},
        {"even shares", {210, 210, 472}, 300, {100, 100, 100}},
        {"a small strip leaves room to the others", {60, 210, 472}, 400, {60, 170, 170}},
        {"what the second round leaves", {60, 150, 472}, 400, {60, 150, 190}},
        {"an empty strip takes nothing", {0, 210, 472}, 300, {0, 150, 150}},
        {"no room", {210, 210, 472}, -40, {0, 0, 0}},
        {"nothing shown", {}, 500, {}},
    };
    for (const auto &c : cases) {
        const QList<int> widths = toolbars::fairStripWidths(c.wanted, c.available);
        EXPECT_EQ(widths, c.widths) << c.what;
        int sum = 0;
        for (const int width : widths)
            sum += width;
        EXPECT_LE(sum, std::max(0, c.available)) << c.what;
    }
}

// Four stamp cells 112 wide at most, 56 at least, 8 apart (472 whole).
TEST(StripWidths, CellsNarrowSoThatNoneIsCutShortThenTheStripHoldsOnlyWholeOnes)
{
    const struct {
        const char *what;
        int available;
        double cellWidth;
        int stripWidth;
    } cases[] = {
        {"all fit whole", 500, 112, 472},
        {"exactly", 472, 112, 472},
        {"narrower cells, all four", 282, 64, 280},
        {"at the narrowest", 248, 56, 248},
        {"below: two whole cells fill the strip", 180, 86, 180},
        {"three whole cells", 230, 71, 229},
        {"not even one: one as wide as the strip", 30, 30, 30},
    };
    for (const auto &c : cases) {
        // Four cells in 282 have 282 - 24 = 258 between the gaps, so 64 each and 280 in all. In
        // 180 four would fall under 56, so two share 172 and get 86. In 230 three share 214, get
        // 71 and fill 229.
        const toolbars::StripCells cells = toolbars::fitStripCells(4, c.available, 112, 56, 8);
        EXPECT_EQ(cells.cellWidth, c.cellWidth) << c.what;
        EXPECT_EQ(cells.stripWidth, c.stripWidth) << c.what;
        EXPECT_LE(cells.stripWidth, c.available) << c.what;
    }
    EXPECT_EQ(toolbars::fitStripCells(0, 300, 112, 56, 8).stripWidth, 0) << "an empty strip takes nothing";
}

}  // namespace
