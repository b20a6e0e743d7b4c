/*
 * Checks noteContentWidth against a table of pane layouts and against input with no panes at all.
 * Without a shown text list, the expected width is a reference pane's left edge plus a share of
 * its width, less a fixed offset. Which pane is the reference depends on the flavour and on how
 * many panes stand in the stack.
 */
#include "mainwindow/panes/NoteContentWidth.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using Frame = NoteContentWidthInput::Frame;

// A frame is its kind, left edge and width, so tree, list and note tile 0 to 1024: 250, then 250 +
// 400 = 650, then 650 + 374.
const Frame kTree{PaneKind::FolderTree, 0, 250};
const Frame kList{PaneKind::DocumentList, 250, 400};
const Frame kGrid{PaneKind::LibraryGrid, 0, 2400};
const Frame kSearch{PaneKind::Search, 300, 500};
const Frame kNote{PaneKind::NoteContainer, 650, 374};
const Frame kCommunity{PaneKind::Community, 600, 424};

struct WidthCase {
    const char *name;
    std::optional<double> textList;
    bool phone;
    bool notesFlavour;
    std::vector<Frame> panes;
    double expected;
};

// Document list: 250 + 0.405 × 400 = 412; library grid: 0 + 0.1 × 2400 = 240.
const WidthCase kCases[] = {
    {"the shown text list's width wins", 700.0, false, true, {kTree, kList, kNote}, 700},
    {"two panes: the document list", std::nullopt, false, true, {kTree, kList}, 412 - 160},
    {"the phone layout takes 120 off", std::nullopt, true, true, {kTree, kList}, 412 - 120},
    {"one pane of the PDF flavour: the library grid", std::nullopt, false, false, {kGrid}, 240 - 160},
    {"three panes ending in the note: the document list", std::nullopt, false, true, {kTree, kList, kNote},
     412 - 160},
    {"three panes ending in the community pane: the document list", std::nullopt, false, true,
     {kTree, kList, kCommunity}, 412 - 160},
    {"three panes ending in the note, PDF flavour: the grid", std::nullopt, false, false, {kGrid, kSearch, kNote},
     240 - 160},
    {"three panes ending in another pane: that pane", std::nullopt, false, true, {kTree, kList, kSearch},
     300 + 202.5 - 160},
    {"four panes: the last one before the note", std::nullopt, false, true, {kTree, kList, kSearch, kNote},
     300 + 202.5 - 160},
    {"four panes on the phone layout", std::nullopt, true, true, {kTree, kList, kSearch, kNote}, 300 + 202.5 - 120},
    {"the walk back ends at the first pane", std::nullopt, false, true, {kTree, kNote, kNote, kNote},
     0 + 0.405 * 250 - 160},
};

TEST(NoteContentWidthTest, WidthFollowsThePanesAsTheyStand)
{
    for (const WidthCase &c : kCases) {
        SCOPED_TRACE(c.name);
        NoteContentWidthInput input;
        input.shownTextListWidth = c.textList;
        input.phoneIdiom = c.phone;
        input.notesFlavour = c.notesFlavour;
        input.panes = c.panes;
        // Both frames are set for every row, so the flavour has to choose: on the one-pane row the
        // list would give 252, the grid gives 80.
        input.documentList = kList;
        input.libraryGrid = kGrid;
        // The result is not clamped: the row that walks back to the tree expects 101.25 - 160 =
        // -58.75.
        EXPECT_DOUBLE_EQ(noteContentWidth(input), c.expected);
    }
}

TEST(NoteContentWidthTest, TheListOrGridIsReadWhereItStandsEvenOutOfTheStack)
{
    NoteContentWidthInput input;
    input.notesFlavour = true;
    input.documentList = {PaneKind::DocumentList, 100, 1000};
    EXPECT_DOUBLE_EQ(noteContentWidth(input), 100 + 405 - 160) << "no panes at all";
    // The list frame is still set but no longer counts, and the absent grid adds 0.
    input.notesFlavour = false;
    EXPECT_DOUBLE_EQ(noteContentWidth(input), -160) << "no grid: nothing but the offset";
}

}  // namespace
}  // namespace mainwindow
