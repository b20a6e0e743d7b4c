/*
 * Runs the edits a user makes to the library: dropping notes, dragging and creating folders,
 * trashing, recovering and deleting for good. Tests set up objects in one context, save, call the
 * edit and check the objects in memory, then save again before they count notes or look for
 * deleted objects. A note's place is read from its parenttag: a folder's record name, the Trash's
 * record name, or an empty string for the top level. Ownership matters too, as objects made with
 * kOtherUser stand for shares received from somebody else.
 */
#include "TreeFixture.h"

#include "library/tree/DocumentListModel.h"
#include "library/tree/LibraryEdits.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/library/Filing.h"
#include "persistence/library/ParentTags.h"
#include "persistence/model/StoreConfiguration.h"
#include "search/TagManager.h"

using namespace librarytree;
using persistence::Folder;
using persistence::Note;

namespace {

// Passed as the owner of objects in the shared store. Without it, a share there counts as the
// user's own and may be trashed.
const QString kOtherUser = QStringLiteral("someone-else");

// Serves both as the record name of the Trash folder and as the parenttag of the notes inside it.
QString trashTag()
{
    return QString::fromLatin1(persistence::kTrashRecordName);
}

}  // namespace

class LibraryEditsTest : public TreeFixture {
public:
    // Puts a note straight into the state that trashing leaves behind: filed in the Trash, with a
    // deletion date and the folder it came from. `cameFrom` may be empty or name a folder that
    // does not exist. The caller has to save.
    std::shared_ptr<Note> trashedNote(const QString &name, const QString &cameFrom)
    {
        auto trash = manager->factories().trashFolder(*context);
        auto made = namedNote(name, trash);
        made->setDeletedDate(QDateTime::currentDateTimeUtc());
        made->setDeletedFolderID(cameFrom);
        return made;
    }

    // Asks the context anew instead of relying on a pointer the test still holds; an empty result
    // is how the tests see that a note is gone.
    std::shared_ptr<Note> byName(const QString &recordName)
    {
        return persistence::fetchObjectByRecordName<Note>(recordName, *context);
    }
};

