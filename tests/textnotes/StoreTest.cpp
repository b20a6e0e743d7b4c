/*
 * Checks how a note's blocks, columns, groups and paragraphs are created, ordered, moved and
 * tidied in the fixture's store. The tests build a note with the fixture's helpers, act through
 * core or the structure functions, and read the result back with sortedParagraphsOfColumn() or
 * allParagraphs(). Sort orders are numbers with gaps, so several tests choose the orders or the
 * random term themselves to get a known position.
 */
#include "TextNoteFixture.h"
#include "persistence/entities/Note.h"
#include "textnotes/TextSnapshot.h"
#include "textnotes/TextStructure.h"

using persistence::TToggleType;
using textnotes::sortedParagraphsOfColumn;

class StoreTest : public TextNoteFixture {};

TEST_F(StoreTest, ParagraphsOfTwoGroupsReadBackMergedByOrder)
{
    auto col = singleColumnBlock(0);
    auto second = manager->factories().createParagraphGroup(col);
    auto first = col->paragraphgroups().first();
    for (int i = 0; i < 6; ++i) {
        auto p = paragraph(col, QString::number(i), 0, TToggleType::Nothing, double(i));
        // paragraphgroups().first() may be a group the column already had or the one just made. In
        // the second case an even paragraph is detached here and gets a group of its own below, so
        // even and odd paragraphs do not share a group either way.
        p->setParent(i % 2 ? second : (first == second ? nullptr : first));
        if (i % 2 == 0 && first == second)
            p->setParent(manager->factories().createParagraphGroup(col));
    }
    EXPECT_GE(col->paragraphgroups().size(), 2);
    // The orders alternate between groups, so reading group by group would give 0, 2, 4 before 1,
    // 3, 5.
    EXPECT_EQ(texts(sortedParagraphsOfColumn(*col)), QStringList({"0", "1", "2", "3", "4", "5"}));
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"0", "1", "2", "3", "4", "5"}));
}

TEST_F(StoreTest, ReadingOrderGoesByBlockThenColumnAndLeavesDeletedOnesOut)
{
    // The later block is made first, and the right column before the left, so reading by creation
    // would give the wrong order.
    auto b1 = block(2), b0 = block(1);
    auto right = column(b0, 1, 0.5f), left = column(b0, 0, 0.5f);
    auto below = column(b1, 0);
    paragraph(below, "below");
    paragraph(right, "right");
    paragraph(left, "left");
    auto gone = paragraph(left, "gone");
    main()->deleteObject(gone);
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"left", "right", "below"}));
    // Deleting the column alone is enough to take its paragraph out of the reading order.
    main()->deleteObject(right);
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"left", "below"}));
}

TEST_F(StoreTest, CreatedObjectsCarryIdentityAndTheEpochAsCreationTime)
{
    auto b = core.createBlock();
    auto c = core.createColumn(b);
    auto p = core.createParagraph(text::AttributedString("x"), 2, TToggleType::Bullet, nullptr);
    // The three kinds are checked through their common base type, since identity and creation time
    // belong to that.
    for (const std::shared_ptr<persistence::CoreObject> &object :
         QList<std::shared_ptr<persistence::CoreObject>>{b, c, p}) {
        // Compared as milliseconds since the epoch, so the time zone of the stored value does not
        // matter.
        EXPECT_EQ(object->added()->toMSecsSinceEpoch(), 0);
        EXPECT_TRUE(object->ownername().has_value());
        EXPECT_FALSE(object->recordID().value_or(QByteArray()).isEmpty());
    }
    EXPECT_TRUE(b->recordName()->startsWith("TBlock."));
    EXPECT_EQ(b->parent(), note);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(p->parent(), nullptr) << "a paragraph made without a column has no place yet";
    EXPECT_EQ(p->indentLevelValue(), 2);
    EXPECT_EQ(p->toggleTypeValue(), TToggleType::Bullet);
    // Only the size is kept: a rectangle at 50, 60 measuring 70 by 80 is stored at 0, 0 with the
    // same size.
    auto inlined = core.createInlineParagraph("Annotation.1", QRectF(50, 60, 70, 80), 0, TToggleType::Nothing, nullptr);
    EXPECT_EQ(inlined->inlineBounds(), QRectF(0, 0, 70, 80)) << "x is always 0";
    EXPECT_EQ(inlined->paragraphType(), qint16(1));
}

TEST_F(StoreTest, AMoveBetween100And200LandsInTheLowerHalf)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "a", 0, TToggleType::Nothing, 100);
    paragraph(col, "c", 0, TToggleType::Nothing, 200);
    auto other = singleColumnBlock(1);
    auto moved = paragraph(other, "b");
    for (int r : {0, 50, 99}) {
        // Replaces the random number with a fixed one. r is captured by value, because the
        // function is kept by core after this statement.
        core.setRandomTerm([r] { return r; });
        // Place 1 is right after "a". After the first round the paragraph is already there, so the
        // later rounds move it within its own column and still have to land in the same half.
        core.moveParagraphs({moved}, col, 1);
        EXPECT_GT(moved->order(), 100);
        EXPECT_LE(moved->order(), 150);
        EXPECT_EQ(textnotes::columnOf(*moved), col) << "it joined the target column";
    }
    EXPECT_EQ(texts(sortedParagraphsOfColumn(*col)), QStringList({"a", "b", "c"}));
}

