/*
 * Checks the rules behind the pickers with plain values: strip geometry and paging, ring and dot
 * shapes, which size is marked, and how a font's face is cut from its name. The tests compare
 * results with numbers worked out by hand, and the tables carry a why text that names the row that
 * failed. Order matters in the paging and size tests, where a step starts from the offset or mark
 * that the step before left behind. The font and colour cells at the end are real widgets, but
 * they are read through their members and never shown.
 */
#include "toolbars/pickers/OvalDrawing.h"
#include "toolbars/pickers/SizeSelection.h"
#include "toolbars/pickers/SwatchStripLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace toolbars;

TEST(SwatchStripLayoutTest, RowsAndDropGapsUnderAPoint)
{
    SwatchStripLayout layout{40, 5, 0};  // cells of 40 at 0, 50, 100, 150, 200
    struct Row {
        const char *why;
        QPointF point;
        int row, gap;
    };
    // A gap number counts the cells before the drop position, so five cells have gaps 0 to 5. The
    // middle of a cell decides: cell 0 spans 0 to 40, so x = 10 drops before it (gap 0) and x = 30
    // after it (gap 1). A point in the spacing has no row but still has a gap.
    const Row rows[] = {
        {"inside the first cell, left half", {10, 20}, 0, 0},
        {"inside the first cell, right half", {30, 20}, 0, 1},
        {"in the spacing", {45, 20}, -1, 1},
        {"left half of the third cell", {110, 20}, 2, 2},
        {"beyond the last cell", {400, 20}, -1, 5},
        {"before the start", {-30, 20}, -1, 0},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(layout.rowAt(row.point), row.row) << row.why;
        EXPECT_EQ(layout.gapAt(row.point), row.gap) << row.why;
    }
    // The offset moves the content left, so x = 10 in the list is now x = 60 in the content,
    // inside cell 1 (50 to 90).
    layout.offset = 50;
    EXPECT_EQ(layout.rowAt({10, 20}), 1) << "scrolled by one cell";
    // Five cells and the four spacings between them: 5 × 40 + 4 × 10 = 240. A list 100 wide can
    // therefore scroll to 240 − 100 = 140 at most.
    EXPECT_EQ(layout.contentWidth(), 240);
    EXPECT_EQ(layout.clampedOffset(500, 100), 140);
    EXPECT_EQ(layout.clampedOffset(-5, 100), 0);
}

