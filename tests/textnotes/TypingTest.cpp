/*
 * Drives a notebook's text list as a text view would, with keystrokes, pastes and commands, and
 * checks the visible cells, the stored paragraphs, the focus, the saves and the history. A test
 * builds its text through the fixture's store, opens the note in the list and then types. The list
 * works through a store object of its own, so reading back through the fixture's shows what
 * reached the shared data. Saves arrive later through the event loop, so tests wait for them
 * before they count saves or history rows.
 */
#include "RecordingTextListView.h"
#include "TextNoteFixture.h"
#include "pdfview/FailingFetches.h"
#include "persistence/entities/Note.h"
#include "textnotes/ITextListViewController.h"

#include <QElapsedTimer>

using persistence::TToggleType;
using text::AttributedString;

class TypingTest : public TextNoteFixture {
public:
    void SetUp() override
    {
        TextNoteFixture::SetUp();
        // Made after the base SetUp, which provides the manager it is built on.
        list = std::make_unique<textnotes::ITextListViewController>(*manager);
        list->setView(&view);
        QObject::connect(list.get(), &textnotes::ITextListViewController::saved, [this] { ++saves; });
    }
    void TearDown() override
    {
        // The list goes first, while the manager, the note and the view it works with still exist.
        list.reset();
        TextNoteFixture::TearDown();
    }
    // Call it after the text is built, as the list takes its paragraphs from the note here.
    void open()
    {
        list->loadNote(note);
    }
    // The visible paragraphs only: children of a closed toggle are missing here but appear in
    // texts(core.allParagraphs()).
    QStringList shown() const
    {
        QStringList out;
        for (const auto &p : list->snapshot().main())
            out << p->attributedText().string();
        return out;
    }
    // Types the replacement over [location, location + length) of the item as a text view would.
    void type(int item, int location, int length, const QString &replacement)
    {
        // Copied before the question is put, since the list may change the paragraph while
        // answering.
        const AttributedString current = list->paragraphAt(item)->attributedText();
        if (list->shouldChangeText(item, current, location, length, AttributedString(replacement))) {
            AttributedString edited = current;
            edited.replace(location, length, AttributedString(replacement));
            list->textDidChange(item, edited);
        }
    }

    RecordingTextListView view;
    std::unique_ptr<textnotes::ITextListViewController> list;
    int saves = 0;
};

TEST_F(TypingTest, ReturnInTheMiddleOfABulletSplitsItAndTheFirstCellShowsItsHalf)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "abcdef", 1, TToggleType::Bullet);
    open();
    // Counted after opening, so the difference below belongs to the return alone.
    const int historyBefore = historyRows();
    type(0, 3, 0, "\n");
    EXPECT_EQ(shown(), QStringList({"abc", "def"}));
    const auto created = list->paragraphAt(1);
    EXPECT_EQ(created->toggleTypeValue(), TToggleType::Bullet);
    EXPECT_EQ(created->indentLevelValue(), 1);
    EXPECT_EQ(view.focusedItem, 1);
    EXPECT_EQ(view.focusedCaret, 0) << "the caret stands before the moved text";
    EXPECT_TRUE(view.reloaded.contains("abc")) << "the edited cell is bound to its new text";
    // The save comes through the event loop, so the history can't be checked straight after the
    // key.
    ASSERT_TRUE(test::spinUntil([&] { return saves == 1; }));
    settle();
    EXPECT_EQ(historyRows(), historyBefore + 1);
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"abc", "def"}));
}

TEST_F(TypingTest, ReturnInAParagraphWithChildrenMakesItsFirstChild)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "abcdef", 0, TToggleType::Bullet);
    paragraph(col, "child", 1);
    open();
    type(0, 3, 0, "\n");
    EXPECT_EQ(shown(), QStringList({"abc", "def", "child"}));
    // The new paragraph takes the child's level and stands above it. It is plain, unlike the half
    // split off a bullet without children, which stays a bullet.
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 1);
    EXPECT_EQ(list->paragraphAt(1)->toggleTypeValue(), TToggleType::Nothing);
}

TEST_F(TypingTest, PastedLinesBecomeParagraphsInOrder)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "");
    paragraph(col, "after");
    open();
    // The first line fills the empty paragraph and the other two become new ones before "after".
    // The caret ends behind the last pasted character: item 2, position 1.
    type(0, 0, 0, "a\nb\tx\nc");
    EXPECT_EQ(shown(), QStringList({"a", "bx", "c", "after"})) << "tabs inside pasted text are removed";
    EXPECT_EQ(view.focusedItem, 2);
    EXPECT_EQ(view.focusedCaret, 1);
}

