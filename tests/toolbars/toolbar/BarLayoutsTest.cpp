/*
 * Checks the tables that decide what the toolbars hold, without creating a widget. A width is
 * first turned into a class, and the tracker remembers the last class so that a bar is rebuilt
 * only when it changes. That class, the current tool and the flavour then select the entries of
 * the top bar, while the second row depends on the tool, the flavour and whether there is
 * something to paste. Entries are buttons, flexible gaps or fixed spaces, so the tests compare
 * both the full count and the items alone.
 */
#include "toolbars/toolbar/BarLayouts.h"

#include <gtest/gtest.h>

namespace toolbars {
namespace {

using I = ToolbarItem;

TEST(WidthClassTest, BoundariesFallOnTheNarrowerSide)
{
    // Both limits belong to the class below them: 685 is still medium and 300 still small, so a
    // wider class starts only past the number. Each limit is tried at the value and half a point
    // over it.
    const struct {
        const char *name;
        double width;
        TOOLBARSTATE state;
    } rows[] = {
        {"wide window", 1200, TOOLBARSTATE::Full},
        {"just over 685 is full", 685.5, TOOLBARSTATE::Full},
        {"exactly 685 is medium", 685, TOOLBARSTATE::Medium},
        {"just over 300 is medium", 300.5, TOOLBARSTATE::Medium},
        {"exactly 300 is small", 300, TOOLBARSTATE::Small},
        {"zero width is small", 0, TOOLBARSTATE::Small},
    };
    for (const auto &row : rows)
        EXPECT_EQ(toolbarStateForWidth(row.width), row.state) << row.name;
}

TEST(WidthClassTest, TrackerReportsOnlyChangesOfClass)
{
    // The tracker keeps its class between calls, so the order of these widths matters. 900 to 700
    // stays full and reports nothing, 685 enters medium, 400 stays there and 250 enters small. The
    // last step goes from small straight to full and is one change.
    ToolbarWidthTracker tracker;
    EXPECT_EQ(tracker.state(), TOOLBARSTATE::Unknown);
    EXPECT_TRUE(tracker.layout(900)) << "the first pass always leaves unknown";
    EXPECT_FALSE(tracker.layout(700)) << "still full";
    EXPECT_TRUE(tracker.layout(685));
    EXPECT_EQ(tracker.state(), TOOLBARSTATE::Medium);
    EXPECT_FALSE(tracker.layout(400));
    EXPECT_TRUE(tracker.layout(250));
    EXPECT_EQ(tracker.state(), TOOLBARSTATE::Small);
    EXPECT_TRUE(tracker.layout(1000));
}

TEST(TopBarTest, FullShowsEveryToolAndDocumentItemInOrder)
{
    const BarEntries bar = topBarItems(AnnotationTool::None, TOOLBARSTATE::Full, false);
    EXPECT_EQ(bar.size(), 33);
    // Of the 33 entries 19 are items. The other 14 are left out by itemsOf, like the spaces of 10
    // and 6 at the two ends, which are checked separately.
    const QList<I> expected{I::Back,      I::Undo,       I::Redo,      I::Flex1,     I::Flex2,      I::EditText,
                            I::Divider3,  I::ToolText,   I::ToolBrush, I::ToolSelect, I::ToolImage, I::ToolShapes,
                            I::ToolStamp, I::Flex3,      I::ToolFormBuilder, I::Flex4, I::Share,    I::Search,
                            I::Thumbnail};
    EXPECT_EQ(itemsOf(bar), expected);
    EXPECT_EQ(bar.first(), BarEntry::space(10));
    EXPECT_EQ(bar.last(), BarEntry::space(6));
    EXPECT_EQ(topBarItems(AnnotationTool::Brush, TOOLBARSTATE::Unknown, false), bar) << "unknown lays out as full";
}

TEST(TopBarTest, MediumAndSmallLeaveOutRedoFormBuilderShareAndSearch)
{
    for (TOOLBARSTATE state : {TOOLBARSTATE::Medium, TOOLBARSTATE::Small}) {
        const BarEntries bar = topBarItems(AnnotationTool::Text, state, false);
        // Nine entries fewer than the full bar although four items are named below, so other
        // entries go with them.
        EXPECT_EQ(bar.size(), 24);
        const QList<I> items = itemsOf(bar);
        for (I gone : {I::Redo, I::ToolFormBuilder, I::Share, I::Search})
            EXPECT_FALSE(items.contains(gone)) << int(gone);
        EXPECT_TRUE(items.contains(I::Thumbnail));
        // Share and search have left the bar at these widths, and the thumbnail button, which
        // stays, opens the More menu instead.
        EXPECT_TRUE(thumbnailOpensMoreMenu(state));
    }
    EXPECT_FALSE(thumbnailOpensMoreMenu(TOOLBARSTATE::Full));
}

TEST(TopBarTest, FormBuilderHasItsOwnShortRowAndNotesFlavourNone)
{
    const BarEntries form = topBarItems(AnnotationTool::FormBuild, TOOLBARSTATE::Medium, false);
    EXPECT_EQ(form.size(), 13);
    // The parentheses around the list are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces. Redo is present here even at medium
    // width, unlike in the ordinary bar.
    EXPECT_EQ(itemsOf(form), (QList<I>{I::Back, I::Undo, I::Redo, I::Flex1, I::FormBuildMode, I::Flex2, I::FormBuildDone}));
    EXPECT_TRUE(form.contains(BarEntry::space(100)));
    // The flavour is decided before the tool, so even the form builder gets no top bar there.
    for (AnnotationTool tool : {AnnotationTool::None, AnnotationTool::Brush, AnnotationTool::FormBuild})
        EXPECT_TRUE(topBarItems(tool, TOOLBARSTATE::Full, true).isEmpty());
}

TEST(SecondRowTest, ItemsStripsAndTintsPerToolAndFlavour)
{
    // The brush appears twice because its row depends on the flavour, 14 entries against 8, and
    // the selector twice because copied objects raise its row from 3 entries to 6.
    const struct {
        const char *name;
        AnnotationTool tool;
        bool notes;
        bool pasteboard;
        int entries;
        SecondRowStrip strip;
        I tinted;
    } rows[] = {
        {"text", AnnotationTool::Text, false, false, 5, SecondRowStrip::TextStyles, I::ToolText},
        {"brush, notes flavour", AnnotationTool::Brush, true, false, 14, SecondRowStrip::Brushes, I::ToolBrush},
        {"brush, PDF flavour", AnnotationTool::Brush, false, false, 8, SecondRowStrip::Brushes, I::ToolBrush},
        {"shapes", AnnotationTool::Shapes, false, false, 17, SecondRowStrip::None, I::ToolShapes},
        {"image", AnnotationTool::Image, false, false, 3, SecondRowStrip::Photos, I::ToolImage},
        {"selector, empty clipboard", AnnotationTool::Selector, false, false, 3, SecondRowStrip::None, I::ToolSelect},
        {"selector, copied objects", AnnotationTool::Selector, false, true, 6, SecondRowStrip::None, I::ToolSelect},
        {"edit text", AnnotationTool::EditText, false, false, 7, SecondRowStrip::None, I::EditText},
        {"form builder", AnnotationTool::FormBuild, false, false, 15, SecondRowStrip::None, I::ToolFormBuilder},
        {"recording", AnnotationTool::Recording, false, false, 19, SecondRowStrip::Replay, I::Microphone},
        {"stamp", AnnotationTool::Stamp, false, false, 3, SecondRowStrip::Stamps, I::ToolStamp},
    };
    for (const auto &row : rows) {
        const SecondRow second = secondRowFor(row.tool, row.notes, row.pasteboard);
        EXPECT_TRUE(second.shown) << row.name;
        EXPECT_EQ(second.items.size(), row.entries) << row.name;
        EXPECT_EQ(second.strip, row.strip) << row.name;
        // Compared as a whole list, so a second tinted button would fail as well as a wrong one.
        EXPECT_EQ(second.selectedTint, QList<I>{row.tinted}) << row.name;
    }
    EXPECT_EQ(secondRowFor(AnnotationTool::Brush, true, false).stripTrailing, 350);
    // No leading value means that the strip's present leading is left alone, which is different
    // from a leading of zero.
    EXPECT_FALSE(secondRowFor(AnnotationTool::Brush, true, false).stripLeading) << "notes flavour keeps its leading";
    EXPECT_EQ(secondRowFor(AnnotationTool::Brush, false, false).stripTrailing, 150);
    const SecondRow paste = secondRowFor(AnnotationTool::Selector, false, true);
    EXPECT_EQ(paste.items.at(1), BarEntry::space(80));
    EXPECT_EQ(paste.items.last(), BarEntry::space(20));
    EXPECT_TRUE(itemsOf(paste.items).contains(I::Paste));
    EXPECT_FALSE(itemsOf(secondRowFor(AnnotationTool::Shapes, false, false).items).contains(I::Shape5))
        << "the sixth shape kind is never placed";
    // The highlighter has no row of its own, yet shows as chosen on the brush button.
    for (const bool notes : {false, true}) {
        // Tint and visibility are separate answers: a caller that skips the tint when the row is
        // hidden would leave the brush button unmarked.
        const SecondRow highlight = secondRowFor(AnnotationTool::Highlight, notes, false);
        EXPECT_FALSE(highlight.shown);
        EXPECT_EQ(highlight.selectedTint, QList<I>{I::ToolBrush});
    }
}

TEST(SecondRowTest, ToolsWithoutARowHideIt)
{
    for (AnnotationTool tool : {AnnotationTool::None, AnnotationTool::Highlight, AnnotationTool::Signature,
                                AnnotationTool::Comments, AnnotationTool::Hand, AnnotationTool::Replay,
                                AnnotationTool::Share, AnnotationTool::Watermark}) {
        // The item list must be empty too, so that a caller reading it without looking at shown
        // places no buttons.
        const SecondRow row = secondRowFor(tool, false, false);
        EXPECT_FALSE(row.shown) << int(tool);
        EXPECT_TRUE(row.items.isEmpty()) << int(tool);
    }
}

TEST(AnnotationToolTest, RawValuesFollowTheDeclaration)
{
    EXPECT_EQ(annotationToolFromRaw(0), AnnotationTool::None);
    EXPECT_EQ(annotationToolFromRaw(14), AnnotationTool::Stamp);
    EXPECT_EQ(annotationToolFromRaw(20), AnnotationTool::Watermark);
    // Raw values run from 0 to 20. Outside them the result is empty, which is not the same as
    // None: that is a real tool value with the number 0.
    EXPECT_FALSE(annotationToolFromRaw(21));
    EXPECT_FALSE(annotationToolFromRaw(-1));
}

}  // namespace
}  // namespace toolbars
