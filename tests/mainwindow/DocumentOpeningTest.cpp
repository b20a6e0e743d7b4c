/*
 * Tests two decisions made when a document is opened: which step to take, and where the note's
 * pane goes. The first is a plain function of a state value, so its cases are just states and
 * expected steps. The second reads a pane stack, so each case builds one by pushing stub panes and
 * then compares the proposed push request field by field. The proposed request is only inspected,
 * not pushed.
 */
#include "mainwindow/DocumentOpening.h"

#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/PDFImportState.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// A stub that answers with the kind it was given. The placement tests compare panes by address, so
// each object stands for one particular pane.
class Pane : public PaneController {
public:
    explicit Pane(PaneKind kind) : kind(kind) {}
    PaneKind paneKind() const override { return kind; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return true; }
    void didClosed() override {}
    PaneKind kind;
};

TEST(OpenStep, DecidesFromTrashTokenPagesAndWhatIsOpen)
{
    const QString loading = QString::fromLatin1(persistence::kPDFLoadingToken);
    const QString failed = QString::fromLatin1(persistence::kPDFImportFailedToken);
    struct Case {
        const char *what;
        OpenNoteState state;
        OpenStep expected;
    };
    // Several rows differ in a single field to fix the precedence. A loading document with 4 pages
    // waits; with the last flag set, for the import's readable copy, its pane is placed; if it is
    // open as well, nothing more is done. The trash row has 3 pages and still asks about recovery,
    // so trash comes before the pages. With 0 pages, a notebook is placed while another document
    // counts as damaged.
    const Case cases[] = {
        {"in the trash", {true, QStringLiteral("T"), 3, false, false}, OpenStep::AskRecoverFromTrash},
        {"pages still arriving, none readable", {false, loading, 0, false, false}, OpenStep::WaitForPages},
        {"pages still arriving, counted but not held in memory", {false, loading, 4, false, false}, OpenStep::WaitForPages},
        {"pages still arriving, shown from the import's copy", {false, loading, 4, false, false, true},
         OpenStep::PlaceNotePane},
        {"pages still arriving, the copy already shown", {false, loading, 4, false, true, true}, OpenStep::AlreadyOpen},
        {"import cut short", {false, failed, 0, false, false}, OpenStep::ShowImportFailure},
        {"no pages", {false, QStringLiteral("T"), 0, false, false}, OpenStep::AskDamaged},
        {"notebook without pages", {false, QString(), 0, true, false}, OpenStep::PlaceNotePane},
        {"already open", {false, QStringLiteral("T"), 2, false, true}, OpenStep::AlreadyOpen},
        {"another one open", {false, QStringLiteral("T"), 2, false, false}, OpenStep::PlaceNotePane},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decideOpenStep(c.state), c.expected) << c.what;
}

// Used to build the starting stack, not as an expected result. `curleft` is an index into `lefts`,
// so 1 selects 0.5 here; a caller that replaces `lefts` must keep the index within the new list.
PushRequest anchorOnly(PaneController *pane, PaneController *after)
{
    PushRequest request;
    request.controller = pane;
    request.after = after;
    request.lefts = {0, 0.5};
    request.widths = {0.5, 1.0};
    request.curleft = 1;
    request.animated = false;
    return request;
}

