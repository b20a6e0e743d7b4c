/*
 * Checks the geometry of a text note: where each column and paragraph cell lies, and which
 * paragraphs get a cell at all. Each test builds blocks, columns and paragraphs through the
 * fixture and then lays out the whole note in one call, which first reduces the paragraphs to a
 * snapshot of the visible ones. The expected numbers come from a margin of 20 at the left and 30
 * at the top, and a text area 572 wide. Measurements are kept on the paragraphs as well as in the
 * measurer, which the last test relies on.
 */
#include "TextNoteFixture.h"
#include "textnotes/CellFrames.h"
#include "textnotes/TextMeasurer.h"
#include "textnotes/TextSnapshot.h"

#include <QFontMetricsF>

using persistence::TToggleType;
using textnotes::calcCellFrames;
using textnotes::snapshotOfParagraphs;

class CellFramesTest : public TextNoteFixture {
public:
    // Takes the paragraphs afresh on every call, so changes made since the last layout count,
    // while the measurer and its cache are shared by all calls within a test.
    textnotes::CellFrames layout()
    {
        const auto all = core.allParagraphs();
        return calcCellFrames(snapshotOfParagraphs(all), all, param, measurer);
    }
    QRectF cell(const textnotes::CellFrames &frames, const std::shared_ptr<persistence::TParagraph> &p)
    {
        return frames.cellFrames.value(*p->recordName());
    }

    textnotes::ITextParams param;
    textnotes::TextMeasurer measurer;
};

TEST_F(CellFramesTest, TwoHalfColumnsStandSideBySide)
{
    auto b = block(0);
    auto left = column(b, 0, 0.5f), right = column(b, 1, 0.5f);
    auto l = paragraph(left, "left");
    auto r = paragraph(right, "right");
    const auto frames = layout();
    // Half of 572 is 286, so the right column starts at 20 + 286 = 306.
    EXPECT_DOUBLE_EQ(frames.columnFrames.value(*left->recordName()).width(), 286);
    EXPECT_DOUBLE_EQ(frames.columnFrames.value(*right->recordName()).x(), 20 + 286);
    EXPECT_DOUBLE_EQ(cell(frames, r).x(), 306);
    EXPECT_DOUBLE_EQ(cell(frames, l).y(), 30);
    EXPECT_DOUBLE_EQ(cell(frames, r).y(), 30) << "every column starts at the block's top";
}

TEST_F(CellFramesTest, IndentNarrowsTheTextAndShiftsTheCell)
{
    auto b = block(0);
    auto col = column(b, 0, 0.5f);
    column(b, 1, 0.5f);
    paragraph(col, "top");
    auto deep = paragraph(col, "deep", 2);
    auto deeper = paragraph(col, "deeper", 40);
    const auto frames = layout();
    // Two indent levels of 20 each shift the cell by 40 and take the same 40 from its width: 286 -
    // 40 = 246, of which 20 is toggle room and 226 is left for the text.
    EXPECT_DOUBLE_EQ(cell(frames, deep).x(), 20 + 40);
    EXPECT_DOUBLE_EQ(cell(frames, deep).width(), 246) << "text width 226 plus the toggle room";
    EXPECT_DOUBLE_EQ(deep->tempWidth, 226);
    // Forty levels would take 800 from a column 286 wide, so the text width stops at its minimum
    // of 10 and the toggle room comes on top.
    EXPECT_DOUBLE_EQ(cell(frames, deeper).width(), 10 + 20) << "text never narrower than 10";
}

