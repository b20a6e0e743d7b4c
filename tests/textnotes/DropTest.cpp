/*
 * Opens notes in a real list controller with a recording view, then checks which target a pointer
 * position gives and what a completed drop does to blocks, columns, order and indent levels. Each
 * test builds its paragraphs first, calls open() to lay them out, and derives its pointer
 * positions from the resulting frames instead of fixed coordinates. For a drag that starts in the
 * list, dragItemForParagraph() has to run before the target is asked for or the drop performed.
 * After a successful drop the tests call settle() before they read the note.
 */
#include "RecordingTextListView.h"
#include "TextNoteFixture.h"
#include "persistence/entities/Note.h"
#include "textnotes/DropTarget.h"
#include "textnotes/ITextDragItem.h"
#include "textnotes/ITextListViewController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedStringCoder.h"

using persistence::TToggleType;
using textnotes::DropTarget;
using Kind = textnotes::DropTarget::Kind;

class DropTest : public TextNoteFixture {
public:
    // The controller was built on the fixture's manager, so it has to go before the base class
    // takes the fixture down.
    void TearDown() override
    {
        list.reset();
        TextNoteFixture::TearDown();
    }
    void open()
    {
        list = std::make_unique<textnotes::ITextListViewController>(*manager);
        list->setView(&view);
        list->loadNote(note);
    }
    // Yields an empty rectangle for a paragraph without a cell, such as one hidden in a collapsed
    // toggle, so use it only for paragraphs that are shown.
    QRectF cell(const std::shared_ptr<persistence::TParagraph> &p) const
    {
        return list->frames().cellFrames.value(*p->recordName());
    }
    // Dereferences the lookup without a check, so the paragraph must be in the list's current
    // snapshot. The number belongs to that snapshot and can change after a drop.
    int item(const std::shared_ptr<persistence::TParagraph> &p) const { return *list->snapshot().indexOf(p.get()); }
    // The texts of each block, column by column: "a b | c" is one block of two columns.
    QStringList layoutTexts()
    {
        QStringList blocks;
        for (const auto &b : core.sortedBlocks()) {
            QStringList columns;
            for (const auto &c : b->sortedColumns())
                columns << texts(c->sortedParagraphs()).join(' ');
            blocks << columns.join(" | ");
        }
        return blocks;
    }

    // Declared before the list, which is given its address, so that the view is destroyed after
    // it.
    RecordingTextListView view;
    std::unique_ptr<textnotes::ITextListViewController> list;
};

TEST_F(DropTest, TargetsUnderThePointer)
{
    // A block of two half columns, then a one-column block with a collapsed toggle in the middle.
    auto top = block(0);
    auto left = column(top, 0, 0.5f);
    auto right = column(top, 100, 0.5f);
    paragraph(left, "left");
    paragraph(left, "left again");
    paragraph(right, "right");
    auto col = singleColumnBlock(100);
    auto first = paragraph(col, "first");
    auto toggle = paragraph(col, "toggle", 0, TToggleType::Toggle);
    toggle->setIsExpanded(false);
    paragraph(col, "hidden child", 1);
    auto third = paragraph(col, "third");
    open();
    const QRectF topBlock = list->frames().blockFrames.value(*top->recordName());
    const double middleY = topBlock.center().y();
    const QRectF firstCell = cell(first);
    const QRectF toggleCell = cell(toggle);
    // The numbers in a target depend on its kind. For NewColumn the first is the slot among the
    // columns: with two columns, 0 is before the first, 1 between them and 2 after the last. For
    // Above, Below and IntoToggle the first is the item number and the second the indent level, so
    // a drop into the level 0 toggle gets 1. Just above "third", the drop goes below the toggle,
    // whose next paragraph is the hidden child at level 1; level 0 there would cut that child off
    // from its toggle.
    const struct {
        const char *name;
        QPointF point;
        std::optional<DropTarget> expected;
    } rows[] = {
        {"within 10 pt of the left column's left edge", {topBlock.left() + 9, middleY}, DropTarget{Kind::NewColumn, 0, 0, top}},
        {"the edge between the two columns", {topBlock.center().x() - 8, middleY}, DropTarget{Kind::NewColumn, 1, 0, top}},
        {"the right edge of the last column", {topBlock.right() + 5, middleY}, DropTarget{Kind::NewColumn, 2, 0, top}},
        {"inside a collapsed toggle", toggleCell.center(), DropTarget{Kind::IntoToggle, item(toggle), 1, nullptr}},
        {"just below the first paragraph, at its left", {firstCell.left() + 10, firstCell.bottom() - 2},
         DropTarget{Kind::Below, item(first), 0, nullptr}},
        {"just below the first paragraph, far right: one level deeper", {firstCell.center().x(), firstCell.bottom() - 2},
         DropTarget{Kind::Below, item(first), 1, nullptr}},
        {"just above the first paragraph of a column", {firstCell.right() - 100, firstCell.top() + 2},
         DropTarget{Kind::Above, item(first), 0, nullptr}},
        {"just above a later paragraph is below the one shown before it, no shallower than what follows that one",
         {cell(third).left() + 10, cell(third).top() + 1}, DropTarget{Kind::Below, item(toggle), 1, nullptr}},
        {"in the margin left of a one-column block's paragraph", {cell(third).left() - 8, cell(third).center().y()},
         DropTarget{Kind::BesideParagraph, item(third), 0, col->parent()}},
        {"200 pt below everything", {firstCell.center().x(), cell(third).bottom() + 200}, std::nullopt},
    };
    for (const auto &row : rows) {
        // The flag is false because no drag was started in this list; the tests pass true after
        // dragItemForParagraph().
        const auto found = list->dropTargetAt(row.point, false);
        EXPECT_EQ(found.target, row.expected) << row.name;
        // Feedback and target go together: something is drawn exactly when a drop there would be
        // accepted.
        EXPECT_EQ(found.feedback.isEmpty(), !row.expected) << row.name;
    }
}

