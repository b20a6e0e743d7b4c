/*
 * Checks the rules behind the compact toolbar without creating a widget: carousel order and
 * geometry, the direction in which pages slide, the queueing of page changes, scroll limits,
 * search stepping and the width at which the toolbar appears. Pure functions are run through
 * tables of inputs and expected values. The page host, the scroll logic and the search page carry
 * state from call to call, so the order of the steps in their tests is part of what is checked.
 */
#include "toolbars/compact/CarouselLook.h"
#include "toolbars/compact/CompactToolbarModel.h"
#include "toolbars/compact/CycleScroll.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/compact/SearchPageModel.h"
#include "toolbars/compact/SubToolbarHost.h"

#include "CompactFakes.h"

#include <gtest/gtest.h>

using namespace toolbars;

TEST(CycleToolsTest, TwelveToolsInCarouselOrder)
{
    const QList<CycleTool> &tools = cycleTools();
    // An assertion, because the lines below index up to 11 and would run past a shorter list.
    ASSERT_EQ(tools.size(), 12);
    EXPECT_EQ(tools[0].title, QStringLiteral("Text"));
    EXPECT_EQ(tools[10].tool, AnnotationTool::Shapes);
    EXPECT_EQ(tools[11].tool, AnnotationTool::EditText);
    EXPECT_EQ(cycleIndexOfTool(AnnotationTool::Search), 9);
    // A tool without a carousel entry gives an empty optional, which must not be confused with
    // index 0, the Text entry.
    EXPECT_FALSE(cycleIndexOfTool(AnnotationTool::Highlight));
    EXPECT_FALSE(cycleIndexOfTool(AnnotationTool::None));
}