TEST_F(TypingTest, ReturnAtAClosedToggleGoesAfterItsHiddenChildren)
{
    auto col = singleColumnBlock(0);
    auto toggle = paragraph(col, "toggle", 0, TToggleType::Toggle);
    toggle->setIsExpanded(false);
    paragraph(col, "hidden", 1);
    paragraph(col, "next");
    open();
    ASSERT_EQ(shown(), QStringList({"toggle", "next"}));
    type(0, 6, 0, "\n");
    // The store's order includes the hidden child, so it shows that the new paragraph went behind
    // it; the visible list alone could not tell.
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"toggle", "hidden", "", "next"}));
    EXPECT_EQ(shown(), QStringList({"toggle", "", "next"}));
    const auto created = list->paragraphAt(1);
    // The new paragraph is a sibling that copies the toggle's kind, its closed state and its
    // level.
    EXPECT_EQ(created->toggleTypeValue(), TToggleType::Toggle);
    EXPECT_FALSE(created->isExpandedValue());
    EXPECT_EQ(created->indentLevelValue(), 0);
}

TEST_F(TypingTest, ReturnAtTheEndOfAnOpenToggleMakesItsFirstChild)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "toggle", 0, TToggleType::Toggle);
    open();
    type(0, 6, 0, "\n");
    // The helper left this toggle expanded, so the same key goes one level down and makes a plain
    // paragraph.
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 1);
    EXPECT_EQ(list->paragraphAt(1)->toggleTypeValue(), TToggleType::Nothing);
}

TEST_F(TypingTest, TabIndentsWithinOneLevelBelowThePreviousParagraph)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "first");
    paragraph(col, "second");
    open();
    type(0, 0, 0, "\t");
    EXPECT_EQ(list->paragraphAt(0)->indentLevelValue(), 1) << "the first paragraph goes to level 1 at most";
    EXPECT_EQ(list->paragraphAt(0)->attributedText().string(), "first") << "no tab is inserted";
    // The first paragraph is at level 1 by now, so the second may reach 1 + 1 = 2: the tabs take
    // it to 1, then 2, and the third changes nothing.
    type(1, 0, 0, "\t");
    type(1, 0, 0, "\t");
    type(1, 0, 0, "\t");
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 2) << "at most one level deeper than the one before";
    // The first argument is the change in level, the second the item. From 2 the calls give 1, 0
    // and again 0, as a level can't go below zero.
    list->indentParagraph(-1, 1);
    list->indentParagraph(-1, 1);
    list->indentParagraph(-1, 1);
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 0);
}

TEST_F(TypingTest, ThreeKeystrokesSaveOnceAboutASecondAfterTheLast)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "");
    open();
    ASSERT_TRUE(test::spinUntil([&] { return list->coreData().delegateStopped == false; }));
    // Drops whatever opening the note may have saved, so the count covers the typing alone.
    saves = 0;
    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        type(0, i, 0, "x");
        // Restarted at each key, so the time measured runs from the last one. The 200 ms between
        // keys is shorter than the wait for a save, so each key must put the save off again.
        sinceLast.start();
        test::spinUntil([] { return false; }, 200);
    }
    ASSERT_TRUE(test::spinUntil([&] { return saves > 0; }, 3000));
    const qint64 waited = sinceLast.elapsed();
    // Ticks come every 0.5 s and a key can fall anywhere between two of them, so the third tick
    // follows 1.0 to 1.5 s later. The 50 ms below that allow for timer tolerance.
    EXPECT_GE(waited, 950) << "not before the third tick after the last keystroke";
    // 1.0 to 1.5 s by the timer; the upper bound leaves room for a loaded machine's late ticks.
    EXPECT_LE(waited, 2500);
    // Longer than one tick, so a second save set off by the same typing would show up in the
    // count.
    test::spinUntil([] { return false; }, 800);
    EXPECT_EQ(saves, 1);
    // -1 is the countdown's idle value: no save is pending.
    EXPECT_EQ(list->timerForSaving(), -1);
}

TEST_F(TypingTest, DeleteAtTheStartJoinsTheTextToThePreviousParagraph)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "ab");
    auto second = paragraph(col, "cd");
    paragraph(col, "child", 1);
    open();
    // The second argument is the length of the selection; 0 means a bare caret. True tells the
    // text view that the key has been dealt with.
    EXPECT_TRUE(list->deleteKeyOnFirstCharacter(1, 0));
    EXPECT_EQ(shown(), QStringList({"abcd", "child"})) << "nothing is lost; the deeper paragraph stays";
    EXPECT_TRUE(second->isDeleted());
    EXPECT_EQ(view.focusedItem, 0);
    // The caret stands at the join, after the two characters of "ab".
    EXPECT_EQ(view.focusedCaret, 2);
    settle();
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"abcd", "child"}));
}

