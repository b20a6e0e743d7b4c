/*
 * Checks the colour grid's free functions, which need no store or widget. A cell's section and
 * item become a number, a point in the grid's area is traced back to that number, and the number
 * picks a colour from a list of hex strings. Input outside the table gives an empty result, while
 * unusable hex text gives a fixed gray.
 */
#include "toolbars/ColorGrid.h"

#include <gtest/gtest.h>

namespace {

using toolbars::colorFromHexString;

TEST(ColorGridTest, CellsAreNumberedBySectionAndItemWithinTheTable)
{
    // The number is section × 10 + item, so section 7, item 3 gives 73 and the last cell, 15 and
    // 9, gives 159.
    EXPECT_EQ(toolbars::colorGridCellNumber(0, 0), 0);
    EXPECT_EQ(toolbars::colorGridCellNumber(0, 9), 9);
    EXPECT_EQ(toolbars::colorGridCellNumber(1, 0), 10);
    EXPECT_EQ(toolbars::colorGridCellNumber(7, 3), 73);
    EXPECT_EQ(toolbars::colorGridCellNumber(15, 9), 159);
    // However often a cell is configured again, its number stays inside the 160 entries.
    for (int pass = 0; pass < 3; ++pass) {
        for (int section = 0; section < toolbars::kColorGridSections; ++section) {
            for (int item = 0; item < toolbars::kColorGridItemsPerSection; ++item) {
                const auto number = toolbars::colorGridCellNumber(section, item);
                // Must be an ASSERT, as the next line dereferences the optional.
                ASSERT_TRUE(number);
                EXPECT_LT(*number, toolbars::kColorGridCellCount);
            }
        }
    }
    EXPECT_FALSE(toolbars::colorGridCellNumber(16, 0));
    EXPECT_FALSE(toolbars::colorGridCellNumber(0, 10));
    EXPECT_FALSE(toolbars::colorGridCellNumber(-1, 0));
}

TEST(ColorGridTest, APointFindsTheCellUnderItAndNoneInTheGaps)
{
    // Ten columns take 10 × 25 + 9 × 2 = 268 and sixteen rows 16 × 25 + 15 × 2 = 430. Cells
    // therefore start every 27 units, and x = 26 falls into the gap between 25 and 27.
    const QSizeF area(268, 430);  // cells of 25 × 25 with gaps of 2
    struct Row {
        const char *why;
        QPointF point;
        std::optional<int> number;
    };
    const Row rows[] = {
        {"the first cell", {1, 1}, 0},
        {"row 3, column 4", {4 * 27 + 12, 3 * 27 + 12}, 34},
        {"the last cell", {267, 429}, 159},
        {"the gap after the first column", {26, 5}, std::nullopt},
        {"left of the grid", {-1, 5}, std::nullopt},
        {"below the grid", {5, 431}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(toolbars::colorGridCellNumberAt(row.point, area), row.number) << row.why;
    // Column 4 starts at 4 × 27 = 108 and row 3 at 3 × 27 = 81.
    EXPECT_EQ(toolbars::colorGridCellRect(3, 4, area), QRectF(108, 81, 25, 25));
}

TEST(ColorGridTest, HexStringsGiveOpaqueColoursOrGray)
{
    const QColor springGreen = QColor::fromRgbF(0, 1, 127 / 255.0f, 1);
    const QColor gray(142, 142, 147);
    // Exactly six characters must remain after trimming and dropping one "#". Digits read before a
    // bad character count as a whole number, so "12G456" gives 0x12, which is blue 18 and not red.
    const struct {
        const char *text;
        QColor expected;
    } cases[] = {
        {"00FF7F", springGreen},
        {"  #00ff7f\n", springGreen},
        {"#00Ff7F", springGreen},
        {"FFF", gray},
        {"#FFF", gray},
        {"", gray},
        {"00FF7F00", gray},
        {"##00FF7F", gray},           // only one "#" is dropped
        {"0000GG", QColor(0, 0, 0)},  // reading stops at the first non-digit: 0x0000
        {"12G456", QColor::fromRgbF(0, 0, 0x12 / 255.0f)},
        {"FF0000", QColor(255, 0, 0)},
    };
    for (const auto &c : cases) {
        const QColor color = colorFromHexString(QString::fromLatin1(c.text));
        EXPECT_EQ(color.rgba(), c.expected.rgba()) << c.text;
        EXPECT_EQ(color.alphaF(), 1.0f) << c.text;
    }
}

TEST(ColorGridTest, CellZeroIsClearAndCellsWithoutAnEntryPickNothing)
{
    QStringList entries;
    // Each entry spells its own position: 159 becomes "#00009f", blue 159, so a wrong lookup shows
    // in the colour.
    for (int i = 0; i < toolbars::kColorGridCellCount; ++i)
        entries << QStringLiteral("#%1").arg(i, 6, 16, QLatin1Char('0'));
    // Entry 0 is opaque black, so the transparent result shows that cell 0 ignores its entry.
    EXPECT_EQ(toolbars::colorGridCellColor(0, entries), QColor(Qt::transparent));
    EXPECT_EQ(toolbars::colorGridCellColor(159, entries)->rgb(), QColor(0, 0, 159).rgb());
    EXPECT_FALSE(toolbars::colorGridCellColor(160, entries));
    // The shortened list holds entries 0 to 4, so cell 5 lies in the table but has no colour.
    EXPECT_FALSE(toolbars::colorGridCellColor(5, entries.mid(0, 5)));
    EXPECT_FALSE(toolbars::colorGridCellColor(-1, entries));
}

}  // namespace
