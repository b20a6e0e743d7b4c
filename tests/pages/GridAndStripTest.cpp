/*
 * Checks page selection and page editing, from plain functions up to the grid over a stored note.
 * The first tests need no store: they pass scroll positions, taps, page indices or cell rectangles
 * and compare the answer. The PageGridModel tests fill a note with pages A to D, told apart by
 * size. Moves and deletions change the grid's entries at once and the stored note later, so tests
 * wait with spinUntil and settle before they read the note back. The note's pdftoken ties the two
 * together: reloadIfDocumentChanged compares it to decide whether the entries are out of date.
 */
#include "PagesFixture.h"

#include "pages/PageGridModel.h"
#include "pages/PageGridMoves.h"
#include "pages/StripSelection.h"

#include "persistence/pdfstorage/NotePDFStorage.h"

namespace {

// The width is fixed at 612 because the tests that use these pages look at vertical positions
// alone.
std::vector<QSizeF> letterWide(const std::vector<double> &heights)
{
    std::vector<QSizeF> sizes;
    for (double h : heights)
        sizes.emplace_back(612, h);
    return sizes;
}

pages::ThumbPageList stripOf(const std::vector<double> &heights)
{
    return pages::thumbPagesFor(letterWide(heights));
}

pdf::NoteLayout layoutOf(const std::vector<double> &heights)
{
    return pdf::NoteLayout::ofSizes(letterWide(heights));
}

TEST(StripCurrentPageTest, PageUnderTheMiddleAndTheEndsTakeTurns)
{
    // By the view's middle alone, short pages at an end would never be current. With heights 200,
    // 200, 792, 792 and a view 1000 high, the middle at offset 0 is 500, inside page 2, yet page 0
    // is expected; at offset 700 it is 1200, past 1192, and page 3 is current. The bottom mirrors
    // this: offset 984 is the end of the 1984 high content, and the last page is expected although
    // the middle, 1484, lies in page 1.
    const struct {
        const char *name;
        std::vector<double> heights;
        double viewHeight;
        double offset;
        int expected;
    } cases[] = {
        {"three letter pages, top", {792, 792, 792}, 700, 0, 0},
        {"three letter pages, middle", {792, 792, 792}, 700, 500, 1},
        {"three letter pages, bottom", {792, 792, 792}, 700, 1676, 2},
        {"short first pages share the top, offset 0", {200, 200, 792, 792}, 1000, 0, 0},
        {"short first pages share the top, offset 250", {200, 200, 792, 792}, 1000, 250, 1},
        {"short first pages share the top, offset 500", {200, 200, 792, 792}, 1000, 500, 2},
        {"short first pages share the top, offset 700", {200, 200, 792, 792}, 1000, 700, 3},
        {"short last pages share the bottom", {792, 792, 200, 200}, 1000, 984, 3},
        {"one page", {792}, 700, 50, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pages::EditorScrollState state;
        state.offsetY = c.offset;
        state.viewHeight = c.viewHeight;
        double total = 0;
        for (double h : c.heights)
            total += h;
        // The plain sum is enough, since the layout stacks the pages without gaps.
        state.contentHeight = total;
        EXPECT_EQ(pages::currentPageIndex(layoutOf(c.heights), state), c.expected);
    }
    // Without pages there is no current page, which is reported as -1 and not as 0.
    EXPECT_EQ(pages::currentPageIndex(pdf::NoteLayout(), pages::EditorScrollState{}), -1);
}

TEST(StripSelectionTest, TappedPageStaysSelectedWhileTheEditorFollows)
{
    pages::StripSelection strip;
    strip.setPages(stripOf({792, 792, 792}));
    QList<int> selections;
    // Collects the reports in a list, so a page reported twice shows up as well as a wrong one.
    strip.setSelectionChanged([&](int i) { selections << i; });
    pages::EditorScrollState state;
    state.viewHeight = 700;
    state.contentHeight = 3 * 792;
    // The editor scrolls synchronously to the tapped page; its scroll report must not pick a page.
    strip.setScrollEditor([&](int page) {
        // The state is captured by reference, and this runs inside didSelectItem, before the tap
        // has returned. The sync therefore meets a selection that is still being made.
        state.offsetY = page * 792;
        strip.syncWithScrollPosition(state);
    });
    strip.didSelectItem(2);
    EXPECT_EQ(strip.selectedIdx(), 2);
    EXPECT_EQ(selections, QList<int>{2}) << "no feedback from the editor's own scroll";
    // The next scroll of the editor picks the page under the middle again.
    state.offsetY = 500;
    // Offset 500 puts the middle at 850, inside page 1, which spans 792 to 1584. The tap's hold on
    // the selection ended with its own scroll.
    strip.syncWithScrollPosition(state);
    EXPECT_EQ(strip.selectedIdx(), 1);
    strip.syncWithScrollPosition(state);
    EXPECT_EQ(selections, (QList<int>{2, 1})) << "an unchanged page is not selected again";
    // There is no page 7 among the three, so the tap is ignored and the selection stays.
    strip.didSelectItem(7);
    EXPECT_EQ(strip.selectedIdx(), 1);

    pages::StripSelection alone;
    alone.setPages(stripOf({792, 792}));
    alone.didSelectItem(1);
    EXPECT_EQ(alone.selectedIdx(), 1) << "without an editor a tap still selects";
}

TEST(GridMovesTest, ReorderChangesOrder)
{
    // Gap g lies before page g, and gap 6 after the last of the six pages. The run 1, 2, 3 stays
    // where it is for gaps 1 to 4, since taking it out and putting it back there gives the same
    // order. Pages 1 and 4 to gap 0 give 1, 4, 0, 2, 3, 5.
    const struct {
        const char *name;
        QList<int> sources;
        int gap;
        bool changes;
    } cases[] = {
        {"a page before itself", {2}, 2, false},  {"a page after itself", {2}, 3, false},
        {"a run inside itself", {1, 2, 3}, 2, false}, {"a run at its end", {1, 2, 3}, 4, false},
        {"page 1 to gap 4", {1}, 4, true},         {"pages 1 and 4 to gap 0", {1, 4}, 0, true},
        {"a run to the front", {2, 3}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pages::reorderChangesOrder(6, c.sources, c.gap), c.changes);
    }
}

TEST(GridMovesTest, GapSearchAmongTheRowsCells)
{
    // Two rows of three 100 x 130 cells, 20 apart, in a 400-wide grid.
    QList<pages::GridCell> cells;
    // Five cells leave the second row one short, so a point to the right of cell 4 meets the gap
    // after the last item.
    for (int i = 0; i < 5; ++i)
        cells << pages::GridCell{i, QRectF(20 + (i % 3) * 120, 10 + (i / 3) * 150, 100, 130)};
    // Between two cells the bar stands midway: cell 0 ends at 120 and cell 1 starts at 140, so x
    // is 130. At the ends of a row it stands 5 inside the grid, at 5 or at 400 - 5 = 395. The rows
    // span 10 to 140 and 160 to 290; y = 145 lies in neither and gives no gap.
    const struct {
        const char *name;
        QPointF point;
        std::optional<int> gap;
        double x;
    } cases[] = {
        {"left edge of the first row", {22, 50}, 0, 5},
        {"between cells 0 and 1", {128, 50}, 1, 130},
        {"right edge of a row", {390, 50}, 3, 395},
        {"tie keeps the earlier candidate", {130, 50}, 1, 130},
        {"last item of the second row", {300, 200}, 5, 395},
        {"between rows", {100, 145}, std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto gap = pages::findDropGap(cells, 5, c.point, 400);
        ASSERT_EQ(gap.has_value(), c.gap.has_value());
        if (!gap)
            continue;
        EXPECT_EQ(gap->gap, *c.gap);
        EXPECT_DOUBLE_EQ(gap->x, c.x);
    }
    // Gap 1 at x 130 in a row from 10 to 140 becomes two caps of 10 x 2 and a stem 2 wide, all
    // centred on x. The caps lie 3 inside the row, at 13 to 15 and 135 to 137, and the stem fills
    // the 120 between them.
    const QList<QRectF> bar = pages::dropIndicatorRects(pages::DropGap{1, 130, 10, 140});
    EXPECT_EQ(bar, (QList<QRectF>{QRectF(125, 13, 10, 2), QRectF(125, 135, 10, 2), QRectF(129, 15, 2, 120)}));
}

class PageGridModelTest : public PagesFixture {
public:
    std::unique_ptr<pages::PageGridModel> grid;
    void TearDown() override
    {
        // The grid was built on the fixture's manager, so it goes before the fixture is taken
        // down.
        grid.reset();
        PagesFixture::TearDown();
    }
    // Runs a command and waits for its save.
    void run(const std::function<void(pages::PageGridModel::Done)> &command)
    {
        // The flag is set by the callback the command is given. A command that is refused does not
        // call back and would fail the wait below, so tests of refusals call the grid directly
        // instead.
        bool done = false;
        command([&] { done = true; });
        ASSERT_TRUE(test::spinUntil([&] { return done; }));
        settle();
    }
    QList<double> tops() const
    {
        // Where the entries' pages lie, stacked as the note's layout stacks them.
        const pdf::NoteLayout layout = pdf::NoteLayout::ofSizes(pages::thumbPageSizes(grid->pages()));
        // These tops come from the entries' sizes and not from the stored note, so they stay at
        // the old values until the entries are brought up to date.
        QList<double> result;
        for (int i = 0; i < layout.pageCount(); ++i)
            result << layout.pageRect(i).top();
        return result;
    }
};

TEST_F(PageGridModelTest, DeleteHighestFirstKeepsEntriesInStep)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    ASSERT_EQ(grid->pages().size(), 4);
    // The selection may come in any order: page 2 is deleted first, then page 0. The other way
    // round, removing A would shift the pages up, and index 2 would then mean D instead of C.
    grid->setSelection({2, 0});
    EXPECT_EQ(grid->deleteConfirmationTitle(), "Will you delete 2 pages?");
    const QMap<QString, Placement> before = placements();
    run([&](auto done) { grid->deleteSelectedPages(done); });
    EXPECT_EQ(pageOrder(), (QStringList{"B", "D"}));
    EXPECT_EQ(tops(), (QList<double>{0, 842}));
    EXPECT_TRUE(grid->selectedIndices().isEmpty());
    EXPECT_FALSE(grid->reloadIfDocumentChanged()) << "the entries were kept in step with the new token";
    // D moves up from 792 + 842 + 400 = 2034 to 842, yet the placements of its annotations are the
    // same as before.
    for (const QString &name : names["D"])
        EXPECT_EQ(placements()[name], before[name]);

    grid->setSelection({0});
    EXPECT_EQ(grid->deleteConfirmationTitle(), "Will you delete 1 page?");
    // B and D are all that is left. Deleting both would leave a note without pages, so it is not
    // offered.
    grid->setSelection({0, 1});
    EXPECT_FALSE(grid->canDelete()) << "every page selected";
}

TEST_F(PageGridModelTest, DuplicateAppendsAndPasteGoesBeforeTheFirstSelected)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    grid->setSelection({2, 0});
    int last = -1;
    run([&](auto done) { last = grid->duplicateSelectedPages(done); });
    // The copies are appended in page order, A then C, although C was selected first. The result
    // is the index of the last copy: four pages and two copies make it 5.
    EXPECT_EQ(last, 5);
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D", "A", "C"}));
    EXPECT_EQ(grid->selectedIndices(), (QList<int>{4, 5}));

    grid->setSelection({1});
    const QList<QByteArray> copied = grid->copySelectedPages();
    grid->setSelection({4, 2});
    // The place of insertion is the lowest selected index, 2, and not the 4 that comes first in
    // the list. The pasted B takes that index and becomes the selection.
    run([&](auto done) { last = grid->pastePages(copied, done); });
    EXPECT_EQ(last, 2);
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "B", "C", "D", "A", "C"}));
    EXPECT_EQ(grid->selectedIndices(), QList<int>{2});
    grid->reloadIfDocumentChanged();
    EXPECT_EQ(grid->pages().size(), 7);
    // A, B and the pasted B lie above the fourth page.
    EXPECT_EQ(tops()[3], 792 + 842 + 842);
}