TEST_F(CellFramesTest, EmptyParagraphIsOneLineOfTheBodyFontPlusTheGap)
{
    auto col = singleColumnBlock(0);
    auto empty = paragraph(col, "");
    auto next = paragraph(col, "next");
    const auto frames = layout();
    const double line = measurer.emptyHeight(param.mainFont);
    EXPECT_GT(line, 10);
    EXPECT_LT(line, 20) << "12-point text is measured in points, not screen pixels";
    EXPECT_DOUBLE_EQ(cell(frames, empty).height(), line + 5);
    EXPECT_DOUBLE_EQ(cell(frames, next).y(), 30 + line + 5);
    // The height of the content is the top margin of 30, two cells of one line plus a gap of 5
    // each, and 30 below.
    EXPECT_DOUBLE_EQ(frames.cvHeight, 30 + 2 * (line + 5) + 30);
}

TEST_F(CellFramesTest, CollapsedToggleHidesOnlyItsDeeperParagraphs)
{
    auto b = block(0);
    auto col = column(b, 0, 0.5f), other = column(b, 1, 0.5f);
    auto toggle = paragraph(col, "toggle", 0, TToggleType::Toggle);
    // A closed toggle hides what follows it at a deeper level and stops at the first paragraph
    // back on its own level. It also stops at the end of its column, so the level 3 paragraph next
    // door stays visible.
    toggle->setIsExpanded(false);
    auto child = paragraph(col, "child", 1);
    auto sibling = paragraph(col, "sibling", 0);
    auto elsewhere = paragraph(other, "deeper, next column", 3);
    const auto all = core.allParagraphs();
    const auto snapshot = snapshotOfParagraphs(all);
    EXPECT_FALSE(snapshot.contains(child.get()));
    EXPECT_TRUE(snapshot.contains(sibling.get()));
    EXPECT_TRUE(snapshot.contains(elsewhere.get()));
    const auto frames = layout();
    EXPECT_FALSE(frames.cellFrames.contains(*child->recordName()));
    EXPECT_DOUBLE_EQ(cell(frames, sibling).y(), cell(frames, toggle).bottom()) << "the hidden child takes no room";
}

TEST_F(CellFramesTest, OpenChildlessToggleGetsRoomForItsPlaceholder)
{
    auto col = singleColumnBlock(0);
    auto lonely = paragraph(col, "lonely", 0, TToggleType::Toggle);
    auto parent = paragraph(col, "parent", 0, TToggleType::Toggle);
    paragraph(col, "child", 1);
    const auto frames = layout();
    const double line = measurer.emptyHeight(param.mainFont);
    // Both toggles are open and have one line of text, so the difference is the placeholder alone:
    // one empty line and its gap. The parent gets none because its child follows it.
    EXPECT_NEAR(cell(frames, lonely).height() - cell(frames, parent).height(), line + 5, 0.01);
}

TEST_F(CellFramesTest, BlocksStackBelowTheirTallestColumn)
{
    auto b = block(0);
    auto left = column(b, 0, 0.5f), right = column(b, 1, 0.5f);
    paragraph(left, "one");
    paragraph(right, "one");
    paragraph(right, "two");
    auto below = paragraph(singleColumnBlock(1), "below");
    const auto frames = layout();
    // The right column has two paragraphs and the left one, so the second block starts at the
    // bottom of the right column.
    EXPECT_DOUBLE_EQ(cell(frames, below).y(), frames.columnFrames.value(*right->recordName()).bottom());
    EXPECT_DOUBLE_EQ(cell(frames, below).width(), 572);
}

TEST_F(CellFramesTest, ASecondPassMeasuresNothingAgain)
{
    auto col = singleColumnBlock(0);
    for (int i = 0; i < 20; ++i)
        paragraph(col, QString("paragraph %1 with some words to wrap").arg(i));
    layout();
    const int kept = measurer.cachedCount();
    // Emptying the cache separates the two places where measurements are kept: anything the second
    // pass had to measure again would show up in the measurer. The twenty texts differ by their
    // number, so each had an entry of its own after the first pass.
    measurer.clearCache();
    layout();
    EXPECT_EQ(measurer.cachedCount(), 0) << "the paragraphs' own measurement served the second pass";
    EXPECT_EQ(kept, 20);
}