// The level has a floor, the level of the paragraph that follows, and a ceiling, one more than the
// paragraph above. Below "a" both are 1, since "b" stands at 1 and "a" at 0. Below "c" the floor
// is 2 because of "d", so a pointer near the left edge still gives 2.
TEST_F(DropTest, TheLevelFollowsThePointerButNeverLiftsTheNextParagraphsParent)
{
    auto col = singleColumnBlock(0);
    auto a = paragraph(col, "a");
    paragraph(col, "b", 1);
    paragraph(col, "c", 2);
    auto d = paragraph(col, "d", 2);
    open();
    // Far right below "a": at most one level deeper than "a".
    auto found = list->dropTargetAt({cell(a).right() - 20, cell(a).bottom() - 1}, false);
    ASSERT_TRUE(found.target);
    EXPECT_EQ(found.target->kind, Kind::Below);
    EXPECT_EQ(found.target->value, 1);
    // Left below "c", whose follower "d" stands at level 2: the drop stays at 2.
    const auto c = list->paragraphAt(2);
    found = list->dropTargetAt({cell(c).left() + 25, cell(c).bottom() - 1}, false);
    ASSERT_TRUE(found.target);
    EXPECT_EQ(found.target->value, 2);
    EXPECT_TRUE(std::any_of(found.feedback.begin(), found.feedback.end(), [](const textnotes::DropFeedback &f) {
        return f.kind == textnotes::DropFeedback::Kind::ParentHighlight;
    })) << "the parent of the drop is highlighted";
    // The paragraph is never read; it is there to give "c" a follower at level 2.
    Q_UNUSED(d);
}

// With a single paragraph in the column, dragging it moves the whole column. Slots 0 and 1 would
// both give "only | other" again, so neither is a target; slot 2 gives "other | only" and is one.
TEST_F(DropTest, AWholeColumnDroppedOnItsOwnEdgeGoesNowhere)
{
    auto top = block(0);
    auto left = column(top, 0, 0.5f);
    auto right = column(top, 100, 0.5f);
    auto only = paragraph(left, "only");
    paragraph(right, "other");
    open();
    const QRectF topBlock = list->frames().blockFrames.value(*top->recordName());
    // The result is dropped on purpose. The call makes the list remember what is being dragged,
    // which dropTargetAt() needs because it receives only a point and a flag.
    list->dragItemForParagraph(item(only));
    EXPECT_FALSE(list->dropTargetAt({topBlock.left() + 2, topBlock.center().y()}, true).target);
    EXPECT_FALSE(list->dropTargetAt({topBlock.center().x(), topBlock.center().y()}, true).target)
        << "the edge it shares with the next column is its own too";
    const auto onOther = list->dropTargetAt({topBlock.right(), topBlock.center().y()}, true).target;
    ASSERT_TRUE(onOther);
    EXPECT_EQ(onOther->kind, Kind::NewColumn);
    EXPECT_EQ(onOther->index, 2);
}

