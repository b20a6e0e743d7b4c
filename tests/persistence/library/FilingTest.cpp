/*
 * Exercises filing notes and folders into other folders, within one store and between the cloud
 * and shared stores. Filing within a store keeps the object, while crossing stores yields a copy
 * under a suffixed record name and removes the source. The tests therefore continue with the
 * returned object and note the source's name beforehand. They also cover share roots, the top
 * level, cycles and the copying of a whole tree.
 */
#include "LibraryFixture.h"

#include "persistence/library/Filing.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/library/ParentTags.h"
#include "persistence/library/StoreMoves.h"
#include "persistence/model/StoreConfiguration.h"

using namespace persistence;

namespace {

class FilingTest : public LibraryFixture {
public:
    // Returns the object that now stands in the target: the one passed in if it stayed in its
    // store, or else its copy.
    std::shared_ptr<CoreObject> file(const std::shared_ptr<CoreObject> &object,
                                     const std::shared_ptr<Folder> &target)
    {
        return moveToFolder(*manager, object, target, *context);
    }
    // Owner name used for shares that belong to another user.
    const QString other = QStringLiteral("_other");
};

// Turns a missing tag into "<nil>", so that a comparison can tell it from a tag that is set but
// empty.
QString parenttagOf(const std::shared_ptr<CoreObject> &object)
{
    if (auto note = std::dynamic_pointer_cast<Note>(object))
        return note->parenttag().value_or(QStringLiteral("<nil>"));
    if (auto folder = std::dynamic_pointer_cast<Folder>(object))
        return folder->parenttag().value_or(QStringLiteral("<nil>"));
    return QStringLiteral("<not filed>");
}

}  // namespace

TEST_F(FilingTest, ACloudNoteFiledIntoASharedFolderBecomesAnOwnedCopyInTheShare)
{
    auto target = folder(shared(), nullptr, other);
    auto source = note(cloud());
    // Read before filing, because the source is deleted by the move and is looked up by this name
    // afterwards.
    const QString sourceName = *source->recordName();

    auto filed = file(source, target);

    ASSERT_NE(filed, source);
    EXPECT_EQ(filed->recordName(), sourceName + "@S");
    EXPECT_EQ(reportedConfiguration(*filed), QLatin1String(kSharedConfiguration));
    EXPECT_EQ(filed->ownername(), other) << "a copy in another user's share belongs to that share";
    EXPECT_EQ(parenttagOf(filed), *target->recordName());
    EXPECT_EQ(filed->logicalParent(), target);
    // The zone's owner has to follow the share as well, not just the owner stored on the object.
    EXPECT_EQ(filed->cloudKitRecordID(false).zoneID.ownerName, other);
    ASSERT_TRUE(save());
    EXPECT_FALSE(fetchObjectByRecordName<Note>(sourceName, *context));
    EXPECT_EQ(countOf<DeletedCloudKitObject>(), 0) << "the source was not in the shared store";
}

TEST_F(FilingTest, ASharedNoteThatIsNoShareRootMovesBackWithOneTombstone)
{
    auto shareTop = folder(shared(), nullptr, other);
    // Lying inside shareTop makes this note an ordinary member of the share, so it may leave the
    // shared store, unlike a share root.
    auto source = note(shared(), shareTop, other);
    const QString sourceName = *source->recordName();
    auto target = folder(cloud());

    auto filed = file(source, target);

    // The suffix depends on the direction: "@P" for a move to the cloud store, "@S" for one to the
    // shared store.
    EXPECT_EQ(filed->recordName(), sourceName + "@P");
    EXPECT_EQ(reportedConfiguration(*filed), QLatin1String(kCloudConfiguration));
    EXPECT_EQ(filed->ownername(), QString::fromLatin1(cloud::kCurrentUserOwnerName));
    ASSERT_TRUE(save());
    const auto tombstones = fetchObjects<DeletedCloudKitObject>(store::Predicate(), *context);
    ASSERT_EQ(tombstones.size(), 1);
    // The tombstone carries the old name without the suffix, since it stands for the record that
    // left the shared store.
    EXPECT_EQ(tombstones[0]->recordName(), sourceName);
}

