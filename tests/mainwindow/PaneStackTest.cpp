/*
 * Drives PaneStack without any widget: panes are pushed, removed, popped and dragged, and the
 * tests then read the resulting indices and positions from views() and leavingViews(). A request
 * gives candidate fractions for left edge and width plus an index into each list, and the stack
 * turns them into points. FakePane stands in for a real pane and counts what the stack tells it.
 * No clock runs here: an animated change stays under way until the test calls animationFinished(),
 * so the state during a slide and after it can be checked apart. The last tests cover the closing
 * of surplus panes before a sidebar list opens.
 */
#include "mainwindow/panes/PaneStack.h"
#include "mainwindow/panes/SidebarListOpening.h"

#include <gtest/gtest.h>

#include <memory>

namespace mainwindow {
namespace {

// Counts the stack's calls instead of reacting to them, so a test can tell "closed once" from "not
// yet" and from "twice".
class FakePane : public PaneController {
public:
    explicit FakePane(PaneKind kind = PaneKind::Other, bool draggable = true) : kind(kind), draggable(draggable) {}
    PaneKind paneKind() const override { return kind; }
    bool canDraggableInStackScrollView(const PanInfo &pan) override
    {
        // Keeps only the latest question, in the form the stack passed it: the location is
        // relative to this pane, not to the stack.
        asked = pan;
        return draggable;
    }
    void didClosed() override { ++closed; }
    void dragAnimationEnded() override { ++animationsEnded; }

    PaneKind kind;
    bool draggable;
    int closed = 0;
    int animationsEnded = 0;
    PanInfo asked;
};

// `curleft` and `curwidth` are indices into `lefts` and `widths`, not points. Lefts count from the
// previous pane's left edge in fractions of its width, widths in fractions of the stack's width.
PushRequest push(PaneController *pane, PaneController *after, QList<double> lefts, QList<double> widths,
                 int curleft, int curwidth, bool animated = false)
{
    PushRequest request;
    request.controller = pane;
    request.after = after;
    // Every pane to the right of the anchor goes when the new one is pushed. Tests rely on this to
    // replace a pane by pushing another one after the same anchor.
    request.removeRight = true;
    request.lefts = std::move(lefts);
    request.widths = std::move(widths);
    request.curleft = curleft;
    request.curwidth = curwidth;
    request.animated = animated;
    return request;
}

class PaneStackTest : public ::testing::Test {
protected:
    // With a width of 1000 a fraction reads directly as points, 0.3 being 300. The stack is also
    // wider than high, which matters to popLastPane().
    void SetUp() override { stack.setSize(QSizeF(1000, 700)); }