TEST_F(PageGridModelTest, MoveKeepsThumbnailsAndSelectsTheMovedPages)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    // The mark on D's entry shows whether the move carries the entry along, or makes a new one
    // whose picture would have to be drawn again.
    QImage marker(4, 4, QImage::Format_RGB32);
    marker.fill(Qt::red);
    grid->pages()[3]->thumb = marker;
    grid->pages()[3]->thumbvalid = true;
    const QString movedId = grid->pages()[3]->identifier;
    // Gap 4 lies directly behind page 3, so the order would not change and the move is refused.
    EXPECT_FALSE(grid->movePages({3}, 4)) << "a page dropped next to itself";
    // The moved pages keep their page order whatever the order given, so B lands at 0 and D at 1.
    // ASSERT_TRUE in here leaves the lambda alone; after a refusal the wait for the callback fails
    // too.
    run([&](auto done) { ASSERT_TRUE(grid->movePages({3, 1}, 0, done)); });
    EXPECT_EQ(pageOrder(), (QStringList{"B", "D", "A", "C"}));
    EXPECT_EQ(grid->selectedIndices(), (QList<int>{0, 1}));
    EXPECT_EQ(grid->pages()[1]->identifier, movedId);
    EXPECT_TRUE(grid->pages()[1]->thumbvalid);
    EXPECT_EQ(tops(), (QList<double>{0, 842, 842 + 700, 842 + 700 + 792}));
    EXPECT_FALSE(grid->reloadIfDocumentChanged());
    EXPECT_EQ(grid->slicePages(), nullptr) << "the pages read before the move no longer match the note";
}