// The expected values follow three rules on the distance from the centre, the same on both sides.
// Scale is 0.95 less 0.2 per item but not below 0.435, so 2.5 gives 0.45 and 3 stops at the floor.
// Spacing is 1 less 0.12 per item, so 5 gives 0.40. Alpha stays 1 up to 2 items out and falls to 0
// at 3, passing 0.5 at 2.5.
TEST(CarouselLookTest, ScaleSpacingAndFadeByOffset)
{
    struct Case {
        double offset, scale, spacing, alpha;
    };
    const Case cases[] = {
        {0, 0.95, 1.0, 1.0},   {1, 0.75, 0.88, 1.0},   {-1, 0.75, 0.88, 1.0}, {2, 0.55, 0.76, 1.0},
        {-2, 0.55, 0.76, 1.0}, {2.5, 0.45, 0.70, 0.5}, {-2.5, 0.45, 0.70, 0.5}, {3, 0.435, 0.64, 0.0},
        {5, 0.435, 0.40, 0.0}, {-3.5, 0.435, 0.58, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_NEAR(CycleCarouselLook::scaleAtOffset(c.offset), c.scale, 1e-9);
        EXPECT_NEAR(CycleCarouselLook::spacingAtOffset(c.offset), c.spacing, 1e-9);
        EXPECT_NEAR(CycleCarouselLook::alphaAtOffset(c.offset), c.alpha, 1e-9);
    }
}

TEST(CarouselLookTest, ItemWidthAndTranslation)
{
    EXPECT_NEAR(CycleCarouselLook::itemWidth(375), 100, 1e-9);
    // The width grows in proportion to the pane: 414 times 100 / 375 is 110.4.
    EXPECT_NEAR(CycleCarouselLook::itemWidth(414), 110.4, 1e-9);
    // One item out is moved 0.88 of a slot; one item back the same the other way.
    EXPECT_NEAR(CycleCarouselLook::translationAtOffset(1, 100), 88, 1e-9);
    EXPECT_NEAR(CycleCarouselLook::translationAtOffset(-1, 100), -88, 1e-9);
    // Offset times item width times spacing: 2 × 100 × 0.76 is 152.
    EXPECT_NEAR(CycleCarouselLook::translationAtOffset(2, 100), 152, 1e-9);
}

TEST(SubToolbarSlideTest, DirectionFollowsCarouselDistance)
{
    using T = AnnotationTool;
    struct Case {
        T from, to;
        int distance;
        bool forward;
    };
    // The distance is counted forwards round the ring of twelve, so EditText at 11 to Text at 0 is
    // 1 and Text to EditText is 11. Up to 5 the page slides forward; from 6 on the way back is
    // taken, as Share at 3 to Search at 9 shows. Tools outside the carousel, such as Highlight and
    // None, count as index 0.
    const Case cases[] = {
        {T::Text, T::Brush, 1, true},       {T::Text, T::EditText, 11, false}, {T::Brush, T::Settings, 7, false},
        {T::Share, T::Search, 6, false},    {T::EditText, T::Text, 1, true},   {T::Share, T::Settings, 5, true},
        {T::Highlight, T::Brush, 1, true},  {T::Text, T::Highlight, 0, true},  {T::None, T::EditText, 11, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(int(c.from)).arg(int(c.to)).toStdString());
        EXPECT_EQ(cycleSlideDistance(c.from, c.to), c.distance);
        EXPECT_EQ(cycleSlideIsForward(c.from, c.to), c.forward);
    }
}

TEST(SubToolbarSlideTest, EveryCarouselToolHasAPageAndOthersNone)
{
    for (const CycleTool &tool : cycleTools())
        EXPECT_TRUE(cyclePageOfTool(tool.tool)) << tool.title.toStdString();
    for (AnnotationTool tool : {AnnotationTool::None, AnnotationTool::Highlight, AnnotationTool::Hand,
                                AnnotationTool::Replay, AnnotationTool::Library})
        EXPECT_FALSE(cyclePageOfTool(tool));
}

// An accepted request describes its change and keeps the host busy until finished is called, even
// when the change has a duration of zero.
TEST(SubToolbarHostTest, FirstPageAtOnceLaterOnesSlideAndRequestsWaitForTheSlide)
{
    SubToolbarHost host;
    ASSERT_EQ(host.request(AnnotationTool::Text), SubToolbarHost::Answer::Change);
    EXPECT_EQ(host.change().duration, 0.0);
    EXPECT_FALSE(host.change().outgoing);
    EXPECT_EQ(host.change().incoming, CyclePage::Text);
    // A second choice during the slide waits; nothing is lost.
    EXPECT_EQ(host.request(AnnotationTool::Brush), SubToolbarHost::Answer::Deferred);
    EXPECT_EQ(host.currentTool(), AnnotationTool::Text);
    host.finished();
    // Finishing does not carry out the waiting request by itself; the page is still Text, and the
    // choice has to be requested again.
    EXPECT_EQ(host.pageOnShow(), CyclePage::Text);

    ASSERT_EQ(host.request(AnnotationTool::Brush), SubToolbarHost::Answer::Change);
    EXPECT_EQ(host.change().duration, 0.4);
    EXPECT_EQ(host.change().outgoing, CyclePage::Text);
    EXPECT_TRUE(host.change().forward);
    host.finished();
    // Asking for the page that already rests on show starts no slide.
    EXPECT_EQ(host.request(AnnotationTool::Brush), SubToolbarHost::Answer::Unchanged);
}

TEST(SubToolbarHostTest, TheLatestRequestWinsOverAnOlderOneStillWaiting)
{
    SubToolbarHost host;
    host.request(AnnotationTool::Text);
    EXPECT_EQ(host.request(AnnotationTool::Brush), SubToolbarHost::Answer::Deferred);
    // There is a single waiting place, and a later request replaces the one in it.
    EXPECT_EQ(host.request(AnnotationTool::Selector), SubToolbarHost::Answer::Deferred);
    EXPECT_EQ(host.waitingTool(), AnnotationTool::Selector);
    host.finished();
    // A request accepted directly overtakes whatever still waits for its retry.
    ASSERT_EQ(host.request(AnnotationTool::Shapes), SubToolbarHost::Answer::Change);
    // If the overtaken Selector request stayed in its place, a later retry would pull the row away
    // from the newer choice.
    EXPECT_FALSE(host.waitingTool());
    host.finished();
    EXPECT_EQ(host.pageOnShow(), CyclePage::Shapes);
}

TEST(SubToolbarHostTest, ToolWithoutPageEmptiesTheRowAndTheNextPageComesAtOnce)
{
    SubToolbarHost host;
    host.request(AnnotationTool::FormBuild);
    host.finished();
    // Highlight has no page, yet the request is a real change: the form builder page goes out and
    // nothing comes in.
    ASSERT_EQ(host.request(AnnotationTool::Highlight), SubToolbarHost::Answer::Change);
    EXPECT_TRUE(host.change().leavesFormBuilder);
    EXPECT_FALSE(host.change().incoming);
    EXPECT_EQ(host.change().outgoing, CyclePage::FormBuilder);
    host.finished();
    EXPECT_FALSE(host.pageOnShow());
    ASSERT_EQ(host.request(AnnotationTool::Shapes), SubToolbarHost::Answer::Change);
    // With an empty row there is no page to slide out, so the new one appears without animation.
    EXPECT_EQ(host.change().duration, 0.0);
    // The flag belongs to the one change that leaves the form builder and must not stick to the
    // next.
    EXPECT_FALSE(host.change().leavesFormBuilder);
}

TEST(CycleScrollTest, PdfShownSwitchesWithADeadBand)
{
    CycleScroll scroll;
    scroll.setGeometry(800, 20);  // spacer: 800 − 92 − 60 − 20 = 628
    ASSERT_EQ(scroll.spacerHeight(), 628);
    // What the spacer leaves of the pane: 800 − 628 = 172.
    EXPECT_EQ(scroll.editorBottomInset(), 172);
    struct Step {
        double offset;
        bool shown;
        bool changed;
    };
    // The steps run on one object, so each depends on the state left by the one before. The PDF
    // counts as hidden from 623, which is 5 short of the spacer, and as shown again from 5 down.
    // Between the two the last state holds: 300 reads as shown on the way down and as hidden on
    // the way back.
    const Step steps[] = {
        {0, true, false},   {300, true, false}, {622, true, false}, {623, false, true}, {628, false, false},
        {300, false, false}, {6, false, false},  {5, true, true},    {0, true, false},  {700, false, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.offset);
        const CycleScroll::Reaction r = scroll.didScroll(s.offset, false);
        EXPECT_EQ(scroll.pdfShown(), s.shown);
        EXPECT_EQ(r.pdfShownChanged, s.changed);
    }
}

TEST(CycleScrollTest, LimitsAndTheDragThatRevealsTheGrid)
{
    CycleScroll scroll;
    scroll.setGeometry(800, 0);
    // Past the pane's height the table snaps back; with search up it cannot go above its top.
    EXPECT_EQ(scroll.didScroll(900, false).setOffset, 800.0);
    const CycleScroll::Reaction top = scroll.didScroll(-10, true);
    EXPECT_EQ(top.setOffset, 0.0);
    EXPECT_TRUE(top.endSearchEditing);
    // The same offset without the flag is left alone, so the limit at the top applies only when
    // the second argument is true.
    EXPECT_FALSE(scroll.didScroll(-10, false).setOffset);

    // A drag from the top past 30 brings the grid back; one that began with the panel part open does not.
    scroll.willBeginDragging(0);
    // The limit is exclusive: 30 does nothing and 31 brings the grid back.
    EXPECT_FALSE(scroll.didScroll(30, true).showLibraryGrid);
    EXPECT_TRUE(scroll.didScroll(31, true).showLibraryGrid);
    EXPECT_FALSE(scroll.didScroll(31, false).showLibraryGrid);
    // While the search is being opened, even 200 must not bring up the grid, as that movement is
    // not the user's pull.
    scroll.setOpeningSearch(true);
    EXPECT_FALSE(scroll.didScroll(200, true).showLibraryGrid);
    scroll.setOpeningSearch(false);
    scroll.didEndDragging();
    // The end of a drag forgets where it began, so the next one is judged by its own starting
    // offset.
    EXPECT_FALSE(scroll.prevScrollState());
    scroll.willBeginDragging(40);
    EXPECT_EQ(scroll.prevScrollState(), 1);
    EXPECT_FALSE(scroll.didScroll(200, true).showLibraryGrid);
}

TEST(SearchPageModelTest, ResultLineAndArrows)
{
    struct Case {
        int count;
        int index;
        const char *line;
        bool prev, next;
    };
    // The left arrow needs an index above 0, the right one an index below count − 1. Index 20 of
    // 12 is brought to 11, the last result, so only the left arrow stays on. No results give an
    // empty line and the search field.
    const Case cases[] = {
        {1, 0, "(1) invoice", false, false},
        {3, 0, "(3) invoice", false, true},
        {3, 1, "(3) invoice", true, true},
        {3, 2, "(3) invoice", true, false},
        {12, 20, "(12) invoice", true, false},  // brought into the list
        {0, 0, "", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        SearchPageModel page;
        page.setSearchResults(c.count, QStringLiteral("invoice"), c.index);
        EXPECT_EQ(page.resultLine(), QString::fromUtf8(c.line));
        EXPECT_EQ(page.showsSearchField(), c.count == 0);
        EXPECT_EQ(page.previousEnabled(), c.prev);
        EXPECT_EQ(page.nextEnabled(), c.next);
    }
    EXPECT_EQ(SearchPageModel::arrowOpacity(false), 0.5);
    EXPECT_EQ(SearchPageModel::arrowOpacity(true), 1.0);
}

TEST(SearchPageModelTest, StepsDoneAndTaps)
{
    compacttest::LogDelegate editor;
    SearchPageModel page;
    // With no results yet, a tap on the field asks for a fresh search.
    EXPECT_EQ(page.tapped(SearchPageModel::TapTarget::SearchField)->fresh, true);
    page.setSearchResults(3, QStringLiteral("tax"), 0);
    page.previous(&editor);  // at the start: nothing
    page.next(&editor);
    page.next(&editor);
    page.next(&editor);  // at the end: nothing
    EXPECT_EQ(page.currentIndex(), 2);
    page.previous(&editor);
    // Five presses leave three entries: the index goes 0, 1, 2 and back to 1, and a press at
    // either end neither moves it nor reaches the editor.
    EXPECT_EQ(editor.log, QStringList({"result 1", "result 2", "result 1"}));
    // While browsing a tap on the line opens on the current result without a reset.
    const auto open = page.tapped(SearchPageModel::TapTarget::ResultLine);
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->fresh);
    EXPECT_EQ(open->index, 1);
    EXPECT_FALSE(page.tapped(SearchPageModel::TapTarget::Elsewhere));
    editor.log.clear();
    // Ending the search forgets the results, so the field returns and both arrows go off, and the
    // editor is told once to drop its highlights.
    page.done(&editor);
    EXPECT_TRUE(page.showsSearchField());
    EXPECT_FALSE(page.previousEnabled());
    EXPECT_FALSE(page.nextEnabled());
    EXPECT_EQ(editor.log, QStringList({"clearHighlights"}));
    // Without an editor the index still moves.
    page.setSearchResults(2, QStringLiteral("tax"), 0);
    page.next(nullptr);
    EXPECT_EQ(page.currentIndex(), 1);
}

// The limit of 300 itself still counts as narrow, and so does a width of zero.
TEST(CompactSwitchTest, NarrowPanesShowTheCompactToolbar)
{
    EXPECT_TRUE(showsCompactToolbar(0));
    EXPECT_TRUE(showsCompactToolbar(300));
    EXPECT_FALSE(showsCompactToolbar(300.5));
    EXPECT_FALSE(showsCompactToolbar(1200));
}
