/*
 * Edits, relates, deletes, rolls back and resets objects in one main context and checks what the
 * context and its objects report before and after saving. Most cases start from a saved tree of a
 * folder, a note, its group and a number of annotations, then compare changed values with
 * committed ones. Fetches in the main context see its pending changes, so what really reached the
 * stores is counted through a new root context.
 */
#include "TestModel.h"

using namespace store;
using namespace storetest;

namespace {

class ChangeTrackingTest : public StoreTest {
protected:
    // The caller must hold the returned note, since the context does not keep unchanged objects
    // alive. A failed save is only recorded, because a fatal assertion cannot be used in a
    // function that returns a value.
    std::shared_ptr<Note> savedNote(int annotations = 2)
    {
        auto note = makeNote(main, QStringLiteral("Note.T"), annotations);
        EXPECT_TRUE(main->save().ok());
        return note;
    }
};

TEST_F(ChangeTrackingTest, ChangedAndCommittedValuesOfAnUpdatedObject)
{
    auto note = savedNote();
    EXPECT_FALSE(main->hasChanges());
    note->setName(QStringLiteral("Renamed"));
    note->setPagecount(7);
    note->setPagecount(7);  // same value again: still one change
    EXPECT_TRUE(main->hasChanges());
    EXPECT_TRUE(note->isUpdated());
    // The map sorts its keys, so the order in which the attributes were set does not matter.
    const QVariantMap changed = note->changedValues();
    EXPECT_EQ(changed.keys(), (QStringList{QStringLiteral("name"), QStringLiteral("pagecount")}));
    EXPECT_EQ(changed.value(QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    const QVariantMap committed = note->committedValuesForKeys({QStringLiteral("name"), QStringLiteral("pagecount")});
    EXPECT_EQ(committed.value(QStringLiteral("name")).toString(), QStringLiteral("Note.T"));
    EXPECT_EQ(committed.value(QStringLiteral("pagecount")).toInt(), 1);
    // Two changed attributes still make one updated object.
    EXPECT_EQ(main->updatedObjects().size(), 1);

    ASSERT_TRUE(main->save().ok());
    EXPECT_TRUE(note->changedValues().isEmpty());
    EXPECT_EQ(note->committedValuesForKeys({QStringLiteral("name")}).value(QStringLiteral("name")).toString(),
              QStringLiteral("Renamed"));
}

TEST_F(ChangeTrackingTest, ChangedKeysAndCommittedValuesNameAttributesAndToOnesByTheirSlots)
{
    auto note = savedNote();
    auto oldFolder = note->parent();
    auto otherFolder = main->insertNewObject<Folder>();
    ASSERT_TRUE(main->save().ok());
    const QByteArray thumbnail("saved picture");
    // Not changed again after its save, the thumbnail shows below that committed values are given
    // for unchanged keys too.
    note->setThumbnail(thumbnail);
    ASSERT_TRUE(main->save().ok());

    // The last attribute, a to-one after the attributes, an attribute set back and one set twice.
    note->setMemo(QStringLiteral("memo"));
    note->setParent(otherFolder);
    note->setPagecount(9);
    // The committed page count is 1, so going to 9 and back leaves no changed key.
    note->setPagecount(1);
    note->setName(QStringLiteral("First"));
    note->setName(QStringLiteral("Second"));
    const QStringList expected{QStringLiteral("memo"), QStringLiteral("name"), QStringLiteral("parent")};
    EXPECT_EQ(note->changedKeys(), expected);
    EXPECT_EQ(note->changedKeys(), note->changedValues().keys());
    // The old folder was never touched directly; moving the note changed its side of the
    // relationship.
    EXPECT_EQ(oldFolder->changedKeys(), QStringList{QStringLiteral("notes")}) << "a to-many change is a key too";
    EXPECT_EQ(oldFolder->changedKeys(), oldFolder->changedValues().keys());

    // Only attributes and to-ones are given, with the values they were saved with; a to-many or an
    // unknown key asked for is left out.
    const QVariantMap committed = note->committedValuesForKeys(
        {QStringLiteral("parent"), QStringLiteral("name"), QStringLiteral("groups"), QStringLiteral("nosuchkey"),
         QStringLiteral("thumbnail")});
    EXPECT_EQ(committed.keys(),
              (QStringList{QStringLiteral("name"), QStringLiteral("parent"), QStringLiteral("thumbnail")}));
    EXPECT_EQ(committed.value(QStringLiteral("name")).toString(), QStringLiteral("Note.T"));
    // A committed to-one is given as the destination's id, not as the object.
    EXPECT_EQ(committed.value(QStringLiteral("parent")).value<ObjectID>(), oldFolder->objectID());
    EXPECT_EQ(committed.value(QStringLiteral("thumbnail")).toByteArray(), thumbnail);
    EXPECT_EQ(note->committedValuesForKeys().value(QStringLiteral("parent")).value<ObjectID>(), oldFolder->objectID());
}

// A changed value is judged against the committed one, not by whether a setter was called. Only
// the key is checked here, not whether the note still counts as updated.
TEST_F(ChangeTrackingTest, SettingAValueBackToTheCommittedOneIsNotAChangedValue)
{
    auto note = savedNote();
    note->setName(QStringLiteral("Other"));
    note->setName(QStringLiteral("Note.T"));
    EXPECT_FALSE(note->changedValues().contains(QStringLiteral("name")));
}

// With nothing committed to compare with, even attributes that were never set are reported as
// changed.
TEST_F(ChangeTrackingTest, InsertedObjectsReportTheirValuesAndNoCommittedOnes)
{
    auto note = main->insertNewObject<Note>();
    note->setName(QStringLiteral("Fresh"));
    EXPECT_TRUE(note->isInserted());
    EXPECT_EQ(note->changedValues().value(QStringLiteral("name")).toString(), QStringLiteral("Fresh"));
    EXPECT_EQ(note->changedValues().value(QStringLiteral("pagecount")).toInt(), 1) << "defaults count as values";
    EXPECT_TRUE(note->committedValuesForKeys().isEmpty());
}

TEST_F(ChangeTrackingTest, RelationshipChangesMarkBothSides)
{
    auto note = savedNote();
    auto otherFolder = main->insertNewObject<Folder>();
    auto oldFolder = note->parent();
    // The other folder is saved first, so that below it can count as updated and not as inserted.
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(oldFolder->notes().size(), 1);
    // One call changes three objects: the note and both folders.
    note->setParent(otherFolder);
    EXPECT_TRUE(note->changedValues().contains(QStringLiteral("parent")));
    EXPECT_TRUE(oldFolder->isUpdated());
    EXPECT_TRUE(otherFolder->isUpdated());
    EXPECT_TRUE(oldFolder->notes().isEmpty());
    EXPECT_EQ(otherFolder->notes(), QList<std::shared_ptr<Note>>{note});
    EXPECT_TRUE(oldFolder->changedValues().contains(QStringLiteral("notes")));

    // addRelated / removeRelated work from the to-many side.
    ASSERT_TRUE(oldFolder->addRelated(QStringLiteral("notes"), note).ok());
    // A note has one parent, so adding it to the old folder also takes it out of the other one.
    EXPECT_EQ(note->parent(), oldFolder);
    EXPECT_TRUE(otherFolder->notes().isEmpty());
    ASSERT_TRUE(oldFolder->removeRelated(QStringLiteral("notes"), note).ok());
    EXPECT_EQ(note->parent(), nullptr);
}

TEST_F(ChangeTrackingTest, ChangedKeysAreTheKeysOfTheChangedValuesInEveryState)
{
    auto note = savedNote();
    auto oldFolder = note->parent();
    auto annotation = note->groups().first()->annotations().first();
    auto inserted = main->insertNewObject<Folder>();
    inserted->setName(QStringLiteral("Fresh"));
    auto emptyInserted = main->insertNewObject<Label>();
    // The steps run in order on the same objects with no save between them, so each one adds to
    // the changes of those before.
    const QList<std::pair<const char *, std::function<void()>>> steps{
        {"nothing changed", [] {}},
        {"attributes, one set back", [&] {
             note->setPagecount(9);
             note->setName(QStringLiteral("Other"));
             note->setName(QStringLiteral("Note.T"));
             annotation->setBoundy1(500);
             annotation->setType(QString());
         }},
        {"a to-one and both to-many sides", [&] { note->setParent(inserted); }},
        {"a to-many filled on an inserted object", [&] { oldFolder->setParent(inserted); }},
    };
    for (const auto &[name, step] : steps) {
        // Names the step in the message of any check that fails within it.
        SCOPED_TRACE(name);
        step();
        for (const std::shared_ptr<ManagedObject> &object :
             QList<std::shared_ptr<ManagedObject>>{note, oldFolder, annotation, inserted, emptyInserted})
            EXPECT_EQ(object->changedKeys(), object->changedValues().keys()) << object->entity()->name().toStdString();
    }
    // The later steps move the note and its folder but never touch the annotation, so its keys are
    // still those of the second step. Clearing the type counts as a change.
    EXPECT_EQ(annotation->changedKeys(), (QStringList{QStringLiteral("boundy1"), QStringLiteral("type")}));
}

// One rollback has to undo three kinds of change at once: an edit, an insert and a deletion.
TEST_F(ChangeTrackingTest, RollbackRestoresUpdatedAndDeletedAndDropsInserted)
{
    auto note = savedNote();
    note->setName(QStringLiteral("Changed"));
    auto inserted = main->insertNewObject<Note>();
    auto annotation = fetchAll<Annotation>(main).first();
    main->deleteObject(annotation);
    ASSERT_TRUE(annotation->isDeleted());
    main->rollback();
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(note->name(), QStringLiteral("Note.T"));
    EXPECT_FALSE(annotation->isDeleted());
    // The dropped object is still held here, but it no longer belongs to a context.
    EXPECT_EQ(inserted->managedObjectContext(), nullptr);
    EXPECT_EQ(countOf(main, QStringLiteral("Note")), 1);
    // The group gets the annotation back, so it has both members again.
    EXPECT_EQ(note->groups().first()->annotations().size(), 2);
}

TEST_F(ChangeTrackingTest, ResetForgetsObjectsButLeavesThemReadable)
{
    auto note = savedNote();
    note->setName(QStringLiteral("Unsaved"));
    main->reset();
    EXPECT_FALSE(main->hasChanges());
    // The note is still held by the test, yet the context no longer counts it.
    EXPECT_EQ(main->registeredObjectCount(), 0);
    EXPECT_EQ(note->name(), QStringLiteral("Unsaved"));
    EXPECT_EQ(note->managedObjectContext(), nullptr);
    // The fetch makes a new object from the stored row, while the old one keeps its unsaved name.
    EXPECT_EQ(fetchAll<Note>(main).first()->name(), QStringLiteral("Note.T"));
}

TEST_F(ChangeTrackingTest, CascadeDeletesTheTreeAndNullifyClearsTheInverse)
{
    auto note = savedNote(3);
    auto folder = note->parent();
    main->deleteObject(note);
    EXPECT_TRUE(note->isDeleted());
    EXPECT_EQ(main->deletedObjects().size(), 1 + 1 + 3);  // note, group, annotations
    EXPECT_TRUE(folder->isUpdated()) << "the folder loses the note (nullify)";
    EXPECT_TRUE(folder->notes().isEmpty());
    EXPECT_EQ(countOf(main, QStringLiteral("Annotation")), 0) << "fetches see the pending deletions";
    ASSERT_TRUE(main->save().ok());
    // A new root holds no pending changes, so these counts show what the save wrote. The folder
    // survives because its relationship is only cleared.
    auto reader = newRoot();
    reader->performAndWait([&] {
        EXPECT_EQ(countOf(reader, QStringLiteral("Note")), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("AnnotationGroup")), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("Annotation")), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("Folder")), 1);
    });
}

