/*
 * Builds folders and notes in a persistence context, turns them into sidebar rows and checks
 * names, counts, nesting and selection. Section 0 holds the folder rows, refreshed by rebuild(),
 * and section 1 the tag rows, filled by setTags(); a selection is made by row identifier. The
 * watcher tests save their starting objects before they construct the watcher, then save further
 * changes and run the event loop until its callbacks have come in.
 */
#include "TreeFixture.h"

#include "library/tree/FolderTreeSource.h"
#include "library/tree/FolderTreeWatcher.h"

using librarytree::FolderTreeSource;
using librarytree::TreeItem;

namespace {

// Joins name and count as "Work=2" so that one list comparison checks both. It covers one level
// only; child rows need a call of their own.
QStringList names(const std::vector<TreeItem> &items)
{
    QStringList result;
    for (const auto &item : items)
        result << item.name + QLatin1Char('=') + item.detail;
    return result;
}

}  // namespace

class FolderTreeSourceTest : public TreeFixture {};

TEST_F(FolderTreeSourceTest, CountsNotesByParentTagAndLeavesTheTrashOut)
{
    // The third argument is the sort order and the larger comes first, so Work (2) is expected
    // above Home (1).
    auto work = namedFolder(QStringLiteral("Work"), nullptr, 2);
    auto home = namedFolder(QStringLiteral("Home"), nullptr, 1);
    auto plans = namedFolder(QStringLiteral("Plans"), work);
    auto trash = namedFolder(QStringLiteral("Trash"));
    trash->setRecordName(QString::fromLatin1(persistence::kTrashRecordName));
    namedFolder(QStringLiteral("Inside trash"), trash);
    namedNote(QStringLiteral("a"), work);
    namedNote(QStringLiteral("b"), work);
    namedNote(QStringLiteral("c"), plans);
    namedNote(QStringLiteral("loose"));
    namedNote(QStringLiteral("gone"), trash);
    // Filed by its tag alone (no group in the folder): still counted, as counts go by `parenttag`.
    namedNote(QStringLiteral("tagged"))->setParenttag(home->recordName());
    ASSERT_TRUE(save());

    FolderTreeSource source;
    // The "All Notes" row exists before the first rebuild, with "-1" standing in for a count.
    EXPECT_EQ(source.sections()[0].items[0].detail, QStringLiteral("-1"));
    source.rebuild(*context);
    const auto &folders = source.sections()[0].items;
    // Six notes exist, but "gone" lies in the Trash, which leaves 5. Work shows 2 for "a" and "b"
    // alone: "c" counts for Plans and is not added to the parent folder.
    EXPECT_EQ(names(folders), (QStringList{QStringLiteral("All Notes=5"), QStringLiteral("Work=2"), QStringLiteral("Home=1")}));
    EXPECT_EQ(names(folders[1].items), QStringList{QStringLiteral("Plans=1")});
    EXPECT_EQ(folders[1].folder, work);
    EXPECT_EQ(source.find(trash->recordName().value()), nullptr);
    EXPECT_EQ(source.sections()[1].name, QStringLiteral("Tags"));
}

TEST_F(FolderTreeSourceTest, RebuildKeepsTheSelectionWhileItsRowStays)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto home = namedFolder(QStringLiteral("Home"));
    ASSERT_TRUE(save());
    FolderTreeSource source;
    source.rebuild(*context);
    ASSERT_TRUE(source.select(work->recordName().value()));
    // An unknown identifier is refused and leaves the earlier selection in place.
    EXPECT_FALSE(source.select(QStringLiteral("Folder.none")));

    // The extra folder and note change both the list and Work's count, so the selection has to be
    // matched by identifier against fresh rows.
    namedFolder(QStringLiteral("New"));
    namedNote(QStringLiteral("n"), work);
    ASSERT_TRUE(save());
    source.rebuild(*context);
    EXPECT_EQ(source.selection(), work->recordName());
    EXPECT_EQ(source.find(work->recordName().value())->detail, QStringLiteral("1"));

    // Once the selected folder has no row, the selection becomes empty instead of moving to a
    // neighbour.
    context->deleteObject(work);
    ASSERT_TRUE(save());
    source.rebuild(*context);
    EXPECT_FALSE(source.selection().has_value());
    ASSERT_TRUE(source.select(home->recordName().value()));
}

TEST_F(FolderTreeSourceTest, AStoredCycleShowsEachFolderOnce)
{
    // Two copies of one folder (same record name, one in each store), the second filed under a child of
    // the first: the walk would go round for ever.
    auto outer = namedFolder(QStringLiteral("Outer"));
    auto inner = namedFolder(QStringLiteral("Inner"), outer);
    auto copy = make<persistence::Folder>(shared());
    copy->setRecordName(outer->recordName());
    copy->setName(QStringLiteral("Outer copy"));
    copy->setParenttag(inner->recordName());
    ASSERT_TRUE(save());

    FolderTreeSource source;
    source.rebuild(*context);
    const auto &folders = source.sections()[0].items;
    // The two rows are All Notes and Outer. Inner is shown below Outer and stays childless,
    // because the copy carries the record name of Outer, which is already in the tree.
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].name, QStringLiteral("Outer"));
    ASSERT_EQ(folders[1].items.size(), 1u);
    EXPECT_TRUE(folders[1].items[0].items.empty());
}

