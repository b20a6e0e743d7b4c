/*
 * Checks fitTopRow, which places a toolbar row in a given width by narrowing its fixed spaces
 * first and then moving items behind an overflow button. The rows come from topBarItems, and the
 * item widths from a fixed table passed in as the measuring function, so the expected results can
 * be worked out by hand. Each case compares the entries left in the row, the overflow list and the
 * fits flag, and several add a shared check of rules that hold for any result. Later cases cover
 * the title, which may claim room from the spaces but never moves an item.
 */
#include "toolbars/toolbar/BarLayouts.h"
#include "toolbars/toolbar/TopRowFit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace toolbars {
namespace {

using I = ToolbarItem;

// Widths as the buttons measure them: symbols 32, undo 30, back 26, "Edit" 46, its divider 10.
double measured(ToolbarItem item)
{
    // The numbers in the cases below rest on these widths. Changing one shifts the points at which
    // items move, so the sums 336 and 131 are asserted before the first table is used.
    switch (item) {
    case I::Back:
        return 26;
    case I::Undo:
    case I::Redo:
        return 30;
    case I::EditText:
        return 46;
    case I::Divider3:
        return 10;
    case I::FormBuildMode:
        return 110;
    case I::FormBuildDone:
        return 50;
    default:
        return 32;
    }
}
// Narrower than a 32 point symbol, so the first symbol that moves frees just 4 points, because the
// button comes in with it. Each further symbol frees its full 32.
constexpr double kOverflow = 28;

// Items and spaces are summed apart because fitting changes them differently: items keep their
// width or leave, while spaces stay and shrink.
struct RowWidths {
    double items = 0;
    double spaces = 0;
};

RowWidths widthsOf(const BarEntries &entries)
{
    RowWidths widths;
    for (const BarEntry &entry : entries) {
        // A fixed space carries its own width in the entry. The button and the flexible spaces
        // must be caught before measured(), whose default would count each of them as 32; flexible
        // spaces add nothing to the row.
        if (entry.item == I::FixedSpace)
            widths.spaces += entry.width;
        else if (entry.item == I::Overflow)
            widths.items += kOverflow;
        else if (entry.item != I::Flex1 && entry.item != I::Flex2 && entry.item != I::Flex3 && entry.item != I::Flex4)
            widths.items += measured(entry.item);
    }
    return widths;
}

// What holds for every fit: whole points, no space wider than asked or narrower than the narrowest
// before an item left, and within the room whenever the row fits.
void expectSound(const BarEntries &asked, const TopRowFit &fit, double room, const std::string &name)
{
    const RowWidths placed = widthsOf(fit.entries);
    // A row that does not fit is wider than the room by definition, so the bound is skipped there
    // while the rules for the spaces still apply.
    if (fit.fits) {
        EXPECT_LE(placed.items + placed.spaces, room) << name;
    }
    QList<double> askedSpaces, placedSpaces;
    for (const BarEntry &entry : asked)
        if (entry.item == I::FixedSpace)
            askedSpaces.append(entry.width);
    for (const BarEntry &entry : fit.entries)
        if (entry.item == I::FixedSpace)
            placedSpaces.append(entry.width);
    // The loop below indexes both lists together, so a difference in size has to stop here.
    // ASSERT_EQ leaves this helper only; the calling test carries on.
    ASSERT_EQ(placedSpaces.size(), askedSpaces.size()) << name << ": spaces stay, only narrower";
    for (qsizetype i = 0; i < askedSpaces.size(); ++i) {
        EXPECT_EQ(placedSpaces[i], std::floor(placedSpaces[i])) << name;
        EXPECT_LE(placedSpaces[i], askedSpaces[i]) << name;
        // Taking the smaller value covers a space asked for below the narrowest width. Together
        // with the check above it, such a space must come back exactly as wide as asked.
        EXPECT_GE(placedSpaces[i], std::min(askedSpaces[i], kNarrowestSpace)) << name;
    }
}

// The medium row measures 336 points of items and 131 of spaces; at their narrowest the spaces take 44.
TEST(TopRowFitTest, TheMediumRowNarrowsItsSpacesThenMovesItemsIntoTheOverflowInTheirOrder)
{
    const BarEntries medium = topBarItems(AnnotationTool::None, TOOLBARSTATE::Medium, false);
    const RowWidths whole = widthsOf(medium);
    ASSERT_EQ(whole.items, 336);
    ASSERT_EQ(whole.spaces, 131);
    const QList<I> all{I::Back, I::Undo, I::EditText, I::Divider3, I::ToolText, I::ToolBrush, I::ToolSelect,
                       I::ToolImage, I::ToolShapes, I::ToolStamp, I::Thumbnail};
    // The limits follow from 336 + 131 = 467 whole and 336 + 44 = 380 at the narrowest. At 379 the
    // stamps leave and the button enters: 336 - 32 + 28 = 332, and with 44 of spaces 376 fits. The
    // row with trailing controls has the same room, 547 - 168 = 379, and so expects the same
    // result.
    const struct {
        const char *name;
        double available;
        double trailing;
        QList<I> shown;  // without flexible spaces
        QList<I> overflow;
        bool spacesWhole;
    } rows[] = {
        {"room to spare", 600, 0, all, {}, true},
        {"exactly its width", 467, 0, all, {}, true},
        {"spaces narrow first", 420, 0, all, {}, false},
        {"spaces at their narrowest", 380, 0, all, {}, false},
        {"a point less: the stamps move", 379, 0,
         {I::Back, I::Undo, I::EditText, I::Divider3, I::ToolText, I::ToolBrush, I::ToolSelect, I::ToolImage,
          I::ToolShapes, I::Overflow, I::Thumbnail},
         {I::ToolStamp}, false},
        {"the pane's controls take their room", 547, 168,
         {I::Back, I::Undo, I::EditText, I::Divider3, I::ToolText, I::ToolBrush, I::ToolSelect, I::ToolImage,
          I::ToolShapes, I::Overflow, I::Thumbnail},
         {I::ToolStamp}, false},
        {"tools leave from the row's end", 300, 0,
         {I::Back, I::Undo, I::EditText, I::Divider3, I::ToolText, I::ToolBrush, I::Overflow, I::Thumbnail},
         {I::ToolSelect, I::ToolImage, I::ToolShapes, I::ToolStamp}, false},
        {"Edit leaves with its divider, the pen stays", 200, 0,
         {I::Back, I::Undo, I::ToolBrush, I::Overflow, I::Thumbnail},
         {I::EditText, I::ToolText, I::ToolSelect, I::ToolImage, I::ToolShapes, I::ToolStamp}, false},
        {"the more menu goes before undo", 150, 0,
         {I::Back, I::Undo, I::Overflow},
         {I::EditText, I::ToolText, I::ToolBrush, I::ToolSelect, I::ToolImage, I::ToolShapes, I::ToolStamp,
          I::Thumbnail},
         false},
    };
    for (const auto &row : rows) {
        // The spaces around moved items stay, so 44 is needed throughout. At 200 the items left
        // take 26 + 30 + 32 + 28 + 32 = 148, and 192 fits. At 150, keeping either the pen or the
        // thumbnails would need 116 + 44 = 160, so both go.
        const TopRowFit fit = fitTopRow(medium, measured, row.available, row.trailing, kOverflow);
        EXPECT_TRUE(fit.fits) << row.name;
        QList<I> shown = itemsOf(fit.entries);
        shown.removeIf([](I item) { return item == I::Flex1 || item == I::Flex2; });
        EXPECT_EQ(shown, row.shown) << row.name;
        // The overflow list follows the row's order, not the order of leaving: the pen outlasts
        // the stamps, yet is listed before them.
        EXPECT_EQ(fit.overflow, row.overflow) << row.name;
        // No space may grow, as expectSound checks, so equal sums mean that no space was narrowed.
        EXPECT_EQ(widthsOf(fit.entries).spaces == whole.spaces, row.spacesWhole) << row.name;
        expectSound(medium, fit, row.available - row.trailing, row.name);
    }
}

TEST(TopRowFitTest, SpacesTakeBackTheRoomLeftOnceItemsHaveMoved)
{
    // At 300 points four tools move (128 points) for the 28 of the button: 236 of items leave 64 for
    // the eleven spaces, more than their narrowest 44 and at most a point each lost to rounding.
    const BarEntries medium = topBarItems(AnnotationTool::None, TOOLBARSTATE::Medium, false);
    const TopRowFit fit = fitTopRow(medium, measured, 300, 0, kOverflow);
    // Three moved tools would not do: 336 - 96 + 28 = 268, and with 44 of spaces that makes 312.
    ASSERT_EQ(fit.overflow.size(), 4);
    const RowWidths placed = widthsOf(fit.entries);
    EXPECT_EQ(placed.items, 236);
    EXPECT_LE(placed.spaces, 64);
    EXPECT_GE(placed.spaces, 64 - 11);
}

TEST(TopRowFitTest, SpacesNarrowToLeaveTheTitleItsRoomButNoItemMovesForIt)
{
    const BarEntries medium = topBarItems(AnnotationTool::None, TOOLBARSTATE::Medium, false);
    // 467 points whole: at 500 a title of 60 has its room once the spaces give 27.
    const TopRowFit roomy = fitTopRow(medium, measured, 500, 0, kOverflow, 60);
    EXPECT_TRUE(roomy.overflow.isEmpty());
    // 500 - 336 - 60 leaves 104 for the spaces, which is 131 less the 27 they give. The lower
    // bound keeps them from giving more than rounding explains, under one point for each of the
    // eleven.
    EXPECT_LE(widthsOf(roomy.entries).spaces, 500 - 336 - 60);
    EXPECT_GT(widthsOf(roomy.entries).spaces, 500 - 336 - 60 - 11);
    // At 400 the title would need the stamps to move: it gives its room up instead.
    const TopRowFit tight = fitTopRow(medium, measured, 400, 0, kOverflow, 60);
    EXPECT_TRUE(tight.overflow.isEmpty());
    // The title would leave 400 - 336 - 60 = 4 for spaces that need 44. The result must then equal
    // the one without a title, so the spaces get all 64 points back instead of staying narrow for
    // nothing.
    EXPECT_EQ(tight.entries, fitTopRow(medium, measured, 400, 0, kOverflow).entries);
    // Where items move anyway the title changes nothing.
    EXPECT_EQ(fitTopRow(medium, measured, 300, 0, kOverflow, 60).overflow,
              fitTopRow(medium, measured, 300, 0, kOverflow).overflow);
}

// Between its whole room and none, the title is cut short: the spaces go to their narrowest for it.
TEST(TopRowFitTest, ATitleWithoutItsWholeRoomIsCutShortBeforeItGivesItUp)
{
    const BarEntries medium = topBarItems(AnnotationTool::None, TOOLBARSTATE::Medium, false);
    const double narrowestRow = 336 + 44;
    constexpr double kShortestTitle = 30;
    const struct {
        const char *name;
        double available;
        double titleRoom;  // what the row leaves the title
    } rows[] = {
        {"room for most of it", narrowestRow + 100, 100},
        {"room for a start of it", narrowestRow + kShortestTitle, kShortestTitle},
        {"less than a start: none", narrowestRow + kShortestTitle - 1, -1},
    };
    for (const auto &row : rows) {
        // The title asks for 200 but accepts 30. At 480 the row leaves 480 - 336 - 44 = 100, at
        // 410 exactly 30, and at 409 just 29, which is too short to show.
        const TopRowFit fit = fitTopRow(medium, measured, row.available, 0, kOverflow, 200, kShortestTitle);
        expectSound(medium, fit, row.available, row.name);
        EXPECT_TRUE(fit.overflow.isEmpty()) << row.name << ": no item moves for the title";
        const RowWidths placed = widthsOf(fit.entries);
        // A negative titleRoom marks the case where the title gets nothing and the row must match
        // a fit without one.
        if (row.titleRoom > 0) {
            EXPECT_EQ(placed.spaces, 44) << row.name << ": every space at its narrowest";
            EXPECT_GE(row.available - placed.items - placed.spaces, row.titleRoom) << row.name;
        } else {
            EXPECT_EQ(fit.entries, fitTopRow(medium, measured, row.available, 0, kOverflow).entries) << row.name;
        }
    }
}

TEST(TopRowFitTest, TheFullAndFormBuilderRowsYieldTheirOwnItemsFirst)
{
    const BarEntries full = topBarItems(AnnotationTool::None, TOOLBARSTATE::Full, false);
    const BarEntries formBuild = topBarItems(AnnotationTool::FormBuild, TOOLBARSTATE::Full, false);
    const RowWidths fullWidths = widthsOf(full);
    const RowWidths formWidths = widthsOf(formBuild);
    const struct {
        const char *name;
        // A reference, so the rows built above must outlive this table.
        const BarEntries &row;
        double available;
        QList<I> overflow;
        QList<I> lastPlaced;  // the row's last items
    } rows[] = {
        {"full: the form builder tool first, the button where it stood", full,
         fullWidths.items + 53, {I::ToolFormBuilder}, {I::ToolStamp, I::Flex3, I::Overflow, I::Flex4, I::Share,
                                                            I::Search, I::Thumbnail}},
        {"full: then search and share, the button at search's place", full, fullWidths.items - 5,
         {I::ToolFormBuilder, I::Share, I::Search}, {I::ToolStamp, I::Flex3, I::Flex4, I::Overflow, I::Thumbnail}},
        {"form builder: the mode label leaves alone, no button for an empty menu", formBuild, formWidths.items + 23,
         {}, {I::Back, I::Undo, I::Redo, I::Flex1, I::Flex2, I::FormBuildDone}},
        {"form builder: then redo; back, undo and Done stay", formBuild, formWidths.items - 70, {I::Redo},
         {I::Back, I::Undo, I::Flex1, I::Overflow, I::Flex2, I::FormBuildDone}},
    };
    for (const auto &row : rows) {
        // In the full row, moving one symbol turns 53 points for the spaces into 57; at 5 points
        // below the items' width, three moved symbols leave 96 - 28 - 5 = 63. In the form builder
        // row the label frees 110 without needing the button, and redo then frees 30 - 28 = 2.
        const TopRowFit fit = fitTopRow(row.row, measured, row.available, 0, kOverflow);
        EXPECT_TRUE(fit.fits) << row.name;
        EXPECT_EQ(fit.overflow, row.overflow) << row.name;
        const QList<I> placed = itemsOf(fit.entries);
        // Compares the tail of the row, as long as the expected list, so the entries before it are
        // left unchecked.
        EXPECT_EQ(placed.mid(placed.size() - row.lastPlaced.size()), row.lastPlaced) << row.name;
        EXPECT_FALSE(placed.contains(I::FormBuildMode)) << row.name;
        expectSound(row.row, fit, row.available, row.name);
    }
}

TEST(TopRowFitTest, ARowThatCannotFitKeepsOnlyWhatAlwaysStaysAndSaysSo)
{
    const BarEntries medium = topBarItems(AnnotationTool::None, TOOLBARSTATE::Medium, false);
    // Even the back button and the overflow button need 26 + 28 + 44 = 98 points, so 60 cannot be
    // met.
    const TopRowFit fit = fitTopRow(medium, measured, 60, 0, kOverflow);
    EXPECT_FALSE(fit.fits);
    QList<I> shown = itemsOf(fit.entries);
    shown.removeIf([](I item) { return item == I::Flex1 || item == I::Flex2; });
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(shown, (QList<I>{I::Back, I::Overflow}));
    EXPECT_EQ(fit.overflow.size(), 9) << "every item but back and the divider is in the menu";
    expectSound(medium, fit, 60, "too narrow");

    // Nothing to move: the row stays as asked, no button.
    const TopRowFit empty = fitTopRow({}, measured, -10, 0, kOverflow);
    // An empty row is zero wide, which is still more than -10. With 100 points of room, as below,
    // an empty result does fit.
    EXPECT_FALSE(empty.fits);
    EXPECT_TRUE(empty.entries.isEmpty());
    EXPECT_TRUE(empty.overflow.isEmpty());
    const TopRowFit notes = fitTopRow(topBarItems(AnnotationTool::Brush, TOOLBARSTATE::Medium, true), measured, 100,
                                      0, kOverflow);
    EXPECT_TRUE(notes.fits);
    EXPECT_TRUE(notes.entries.isEmpty());
}

}  // namespace
}  // namespace toolbars