TEST_F(DropTest, DroppingBesideTheSecondOfThreeParagraphsSplitsTheBlockIntoThree)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "one");
    auto two = paragraph(col, "two");
    paragraph(col, "three");
    auto source = singleColumnBlock(100);
    auto moved = paragraph(source, "moved");
    open();
    // Counted after open(), so that only the drop can account for the added row.
    const int historyBefore = historyRows();
    const textnotes::ITextDragItem dragged = list->dragItemForParagraph(item(moved));
    ASSERT_TRUE(list->performDrop(dragged, true, {cell(two).right() - 2, cell(two).center().y()}));
    list->dragEnded();
    settle();
    // The block that held "moved" is gone: once its only paragraph has left, no empty block
    // remains in the layout.
    EXPECT_EQ(layoutTexts(), QStringList({"one", "two | moved", "three"}));
    const auto pair = core.sortedBlocks()[1]->sortedColumns();
    // The fallback of 0 makes a column without a stored width fail here instead of passing
    // unnoticed.
    EXPECT_FLOAT_EQ(pair[0]->widthPercent().value_or(0), 0.5f);
    EXPECT_FLOAT_EQ(pair[1]->widthPercent().value_or(0), 0.5f);
    EXPECT_EQ(historyRows(), historyBefore + 1) << "one save with an undo entry";
}

TEST_F(DropTest, DroppingOnTheLeftSidePutsTheDroppedColumnFirst)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "one");
    auto two = paragraph(col, "two");
    auto moved = paragraph(singleColumnBlock(100), "moved");
    open();
    ASSERT_TRUE(list->performDrop(list->dragItemForParagraph(item(moved)), true, {cell(two).left() - 5, cell(two).center().y()}));
    settle();
    EXPECT_EQ(layoutTexts(), QStringList({"one", "moved | two"}));
}

// Dragging "head" takes its child along, and both shift by the same amount. The drop level is 0
// and "head" was at 1, so the shift is -1 and the child goes from 2 to 1.
TEST_F(DropTest, ADroppedUnitKeepsItsShapeAtTheDropLevel)
{
    auto col = singleColumnBlock(0);
    auto target = paragraph(col, "target");
    paragraph(col, "parent");
    auto head = paragraph(col, "head", 1);
    auto child = paragraph(col, "child", 2);
    open();
    ASSERT_TRUE(list->performDrop(list->dragItemForParagraph(item(head)), true,
                                  {cell(target).left() + 10, cell(target).bottom() - 1}));
    settle();
    EXPECT_EQ(texts(col->sortedParagraphs()), QStringList({"target", "head", "child", "parent"}));
    EXPECT_EQ(head->indentLevelValue(), 0);
    EXPECT_EQ(child->indentLevelValue(), 1);
}

TEST_F(DropTest, ADropIntoACollapsedToggleStaysHidden)
{
    auto col = singleColumnBlock(0);
    auto toggle = paragraph(col, "toggle", 0, TToggleType::Toggle);
    toggle->setIsExpanded(false);
    auto moved = paragraph(col, "moved");
    open();
    ASSERT_TRUE(list->performDrop(list->dragItemForParagraph(item(moved)), true, cell(toggle).center()));
    settle();
    EXPECT_EQ(texts(col->sortedParagraphs()), QStringList({"toggle", "moved"}));
    EXPECT_EQ(moved->indentLevelValue(), 1);
    EXPECT_FALSE(toggle->isExpandedValue());
    // Only the toggle is still listed: the moved paragraph now sits at level 1 beneath it, and the
    // drop did not open it.
    EXPECT_EQ(list->snapshot().main().size(), 1);
}

TEST_F(DropTest, ADropFromElsewhereMakesNewParagraphsOnlyWhenItHasATarget)
{
    auto col = singleColumnBlock(0);
    auto only = paragraph(col, "only");
    open();
    textnotes::ITextDragItem outside;
    persistence::TParagraphCodable snapshot;
    snapshot.textData = text::archiveAttributedString(text::AttributedString("from afar"));
    snapshot.recordName = *only->recordName();  // a name from outside never picks a paragraph here
    snapshot.paragraphType = 1;
    snapshot.inlineObjectID = "Annotation.someone-elses";
    snapshot.inlineboundheight = 30;
    outside.paragraphs = {snapshot};
    // Saving empties the context's list of inserted objects. Without it, the paragraphs made by
    // the fixture would show up in the check after the refused drop.
    save(false);
    const int before = int(core.allParagraphs().size());

    EXPECT_FALSE(list->performDrop(outside, false, {cell(only).center().x(), cell(only).bottom() + 400}));
    EXPECT_EQ(core.allParagraphs().size(), before);
    // Looks wider than the paragraph count above, since a block or column made too early would
    // appear here as well.
    EXPECT_TRUE(core.context()->insertedObjects().isEmpty()) << "nothing made for a drop without a target";

    ASSERT_TRUE(list->performDrop(outside, false, {cell(only).center().x(), cell(only).bottom() - 1}));
    settle();
    const auto all = core.allParagraphs();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0], only);
    EXPECT_NE(all[1]->recordName(), only->recordName());
    // The "?" separates a missing value from an empty one: the new paragraph must hold an empty
    // string, not merely lack an ID.
    EXPECT_EQ(all[1]->inlineObjectID().value_or("?"), QString("")) << "an outside object name is not kept";
}