// Moves and deletions change the entries at once and leave the store work to run off the main thread, one
// command after another, each on the note as the one before it saved it.
TEST_F(PageGridModelTest, MovesAndDeletionsReturnBeforeTheStoreWorkAndRunInTurn)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    // Names the entries as the grid shows them, while pageOrder reads the stored note. The two
    // differ as long as commands are waiting.
    const auto shownOrder = [&] {
        QStringList order;
        for (const auto &page : grid->pages())
            order << pageNameOfSize(page->size);
        return order;
    };
    const QMap<QString, Placement> before = placements();
    int saved = 0;
    ASSERT_TRUE(grid->movePages({3}, 0, [&] { ++saved; }));
    EXPECT_TRUE(grid->hasPendingCommands());
    EXPECT_EQ(shownOrder(), (QStringList{"D", "A", "B", "C"}));
    EXPECT_EQ(grid->selectedIndices(), QList<int>{0});
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D"})) << "nothing of the note changed on the main thread";
    // Indices count in the entries as shown, not as stored: with D moved to the front, index 1 is
    // A. Deleting it leaves D, B, C, and moving index 0 to gap 3 then gives B, C, D.
    grid->setSelection({1});
    grid->deleteSelectedPages([&] { ++saved; });
    ASSERT_TRUE(grid->movePages({0}, 3, [&] { ++saved; }));
    EXPECT_EQ(shownOrder(), (QStringList{"B", "C", "D"}));
    EXPECT_FALSE(grid->reloadIfDocumentChanged()) << "entries ahead of the note are kept while its commands wait";

    // One callback for each command: two moves and one deletion.
    ASSERT_TRUE(test::spinUntil([&] { return saved == 3; }));
    settle();
    EXPECT_FALSE(grid->hasPendingCommands());
    EXPECT_EQ(pageOrder(), shownOrder());
    EXPECT_FALSE(grid->reloadIfDocumentChanged()) << "the entries were kept in step with every save";
    const QMap<QString, Placement> after = placements();
    for (const QString &page : {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
        for (const QString &name : names[page])
            EXPECT_EQ(after[name], before[name]) << name.toStdString() << " went with its page";
    }
    for (const QString &name : names["A"])
        EXPECT_FALSE(after.contains(name)) << "the deleted page's annotations went with it";
}

