/*
 * Exercises deletion and recovery against a real store: documents moving into the Trash, being
 * erased for good, and whole folders going with or without their documents. What happens depends
 * on where a document is stored and who owns it: one in the cloud store is refiled in place, one
 * in a share the user owns is replaced by a copy in the cloud store, and one received from
 * somebody else is deleted at once. The operations report completion through a callback, so the
 * tests wait for it before they look at the context. Record names are read before an operation
 * that may delete the object carrying them.
 */
#include "GridFixture.h"

#include "library/GridTrash.h"
#include "library/LibraryWalks.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/model/StoreConfiguration.h"

using namespace library;
using namespace persistence;

namespace {

class GridTrashTest : public GridFixture {
public:
    // Runs deleteNotes by object ID and waits for its completion callback, so the caller can
    // inspect the context straight afterwards. The names passed to the close callback are
    // collected when closed is given. A failed ASSERT leaves only this helper, not the calling
    // test.
    void remove(const QList<std::shared_ptr<Note>> &notes, bool inTrash, QStringList *closed = nullptr)
    {
        QList<store::ObjectID> ids;
        for (const auto &n : notes)
            ids << n->objectID();
        std::optional<bool> saved;
        deleteNotes(*manager, ids, inTrash, [closed](const QString &name) { if (closed) *closed << name; },
                    recordInto(saved));
        ASSERT_TRUE(waitFor(saved));
    }
    std::shared_ptr<Note> byName(const QString &recordName) { return fetchObjectByRecordName<Note>(recordName, *context); }
};

TEST_F(GridTrashTest, ACloudDocumentMovesIntoTheTrashRememberingItsFolder)
{
    auto folder = namedFolder("Work");
    auto doc = pdf("Report", folder);
    ASSERT_TRUE(save());
    QStringList closed;
    remove({doc}, false, &closed);

    EXPECT_EQ(closed, QStringList({*doc->recordName()})) << "a pane showing it is asked to close first";
    EXPECT_EQ(doc->parenttag(), QString::fromLatin1(kTrashLocation));
    // parenttag now names the Trash, so the folder the document came from survives only in
    // deletedFolderID.
    EXPECT_EQ(doc->deletedFolderID(), folder->recordName());
    EXPECT_TRUE(doc->deletedDate().has_value());
    EXPECT_EQ(doc->logicalParent()->recordName(), QString::fromLatin1(kTrashLocation));
    EXPECT_EQ(trashCount(*context), 1);
}

TEST_F(GridTrashTest, AnOwnedSharedDocumentIsCopiedIntoTheCloudStoreOnItsWayIn)
{
    auto shareTop = namedFolder("Shared with others", nullptr, shared());
    auto doc = pdf("Shared doc", shareTop, shared());
    ASSERT_TRUE(save());
    // Kept as a string because the shared original is deleted; the copy is found under the same
    // name with "@P" appended.
    const QString name = *doc->recordName();
    remove({doc}, false);

    auto copy = byName(name + "@P");
    ASSERT_TRUE(copy);
    EXPECT_EQ(reportedConfiguration(*copy), QLatin1String(kCloudConfiguration));
    EXPECT_EQ(copy->parenttag(), QString::fromLatin1(kTrashLocation));
    EXPECT_EQ(copy->deletedFolderID(), shareTop->recordName());
    EXPECT_FALSE(byName(name)) << "the shared source is gone";
    // DeletedCloudKitObject is the tombstone record: one is left for the source that was removed
    // from the shared store.
    EXPECT_EQ(countOf<DeletedCloudKitObject>(), 1) << "its deletion reaches the other participants";
}

TEST_F(GridTrashTest, AShareReceivedFromAnotherUserIsDeletedAtOnceWithATombstone)
{
    // Without a parent folder and with a foreign owner in the shared store, the document is itself
    // the root of a share, which the assertion below confirms before the deletion relies on it.
    auto received = pdf("Theirs", nullptr, shared(), QStringLiteral("_otherUser"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(received->isShareRoot());
    const QString name = *received->recordName();
    remove({received}, false);

    EXPECT_FALSE(byName(name));
    // Neither the original nor an "@P" copy may remain, in contrast to a share the user owns.
    EXPECT_FALSE(byName(name + "@P"));
    EXPECT_EQ(countOf<DeletedCloudKitObject>(), 1);
    EXPECT_EQ(trashCount(*context), 0) << "a received share skips the Trash";
}

TEST_F(GridTrashTest, DeletingInTheTrashIsForGood)
{
    auto doc = pdf("Report");
    ASSERT_TRUE(save());
    const QString name = *doc->recordName();
    remove({doc}, false);
    // A cloud document keeps its record name in the Trash, so it can be looked up again; the
    // second call passes inTrash as true, which erases instead of moving.
    remove({byName(name)}, true);
    EXPECT_FALSE(byName(name));
    EXPECT_EQ(trashCount(*context), 0);
}

TEST_F(GridTrashTest, DeletingAFolderMovesTheWholeTreeIntoTheTrashEachWithItsOwnFolder)
{
    auto top = namedFolder("Top");
    auto sub = namedFolder("Sub", top);
    auto a = pdf("A", top);
    auto b = pdf("B", sub);
    ASSERT_TRUE(save());
    // The sub-folder is deleted along with the top one, while its name is still needed to check
    // where document B came from.
    const QString subName = *sub->recordName();
    QStringList closed;
    std::optional<bool> saved;
    deleteFolder(
        *manager, top, [&](const QString &name) { closed << name; }, recordInto(saved));
    ASSERT_TRUE(waitFor(saved));

    EXPECT_TRUE(top->isDeleted());
    EXPECT_FALSE(fetchObjectByRecordName<Folder>(subName, *context))
        << "the sub-folder goes too: left behind it would be filed under a folder that no longer exists";
    EXPECT_EQ(a->parenttag(), QString::fromLatin1(kTrashLocation));
    EXPECT_EQ(a->deletedFolderID(), top->recordName());
    EXPECT_EQ(b->parenttag(), QString::fromLatin1(kTrashLocation));
    // B remembers Sub, its direct folder, and not Top, the folder the deletion was started on.
    EXPECT_EQ(b->deletedFolderID(), subName);
    EXPECT_FALSE(a->isDeleted());
    // One call for each document; the two folders do not add any.
    EXPECT_EQ(closed.size(), 2) << "a pane showing a document closes before it moves";
    EXPECT_EQ(trashCount(*context), 2);
}

// "Delete Folder Only" from the grid: the documents of the whole tree are filed at the root, and every
// folder of the tree is deleted, a shared one with its tombstone, so that no other participant keeps a
// sub-folder the owner deleted.
TEST_F(GridTrashTest, DeletingOnlyAFolderFilesItsTreesDocumentsAtTheRootAndTombstonesEveryFolder)
{
    const struct {
        const char *name;
        bool shared;
    } cases[] = {{"in the cloud store", false}, {"in the shared store", true}};
    // Both passes use the same store, so documents of the first are still there in the second.
    // That is why the checks look up particular record names instead of counting objects.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store::PersistentStore *where = c.shared ? shared() : nullptr;
        auto top = namedFolder("Top", nullptr, where);
        auto sub = namedFolder("Sub", top, where);
        auto a = pdf("A", top, where);
        auto b = pdf("B", sub, where);
        ASSERT_TRUE(save());
        const QString topName = *top->recordName();
        const QString subName = *sub->recordName();
        const QStringList documents{*a->recordName(), *b->recordName()};
        std::optional<bool> saved;
        deleteFolderOnly(*manager, top, recordInto(saved));
        ASSERT_TRUE(waitFor(saved));

        EXPECT_FALSE(fetchObjectByRecordName<Folder>(topName, *context));
        EXPECT_FALSE(fetchObjectByRecordName<Folder>(subName, *context));
        for (const QString &name : documents) {
            // Leaving the shared store for the root means being copied into the cloud store, hence
            // the "@P" name in the shared pass.
            auto doc = byName(c.shared ? name + "@P" : name);
            ASSERT_TRUE(doc) << name.toStdString();
            // An unset tag and an empty one both mean the root, and value_or lets either pass.
            EXPECT_EQ(doc->parenttag().value_or(QString()), QString()) << "filed at the root";
            EXPECT_FALSE(doc->deletedDate()) << "not in the Trash";
            EXPECT_EQ(reportedConfiguration(*doc), QLatin1String(kCloudConfiguration));
        }
        EXPECT_EQ(trashCount(*context), 0);
        if (c.shared) {
            QStringList tombstones;
            // The tombstones are matched by record name, and contains is used because the
            // documents taken out of the share may leave some of their own.
            for (const auto &tombstone : fetchObjects<DeletedCloudKitObject>(store::Predicate(), *context))
                tombstones << tombstone->recordName().value_or(QString());
            EXPECT_TRUE(tombstones.contains(topName));
            EXPECT_TRUE(tombstones.contains(subName)) << "the sub-folder's deletion reaches the others too";
        }
    }
}

TEST_F(GridTrashTest, RecoveredDocumentsLandAtTheRoot)
{
    auto folder = namedFolder("Work");
    auto doc = pdf("Report", folder);
    ASSERT_TRUE(save());
    remove({doc}, false);
    std::optional<bool> saved;
    recoverNotes(*manager, {doc}, recordInto(saved));
    ASSERT_TRUE(waitFor(saved));
    // Folder Work still exists, yet the document is not put back into it: the tag is cleared to
    // the root, and both traces of the deletion are removed with it.
    EXPECT_EQ(doc->parenttag(), QString());
    EXPECT_FALSE(doc->deletedFolderID().has_value());
    EXPECT_FALSE(doc->deletedDate().has_value());
    EXPECT_FALSE(doc->logicalParent());
    EXPECT_EQ(trashCount(*context), 0);

    // Built after the recovery, so the list shows what was stored: the document stands beside its
    // former folder at the top level.
    IconGridModel model(*manager);
    EXPECT_EQ(titles(model), QStringList({"Report", "Work"}));
}

TEST(DeleteAlertTextTest, TextsFollowFlavourSharingAndTrash)
{
    struct Row {
        const char *why;
        int count;
        SharingState state;
        bool inTrash;
        bool noteEdition;
        const char *title;
        const char *message;
    };
    // The sentence depends on the combination. Outside the Trash the 30 day notice is used,
    // preceded by a warning when the user owns the share; inside it the question about final
    // deletion replaces both. The notes row passes a count of 2 and still expects the singular
    // wording.
    const Row rows[] = {
        {"PDF flavour outside the Trash", 1, SharingState::NotShared, false, false, "Delete",
         "This PDF will be moved to the Trash and will automatically delete in 30 days."},
        {"notes flavour keeps the word note", 2, SharingState::NotShared, false, true, "Delete",
         "This note will be moved to the Trash and will automatically delete in 30 days."},
        {"one document the user shares", 1, SharingState::OwnedShareRoot, false, false, "Delete Shared PDF?",
         "If you delete this PDF, other people will no longer have access to it, it will be deleted from all of "
         "their devices. This PDF will be moved to the Trash and will automatically delete in 30 days."},
        {"in the Trash the deletion is final", 3, SharingState::NotShared, true, false, "Delete",
         "Are you sure you want to permanentely delete these PDFs?"},
    };
    for (const auto &row : rows) {
        const auto text = deleteAlertText(row.count, row.state, row.inTrash, row.noteEdition);
        EXPECT_EQ(text.title, QString::fromUtf8(row.title)) << row.why;
        EXPECT_EQ(text.message, QString::fromUtf8(row.message)) << row.why;
        // outsideTrash is the plain opposite of the inTrash argument, whatever the other inputs
        // are.
        EXPECT_EQ(text.outsideTrash, !row.inTrash) << row.why;
    }
}

}  // namespace