TEST(NotePanePlacement, FollowsThePlacementTable)
{
    // The panes are declared outside the loop because each case's stack holds pointers to them,
    // and must be gone before they are.
    Pane grid(PaneKind::LibraryGrid), folders(PaneKind::FolderTree), list(PaneKind::DocumentList);
    Pane search(PaneKind::Search), community(PaneKind::Community), note(PaneKind::NoteContainer);
    struct Case {
        const char *what;
        std::vector<PaneController *> panes;
        bool notes;
        bool phone;
        int row;
        PaneController *after;
        QList<double> lefts;
        QList<double> widths;
        int curleft;
        int curwidth;
        bool animated;
    };
    // The indexes pick from the lists beside them. In row 1, `curleft` 2 selects 1.0 and
    // `curwidth` 1 selects the full width; in row 2, `curleft` 1 selects 0.405. In the second case
    // the note is already the last pane, so the anchor is the search before it. In row 5 the
    // search is on the stack, but the anchor is still the grid.
    const Case cases[] = {
        {"three panes", {&folders, &list, &search}, true, false, 1, &search, {0, 0.405, 1.0}, {0.333, 1.0}, 2, 1, true},
        {"three with the note last: anchor before it", {&folders, &list, &search, &note}, true, false, 1, &search,
         {0, 0.405, 1.0}, {0.333, 1.0}, 2, 1, true},
        {"three ending in the community", {&folders, &list, &community}, true, false, 2, &list, {0, 0.405, 1.0},
         {0.333, 1.0}, 1, 1, true},
        {"notes flavour", {&folders, &list}, true, false, 2, &list, {0, 0.405, 1.0}, {0.333, 1.0}, 1, 1, true},
        {"grid and search on a wide window", {&grid, &search}, false, false, 3, &search, {0, 0.4, 1.0}, {1.0}, 2, 0, true},
        {"grid on a wide window", {&grid}, false, false, 4, &grid, {0, 0.1, 0.5, 1.0}, {1.0}, 0, 0, true},
        {"grid on a narrow window", {&grid, &search}, false, true, 5, &grid, {0, 0.5, 1.0}, {1.0}, 0, 0, false},
    };
    for (const Case &c : cases) {
        PaneStack stack;
        stack.setSize(QSizeF(1200, 800));
        PushRequest root = anchorOnly(c.panes[0], nullptr);
        // The root has a single left position, so the index 1 set by anchorOnly would point past
        // the list and is put back to 0.
        root.lefts = {0};
        root.curleft = 0;
        stack.pushPane(root);
        for (size_t i = 1; i < c.panes.size(); ++i) {
            PushRequest request = anchorOnly(c.panes[i], c.panes[i - 1]);
            request.lefts = {0, 0.1};  // keep every pane on screen
            stack.pushPane(request);
        }
        // Makes sure that none of the preparing pushes dropped a pane; otherwise the case would
        // test a different stack from the one it names.
        ASSERT_EQ(stack.views().size(), c.panes.size()) << c.what;
        // The list and the grid are passed in every case, whether or not they are on the stack, so
        // the placement has to go by the stack's own panes.
        PlacementInput input{&stack, c.notes, c.phone, &note, &list, &grid};
        const auto placement = notePanePlacement(input);
        ASSERT_TRUE(placement.has_value()) << c.what;
        EXPECT_EQ(placement->row, c.row) << c.what;
        EXPECT_EQ(placement->request.after, c.after) << c.what;
        EXPECT_EQ(placement->request.lefts, c.lefts) << c.what;
        EXPECT_EQ(placement->request.widths, c.widths) << c.what;
        EXPECT_EQ(placement->request.curleft, c.curleft) << c.what;
        EXPECT_EQ(placement->request.curwidth, c.curwidth) << c.what;
        EXPECT_EQ(placement->request.animated, c.animated) << c.what;
        EXPECT_TRUE(placement->request.removeRight && placement->request.sendDidClosed) << c.what;
        if (c.row == 1) {
            EXPECT_EQ(placement->request.anchorIndices, std::make_optional(std::pair(0, 0)));
            EXPECT_EQ(placement->request.beforeAnchorIndices, std::make_optional(std::pair(1, 0)));
        }
        if (c.row == 2) {
            EXPECT_EQ(placement->request.anchorIndices, std::make_optional(std::pair(1, 0)));
        }
        // Rows 4 and 5 anchor to the grid without any indices, unlike rows 1 and 2, whose pairs
        // are checked above.
        if (c.row >= 4) {
            EXPECT_FALSE(placement->request.anchorIndices.has_value());
        }
    }
}

}  // namespace
}  // namespace mainwindow