// Quitting waits while saves are pending: queued moves count from the moment they are given, before
// they have run or asked for their save, so waiting on that alone loses none of them.
TEST_F(PageGridModelTest, QueuedMovesCountAsPendingSavesUntilTheyAreStored)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    // Lets the work of filling the note finish, so the count further down stems from the moves
    // alone.
    settle();
    ASSERT_EQ(manager->pendingSaves(), 0);
    ASSERT_TRUE(grid->movePages({3}, 0));
    ASSERT_TRUE(grid->movePages({3}, 0));
    EXPECT_GT(manager->pendingSaves(), 0) << "given, not yet saved";
    // The grid may go while both moves are still waiting, and they have to be stored without it. D
    // to the front and then C to the front give C, D, A, B.
    grid.reset();
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; }));
    settle();
    EXPECT_EQ(pageOrder(), (QStringList{"C", "D", "A", "B"}));
}

// A move the store does not take: the grid shows it at once, then the pages as stored again, tells
// why, and drops the commands queued behind it (their indices no longer hold).
TEST_F(PageGridModelTest, AMoveTheStoreDoesNotTakeShowsTheStoredPagesAgainAndSaysSo)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    const auto shownOrder = [&] {
        QStringList order;
        for (const auto &page : grid->pages())
            order << pageNameOfSize(page->size);
        return order;
    };
    ASSERT_EQ(shownOrder(), (QStringList{"A", "B", "C", "D"}));
    // The document goes behind the grid's back (as another window's deletion would): the move finds
    // nothing to change.
    main()->deleteObject(note);
    save(false);
    QStringList failures;
    grid->setFailureHandler([&](const QString &message) { failures << message; });

    int finished = 0;
    ASSERT_TRUE(grid->movePages({3}, 0, [&] { ++finished; }));
    EXPECT_EQ(shownOrder(), (QStringList{"D", "A", "B", "C"})) << "shown at once";
    // Index 1 means A in the order shown now, D, A, B, C. In the stored order it would be B, which
    // is why this move cannot be run once the first has failed.
    ASSERT_TRUE(grid->movePages({1}, 4, [&] { ++finished; }));
    // The failed move calls back, the dropped one does not, so waiting for two callbacks would
    // time out. The second condition makes sure the queue has been emptied as well.
    ASSERT_TRUE(test::spinUntil([&] { return finished >= 1 && !grid->hasPendingCommands(); }));
    settle();
    ASSERT_EQ(failures.size(), 1) << "one message; the move queued behind it was dropped";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failures.front(), "The pages could not be moved: The document was not found.");
    EXPECT_TRUE(shownOrder().isEmpty()) << "the pages as they are stored: none";
    // Failed and dropped moves give up their place in the count too; otherwise quitting would keep
    // waiting for saves that do not come.
    EXPECT_EQ(manager->pendingSaves(), 0);
}