TEST_F(TypingTest, DeleteWithASelectionOrAtTheFirstItemIsLeftToTheTextView)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "ab");
    paragraph(col, "cd");
    open();
    EXPECT_FALSE(list->deleteKeyOnFirstCharacter(1, 1)) << "the selection is deleted, not the paragraph";
    EXPECT_FALSE(list->deleteKeyOnFirstCharacter(0, 0));
    EXPECT_EQ(shown(), QStringList({"ab", "cd"}));
}

TEST_F(TypingTest, DeletingTheOnlyParagraphOfAColumnTidiesTheBlocks)
{
    auto top = singleColumnBlock(0);
    paragraph(top, "top");
    auto b = block(1);
    paragraph(column(b, 0, 0.5f), "left");
    paragraph(column(b, 1, 0.5f), "right");
    open();
    // "right" joins "left", which empties the right column. That column goes, its block is left
    // with a single column, and the block then merges with the one above.
    ASSERT_TRUE(list->deleteKeyOnFirstCharacter(2, 0));
    EXPECT_EQ(shown(), QStringList({"top", "leftright"}));
    EXPECT_EQ(note->sortedBlocks().size(), 1) << "the two single-column blocks merged";
}

TEST_F(TypingTest, AnEmptyNotebookGetsOneEmptyParagraphWithoutHistory)
{
    const int historyBefore = historyRows();
    open();
    EXPECT_EQ(shown(), QStringList({""}));
    settle();
    // The filler paragraph is not the user's change, so merely opening an empty notebook must
    // leave nothing to undo.
    EXPECT_EQ(historyRows(), historyBefore);
    EXPECT_EQ(note->sortedBlocks().size(), 1);
}

TEST_F(TypingTest, OnlyTogglesOpenAndClose)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "bullet", 0, TToggleType::Bullet);
    paragraph(col, "under bullet", 1);
    paragraph(col, "toggle", 0, TToggleType::Toggle);
    paragraph(col, "under toggle", 1);
    open();
    // A bullet ignores the command: it was expanded and stays so, and its child stays visible.
    list->toggleExpanded(0);
    EXPECT_TRUE(list->paragraphAt(0)->isExpandedValue());
    // Item 2 is the toggle, since the bullet's child takes up item 1.
    list->toggleExpanded(2);
    EXPECT_EQ(shown(), QStringList({"bullet", "under bullet", "toggle"}));
    list->toggleExpanded(2);
    EXPECT_EQ(shown(), QStringList({"bullet", "under bullet", "toggle", "under toggle"}));
}

TEST_F(TypingTest, AChildIsAddedToAnEmptyToggle)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "toggle", 0, TToggleType::Toggle);
    open();
    list->addChildToEmptyToggle(0);
    EXPECT_EQ(shown(), QStringList({"toggle", ""}));
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 1);
    EXPECT_EQ(view.focusedItem, 1);
}

TEST_F(TypingTest, TypingThatChangesNoHeightMovesNoCell)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "short");
    paragraph(col, "other");
    open();
    // Opening lays out the cells too, so only the difference from here on counts.
    const int before = view.framesApplied;
    type(0, 5, 0, "er");
    EXPECT_EQ(view.framesApplied, before);
    // "shorter" has 7 characters, so this adds at its end. The 320 new characters wrap onto
    // further lines and make the cell taller.
    type(0, 7, 0, QString(" many more words").repeated(20));
    EXPECT_EQ(view.framesApplied, before + 1) << "the cell grew: the cells below move";
    const auto frames = list->frames();
    // Frames are keyed by record name, not by item. The second cell must start exactly where the
    // grown first one ends.
    EXPECT_DOUBLE_EQ(frames.cellFrames.value(*list->paragraphAt(1)->recordName()).y(),
                     frames.cellFrames.value(*list->paragraphAt(0)->recordName()).bottom());
}

TEST_F(TypingTest, ChoosingAListStyleSetsItAndChoosingItAgainTurnsItOff)
{
    auto col = singleColumnBlock(0);
    auto toggle = paragraph(col, "toggle", 0, TToggleType::Toggle);
    toggle->setIsExpanded(false);
    paragraph(col, "hidden", 1);
    open();
    ASSERT_EQ(shown(), QStringList({"toggle"}));
    const int historyBefore = historyRows();
    list->setToggleTypeOfParagraph(0, TToggleType::Check);
    EXPECT_EQ(toggle->toggleTypeValue(), TToggleType::Check);
    EXPECT_EQ(shown(), QStringList({"toggle", "hidden"})) << "a check list shows what the closed toggle hid";
    // The style is already Check, so the same call now clears it instead of setting it.
    list->setToggleTypeOfParagraph(0, TToggleType::Check);
    EXPECT_EQ(toggle->toggleTypeValue(), TToggleType::Nothing);
    settle();
    // Turning the style on and turning it off are two separate changes, each with its own history
    // row.
    EXPECT_EQ(historyRows(), historyBefore + 2);
}

