/*
 * Checks how normalizing a note's text blocks removes empty blocks and joins neighbouring blocks
 * of one column without losing a paragraph or changing the reading order. Each test builds its
 * blocks through addBlock, saves, calls normalizeTextBlocks and reads the note back. One test
 * follows the paragraphs by their inline ids, the other compares counts per column. Both look for
 * a DeletedCloudKitObject row for each removed block, so record names have to be noted before
 * normalizing.
 */
#include "StorageFixture.h"

#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/foundation/RecordName.h"

using namespace persistence;

namespace {

// Notes whose text blocks are built column by column from paragraph counts: {2} is a block of one
// column with two paragraphs, {1, 1} two columns, {0} one empty column, {} a block without columns.
class TextBlockNormalizingTest : public StorageFixture {
public:
    std::shared_ptr<TBlock> addBlock(const std::shared_ptr<Note> &note, const QList<int> &paragraphsPerColumn)
    {
        // Counted before the new block gets its parent, so a note's blocks are numbered 0, 1, 2 in
        // the order of the calls.
        const double order = double(note->sortedBlocks().size());
        auto block = context().insertNewObject<TBlock>();
        block->setOrder(order);
        block->setRecordName(foundation::newRecordName(QStringLiteral("TBlock")));
        block->setOwnername(note->ownername());
        block->setParent(note);
        block->setRecordID(false);
        for (int c = 0; c < paragraphsPerColumn.size(); ++c) {
            auto column = manager->factories().createColumn(block);
            column->setOrder(c);
            auto group = manager->factories().createParagraphGroup(column);
            for (int p = 0; p < paragraphsPerColumn[c]; ++p) {
                auto paragraph = manager->factories().createParagraph(group);
                paragraph->setOrder(p * 10);
                // The id tells where a paragraph was built: the third one in the first column of
                // the second block is "1.0.2". It does not depend on the paragraph's later column
                // or order, which lets layout show its origin after a merge.
                paragraph->setInlineObjectID(QStringLiteral("%1.%2.%3").arg(block->order()).arg(c).arg(p));
            }
        }
        return block;
    }

    // The blocks left, each as the inline ids of its columns' paragraphs in reading order.
    static QList<QList<QStringList>> layout(const Note &note)
    {
        // A block without columns gives an empty list and a paragraph without an id an empty
        // string, so neither drops out of a comparison.
        QList<QList<QStringList>> blocks;
        for (const auto &block : note.sortedBlocks()) {
            QList<QStringList> columns;
            for (const auto &column : block->sortedColumns()) {
                QStringList ids;
                for (const auto &paragraph : column->sortedParagraphs())
                    ids << paragraph->inlineObjectID().value_or(QString());
                columns << ids;
            }
            blocks << columns;
        }
        return blocks;
    }

    int tombstonesFor(const QString &recordName)
    {
        return int(fetchObjects<DeletedCloudKitObject>(
                       predicateFor(QStringLiteral("recordName == %@"), {recordName}), context())
                       .size());
    }
};

}  // namespace

TEST_F(TextBlockNormalizingTest, NeighbouringSingleColumnBlocksMergeInOrder)
{
    auto note = newNote(manager->sharedPersistentStore());
    addBlock(note, {2});
    auto second = addBlock(note, {3});
    addBlock(note, {1, 1});
    addBlock(note, {1});
    ASSERT_TRUE(context().save().ok());
    const QString secondName = *second->recordName();

    geometry->normalizeTextBlocks(*note, manager->factories());

    // Blocks 0 and 1 are neighbours of one column each, so the 3 paragraphs of block 1 go behind
    // the 2 of block 0. Block 2 has two columns, takes no part, and leaves block 3 without a
    // neighbour to join.
    const QList<QList<QStringList>> expected{
        {{"0.0.0", "0.0.1", "1.0.0", "1.0.1", "1.0.2"}},
        {{"2.0.0"}, {"2.1.0"}},
        {{"3.0.0"}},
    };
    EXPECT_EQ(layout(*note), expected);
    EXPECT_TRUE(second->isDeleted());
    EXPECT_EQ(tombstonesFor(secondName), 1);
    // Taken-over paragraphs sit behind the receiving column's last one, strictly rising by 1 to 99.
    const auto merged = note->sortedBlocks().first()->sortedColumns().first()->sortedParagraphs();
    // Starts at 2 because paragraphs 0 and 1 are the receiving column's own; the first step
    // measured runs from its last one, built with order 10, to the first taken over.
    for (int i = 2; i < merged.size(); ++i) {
        const double step = merged[i]->order() - merged[i - 1]->order();
        EXPECT_GE(step, 1) << i;
        EXPECT_LE(step, 99) << i;
        EXPECT_EQ(step, std::floor(step)) << i;
    }
    // The taken-over paragraphs survive the deletion of the block they came from.
    ASSERT_TRUE(context().save().ok());
    EXPECT_EQ(layout(*note), expected);
}

TEST_F(TextBlockNormalizingTest, EmptyBlocksAreDeletedAndARunOfSingleColumnsBecomesOneBlock)
{
    struct Case {
        const char *why;
        QList<QList<int>> blocks;
        QList<QList<int>> expected;  // paragraphs per column of the blocks left
    };
    const Case cases[] = {
        {"an empty block is deleted, nothing merges", {{0}, {1}}, {{1}}},
        {"a block without columns is deleted", {{}, {1, 2}}, {{1, 2}}},
        {"an empty column next to a full one keeps the block", {{0, 1}, {1}}, {{0, 1}, {1}}},
        {"a run of three single columns becomes one", {{1}, {2}, {1}}, {{4}}},
        {"blocks meet across a deleted empty one", {{1}, {0}, {2}}, {{3}}},
        {"two-column blocks never merge", {{1, 1}, {1, 1}}, {{1, 1}, {1, 1}}},
        {"no blocks", {}, {}},
    };
    for (const Case &c : cases) {
        auto note = newNote(manager->sharedPersistentStore());
        QStringList names;
        for (const auto &columns : c.blocks)
            names << *addBlock(note, columns)->recordName();
        ASSERT_TRUE(context().save().ok()) << c.why;

        geometry->normalizeTextBlocks(*note, manager->factories());

        QList<QList<int>> counts;
        for (const auto &block : note->sortedBlocks()) {
            QList<int> columns;
            for (const auto &column : block->sortedColumns())
                columns << int(column->sortedParagraphs().size());
            counts << columns;
        }
        EXPECT_EQ(counts, c.expected) << c.why;
        int tombstones = 0;
        for (const QString &name : names)
            tombstones += tombstonesFor(name);
        // A block leaves one row whether it was empty or merged away: {1}, {0}, {2} shrinks from
        // three blocks to one, so 2 rows are expected. Searching by this case's names keeps the
        // rows of earlier cases out.
        EXPECT_EQ(tombstones, c.blocks.size() - c.expected.size()) << c.why;
        ASSERT_TRUE(context().save().ok()) << c.why;
    }
}