// A command that reads the note waits for the moves before it; moves given just before the grid closes
// are still saved.
TEST_F(PageGridModelTest, ReadingCommandsWaitForQueuedMovesAndClosingTheGridKeepsThem)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    grid->setSelection({0});
    // Holds page A, copied before any move is queued.
    const QList<QByteArray> copied = grid->copySelectedPages();
    ASSERT_TRUE(grid->movePages({3}, 0));
    // Index 0 is now D, which the waiting move has put first. The paste runs after that move, so
    // the copy of A lands before D in the stored note as well.
    grid->setSelection({0});
    int last = -1;
    run([&](auto done) { last = grid->pastePages(copied, done); });
    EXPECT_EQ(last, 0);
    EXPECT_EQ(pageOrder(), (QStringList{"A", "D", "A", "B", "C"}));

    int saved = 0;
    // From A, D, A, B, C, page 1 to the end gives A, A, B, C, D, and page 0 to the end then gives
    // A, B, C, D, A.
    ASSERT_TRUE(grid->movePages({1}, 5, [&] { ++saved; }));
    ASSERT_TRUE(grid->movePages({0}, 5, [&] { ++saved; }));
    // The callbacks still come after the grid is gone. They count in a variable of the test, not
    // in anything the grid owned.
    grid.reset();
    ASSERT_TRUE(test::spinUntil([&] { return saved == 2; }));
    settle();
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D", "A"}));
}

TEST_F(PageGridModelTest, PagesReadForTheEntriesAreOfferedOnlyForTheirToken)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    ASSERT_NE(grid->slicePages(), nullptr);
    EXPECT_EQ(grid->slicePages()->pageCount(), 4);
    EXPECT_EQ(grid->pdftoken(), note->pdftoken().value_or(QString()));
    grid->setSelection({0});
    run([&](auto done) { grid->deleteSelectedPages(done); });
    // The pages were read for the token before the deletion. The entries have moved on with the
    // new token, but nothing was read for it, so no pages are offered.
    EXPECT_EQ(grid->slicePages(), nullptr);
    grid->setSelection({0});
    run([&](auto done) { grid->rotateSelectedPages(done); });
    // Unlike a deletion, a rotation leaves the entries behind the note. The reload therefore has
    // something to do, and reads the pages of the new token.
    ASSERT_TRUE(grid->reloadIfDocumentChanged());
    ASSERT_NE(grid->slicePages(), nullptr);
    EXPECT_EQ(grid->slicePages()->pageCount(), 3);
    EXPECT_EQ(grid->slicePages()->layout().pageRect(0).size(), grid->pages()[0]->size);
}