TEST_F(FolderTreeSourceTest, TagRowsAreNewAtEachRefresh)
{
    FolderTreeSource source;
    source.setTags({{QStringLiteral("red"), 3}, {QStringLiteral("blue"), 0}});
    const auto &tags = source.sections()[1].items;
    ASSERT_EQ(names(tags), (QStringList{QStringLiteral("red=3"), QStringLiteral("blue=0")}));
    // Copied, since `tags` refers into the source and the next setTags() changes what it holds.
    const QString red = tags[0].identifier;
    EXPECT_TRUE(red.startsWith(QStringLiteral("tag.")));
    ASSERT_TRUE(source.select(red));
    // The tag "red" is still there, but its row gets a new identifier, so a selection made with
    // the old one is dropped.
    source.setTags({{QStringLiteral("red"), 3}});
    EXPECT_FALSE(source.selection().has_value());
}

TEST_F(FolderTreeSourceTest, TheWatcherAsksForARebuildWhenCountsMayChange)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto note = namedNote(QStringLiteral("n"));
    ASSERT_TRUE(save());
    int rebuilds = 0;
    librarytree::FolderTreeWatcher watcher(context, [&] { ++rebuilds; });

    note->setName(QStringLiteral("renamed"));  // stays where it was
    ASSERT_TRUE(save());
    // The event loop has to run for a while here; without that, a count of zero would prove
    // nothing.
    spinFor(20);
    EXPECT_EQ(rebuilds, 0);

    note->setParenttag(work->recordName());
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return rebuilds == 1; }));

    namedNote(QStringLiteral("a"));
    namedNote(QStringLiteral("b"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return rebuilds == 2; }));  // once per batch

    // Renaming a folder needs a rebuild because its row shows the name, whereas the note renamed
    // above has no row.
    work->setName(QStringLiteral("Work 2"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return rebuilds == 3; }));
}

TEST_F(FolderTreeSourceTest, TheWatcherNamesEachDeletedNoteBeforeTheRebuild)
{
    auto a = namedNote(QStringLiteral("a"));
    auto b = namedNote(QStringLiteral("b"));
    namedNote(QStringLiteral("kept"));
    ASSERT_TRUE(save());
    const QStringList expected{*a->recordName(), *b->recordName()};
    QStringList deleted;
    int rebuildsAfterDeletions = 0;
    librarytree::FolderTreeWatcher watcher(
        context, [&] { rebuildsAfterDeletions += deleted.size() == 2 ? 1 : 0; },
        [&](const QString &recordName) { deleted << recordName; });

    context->deleteObject(a);
    context->deleteObject(b);
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return rebuildsAfterDeletions == 1; }));
    // The order in which deletions are reported is left open, so both lists are sorted before
    // comparing.
    deleted.sort();
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    EXPECT_EQ(deleted, sortedExpected);
}

TEST_F(FolderTreeSourceTest, CountsAgreeWithUnsavedChangesAndAcrossTheStores)
{
    auto work = namedFolder(QStringLiteral("Work"), nullptr, 2);
    auto home = namedFolder(QStringLiteral("Home"), nullptr, 1);
    namedNote(QStringLiteral("a"), work);
    namedNote(QStringLiteral("b"), home);
    // A share received into the "Shared" store, filed under the same folder by its tag.
    note(shared())->setParenttag(work->recordName());

    FolderTreeSource source;
    source.rebuild(*context);
    // Work's 2 is made up of "a" from one store and the share from the other; "b" brings All Notes
    // to 3.
    const QStringList expected{QStringLiteral("All Notes=3"), QStringLiteral("Work=2"), QStringLiteral("Home=1")};
    EXPECT_EQ(names(source.sections()[0].items), expected) << "read from the unsaved objects";
    ASSERT_TRUE(save());
    // Guards the next check: with changes pending, the rebuild would read the objects again
    // instead of using the stores' own counts.
    ASSERT_FALSE(context->hasChanges());
    source.rebuild(*context);
    EXPECT_EQ(names(source.sections()[0].items), expected) << "counted by the stores, added up over both";

    namedNote(QStringLiteral("c"), home);
    source.rebuild(*context);
    EXPECT_EQ(names(source.sections()[0].items),
              (QStringList{QStringLiteral("All Notes=4"), QStringLiteral("Work=2"), QStringLiteral("Home=2")}))
        << "an unsaved note counts at once";
}
