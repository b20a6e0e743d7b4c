/*
 * Checks where placeGridSearch puts a search pane relative to the grid, by comparing the route it
 * returns with the pane order and positions left in a PaneStack. The fixture starts with a stack
 * 1000 wide that holds the grid, and openNote() adds a note after it for the case that needs one.
 * Animations have to be settled after a placement before positions are read, because the expected
 * values are those at rest.
 */
#include "mainwindow/panes/GridSearchPlacement.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

class SearchPlacementPane : public PaneController {
public:
    explicit SearchPlacementPane(PaneKind kind) : kind(kind) {}
    PaneKind paneKind() const override { return kind; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return true; }
    void didClosed() override { ++closed; }

    PaneKind kind;
    // Counts didClosed() calls, which lets a test tell a pane that was moved aside from one that
    // was closed.
    int closed = 0;
};

class GridSearchPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stack.setSize(QSizeF(1000, 700));
        PushRequest root;
        root.controller = &grid;
        root.removeRight = true;
        // Not animated, so a test begins with the grid already in place and needs no settle()
        // first.
        root.animated = false;
        root.lefts = {0};
        root.widths = {1.0};
        stack.pushPane(root);
    }
    void openNote()
    {
        PushRequest push;
        push.controller = &note;
        push.after = &grid;
        push.removeRight = true;
        push.animated = false;
        // Four left positions: the curleft of 3 expected once the search is placed is the last of
        // them.
        push.lefts = {0, 0.1, 0.5, 1.0};
        push.widths = {1.0};
        stack.pushPane(push);
    }
    // Lets the running animations end, as the stack's widget does.
    void settle()
    {
        // Loops because the stack may still be animating after one animation has ended.
        while (stack.isAnimating())
            stack.animationFinished();
    }
    std::vector<PaneController *> panes() const
    {
        std::vector<PaneController *> order;
        for (const ViewInfo &view : stack.views())
            order.push_back(view.controller);
        return order;
    }
    // The index is used unchecked, so the pane must be in the stack.
    const ViewInfo &viewOf(const PaneController &pane) const { return stack.views()[size_t(stack.indexOf(&pane))]; }

    PaneStack stack;
    SearchPlacementPane grid{PaneKind::LibraryGrid};
    SearchPlacementPane search{PaneKind::Search};
    SearchPlacementPane note{PaneKind::NoteContainer};
};

TEST_F(GridSearchPlacementTest, WithoutANoteTheSearchComesInBesideTheGridOrOverItOnThePhone)
{
    EXPECT_EQ(placeGridSearch(stack, &grid, &search, false), GridSearchRoute::Pushed);
    settle();
    ASSERT_EQ(panes(), (std::vector<PaneController *>{&grid, &search}));
    // 1000 - 400 = 600: the search ends at the right edge and leaves the grid's left part
    // uncovered.
    EXPECT_DOUBLE_EQ(viewOf(search).leftValue, 600);
    EXPECT_DOUBLE_EQ(viewOf(search).widthValue, 400);

    PaneStack phone;
    phone.setSize(QSizeF(400, 700));
    PushRequest root;
    root.controller = &grid;
    root.animated = false;
    root.lefts = {0};
    root.widths = {1.0};
    phone.pushPane(root);
    EXPECT_EQ(placeGridSearch(phone, &grid, &search, true), GridSearchRoute::Pushed);
    while (phone.isAnimating())
        phone.animationFinished();
    ASSERT_EQ(phone.views().size(), 2u);
    EXPECT_DOUBLE_EQ(phone.views()[1].leftValue, 0);
    EXPECT_DOUBLE_EQ(phone.views()[1].widthValue, 400);
}

TEST_F(GridSearchPlacementTest, WithANoteOpenTheSearchGoesBetweenAndTheNoteSlidesAside)
{
    openNote();
    EXPECT_EQ(placeGridSearch(stack, &grid, &search, false), GridSearchRoute::PushedBeforeNote);
    settle();
    ASSERT_EQ(panes(), (std::vector<PaneController *>{&grid, &search, &note}));
    EXPECT_EQ(note.closed, 0) << "the note stays open";
    // With a note open the search starts at 0 instead of 600, and the note follows at 0 + 400 =
    // 400.
    EXPECT_DOUBLE_EQ(viewOf(search).leftValue, 0);
    EXPECT_DOUBLE_EQ(viewOf(search).widthValue, 400);
    EXPECT_EQ(viewOf(note).curleft, 3);
    EXPECT_DOUBLE_EQ(viewOf(note).leftValue, 400) << "right of the search";

    // Asked again: the note pane goes back to its last place, nothing is pushed.
    stack.setPanePosition(stack.indexOf(&note), 0, 0);
    settle();
    EXPECT_EQ(placeGridSearch(stack, &grid, &search, false), GridSearchRoute::NoteMovedAside);
    settle();
    EXPECT_EQ(panes(), (std::vector<PaneController *>{&grid, &search, &note}));
    EXPECT_EQ(viewOf(note).curleft, 3);
}

TEST_F(GridSearchPlacementTest, AskedAgainWithoutANoteTheSearchReturnsBesideTheGrid)
{
    placeGridSearch(stack, &grid, &search, false);
    settle();
    stack.setPanePosition(stack.indexOf(&search), 0, 1);
    settle();
    // Confirms the search really left its place, so the 600 checked below can only come from the
    // second call.
    EXPECT_DOUBLE_EQ(viewOf(search).leftValue, 0);
    EXPECT_EQ(placeGridSearch(stack, &grid, &search, false), GridSearchRoute::SearchMovedBeside);
    settle();
    EXPECT_EQ(panes(), (std::vector<PaneController *>{&grid, &search}));
    EXPECT_DOUBLE_EQ(viewOf(search).leftValue, 600);
}

TEST_F(GridSearchPlacementTest, NothingHappensWithoutTheGridInTheStack)
{
    PaneStack empty;
    // The grid is still in the fixture's stack; what counts is the stack passed in.
    EXPECT_EQ(placeGridSearch(empty, &grid, &search, false), GridSearchRoute::NoGrid);
    EXPECT_TRUE(empty.views().empty());
}

}  // namespace
}  // namespace mainwindow