TEST_F(PageGridModelTest, RotationInvalidatesThumbnailsAndARebuildFollowsTheNewToken)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    grid->pages()[0]->thumbvalid = true;
    grid->setSelection({0});
    run([&](auto done) { grid->rotateSelectedPages(done); });
    // A picture drawn before the turn no longer matches the page, so the mark set above is
    // cleared.
    EXPECT_FALSE(grid->pages()[0]->thumbvalid);
    // The rectangles are stale after a rotation: the reload on the new token gives the turned size and
    // moves the pages below, so the next command gets the right ranges.
    ASSERT_TRUE(grid->reloadIfDocumentChanged());
    EXPECT_EQ(grid->pages()[0]->size, QSizeF(792, 612));
    // A is now 612 high instead of 792, so B starts 180 further up.
    EXPECT_EQ(tops()[1], 612);
    EXPECT_EQ(grid->selectedIndices(), QList<int>{0});
    const QMap<QString, Placement> before = placements();
    // Page 1 is B, whose range now starts at 612. The annotations of C, directly below it, have to
    // stay on the page they were on.
    grid->setSelection({1});
    run([&](auto done) { grid->deleteSelectedPages(done); });
    for (const QString &name : names["C"])
        EXPECT_EQ(placements()[name].page, before[name].page);
}

TEST_F(PageGridModelTest, ExtractMakesANewDocumentAndLeavesTheSource)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    grid->setSelection({3, 1});
    std::optional<store::ObjectID> made;
    // The identifier is returned by the call itself, while the object is looked up after run has
    // waited for the save.
    run([&](auto done) { made = grid->extractSelectedPages(QString(), done); });
    ASSERT_TRUE(made.has_value());
    auto extracted = std::dynamic_pointer_cast<persistence::Note>(main()->objectWithID(*made));
    ASSERT_NE(extracted, nullptr);
    EXPECT_EQ(extracted->name(), "Untitled");
    EXPECT_EQ(extracted->isNotebook(), false);
    EXPECT_EQ(pages::notePageLayout(*extracted).pageCount(), 2);
    // Extracting copies the pages: the source still has its four.
    EXPECT_EQ(pageOrder().size(), 4);
}

TEST_F(PageGridModelTest, InsertedDocumentGoesAfterTheSelection)
{
    fillNote();
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    grid->setSelection({1});
    // The two pages have the sizes of C and D, so they are read back under those names in the
    // order below.
    const QByteArray two = documentOf({{"C", {300, 400}, 0}, {"D", {500, 700}, 0}}).toBytes().value();
    const QMap<QString, Placement> before = placements();
    run([&](auto done) { grid->insertDocumentAfterSelection(two, done); });
    EXPECT_EQ(pageOrder(), (QStringList{"A", "B", "C", "D", "C", "D"}));
    EXPECT_EQ(grid->selectedIndices(), (QList<int>{2, 3}));
    const QMap<QString, Placement> after = placements();
    // The old C and D moved down by 400 + 700 = 1100, yet all the placements taken before the
    // insertion still hold.
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after[it.key()], it.value()) << it.key().toStdString();
}