TEST_F(FilingTest, AShareRootFiledElsewhereKeepsItsStoreAndGetsAParentTagRow)
{
    // Built with make() because folder() would put it into a group, and then it would not be a
    // share root.
    auto root = make<Folder>(shared(), other);  // no folder group: the top of a share
    ASSERT_TRUE(root->isShareRoot());
    auto target = folder(cloud());

    auto filed = file(root, target);

    EXPECT_EQ(filed, root);
    EXPECT_EQ(reportedConfiguration(*filed), QLatin1String(kSharedConfiguration));
    // The root gets no parent group in the other store; its place is recorded by the tag on the
    // object and by a row found under its record name.
    EXPECT_FALSE(root->parent());
    EXPECT_EQ(parenttagOf(filed), *target->recordName());
    EXPECT_EQ(parentTagForChild(*root->recordName(), *context), *target->recordName());
}

TEST_F(FilingTest, FilingToTheTopLevelWritesTheEmptyTag)
{
    auto from = folder(cloud());
    auto item = note(cloud(), from);
    auto filed = file(item, nullptr);
    EXPECT_EQ(filed, item);
    // A missing tag would read "<nil>" here, so this passes only if the empty tag was really
    // written.
    EXPECT_EQ(parenttagOf(filed), QString());
    EXPECT_EQ(countObjects(QString(), *context), 0) << "the empty tag is not a missing tag";
}

TEST_F(FilingTest, AFolderIsNeverFiledIntoItselfOrBelowItself)
{
    auto top = folder(cloud());
    auto child = folder(cloud(), top);
    auto grandChild = folder(cloud(), child);
    // The group is remembered because a refused move must leave the folder in it, not just return
    // the same object.
    const auto groupBefore = top->parent();

    struct Case {
        const char *name;
        std::shared_ptr<Folder> target;
    } cases[] = {{"itself", top}, {"its sub-folder", child}, {"a folder two levels down", grandChild}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file(top, c.target), top);
        EXPECT_EQ(top->parent(), groupBefore);
        // The folder was created at the top level without a tag, and a refused move must not write
        // one.
        EXPECT_EQ(top->parenttag(), std::nullopt);
    }
}

TEST_F(FilingTest, FilingIntoAFolderOnAStoredCycleEnds)
{
    auto a = folder(cloud());
    auto b = folder(cloud(), a);
    // Folder b already lies in a group under a. Giving a a new group and putting that group under
    // b closes the loop, so a walk up the parents from b goes b, a, b without reaching a top.
    a->setParent(make<FolderGroup>(cloud()));
    a->parent()->setParent(b);  // a inside b inside a
    auto item = note(cloud());
    // The note is not part of the loop, so it can be filed; the check for ancestors only has to
    // stop.
    EXPECT_EQ(file(item, b), item);
    EXPECT_EQ(file(a, b), a) << "a is above b through the cycle";
}