    PaneStack stack;
    FakePane grid{PaneKind::LibraryGrid, false};
    FakePane list{PaneKind::DocumentList};
    FakePane note{PaneKind::NoteContainer};
    FakePane other1, other2, other3;
};

TEST_F(PaneStackTest, PushingWithoutAnchorLeavesOnePaneAtTheLeftWithoutShadow)
{
    stack.pushPane(push(&other1, nullptr, {0}, {0.5, 1.0}, 0, 1));
    stack.pushPane(push(&other2, &other1, {0, 0.5, 1.0}, {0.4, 1.0}, 1, 0));
    // Without an anchor both earlier panes count as surplus. The push is not animated, so they
    // have been told of their closing by the time it returns.
    stack.pushPane(push(&grid, nullptr, {0}, {0.5, 1.0}, 0, 1));
    ASSERT_EQ(stack.views().size(), 1u);
    EXPECT_EQ(stack.views()[0].controller, &grid);
    EXPECT_EQ(stack.views()[0].leftValue, 0);
    EXPECT_EQ(stack.views()[0].widthValue, 1000);
    EXPECT_FALSE(stack.views()[0].hasShadow);
    EXPECT_FALSE(stack.isAnimating());
    EXPECT_EQ(other1.closed, 1);
    EXPECT_EQ(other2.closed, 1);
}

// The position rule: left candidates are fractions of the previous pane's width from its left edge;
// a width never passes the right edge unless the smallest candidate forces it.
TEST_F(PaneStackTest, PositionsFollowTheCandidateTable)
{
    // `left` and `width` are indices, the expected values are points. In the fifth row the left
    // edge is 1.5 × 400 = 600, which leaves 400 of the 1000; the width asked for is 1000, but the
    // smallest candidate is 800, so the pane gets 800 and hangs over the edge by 400. In the last
    // row the single candidate is no lower bound and is cut to 400.
    struct Case {
        QList<double> lefts;
        QList<double> widths;
        int left;
        int width;
        double expectedLeft;
        double expectedWidth;
    };
    // Pane 0 is 400 wide (0.4 of 1000).
    const Case cases[] = {
        {{0, 0.5, 1.0}, {0.3}, 0, 0, 0, 300},
        {{0, 0.5, 1.0}, {0.3}, 1, 0, 200, 300},
        {{0, 0.5, 1.0}, {0.3}, 2, 0, 400, 300},
        {{0, 0.5, 1.0}, {1.0}, 2, 0, 400, 600},        // room to the edge
        {{0, 1.5}, {0.8, 1.0}, 1, 1, 600, 800},        // smallest candidate forces an overhang
        {{0, 1.5}, {1.0}, 1, 0, 600, 400},             // one candidate: cut at the edge
    };
    for (const Case &c : cases) {
        // A stack of its own for each row, so no pane or index is carried over from the row
        // before.
        PaneStack s;
        s.setSize(QSizeF(1000, 700));
        FakePane first, second;
        s.pushPane(push(&first, nullptr, {0}, {0.4, 1.0}, 0, 0));
        s.pushPane(push(&second, &first, c.lefts, c.widths, c.left, c.width));
        ASSERT_EQ(s.views().size(), 2u);
        EXPECT_DOUBLE_EQ(s.views()[1].leftValue, c.expectedLeft) << c.left << "/" << c.width;
        EXPECT_DOUBLE_EQ(s.views()[1].widthValue, c.expectedWidth) << c.left << "/" << c.width;
        EXPECT_TRUE(s.views()[1].hasShadow);
    }
}

// What each pane shows of itself: the part left of every pane above it, which its labels are cut to.
TEST_F(PaneStackTest, APaneIsUncoveredUpToTheNearestPaneAboveIt)
{
    struct Case {
        const char *what;
        double secondLeft;  // a fraction of the first pane's width, which is 400
        double thirdLeft;   // a fraction of the second pane's width, which is 500
        double uncovered[3];
    };
    // In the first row the panes span 0 to 400, 200 to 700 and 700 to 1000, which leaves 200, 500
    // and 300 in view. In the second row the third pane starts at 200 - 0.1 × 500 = 150, left of
    // the second one at 200: it hides the whole second pane and leaves 150 of the first. Looking
    // only at the next pane would give 200 there.
    const Case cases[] = {
        {"each covers the one before in part", 0.5, 1.0, {200, 500, 300}},
        {"the third reaches over the second onto the first", 0.5, -0.1, {150, 0, 300}},
        {"the second covers the first whole", 0.0, 1.0, {0, 500, 300}},
        {"the second beside the first", 1.0, 0.5, {400, 250, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PaneStack s;
        s.setSize(QSizeF(1000, 700));
        FakePane first, second, third;
        s.pushPane(push(&first, nullptr, {0}, {0.4}, 0, 0));
        s.pushPane(push(&second, &first, {c.secondLeft}, {0.5}, 0, 0));
        s.pushPane(push(&third, &second, {c.thirdLeft}, {0.3}, 0, 0));
        ASSERT_EQ(s.views().size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(s.uncoveredWidth(i), std::min(c.uncovered[i], s.views()[size_t(i)].widthValue)) << "pane " << i;
    }
    // The fixture's own stack is still empty, so index 0 is out of range here as well; an index
    // outside the stack gives 0.
    EXPECT_EQ(stack.uncoveredWidth(0), 0) << "no pane there";
    EXPECT_EQ(stack.uncoveredWidth(-1), 0);
}

TEST_F(PaneStackTest, AnchorIndicesMoveTheAnchorAndTheLastPaneReportsItsWidestWidth)
{
    stack.pushPane(push(&other1, nullptr, {0}, {0.319, 1.0}, 0, 0));
    stack.pushPane(push(&list, &other1, {0, 0.2, 1.0}, {0.333, 1.0}, 2, 0));
    PushRequest request = push(&note, &list, {0, 0.405, 1.0}, {0.333, 1.0}, 1, 1);
    // Left and width index for the anchor `list`. It moves from 1.0 × 319 = 319 to 0.2 × 319 =
    // 63.8, and the new pane's left edge counts from that new place: 63.8 + 0.405 × 333 = 198.665.
    // Placing the note before moving the anchor would leave it too far right.
    request.anchorIndices = {1, 0};
    stack.pushPane(request);
    ASSERT_EQ(stack.views().size(), 3u);
    EXPECT_EQ(stack.views()[1].curleft, 1);
    EXPECT_DOUBLE_EQ(stack.views()[1].leftValue, 0.2 * 319);
    EXPECT_DOUBLE_EQ(stack.views()[2].leftValue, 0.2 * 319 + 0.405 * 333);
    EXPECT_EQ(stack.views()[2].curwidth, 1) << "the last pane at index 2 reports its last width index";
}

TEST_F(PaneStackTest, TheDocumentListStartsAtTheLeftEdgeAndOtherPanesAtTheRightEdge)
{
    stack.pushPane(push(&other1, nullptr, {0}, {0.5, 1.0}, 0, 0));
    std::vector<double> starts;
    stack.onLayoutChanged = [&](double) {
        // Records a layout only if nothing has been recorded before, so it adds no entry once
        // `whenInserted` has delivered the first start.
        if (stack.views().size() == 2 && starts.empty())
            starts.push_back(stack.views()[1].leftValue);
    };
    // An animated push records the start; the positions are the animation's end.
    PushRequest request = push(&list, &other1, {0, 1.0}, {0.5}, 1, 0, false);
    // Runs when the pane is already in views() but not yet at its final place. Both pushes end at
    // 1.0 × 500 = 500, so the 0 and 1000 expected below can only be starting positions.
    request.whenInserted = [&] { starts.push_back(stack.views()[1].leftValue); };
    stack.pushPane(request);
    // Only the controller and the hook change; the anchor and the candidates stay the same. The
    // different start therefore comes from the kind of pane.
    request.controller = &other2;
    request.whenInserted = [&] { starts.push_back(stack.views()[1].leftValue); };
    stack.pushPane(request);
    ASSERT_GE(starts.size(), 2u);
    EXPECT_EQ(starts[0], 0);
    EXPECT_EQ(starts[1], 1000);
}

TEST_F(PaneStackTest, NormalisationMovesOnlyMiddlePanesFromIndexThree)
{
    FakePane panes[5];
    stack.pushPane(push(&panes[0], nullptr, {0}, {0.2, 1.0}, 0, 0));
    // Every pane from 1 on has left index 1 and its widest width, so the panes differ only in
    // their place in the stack.
    for (int i = 1; i < 5; ++i)
        stack.pushPane(push(&panes[i], &panes[i - 1], {0, 0.5, 1.0}, {0.1, 0.15}, 1, 1));
    ASSERT_EQ(stack.views().size(), 5u);
    // Pushed one by one: while pane 3 was last normalisation left it; now that pane 4 follows, pane 3
    // (left index 1, widest width) takes its last left index.
    EXPECT_EQ(stack.views()[3].curleft, 2);
    // Same indices as pane 3, but below index 3, so the rule leaves them where they were pushed.
    EXPECT_EQ(stack.views()[1].curleft, 1);
    EXPECT_EQ(stack.views()[2].curleft, 1);

    // Here pane 3 is the last one and not a middle one, so it keeps its index although it has the
    // same candidates as above.
    PaneStack four;
    four.setSize(QSizeF(1000, 700));
    FakePane p[4];
    four.pushPane(push(&p[0], nullptr, {0}, {0.2, 1.0}, 0, 0));
    for (int i = 1; i < 4; ++i)
        four.pushPane(push(&p[i], &p[i - 1], {0, 0.5, 1.0}, {0.1, 0.15}, 1, 1));
    ASSERT_EQ(four.views().size(), 4u);
    EXPECT_EQ(four.views()[3].curleft, 1) << "with four panes nothing changes";
}

TEST_F(PaneStackTest, APanePushedBeyondNinetyPercentIsClosedWhenTheAnimationEnds)
{
    stack.pushPane(push(&other1, nullptr, {0}, {1.0}, 0, 0));
    // The left edge ends at 0.95 × 1000 = 950, beyond the limit of 900.
    stack.pushPane(push(&other2, &other1, {0, 0.95}, {0.5}, 1, 0, true));
    EXPECT_TRUE(stack.isAnimating());
    // The pane stays in views() during its slide, so a count taken now still includes it.
    EXPECT_EQ(stack.views().size(), 2u);
    stack.animationFinished();
    EXPECT_EQ(stack.views().size(), 1u);
    EXPECT_EQ(other2.closed, 1);
    // The pane that remains is told of the end even though nobody dragged it. The first push was
    // not animated and adds nothing to the count.
    EXPECT_EQ(other1.animationsEnded, 1);
    EXPECT_FALSE(stack.isAnimating());
}

TEST_F(PaneStackTest, RemovingAndPopping)
{
    stack.pushPane(push(&other1, nullptr, {0}, {0.3, 1.0}, 0, 0));
    stack.pushPane(push(&other2, &other1, {0, 1.0}, {0.3, 1.0}, 1, 0));
    stack.pushPane(push(&other3, &other2, {0, 1.0}, {0.3, 1.0}, 1, 0));
    // A middle pane slides down; the pane after it takes the given left index and moves next to pane 0.
    stack.removePane(1, true, 0, 0);
    // A removed pane moves from views() to leavingViews() at once, so index 1 already names the
    // pane after it while the slide still runs. Its top of 700 is the height of the stack, just
    // below the visible part.
    ASSERT_EQ(stack.views().size(), 2u);
    ASSERT_EQ(stack.leavingViews().size(), 1u);
    EXPECT_EQ(stack.leavingViews()[0].topValue, 700);
    EXPECT_EQ(stack.views()[1].controller, &other3);
    EXPECT_EQ(stack.views()[1].leftValue, 0);
    EXPECT_EQ(other2.closed, 0) << "told when the animation ends";
    stack.animationFinished();
    EXPECT_EQ(other2.closed, 1);
    EXPECT_TRUE(stack.leavingViews().empty());

    // The last pane slides out to the right.
    stack.removePane(1, true);
    // This pane had no pane after it, so it leaves sideways: 1000 is the width of the stack, where
    // nothing of it shows any more.
    ASSERT_EQ(stack.leavingViews().size(), 1u);
    EXPECT_EQ(stack.leavingViews()[0].leftValue, 1000);
    stack.animationFinished();
    EXPECT_EQ(other3.closed, 1);

    // Popping one pane runs only the completion.
    bool completed = false;
    stack.popLastPane(true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(stack.views().size(), 1u);
}

TEST_F(PaneStackTest, APaneIsClosingUntilItsSlideOutEndsAndWaitersRunOnceNoAnimationRuns)
{
    stack.pushPane(push(&other1, nullptr, {0}, {0.3, 1.0}, 0, 0));
    stack.pushPane(push(&note, &other1, {0, 1.0}, {0.3, 1.0}, 1, 0));
    stack.pushPane(push(&other2, &note, {0, 1.0}, {0.3, 1.0}, 1, 0));
    // Counts the waiters that have run over the whole test, so each later expectation also shows
    // that no earlier waiter ran a second time.
    int ran = 0;
    stack.whenAnimationsEnd([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "at once while nothing animates";

    // Popped: still listed until its slide ends, but closing.
    stack.popLastPane(true);
    EXPECT_TRUE(stack.isClosing(&other2));
    EXPECT_FALSE(stack.isClosing(&note));
    stack.whenAnimationsEnd([&] {
        ++ran;
        // The order matters to a waiter that opens something in the place of the old pane: the
        // closing has to be complete before it runs.
        EXPECT_EQ(other2.closed, 1) << "after the pane it waited for was closed";
        EXPECT_FALSE(stack.isClosing(&other2));
    });
    EXPECT_EQ(ran, 1);
    stack.animationFinished();
    EXPECT_EQ(ran, 2);

    // Removed from the middle: closing while it slides down.
    stack.pushPane(push(&other2, &note, {0, 1.0}, {0.3, 1.0}, 1, 0));
    stack.removePane(1, true, 0, 0);
    // A popped pane is still in views() while it slides, a removed one is in leavingViews();
    // isClosing() answers true for both.
    EXPECT_TRUE(stack.isClosing(&note));
    stack.animationFinished();
    EXPECT_FALSE(stack.isClosing(&note));

    // A waiter waits for the animations that the completions start as well.
    stack.pushPane(push(&other3, &other2, {0, 1.0}, {0.3, 1.0}, 1, 0));
    stack.popLastPane(true, [&] { stack.popLastPane(true); });
    stack.whenAnimationsEnd([&] { ++ran; });
    // Ends the slide of `other3`. Its completion pops `other2` at once, which starts the next
    // animation before the waiter gets its turn, so the waiter stays queued until the second
    // animationFinished().
    stack.animationFinished();
    EXPECT_TRUE(stack.isClosing(&other2));
    EXPECT_EQ(ran, 2);
    stack.animationFinished();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(stack.views().size(), 1u);
}

TEST_F(PaneStackTest, PoppingInLandscapeWithThreePanesLeavesTheMiddleOneAtItsSecondWidestWidth)
{
    stack.pushPane(push(&other1, nullptr, {0}, {0.3, 1.0}, 0, 0));
    stack.pushPane(push(&other2, &other1, {0, 0.5, 1.0}, {0.3, 0.6, 1.0}, 0, 0));
    stack.pushPane(push(&other3, &other2, {0, 1.0}, {0.3, 1.0}, 1, 0));
    // The pane that becomes last was pushed with index 0 for both and gets new ones: its last left
    // candidate, 1.0 × 300 = 300, and its second widest width, 0.6 × 1000 = 600. It then spans 300
    // to 900 and leaves pane 0 uncovered.
    stack.popLastPane(false);
    ASSERT_EQ(stack.views().size(), 2u);
    EXPECT_EQ(stack.views()[1].curwidth, 1);
    EXPECT_EQ(stack.views()[1].curleft, 2);
    EXPECT_EQ(other3.closed, 1);

    PaneStack portrait;
    // Higher than wide. The same three panes are popped the same way, so the different width index
    // comes from the orientation alone.
    portrait.setSize(QSizeF(700, 1000));
    FakePane a, b, c;
    portrait.pushPane(push(&a, nullptr, {0}, {0.3, 1.0}, 0, 0));
    portrait.pushPane(push(&b, &a, {0, 0.5, 1.0}, {0.3, 0.6, 1.0}, 0, 0));
    portrait.pushPane(push(&c, &b, {0, 1.0}, {0.3, 1.0}, 1, 0));
    portrait.popLastPane(false);
    // Index 2 is the widest candidate, where the wide stack chose index 1.
    EXPECT_EQ(portrait.views()[1].curwidth, 2);
}

// Inherits the panes and adds a pan in its three phases. The phases have to come in order: Began
// settles which pane is held and where, Changed moves it, Ended chooses the candidate it snaps to.
class PaneDragTest : public PaneStackTest {
protected:
    // Pane 0 the grid (full width), pane 1 a pane at left 0.5 of it, 500 wide.
    void SetUp() override
    {
        // The base sets the size the fractions are taken from, so it has to run before the pushes.
        PaneStackTest::SetUp();
        stack.pushPane(push(&grid, nullptr, {0}, {1.0}, 0, 0));
        stack.pushPane(push(&other1, &grid, {0, 0.1, 0.5, 1.0}, {0.5, 1.0}, 2, 0));
    }
    // A move from a grip 100 points right of pane 1's left edge to `x`, released at `velocity`.
    void drag(double x, double velocity)
    {
        // 100 points inside the pane is far enough from its edge to move it and not resize it. The
        // distance is kept, so the left edge ends at x - 100.
        const QPointF grip(stack.views()[1].leftValue + 100, 300);
        const PanInfo pan{x - grip.x(), 0};
        stack.handlePan(PanPhase::Began, grip, pan);
        stack.handlePan(PanPhase::Changed, QPointF(x, 300), pan);
        stack.handlePan(PanPhase::Ended, QPointF(x, 300), pan, velocity);
    }
};

TEST_F(PaneDragTest, FlicksFasterThanOneHundredPointsPerSecondChooseTheNextCandidate)
{
    struct Case {
        // A first row traced: the finger at 520 puts the left edge at 420, which is 80 away from
        // 500 and 320 away from 100, so a slow release returns to index 2.
        double to;         // finger x at release (pane's left edge = to - 100)
        double velocity;
        int expectedLeft;  // left index after the snap
    };
    // Candidates lie at 0, 100, 500, 1000; the pane starts at 500.
    const Case cases[] = {
        {100 + 420, 0, 2},      // slow: nearest (420 → 500)
        {100 + 420, 100, 2},    // exactly 100 is no flick
        {100 + 420, -101, 1},   // leftward flick: nearest at or left of 420 → 100
        {100 + 120, 150, 3},    // rightward from 120: 500 is the current candidate, so 1000
        {100 + 520, 150, 3},    // rightward from 520 → 1000
        {100 + 499.5, -500, 2}, // within 1 point of the current candidate: the flick is ignored
    };
    for (const Case &c : cases) {
        // Puts pane 1 back at index 2, or in place again if the row before sent it to the right
        // edge, so every row starts at 500.
        stack.pushPane(push(&other1, &grid, {0, 0.1, 0.5, 1.0}, {0.5, 1.0}, 2, 0));
        drag(c.to, c.velocity);
        ASSERT_EQ(stack.views().size(), 2u) << c.to;
        // Read before the animation is ended: the index is settled at release, and the slide only
        // brings the pane there.
        EXPECT_EQ(stack.views()[1].curleft, c.expectedLeft) << c.to << " at " << c.velocity;
        stack.animationFinished();
    }
}

TEST_F(PaneDragTest, APanOverTheFirstPaneMovesNothing)
{
    const QPointF grip(50, 300);  // pane 1 starts at 500, so this is over the grid
    // The stack decides at Began whether a pane is held. The Changed that follows cannot start a
    // drag later, even though the finger keeps moving.
    stack.handlePan(PanPhase::Began, grip, {30, 0});
    stack.handlePan(PanPhase::Changed, QPointF(80, 300), {30, 0});
    EXPECT_FALSE(stack.isDragging());
    EXPECT_EQ(stack.views()[1].leftValue, 500);
}

TEST_F(PaneDragTest, APaneIsAskedAboutAPanWithThePointerInItsOwnCoordinates)
{
    // Pane 1 starts at 500: a press 20 points inside it, moved mostly downwards.
    stack.handlePan(PanPhase::Began, QPointF(520, 310), {2, 30});
    // 520 - 500 = 20. Only the horizontal position is shifted, since the pane starts at the top of
    // the stack, and the translation is passed on as it is because a distance has no origin.
    EXPECT_EQ(other1.asked.locationX, 20);
    EXPECT_EQ(other1.asked.locationY, 310);
    EXPECT_EQ(other1.asked.translationY, 30);
}

TEST_F(PaneDragTest, AGripNearTheLeftEdgeResizesAndFurtherRightMoves)
{
    // Resize: the left edge jumps to the finger.
    stack.handlePan(PanPhase::Began, QPointF(520, 300), {20, 0});
    // The press was 20 points inside the pane, so the edge itself is held: it goes to 600, not to
    // 580 as it would if the distance were kept.
    stack.handlePan(PanPhase::Changed, QPointF(600, 300), {80, 0});
    EXPECT_EQ(stack.views()[1].leftValue, 600);
    // A cancelled pan also lets go of the pane, which settles at 500 again. The second half
    // depends on that: 700 is then 200 points inside, and the finger at 780 gives 780 - 200 = 580.
    stack.handlePan(PanPhase::Cancelled, QPointF(600, 300), {80, 0}, 0);
    stack.animationFinished();
    // Move: the distance between finger and edge stays.
    stack.handlePan(PanPhase::Began, QPointF(700, 300), {20, 0});
    stack.handlePan(PanPhase::Changed, QPointF(780, 300), {80, 0});
    EXPECT_EQ(stack.views()[1].leftValue, 580);
}

TEST_F(PaneDragTest, DraggingTheNotePaneToNinetyPercentClosesItAndThePanesAfterIt)
{
    stack.pushPane(push(&note, &grid, {0, 0.1, 0.5, 1.0}, {1.0}, 1, 0));
    stack.pushPane(push(&other2, &note, {0, 0.5}, {0.5, 1.0}, 1, 0));
    ASSERT_EQ(stack.views().size(), 3u);
    // The note is pushed at left index 1, so the edge is at 100. Held at 200 and moved to 1000,
    // the pane ends at 900, exactly ninety percent of the width, which is enough to close it.
    const double edge = stack.views()[1].leftValue;
    const QPointF grip(edge + 100, 300);
    stack.handlePan(PanPhase::Began, grip, {10, 0});
    stack.handlePan(PanPhase::Changed, QPointF(1000, 300), {900, 0});
    // A velocity of 50 is too slow for a flick, so the position alone decides.
    stack.handlePan(PanPhase::Ended, QPointF(1000, 300), {900, 0}, 50);
    EXPECT_TRUE(stack.isAnimating());
    stack.animationFinished();  // the 0.06 s slide-out
    EXPECT_EQ(stack.views().size(), 1u);
    EXPECT_EQ(note.closed, 1);
    EXPECT_EQ(other2.closed, 1);
    // -1 means that the stack holds no note pane.
    EXPECT_EQ(stack.notePaneIndex(), -1);
}

TEST_F(PaneDragTest, ANotePaneDraggedOffIsClosingUntilItsSlideEnds)
{
    stack.pushPane(push(&note, &grid, {0, 0.1, 0.5, 1.0}, {1.0}, 1, 0));
    const QPointF grip(stack.views()[1].leftValue + 100, 300);
    stack.handlePan(PanPhase::Began, grip, {10, 0});
    stack.handlePan(PanPhase::Changed, QPointF(1000, 300), {900, 0});
    stack.handlePan(PanPhase::Ended, QPointF(1000, 300), {900, 0}, 50);
    // Asked before the slide has ended: from the release on the note counts as closing, though it
    // has not been told so yet.
    EXPECT_TRUE(stack.isClosing(&note));
    EXPECT_FALSE(stack.isClosing(&grid));
    stack.animationFinished();
    EXPECT_FALSE(stack.isClosing(&note));
    EXPECT_EQ(note.closed, 1);
}

TEST_F(PaneDragTest, NotDraggingTheNotePaneFarEnoughKeepsIt)
{
    stack.pushPane(push(&note, &grid, {0, 0.1, 0.5, 1.0}, {1.0}, 2, 0));
    const QPointF grip(600, 300);
    stack.handlePan(PanPhase::Began, grip, {10, 0});
    stack.handlePan(PanPhase::Changed, QPointF(780, 300), {180, 0});  // left edge 680: nearest 500
    stack.handlePan(PanPhase::Ended, QPointF(780, 300), {180, 0}, 0);
    stack.animationFinished();
    // The left edge at 680 stays below the limit of 900, so the pane snaps back and is not closed.
    ASSERT_EQ(stack.views().size(), 2u);
    EXPECT_EQ(stack.views()[1].curleft, 2);
    EXPECT_EQ(note.closed, 0);
}

TEST_F(PaneDragTest, WithTheDocumentListOnTopPaneOneSnapsToItsLastLeftCandidate)
{
    stack.pushPane(push(&list, &grid, {0, 0.5, 1.0}, {0.5}, 1, 0));
    stack.handlePan(PanPhase::Began, QPointF(600, 300), {-10, 0});
    stack.handlePan(PanPhase::Changed, QPointF(150, 300), {-450, 0});
    stack.handlePan(PanPhase::Ended, QPointF(150, 300), {-450, 0}, 0);
    // The finger at 150 puts the left edge at 50, so by distance alone index 0 would win over 500
    // and 1000. With the list as the last pane only the last candidate is open to pane 1.
    EXPECT_EQ(stack.views()[1].curleft, 2);
    EXPECT_FALSE(stack.mayTakeLeftCandidate(1, 0));
    EXPECT_TRUE(stack.mayTakeLeftCandidate(1, 2));
}

TEST(SidebarListOpeningTest, ASidebarChoiceClosesPanesBeyondTheListTheTopOneOfThreeAnimated)
{
    struct Case {
        int panes;
        int closedAtOnce;
        bool closesOneAnimated;
    };
    const Case cases[] = {
        {0, 0, false}, {1, 0, false}, {2, 0, false},  // the list shows at once
        {3, 0, true},                                 // the note slides away first
        {4, 1, true}, {5, 2, true}, {6, 3, true},
    };
    for (const Case &c : cases) {
        // Two panes may stay. Of the others all but one close at once and the last slides away, so
        // five panes give two at once and one animated.
        const SurplusPaneClosing closing = surplusPaneClosing(c.panes);
        EXPECT_EQ(closing.closedAtOnce, c.closedAtOnce) << c.panes;
        EXPECT_EQ(closing.closesOneAnimated, c.closesOneAnimated) << c.panes;
    }
}

TEST(SidebarListOpeningTest, WithFivePanesTwoCloseAtOnceAndTheListOpensWhenTheThirdHasSlidAway)
{
    PaneStack stack;
    stack.setSize(QSizeF(1000, 700));
    FakePane tree, list, note{PaneKind::NoteContainer}, search, community;
    stack.pushPane(push(&tree, nullptr, {0}, {0.3, 1.0}, 0, 0));
    stack.pushPane(push(&list, &tree, {0, 0.2, 1.0}, {0.3, 1.0}, 2, 0));
    stack.pushPane(push(&note, &list, {0, 0.4, 1.0}, {0.3, 1.0}, 1, 0));
    stack.pushPane(push(&search, &note, {0, 0.5}, {0.3}, 1, 0));
    stack.pushPane(push(&community, &search, {0, 0.5}, {0.3}, 1, 0));
    ASSERT_EQ(stack.views().size(), 5u);

    int opened = 0;
    // Panes 4 and 3 close within this call and pane 2, the note, starts to slide. The callback is
    // kept until that slide ends, so the list is not filled while the note is still leaving.
    closeSurplusPanesThen(stack, true, [&] { ++opened; });
    EXPECT_EQ(community.closed, 1);
    EXPECT_EQ(search.closed, 1);
    EXPECT_EQ(note.closed, 0) << "the third one slides away";
    EXPECT_EQ(opened, 0) << "the list waits for the slide";
    ASSERT_TRUE(stack.isAnimating());
    stack.animationFinished();
    EXPECT_EQ(note.closed, 1);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(stack.views().size(), 2u);
    EXPECT_EQ(stack.views()[1].controller, &list);

    // With the tree and the list alone the list is filled at once and nothing closes.
    closeSurplusPanesThen(stack, true, [&] { ++opened; });
    // The count went up without animationFinished(), so the callback ran inside the call.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(stack.views().size(), 2u);
    EXPECT_FALSE(stack.isAnimating());
    EXPECT_EQ(list.closed, 0);
}

TEST(PaneStackSize, ResizingWithTwoPanesGivesPaneOneItsWidestWidth)
{
    PaneStack stack;
    stack.setSize(QSizeF(1000, 700));
    FakePane a, b;
    stack.pushPane(push(&a, nullptr, {0}, {0.5, 1.0}, 0, 0));
    stack.pushPane(push(&b, &a, {0, 1.0}, {0.3, 1.0}, 1, 0));
    // Pane 0 keeps its width index and is now 0.5 × 800 = 400 wide; pane 1 stands at 1.0 of that,
    // at 400. Positions are worked out again from the fractions, as points from the old size would
    // leave pane 1 at 500.
    stack.transitionToSize(QSizeF(800, 600));
    EXPECT_EQ(stack.views()[1].curwidth, 1);
    EXPECT_DOUBLE_EQ(stack.views()[0].widthValue, 400);
    EXPECT_DOUBLE_EQ(stack.views()[1].leftValue, 400);
}

}  // namespace
}  // namespace mainwindow