// The grid over a note whose import still stores its pages shows the import's copy and changes nothing;
// the same pages stored keep its entries, pictures and selection, and the commands work again.
TEST_F(PageGridModelTest, AnImportsCopyIsShownButTakesNoCommandUntilItsPagesAreStored)
{
    const QString loading = QString::fromLatin1(persistence::kPDFLoadingToken);
    const QByteArray copy = documentOf(mixedPages()).toBytes().value();
    note->setIsNotebook(false);
    note->setPdftoken(loading);
    // The loading token says that the note's own pages are not stored yet, and these bytes are
    // what can be shown meanwhile. Both are set before the grid is built, since it makes its
    // entries when it is constructed.
    note->preOpenedPDFBytes = copy;
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    EXPECT_TRUE(grid->showsImportCopy());
    ASSERT_EQ(grid->pages().size(), 4);
    EXPECT_EQ(grid->pages()[1]->size, QSizeF(595, 842)) << "turned as shown";
    EXPECT_EQ(tops()[3], 792 + 842 + 400);
    ASSERT_NE(grid->slicePages(), nullptr);
    EXPECT_EQ(grid->slicePages()->pageCount(), 4) << "the pictures are drawn from the copy";

    grid->setSelection({0, 2});
    // Two pages out of four could otherwise be deleted; here the import's copy alone rules it out.
    EXPECT_FALSE(grid->canDelete());
    bool ran = false;
    // One callback is shared by all the refused commands, so a single flag shows whether any of
    // them got as far as finishing.
    const auto done = [&] { ran = true; };
    grid->deleteSelectedPages(done);
    grid->rotateSelectedPages(done);
    EXPECT_TRUE(grid->copySelectedPages().isEmpty());
    // The refusals answer by their return type: -1 where an index is expected, false for a move,
    // an empty optional for an extraction.
    EXPECT_EQ(grid->pastePages({copy}, done), -1);
    EXPECT_EQ(grid->duplicateSelectedPages(done), -1);
    EXPECT_EQ(grid->insertDocumentAfterSelection(copy, done), -1);
    EXPECT_FALSE(grid->movePages({2}, 0, done));
    EXPECT_EQ(grid->extractSelectedPages(QStringLiteral("Part"), done), std::nullopt);
    settle();
    EXPECT_FALSE(ran) << "no command saved anything";
    EXPECT_EQ(note->pdftoken(), loading);
    EXPECT_EQ(pages::NoteSlicePages::of(*note).pageCount(), 0);
    ASSERT_EQ(grid->pages().size(), 4);
    EXPECT_EQ(grid->selectedIndices(), (QList<int>{0, 2}));
    // This copies the list of pointers and not the entries. The mark below is therefore set on the
    // grid's own entry, and the comparison after the reload is one of identity.
    const pages::ThumbPageList before = grid->pages();
    before[0]->thumbvalid = true;

    persistence::NotePDFStorage storage(manager->factories());
    ASSERT_TRUE(storage.savePDFDocument(*note, documentOf(mixedPages()), 0, true).ok());
    // The pages are stored now, so the copy is given up before the reload and the grid has to turn
    // to the stored ones.
    note->preOpenedPDFBytes.clear();
    save(false);
    ASSERT_TRUE(grid->reloadIfDocumentChanged());
    EXPECT_FALSE(grid->showsImportCopy());
    ASSERT_EQ(grid->pages().size(), 4);
    // The stored pages match the copy in number and sizes, so the entries are taken over instead
    // of being built anew, and pictures already drawn stay valid.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid->pages()[i], before[i]) << "entry " << i << " kept";
    EXPECT_TRUE(grid->pages()[0]->thumbvalid);
    EXPECT_EQ(grid->selectedIndices(), (QList<int>{0, 2}));
    EXPECT_EQ(grid->slicePages()->pageCount(), 4);
    EXPECT_FALSE(grid->slicePages()->isImportCopy());
    EXPECT_TRUE(grid->canDelete());
    grid->setSelection({2});
    // Page 2 is still selected by the same index as in the copy, and the rotation that was refused
    // above is now carried out on the note.
    run([&](auto finished) { grid->rotateSelectedPages(finished); });
    EXPECT_EQ(pages::notePageLayout(*note).geometry(2).rotation, 90) << "the stored page turned";
}

TEST_F(PageGridModelTest, StoredPagesOfOtherSizesThanTheImportsCopyGetEntriesOfTheirOwn)
{
    const QByteArray copy = documentOf(mixedPages()).toBytes().value();
    note->setIsNotebook(false);
    note->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    note->preOpenedPDFBytes = copy;
    grid = std::make_unique<pages::PageGridModel>(*manager, note);
    ASSERT_EQ(grid->pages().size(), 4);
    // Of these two, index 1 will still exist among the stored pages and index 3 will not.
    grid->setSelection({1, 3});
    const pages::ThumbPageList before = grid->pages();

    persistence::NotePDFStorage storage(manager->factories());
    // Stores A and C alone, so the pages differ from the copy in number and, at index 1, in size.
    ASSERT_TRUE(storage.savePDFDocument(*note, documentOf({mixedPages()[0], mixedPages()[2]}), 0, true).ok());
    note->preOpenedPDFBytes.clear();
    ASSERT_TRUE(grid->reloadIfDocumentChanged());
    EXPECT_FALSE(grid->showsImportCopy());
    ASSERT_EQ(grid->pages().size(), 2);
    // Even A, unchanged in size and place, gets a new entry here.
    EXPECT_NE(grid->pages()[0], before[0]);
    EXPECT_EQ(grid->pages()[1]->size, QSizeF(300, 400));
    EXPECT_EQ(tops()[1], 792);
    // The selection goes by index and not by page: 1 stood for B in the copy and now stands for C.
    EXPECT_EQ(grid->selectedIndices(), QList<int>{1}) << "pages no longer there leave the selection";
}

}  // namespace