TEST_F(TypingTest, DeletingAParagraphTakesItsSubtreeAndLeavesNoEmptyColumn)
{
    auto top = block(0);
    auto left = column(top, 0, 0.5f);
    auto right = column(top, 100, 0.5f);
    paragraph(left, "keep");
    auto head = paragraph(right, "head");
    paragraph(right, "child", 1);
    paragraph(right, "grandchild", 2);
    open();
    // The item is looked up because the list counts across columns: "head" is first in its column
    // but follows "keep" in the list.
    list->deleteParagraph(*list->snapshot().indexOf(head.get()));
    settle();
    EXPECT_EQ(shown(), QStringList({"keep"}));
    ASSERT_EQ(core.sortedBlocks().size(), 1);
    const auto columns = core.sortedBlocks().first()->sortedColumns();
    ASSERT_EQ(columns.size(), 1);
    // The right column went with its last paragraph, and the remaining one grew from half to the
    // full width.
    EXPECT_FLOAT_EQ(columns.first()->widthPercent().value_or(0), 1.0f);
}

// Deleting the last paragraph would leave no cell to click until the note was opened again: one empty
// paragraph takes its place in the same save, so the deletion stays one undoable change.
TEST_F(TypingTest, DeletingTheLastParagraphLeavesOneEmptyParagraphInTheSameChange)
{
    auto col = singleColumnBlock(0);
    auto only = paragraph(col, "only");
    paragraph(col, "child", 1);
    // Saved before opening, so the text is in the store as the state that the undo at the end must
    // return to.
    save(false);
    open();
    settle();
    const int historyBefore = historyRows();
    saves = 0;
    // The child lies deeper than the deleted paragraph and goes with it, which leaves the note
    // without text.
    list->deleteParagraph(0);
    EXPECT_EQ(shown(), QStringList({""})) << "a cell to click at once";
    EXPECT_TRUE(only->isDeleted());
    EXPECT_EQ(list->frames().cellFrames.size(), 1);
    ASSERT_TRUE(test::spinUntil([&] { return saves == 1; }));
    // Lets a late second save or history row arrive; without it, the two counts below could pass
    // too early.
    settle();
    EXPECT_EQ(saves, 1) << "no save of its own";
    EXPECT_EQ(historyRows(), historyBefore + 1) << "no history entry of its own";
    EXPECT_FALSE(main()->hasChanges());
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({""}));
    ASSERT_EQ(note->sortedBlocks().size(), 1);
    const auto columns = note->sortedBlocks().first()->sortedColumns();
    ASSERT_EQ(columns.size(), 1);
    EXPECT_FLOAT_EQ(columns.first()->widthPercent().value_or(0), 1.0f);

    bool undone = false;
    // The undo finishes through a callback, so its result can be read only after the wait below.
    ASSERT_TRUE(history->undo(noteName(), main(), [&] { undone = true; }));
    ASSERT_TRUE(test::spinUntil([&] { return undone; }));
    settle();
    // The filler paragraph must vanish in the same step; had it a history row of its own, one undo
    // would not bring the text back.
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"only", "child"})) << "one undo gives back the text alone";
    EXPECT_EQ(shown(), QStringList({"only", "child"}));
}

// A fetch of the note's paragraphs that fails (a damaged store) empties the list and is told with the
// store's reason; nothing is written over text that may still be there.
TEST_F(TypingTest, AFailedFetchShowsAnEmptyListAndIsReported)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "one");
    paragraph(col, "two");
    save(false);
    open();
    ASSERT_EQ(shown(), QStringList({"one", "two"}));
    settle();
    QStringList failures;
    QObject::connect(list.get(), &textnotes::ITextListViewController::fetchFailed,
                     [&](const QString &message) { failures << message; });
    const int appliedBefore = view.applied;
    saves = 0;

    // The table is broken only after the note has opened well, so the list has cells on show that
    // the failed reload must clear.
    ASSERT_TRUE(test::breakEntityTable(note->objectID(), QStringLiteral("TParagraph")));
    list->loadNote(note);

    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.first().startsWith(textnotes::ITextCoreData::kFetchFailed)) << failures.first().toStdString();
    EXPECT_GT(failures.first().size(), textnotes::ITextCoreData::kFetchFailed.size()) << "the store's reason follows";
    EXPECT_TRUE(shown().isEmpty());
    // Exactly one more snapshot reaches the view; without it, the old cells would stay on screen.
    EXPECT_EQ(view.applied, appliedBefore + 1) << "the view is emptied too";
    EXPECT_TRUE(list->frames().cellFrames.isEmpty());
    EXPECT_FALSE(list->section()) << "left without a note";
    EXPECT_FALSE(list->coreData().context()) << "nothing can be made in it";
    // Forces out any save still waiting, so the zero below means that there was nothing to write,
    // not that it had yet to come.
    list->flushPendingSave();
    settle();
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(main()->hasChanges());
}