TEST_F(FilingTest, MovingANotebookIntoAShareCarriesItsWholeTree)
{
    auto source = folder(cloud());
    const QString sourceName = *source->recordName();
    auto notebook = note(cloud(), source);
    notebook->setName(QStringLiteral("Notebook"));
    // A text block with one column, one paragraph group and three paragraphs gives the copy
    // several levels of children to follow.
    auto block = make<TBlock>(cloud());
    block->setParent(notebook);
    auto column = manager->factories().createColumn(block);
    auto paragraphs = manager->factories().createParagraphGroup(column);
    for (int i = 0; i < 3; ++i) {
        auto paragraph = manager->factories().createParagraph(paragraphs);
        paragraph->setTextData(QByteArray("text ") + QByteArray::number(i));
    }
    auto recording = manager->factories().createRecording(notebook, *context, false);
    recording->setAudio(QByteArray("sound"));
    auto history = manager->factories().createHistory(
        manager->factories().availableHistoryGroup(notebook, *context, false), *context, false);
    history->setActions(QStringLiteral("add"));
    // The sub-folder with two notes checks that the move descends into folders and does not stop
    // at the direct contents.
    auto sub = folder(cloud(), source);
    note(cloud(), sub)->setName(QStringLiteral("In sub 1"));
    note(cloud(), sub)->setName(QStringLiteral("In sub 2"));
    ASSERT_TRUE(save());

    auto share = folder(shared(), nullptr, other);
    auto moved = std::dynamic_pointer_cast<Folder>(file(source, share));
    ASSERT_TRUE(moved);
    ASSERT_TRUE(save());

    // Everything is in the shared store, owned by the share's owner, under suffixed names.
    for (const QString entity : {"Folder", "Note", "TBlock", "TColumn", "TParagraphGroup", "TParagraph",
                                 "Recording", "HistoryGroup", "History"}) {
        SCOPED_TRACE(entity.toStdString());
        // An empty result in the cloud store shows that the originals of this entity were removed,
        // not merely copied.
        const auto inCloud = fetchObjects(entity, store::Predicate(), *context, cloud());
        EXPECT_TRUE(inCloud.isEmpty()) << "left behind: " << inCloud.size();
        for (const auto &object : fetchObjects(entity, store::Predicate(), *context, shared())) {
            const auto synced = std::dynamic_pointer_cast<CoreObject>(object);
            EXPECT_EQ(synced->ownername(), other);
        }
    }
    // The group that held the moved folder at the top level stays; none of the folder's own groups does.
    for (const auto &group : fetchObjects<FolderGroup>(store::Predicate(), *context, cloud()))
        EXPECT_FALSE(group->parent());
    // No store is given here, so 3 means that no paragraph was lost and none exists twice.
    EXPECT_EQ(fetchObjects<TParagraph>(store::Predicate(), *context).size(), 3);
    EXPECT_EQ(fetchObjects<Recording>(store::Predicate(), *context)[0]->audio(), QByteArray("sound"));
    EXPECT_EQ(fetchObjects<History>(store::Predicate(), *context)[0]->actions(), QStringLiteral("add"));
    const auto movedNotebook = fetchObjectByRecordName<Note>(*notebook->recordName() + "@S", *context);
    ASSERT_TRUE(movedNotebook);
    // The tag must name the folder's copy; the old folder name no longer leads anywhere.
    EXPECT_EQ(movedNotebook->parenttag(), moved->recordName());
    // Reaching all three paragraphs from the copied note shows that the links between the copies
    // were rebuilt.
    EXPECT_EQ(movedNotebook->allParagraphs().size(), 3);
    const auto subCopy = fetchObjectByRecordName<Folder>(*sub->recordName() + "@S", *context);
    ASSERT_TRUE(subCopy);
    EXPECT_EQ(subCopy->parenttag(), moved->recordName());
    EXPECT_EQ(countObjects(*subCopy->recordName(), *context), 2);
    EXPECT_FALSE(fetchObjectByRecordName<Folder>(sourceName, *context));
}

// A move to the current store must return the same object, without a suffixed copy and without
// deleting it.
TEST_F(FilingTest, MovingToTheStoreTheObjectIsInChangesNothing)
{
    auto item = note(shared(), nullptr, other);
    EXPECT_EQ(moveToStore(*manager, item, QString::fromLatin1(kSharedConfiguration), QStringLiteral("@S")),
              item);
    EXPECT_FALSE(item->isDeleted());
}

TEST_F(FilingTest, MoveToOtherStoreKeepsTheFolderLinkAndHandsBackTheSavedCopy)
{
    auto filedIn = folder(cloud());
    auto item = note(cloud(), filedIn);
    ASSERT_TRUE(save());

    std::shared_ptr<CoreObject> copy;
    moveToOtherStore(*manager, item, context, QString::fromLatin1(kSharedConfiguration), QStringLiteral("@S"),
                     [&](std::shared_ptr<CoreObject> moved) { copy = std::move(moved); });
    // The copy is handed over through a callback, so the test waits for it before looking at it.
    ASSERT_TRUE(spinUntil([&] { return copy != nullptr; }));
    EXPECT_EQ(copy->recordName(), *item->recordName() + "@S");
    // A permanent ID shows that the copy had been saved by the time it was handed over.
    EXPECT_FALSE(copy->objectID().isTemporaryID());
    // The link to the folder is looked up under the copy's suffixed name, so it had to be carried
    // over from the old name.
    EXPECT_EQ(parentTagForChild(*copy->recordName(), *context), *filedIn->recordName());
}