TEST_F(ChangeTrackingTest, DeleteOfAnAnnotationNullifiesOnlyItsGroupsMembership)
{
    auto note = savedNote(2);
    auto group = note->groups().first();
    auto annotation = group->annotations().first();
    main->deleteObject(annotation);
    // The group loses the member at the deletion, before the save.
    EXPECT_EQ(group->annotations().size(), 1);
    EXPECT_FALSE(group->isDeleted());
    ASSERT_TRUE(main->save().ok());
    // "Annotation." is 11 characters long, so only the prefix of the record name is compared.
    EXPECT_EQ(annotation->recordName().left(11), QStringLiteral("Annotation.")) << "deleted objects stay readable";
    EXPECT_EQ(countOf(main, QStringLiteral("Annotation")), 1);
}

TEST_F(ChangeTrackingTest, DenyRuleBlocksTheSaveUntilTheDestinationsAreGone)
{
    auto note = savedNote(0);
    auto folder = note->parent();
    auto label = main->insertNewObject<Label>();
    label->setFolder(folder);
    ASSERT_TRUE(main->save().ok());

    // Deleting the folder is accepted at this point; the deny rule is applied by the save, while
    // the label still refers to the folder.
    main->deleteObject(folder);
    auto denied = main->save();
    ASSERT_FALSE(denied.ok());
    EXPECT_EQ(denied.error().code, StoreError::Code::DeleteDenied);
    EXPECT_EQ(countOf(newRoot(), QStringLiteral("Folder")), 1) << "nothing reached the store";

    // The folder's deletion is still pending after the denied save, so removing the label is
    // enough for the next save to delete both.
    main->deleteObject(label);
    EXPECT_TRUE(main->save().ok());
    EXPECT_EQ(countOf(newRoot(), QStringLiteral("Folder")), 0);
}

// The note was never stored, so no deletion is left to save, though the object itself still
// reports being deleted.
TEST_F(ChangeTrackingTest, DeletingAnInsertedObjectJustRemovesIt)
{
    auto note = main->insertNewObject<Note>();
    main->deleteObject(note);
    EXPECT_FALSE(main->hasChanges());
    EXPECT_TRUE(note->isDeleted());
    EXPECT_EQ(countOf(main, QStringLiteral("Note")), 0);
}

TEST_F(ChangeTrackingTest, ObjectsLetGoLeaveTheContext)
{
    {
        // The only handle goes at the end of this block, and with it the saved tree leaves the
        // context.
        auto note = savedNote(50);
    }
    {
        auto annotations = fetchAll<Annotation>(main);
        EXPECT_EQ(annotations.size(), 50);
        // At least 50, because the context may hold other objects besides the annotations.
        EXPECT_GE(main->registeredObjectCount(), 50);
    }
    EXPECT_EQ(main->registeredObjectCount(), 0);
}

}  // namespace