TEST_F(StoreTest, HundredsOfInsertionsAtOneSpotRenumberAndKeepTheOrder)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "first", 0, TToggleType::Nothing, 100);
    paragraph(col, "last", 0, TToggleType::Nothing, 200);
    // With 0 a new order lands halfway between its neighbours: 150, 175, 187.5 and so on. After 24
    // halvings the gap of 100 is down to about 0.000006, so 400 insertions cannot work without
    // renumbering on the way.
    core.setRandomTerm([] { return 0; });
    QStringList expected{"first"};
    // Each new paragraph goes right after the previous new one, as Return typed at one spot does.
    for (int i = 0; i < 400; ++i) {
        auto p = core.createParagraph(text::AttributedString(QString::number(i)), 0, TToggleType::Nothing, nullptr);
        // "first" holds place 0, so new paragraph i goes to place i + 1, directly before "last".
        core.moveParagraphs({p}, col, i + 1);
        expected << QString::number(i);
    }
    expected << "last";
    const auto read = sortedParagraphsOfColumn(*col);
    EXPECT_EQ(texts(read), expected);
    // The texts can come out right by luck when two orders are equal, so the orders themselves
    // have to rise strictly.
    for (int i = 1; i < read.size(); ++i)
        ASSERT_LT(read[i - 1]->order(), read[i]->order()) << "no two orders tie at " << i;
}

TEST_F(StoreTest, EmptyColumnsGoAndWidthsSpreadAgain)
{
    auto b = block(0);
    auto c0 = column(b, 0, 1 / 3.f), c1 = column(b, 1, 1 / 3.f), c2 = column(b, 2, 1 / 3.f);
    paragraph(c0, "left");
    paragraph(c2, "right");
    Q_UNUSED(c1);
    // The middle column gets no paragraph and goes. The two that stay had a third of the width
    // each and now share it by halves.
    EXPECT_TRUE(textnotes::deleteEmptyColumns(core));
    EXPECT_TRUE(c1->isDeleted());
    const auto kept = b->sortedColumns();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_FLOAT_EQ(*kept[0]->widthPercent(), 0.5f);
    EXPECT_FLOAT_EQ(*kept[1]->widthPercent(), 0.5f);
}

TEST_F(StoreTest, AdjacentSingleColumnBlocksMergeInOrderUntilAWideBlock)
{
    auto a = singleColumnBlock(0), b = singleColumnBlock(1), c = singleColumnBlock(2);
    paragraph(a, "a1");
    paragraph(a, "a2");
    paragraph(b, "b1");
    paragraph(c, "c1");
    auto wide = block(3);
    paragraph(column(wide, 0, 0.5f), "w1");
    paragraph(column(wide, 1, 0.5f), "w2");
    auto d = singleColumnBlock(4);
    paragraph(d, "d1");
    auto emptyBlock = singleColumnBlock(5);

    // One call does three things here: it deletes the empty block at the end, joins a, b and c
    // into one column, and leaves the two-column block as it is.
    EXPECT_TRUE(textnotes::deleteEmptyColumns(core));
    EXPECT_TRUE(emptyBlock->isDeleted()) << "a block whose only column is empty goes with it";
    // Six blocks become three: the joined one, the wide one, and d, which the wide block keeps
    // apart from the first.
    const auto blocks = note->sortedBlocks();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(texts(sortedParagraphsOfColumn(*blocks[0]->sortedColumns().first())),
              QStringList({"a1", "a2", "b1", "c1"}));
    EXPECT_EQ(texts(core.allParagraphs()), QStringList({"a1", "a2", "b1", "c1", "w1", "w2", "d1"}));
    // The return value tells whether anything changed, so a second run over a tidy note gives
    // false.
    EXPECT_FALSE(textnotes::deleteEmptyColumns(core)) << "nothing left to tidy";
    save();
}

TEST_F(StoreTest, DescendantsAndRootsStayInTheirColumn)
{
    auto col = singleColumnBlock(0);
    auto head = paragraph(col, "head", 0, TToggleType::Toggle);
    auto child = paragraph(col, "child", 1);
    auto grandchild = paragraph(col, "grandchild", 2);
    auto next = paragraph(col, "next", 0);
    EXPECT_TRUE(textnotes::paragraphHasChildren(head));
    EXPECT_FALSE(textnotes::paragraphHasChildren(grandchild));
    // The descendants are the paragraphs that follow at a deeper level. The run ends at "next",
    // which is back at level 0.
    EXPECT_EQ(textnotes::paragraphWithDescendants(head), (QList<std::shared_ptr<persistence::TParagraph>>{head, child, grandchild}));
    EXPECT_EQ(textnotes::paragraphWithDescendants(next).size(), 1);
    const auto root = textnotes::rootParagraph(grandchild);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->first, head);
    EXPECT_EQ(root->second, 2);
}