// The check sees only the text: the prefix "Note." in exact case, with something after it. Whether
// such a note exists is settled later, by the drop itself.
TEST_F(LibraryEditsTest, OnlyNoteRecordNamesAreAcceptedFromADrop)
{
    struct Case {
        const char *why;
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {"a note's record name", QStringLiteral("Note.5D1B1C4A-0000-4000-8000-000000000001"), true},
        {"the old prefix of sections", QStringLiteral("Section.5D1B1C4A"), false},
        {"a folder", QStringLiteral("Folder.5D1B1C4A"), false},
        {"the prefix alone", QStringLiteral("Note."), false},
        {"plain text", QStringLiteral("hello"), false},
        {"case matters", QStringLiteral("note.5D1B"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNoteRecordName(c.text), c.accepted) << c.why;
}

TEST_F(LibraryEditsTest, DroppedNotesMoveIntoTheFolderWithTheirParentTagAndLeaveTheTrash)
{
    auto target = namedFolder(QStringLiteral("Target"));
    auto loose = namedNote(QStringLiteral("loose"));
    auto there = namedNote(QStringLiteral("already there"), target);
    auto trashed = trashedNote(QStringLiteral("trashed"), QStringLiteral("Folder.old"));
    ASSERT_TRUE(save());
    // Remembered to show that a note already in the target folder is left alone, its position
    // included.
    const double thereOrder = there->order();

    // Of the six names only `loose` and `trashed` move. "Section.x" and the folder's name are not
    // note names, "Note.none-such" matches no note, and `there` is already in the target.
    const int moved = moveDroppedNotes(*manager,
                                       {*loose->recordName(), QStringLiteral("Section.x"), *trashed->recordName(),
                                        *there->recordName(), QStringLiteral("Note.none-such"), *target->recordName()},
                                       target, *context);

    EXPECT_EQ(moved, 2);
    EXPECT_EQ(loose->parenttag(), target->recordName());
    EXPECT_EQ(loose->logicalParent(), target);
    EXPECT_EQ(trashed->parenttag(), target->recordName());
    // Leaving the Trash has to clear both marks, or the note would sit in a normal folder while
    // still looking deleted.
    EXPECT_FALSE(trashed->deletedDate());
    EXPECT_FALSE(trashed->deletedFolderID());
    EXPECT_EQ(there->order(), thereOrder);
    ASSERT_TRUE(save());
    EXPECT_EQ(persistence::countObjects(*target->recordName(), *context), 3) << "counts go by parenttag";
}

TEST_F(LibraryEditsTest, ANoteOfTheSharedStoreDroppedIntoACloudFolderMovesWholeAndLaterSavesStillWork)
{
    auto shareTop = folder(shared(), nullptr, kOtherUser);
    auto inside = note(shared(), shareTop, kOtherUser);
    inside->setName(QStringLiteral("from a share"));
    // Copied before the move, because the note it belongs to is replaced by a copy under another
    // name.
    const QString sourceName = *inside->recordName();
    auto target = namedFolder(QStringLiteral("Mine"));
    ASSERT_TRUE(save());

    // The note crosses stores by being copied and its source removed: record name X in the shared
    // store becomes X@P in the cloud store, filed under the target.
    EXPECT_EQ(moveDroppedNotes(*manager, {sourceName}, target, *context), 1);
    ASSERT_TRUE(save()) << "the note was not re-parented across stores";
    EXPECT_FALSE(byName(sourceName));
    auto copy = byName(sourceName + QStringLiteral("@P"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(persistence::reportedConfiguration(*copy), QLatin1String(persistence::kCloudConfiguration));
    EXPECT_EQ(copy->parenttag(), target->recordName());

    namedNote(QStringLiteral("later"));
    EXPECT_TRUE(save()) << "a later save of the main context still works";
}

TEST_F(LibraryEditsTest, DraggedFoldersLandBetweenTheirNeighboursAndNeverInsideThemselves)
{
    auto top = namedFolder(QStringLiteral("Top"), nullptr, 300);
    auto child = namedFolder(QStringLiteral("Child"), top, 10);
    auto other = namedFolder(QStringLiteral("Other"), nullptr, 100);
    ASSERT_TRUE(save());

    // Orders fall from top to bottom, so 40 is the neighbour above and 10 the one below. The new
    // order is 40 - (40 - 10) / 3 = 30.
    EXPECT_EQ(moveDraggedFolders(*manager, {other}, top, 40, 10, *context), 1);
    EXPECT_EQ(other->parenttag(), top->recordName());
    EXPECT_DOUBLE_EQ(other->order(), 30) << "one third of the way from the upper to the lower neighbour";

    // Both folders are refused: `top` contains the target and `child` is the target. Accepting
    // either would cut the branch off from the top level as a cycle.
    EXPECT_EQ(moveDraggedFolders(*manager, {top, child}, child, 0, 0, *context), 0)
        << "a folder never lands inside itself, nor in its own sub-folder";
    EXPECT_EQ(top->parenttag(), QString());
    EXPECT_EQ(child->parenttag(), top->recordName());

    // A null target means the top level, stored as an empty parenttag. With 1000 above and 0
    // below, the order comes to about 666.67.
    EXPECT_EQ(moveDraggedFolders(*manager, {child}, nullptr, 1000, 0, *context), 1);
    EXPECT_EQ(child->parenttag(), QString());
    EXPECT_DOUBLE_EQ(child->order(), 1000 - 1000.0 / 3);
    EXPECT_TRUE(save());
}

TEST_F(LibraryEditsTest, ANewRootFolderIsListedAboveOlderOnes)
{
    auto older = namedFolder(QStringLiteral("Older"), nullptr, 1);
    // Sets the order 60 below what the same expression gives now. It only has to be lower than the
    // order of the folder created next.
    older->setOrder(QDateTime::currentSecsSinceEpoch() - 978307200 - 60);
    auto made = createRootFolder(*manager, QString(), *context);
    ASSERT_TRUE(made);
    // The fallback "?" tells a missing name from an empty one: the new folder must have a name
    // that is set but empty.
    EXPECT_EQ(made->name().value_or(QStringLiteral("?")), QString());
    EXPECT_TRUE(made->recordName()->startsWith(QLatin1String("Folder.")));
    EXPECT_EQ(made->parenttag(), QString());
    EXPECT_GT(made->order(), older->order());
    EXPECT_EQ(persistence::reportedConfiguration(*made), QLatin1String(persistence::kCloudConfiguration));
    ASSERT_TRUE(save());
    // An empty parent tag asks for the top-level folders, which come back highest order first, so
    // the new one is at index 0.
    const auto roots = persistence::childFolders(*context, QString());
    ASSERT_EQ(roots.size(), 2);
    EXPECT_EQ(roots[0], made);
}

TEST_F(LibraryEditsTest, DeletingMovesToTheTrashThenForGoodAndRecoveryFilesAtTheTop)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto note = namedNote(QStringLiteral("n"), work);
    const QString name = *note->recordName();
    ASSERT_TRUE(save());
    QStringList closed;
    // Receives the record name of a note about to leave its place, so that an open view of it can
    // be closed.
    const CloseOpenNote closeOpen = [&](const QString &recordName) { closed << recordName; };

    // The flag chooses the kind of deletion: false moves the note to the Trash, true removes it
    // for good.
    EXPECT_EQ(deleteNotes(*manager, {note}, false, closeOpen, *context), 1);
    EXPECT_EQ(note->parenttag(), trashTag());
    EXPECT_EQ(note->deletedFolderID(), work->recordName());
    EXPECT_TRUE(note->deletedDate());
    EXPECT_EQ(closed, QStringList{name});
    ASSERT_TRUE(save());
    EXPECT_EQ(persistence::countObjects(trashTag(), *context), 1);
    EXPECT_EQ(persistence::countObjects(*work->recordName(), *context), 0);

    // Recovery files the note at the top level even though deletedFolderID still names Work, and
    // then clears both deletion marks.
    recoverNotes(*manager, {note}, *context);
    EXPECT_EQ(note->parenttag(), QString());
    EXPECT_FALSE(note->deletedDate());
    EXPECT_FALSE(note->deletedFolderID());
    ASSERT_TRUE(save());

    // Trashed once more so that the final deletion starts from the Trash. The empty callback shows
    // that a caller with no open notes may leave it out.
    ASSERT_EQ(deleteNotes(*manager, {note}, false, {}, *context), 1);
    ASSERT_TRUE(save());
    EXPECT_EQ(deleteNotes(*manager, {note}, true, closeOpen, *context), 1);
    ASSERT_TRUE(save());
    EXPECT_FALSE(byName(name)) << "deleted for good";
}

TEST_F(LibraryEditsTest, AnOwnShareRootGoesToTheTrashByItsParentTagRowAndLeavesATombstone)
{
    auto shareRoot = make<Note>(shared());  // the user's own share: no folder group
    ASSERT_TRUE(shareRoot->isShareRoot());
    const QString name = *shareRoot->recordName();
    ASSERT_TRUE(save());

    ASSERT_EQ(deleteNotes(*manager, {shareRoot}, false, {}, *context), 1);
    // For a share root the filing is kept in a parent tag entry found by the child's record name.
    // The lookup already gives the Trash before the save, and the note's own parenttag() has to
    // agree.
    EXPECT_EQ(persistence::parentTagForChild(name, *context), trashTag());
    EXPECT_EQ(shareRoot->parenttag(), trashTag());
    ASSERT_TRUE(save());
    EXPECT_EQ(persistence::countObjects(trashTag(), *context), 1);

    ASSERT_EQ(deleteNotes(*manager, {shareRoot}, true, {}, *context), 1);
    ASSERT_TRUE(save());
    EXPECT_FALSE(byName(name));
    EXPECT_EQ(countOf<persistence::DeletedCloudKitObject>(), 1) << "a shared record leaves a tombstone";
}

TEST_F(LibraryEditsTest, AShareReceivedFromAnotherUserIsNeverMovedIntoTheTrash)
{
    auto received = make<Note>(shared(), kOtherUser);  // the top of a share: no folder group
    ASSERT_TRUE(received->isShareRoot());
    ASSERT_TRUE(save());

    // The direct move reports failure and deleteNotes() counts 0. The note must come out unmarked,
    // and must not be deleted for good as a substitute for trashing.
    EXPECT_FALSE(moveNoteToTrash(*manager, received, *context));
    EXPECT_EQ(deleteNotes(*manager, {received}, false, {}, *context), 0);
    EXPECT_NE(received->parenttag(), trashTag());
    EXPECT_FALSE(received->deletedDate());
    EXPECT_FALSE(received->isDeleted());
}

TEST_F(LibraryEditsTest, DeletingAFolderWithItsNotesTrashesEveryNoteOfItsTree)
{
    auto top = namedFolder(QStringLiteral("Top"));
    auto sub = namedFolder(QStringLiteral("Sub"), top);
    auto subsub = namedFolder(QStringLiteral("Subsub"), sub);
    auto a = namedNote(QStringLiteral("a"), top);
    auto b = namedNote(QStringLiteral("b"), subsub);
    auto keptElsewhere = namedNote(QStringLiteral("elsewhere"));
    ASSERT_TRUE(save());
    QStringList closed;

    // `b` lies two levels down, so the walk has to reach below the direct sub-folders. The close
    // callback runs for `a` and `b` but not for the note outside the tree.
    deleteFolderMovingNotesToTrash(*manager, top, [&](const QString &n) { closed << n; }, *context);
    EXPECT_EQ(a->parenttag(), trashTag());
    EXPECT_EQ(a->deletedFolderID(), top->recordName());
    EXPECT_EQ(b->parenttag(), trashTag());
    EXPECT_EQ(b->deletedFolderID(), subsub->recordName()) << "each note records the folder it came from";
    EXPECT_FALSE(keptElsewhere->deletedDate());
    EXPECT_EQ(closed.size(), 2);
    ASSERT_TRUE(save());
    // The test's own pointers keep the deleted folders readable, so their record names can still
    // be used for the lookup.
    for (const auto &gone : {top, sub, subsub})
        EXPECT_FALSE(persistence::fetchObjectByRecordName<Folder>(*gone->recordName(), *context))
            << "the folder and its sub-folders are deleted";
}

TEST_F(LibraryEditsTest, AFolderDeletionOverAStoredCycleEnds)
{
    auto top = namedFolder(QStringLiteral("Top"));
    auto sub = namedFolder(QStringLiteral("Sub"), top);
    auto subsub = namedFolder(QStringLiteral("Subsub"), sub);
    auto b = namedNote(QStringLiteral("b"), subsub);
    ASSERT_TRUE(save());
    // This also detaches Sub from Top. Going down from Sub leads to Subsub and back to Sub, so the
    // deletion has to remember which folders it has visited. Top is outside the loop and must
    // survive.
    sub->setParenttag(subsub->recordName());  // Sub and Subsub now file each other
    ASSERT_TRUE(save());

    deleteFolderMovingNotesToTrash(*manager, sub, {}, *context);
    EXPECT_EQ(b->parenttag(), trashTag());
    ASSERT_TRUE(save());
    EXPECT_FALSE(persistence::fetchObjectByRecordName<Folder>(*subsub->recordName(), *context));
    EXPECT_TRUE(persistence::fetchObjectByRecordName<Folder>(*top->recordName(), *context));
}

TEST_F(LibraryEditsTest, DeletingOnlyTheFolderFilesItsNotesAtTheTop)
{
    auto top = namedFolder(QStringLiteral("Top"));
    auto sub = namedFolder(QStringLiteral("Sub"), top);
    auto a = namedNote(QStringLiteral("a"), sub);
    ASSERT_TRUE(save());

    // Sub goes along with Top, so its note is moved up as well, not just notes directly in Top.
    // Unlike the trashing variant, this sets no deletion date.
    persistence::deleteFolderKeepingNotes(*manager, top, *context);
    ASSERT_TRUE(save());
    EXPECT_EQ(a->parenttag(), QString());
    EXPECT_FALSE(a->logicalParent()) << "filed at the top level";
    EXPECT_FALSE(a->deletedDate());
    EXPECT_FALSE(persistence::fetchObjectByRecordName<Folder>(*sub->recordName(), *context));
}

TEST_F(LibraryEditsTest, DeleteAllTrashesOnlyTheUsersOwnDocuments)
{
    auto work = namedFolder(QStringLiteral("Work"));
    auto sub = namedFolder(QStringLiteral("Sub"), work);
    auto a = namedNote(QStringLiteral("a"), sub);
    auto loose = namedNote(QStringLiteral("loose"));
    auto before = trashedNote(QStringLiteral("before"), QString());
    // Kept to show that a note trashed earlier does not get a new deletion date.
    const QDateTime beforeDate = *before->deletedDate();
    auto received = make<Note>(shared(), kOtherUser);
    // Filing the share in Work makes the test stricter: Work is deleted, and the share has to be
    // taken out of it rather than go with it.
    persistence::moveToFolder(*manager, received, work, *context);  // a received share filed in Work
    ASSERT_TRUE(save());
    QStringList closed;

    const int moved = deleteAllOwnDocuments(*manager, [&](const QString &n) { closed << n; }, *context);
    ASSERT_TRUE(save());

    // Only `a` and `loose` count. `before` is in the Trash already and `received` belongs to
    // another user.
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(closed.size(), 2);
    EXPECT_EQ(a->parenttag(), trashTag());
    EXPECT_EQ(loose->parenttag(), trashTag());
    EXPECT_EQ(before->deletedDate(), beforeDate) << "what was in the Trash stays as it was";
    EXPECT_FALSE(received->isDeleted());
    // A missing parenttag and an empty one both mean the top level, so either is accepted.
    EXPECT_EQ(received->parenttag().value_or(QString()), QString()) << "kept, at the top level";
    EXPECT_FALSE(received->deletedDate());
    EXPECT_FALSE(persistence::fetchObjectByRecordName<Folder>(*work->recordName(), *context));
    EXPECT_FALSE(persistence::fetchObjectByRecordName<Folder>(*sub->recordName(), *context));
    EXPECT_TRUE(persistence::fetchObjectByRecordName<Folder>(trashTag(), *context));
    // The four are `a`, `loose`, `before` and `received`.
    EXPECT_EQ(countOf<Note>(), 4) << "nothing deleted for good";
}

// The argument says whether the note is in the Trash. Only the move into the Trash, which can be
// undone, offers to skip the question in future; deleting for good and deleting everything do not.
TEST_F(LibraryEditsTest, TheQuestionsUseTheTrashWordingOnlyInTheTrash)
{
    const auto outside = deleteQuestion(false);
    EXPECT_EQ(outside.message, QStringLiteral("This note will be moved to the Trash and will automatically delete in 30 days."));
    EXPECT_TRUE(outside.offersDoNotShowAgain);
    const auto inside = deleteQuestion(true);
    EXPECT_EQ(inside.message, QStringLiteral("Are you sure you want to permantely delete this note?"));
    EXPECT_FALSE(inside.offersDoNotShowAgain);
    EXPECT_FALSE(deleteAllQuestion().offersDoNotShowAgain);
}

TEST_F(LibraryEditsTest, ATagListOpenedAfterTheTrashIsNotTheTrash)
{
    DocumentListModel model(context);
    model.openFolder(trashTag());
    EXPECT_TRUE(model.isTrash());
    // Opening a tag has to reset the Trash state of the same model. If it stuck, a deletion from
    // the tag list would be treated as one from inside the Trash.
    model.openTag(QStringLiteral("red"), {});
    EXPECT_FALSE(model.isTrash()) << "deleting from a tag list moves into the Trash and never deletes for good";
    model.openFolder(trashTag());
    EXPECT_TRUE(model.isTrash());
}