// Five cells of 40, 10 apart (240 points: at 0, 50, 100, 150, 200), in a list 100 wide: the end buttons show only where cells lie
// out of view, and each press brings the first cell the button cut whole into view beside the other one.
TEST(SwatchStripLayoutTest, EndButtonsShowWhereCellsAreOutOfViewAndPageThemIn)
{
    SwatchStripLayout layout{40, 5, 0};
    constexpr double kWidth = 100;
    constexpr double kButton = SwatchStripLayout::kScrollButtonWidth;
    EXPECT_FALSE(layout.hasCellsBefore());
    EXPECT_TRUE(layout.hasCellsAfter(kWidth));
    EXPECT_EQ(layout.scrollButtonAt({5, 20}, kWidth), 0) << "nothing before the first cell";
    EXPECT_EQ(layout.scrollButtonAt({kWidth - 5, 20}, kWidth), 1);
    EXPECT_EQ(layout.scrollButtonAt({kWidth - 5, 50}, kWidth), 0) << "below the list";

    // A press puts the left edge of the cut cell just right of the before button, hence the cell's
    // start minus the button's width. Aligning the last cell the same way would ask for 200 −
    // kButton, so the limit of 140 applies instead.
    const double forward[] = {50 - kButton, 100 - kButton, 150 - kButton, 140};  // the last press stops at the end
    for (const double expected : forward) {
        layout.offset = layout.pagedOffset(1, kWidth);
        EXPECT_DOUBLE_EQ(layout.offset, expected);
    }
    EXPECT_FALSE(layout.hasCellsAfter(kWidth)) << "the last cell ends at the list's right edge";
    EXPECT_TRUE(layout.hasCellsBefore());
    EXPECT_EQ(layout.scrollButtonAt({5, 20}, kWidth), -1);
    EXPECT_EQ(layout.scrollButtonAt({kWidth - 5, 20}, kWidth), 0);

    // Back: cell 3 (150…190), cut by the before button, comes to end beside the after button.
    layout.offset = layout.pagedOffset(-1, kWidth);
    // The cell's right edge at 190 has to land at kWidth − kButton in the list, which gives the
    // offset 190 − (100 − kButton).
    EXPECT_DOUBLE_EQ(layout.offset, 190 - kWidth + kButton);
    // This ends only because every press lowers the offset until it reaches 0; a press that left
    // it unchanged would hang the test.
    while (layout.hasCellsBefore())
        layout.offset = layout.pagedOffset(-1, kWidth);
    EXPECT_DOUBLE_EQ(layout.offset, 0);

    // A cell wider than the room between the buttons still moves the list on.
    SwatchStripLayout wide{40, 3, 0, 90};
    // Here cell 0 is itself the cut cell, and lining it up beside the before button would not move
    // the list forward. Paging needs to advance anyway, or the cells behind it could not be
    // reached.
    wide.offset = wide.pagedOffset(1, kWidth);
    EXPECT_GT(wide.offset, 0);
    // Two cells take 2 × 40 + 10 = 90, which is less than the 100 available.
    const SwatchStripLayout two{40, 2, 0};
    EXPECT_FALSE(two.hasCellsAfter(kWidth)) << "two cells fit: no buttons";
}

TEST(OvalDrawingTest, TheRingIsSelectedOnlyForMarkedSizeDotsAndColourEntries)
{
    struct Case {
        const char *why;
        OvalLook look;
        double width;
    };
    OvalLook colour;
    colour.mType = 1;
    colour.itemColor = QColor(Qt::red);
    colour.mSelected = true;
    // Differs from the marked colour in itemType alone, so the table shows that this field by
    // itself turns the ring grey.
    OvalLook notAColour = colour;
    notAColour.itemType = 1;
    OvalLook addButton;
    addButton.mType = 1;
    addButton.mSubType = 1;
    addButton.mSelected = true;
    OvalLook sizeDot;
    sizeDot.mSize = 10;
    sizeDot.mSelected = true;
    OvalLook unmarked = colour;
    unmarked.mSelected = false;
    const Case cases[] = {
        {"a marked colour entry", colour, 3},
        {"an entry that is not a colour is never marked", notAColour, 2},
        {"the add button has no item: always grey", addButton, 2},
        {"a marked size dot", sizeDot, 3},
        {"an unmarked entry", unmarked, 2},
    };
    for (const Case &c : cases) {
        const OvalRing ring = ovaldrawing::ring(c.look);
        EXPECT_EQ(ring.width, c.width) << c.why;
        // The expected colour follows from the expected width: 3 goes with the selected stroke and
        // 2 with the grey one.
        EXPECT_EQ(ring.colorName, c.width == 3 ? QStringLiteral("color_stroke_selected")
                                               : QStringLiteral("color_stroke_gray"))
            << c.why;
    }
}

TEST(OvalDrawingTest, SizeDotsFitOrShowTheirSizeAndTheShapesScaleWithTheView)
{
    const QRectF cell(0, 0, 38, 38);  // centre x 19
    EXPECT_TRUE(ovaldrawing::sizeDotFits(cell, 30)) << "19 − 15 = 4 > 2";
    EXPECT_FALSE(ovaldrawing::sizeDotFits(cell, 34)) << "19 − 17 = 2 is not more than 2";
    // The fraction is cut off, not rounded: 40.7 would round to 41.
    EXPECT_EQ(ovaldrawing::sizeText(40.7), QStringLiteral("40"));
    EXPECT_EQ(ovaldrawing::addSignArm(38), 10);
    EXPECT_EQ(ovaldrawing::ringRect(cell), QRectF(2, 2, 34, 34));
    const QRectF trash = ovaldrawing::trashRect(cell, 1.0);  // a square picture
    // The square is inscribed in a circle of radius 18, one less than half the cell. Its side is 2
    // × 18 × cos 45°, about 25.46, and its diagonal is 36.
    EXPECT_NEAR(trash.width(), 2 * 18 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(trash.center().x(), 19, 1e-9);
    EXPECT_NEAR(std::hypot(trash.width(), trash.height()), 36, 1e-9) << "the diagonal is the circle's";
}

TEST(SizeSelectionTest, OnlyListedSizesAreMarkedAndTapsReportTheirSize)
{
    SizeSelection selection;
    EXPECT_EQ(SizeSelection::brushsizes().size(), 16);
    EXPECT_EQ(selection.selectedIndex(), 0) << "a fresh picker marks the first size";
    EXPECT_TRUE(selection.selectSize(13));
    EXPECT_EQ(selection.selectedIndex(), 7) << "13 is the eighth size";
    EXPECT_FALSE(selection.selectSize(6));
    EXPECT_FALSE(selection.selectSize(2.5));
    EXPECT_EQ(selection.selectedIndex(), 7) << "a size not in the list leaves the mark";
    // A tap returns the size of the row it marked, and an empty optional for a row outside the
    // list. With 16 sizes the rows are 0 to 15, so 16 is the first one refused.
    EXPECT_EQ(selection.tap(15), 50.0);
    EXPECT_EQ(selection.selectedIndex(), 15);
    EXPECT_FALSE(selection.tap(16));
    selection.deselectAll();
    EXPECT_EQ(selection.selectedIndex(), -1);
    EXPECT_FALSE(selection.rememberedSize());
}

}  // namespace

#include "toolbars/pickers/FontPickerViews.h"

namespace {

TEST(FontPickerViewsTest, TheFaceIsWhatFollowsTheFirstHyphen)
{
    EXPECT_EQ(toolbars::fontTypeOf(QStringLiteral("Helvetica-Bold")), QStringLiteral("Bold"));
    EXPECT_EQ(toolbars::fontTypeOf(QStringLiteral("Menlo")), QStringLiteral("Menlo"));
    // Only the first hyphen splits the name, so later hyphens stay in the face. A name without a
    // hyphen is returned whole.
    EXPECT_EQ(toolbars::fontTypeOf(QStringLiteral("Avenir-Next-Italic")), QStringLiteral("Next-Italic"));
    toolbars::FontPickerCellView fresh;
    EXPECT_EQ(fresh.mRealFontName, QStringLiteral("SFProDisplay-Bold"));
    EXPECT_EQ(fresh.mFontSize, 20);
    EXPECT_TRUE(fresh.mFontName.isEmpty());
    fresh.setFont(QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(fresh.mFontType, QStringLiteral("Bold"));
    EXPECT_TRUE(fresh.rowFont().bold());
}

TEST(FontPickerViewsTest, AColourCellShowsItsDiscOrTheMoreColoursView)
{
    toolbars::FontEditColorCell cell;
    cell.resize(40, 40);
    cell.setColor(std::nullopt, false);
    // isHidden() reads the view's own flag. isVisible() would be false in both cases, because the
    // cell around it is never shown.
    EXPECT_FALSE(cell.moreColorsView->isHidden());
    cell.setColor(QColor(Qt::red), true);
    EXPECT_TRUE(cell.moreColorsView->isHidden());
    EXPECT_TRUE(cell.selected);
    // The disc is 24 wide and centred in the 40 wide cell: (40 − 24) / 2 = 8 on each side.
    EXPECT_EQ(cell.discRect(), QRectF(8, 8, 24, 24));
}

}  // namespace
