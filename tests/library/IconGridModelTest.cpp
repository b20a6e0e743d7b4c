/*
 * Follows IconGridModel from its first listing to the way stored changes reach it. Tests build
 * objects in the main context, save, create the model and then change something, either in that
 * context or in a separate writing context. Updates arrive through the event loop, so a test spins
 * until the model shows the expected state before asserting. The itemsApplied signal carries the
 * entries to redraw, and the thumbValid and thumbSaved flags on an entry tell whether its picture
 * must be renewed and from which source.
 */
#include "GridFixture.h"
#include "persistence/entities/AnnotationEntities.h"

#include "library/GridTrash.h"
#include "library/LibraryWalks.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/FolderNames.h"


using namespace library;
using namespace persistence;

namespace {

class IconGridModelTest : public GridFixture {};

TEST_F(IconGridModelTest, TheRootListsFoldersAndPdfsNewestFirstWithoutTheTrashOrNotebooks)
{
    auto older = namedFolder("Older");
    pdf("Paper");
    auto notebook = pdf("Notebook");
    // Notebooks are filtered out of this list, as is the Trash folder created below, so both exist
    // in the store without appearing in the titles.
    notebook->setIsNotebook(true);
    manager->factories().trashFolder(*context);
    namedFolder("Newest");
    ASSERT_TRUE(save());

    IconGridModel model(*manager);
    // The reverse of the creation order, with the document between the two folders: kinds are not
    // grouped, only the date counts.
    EXPECT_EQ(titles(model), QStringList({"Newest", "Paper", "Older"}));
    ASSERT_EQ(model.pathItems().size(), 1);
    EXPECT_EQ(model.pathItems()[0].title, "PDF Files");
    EXPECT_TRUE(model.pathItems()[0].isRoot);
    EXPECT_FALSE(model.showsEmptyState());
}

TEST_F(IconGridModelTest, StoredChangesEditTheEntriesOfTheirOwnController)
{
    auto sub = namedFolder("Sub");
    auto paper = pdf("Paper");
    ASSERT_TRUE(save());
    IconGridModel model(*manager);
    QList<IconItemPtr> lastReloaded;
    // Overwritten on each signal, so it holds the entries of the latest update and not a running
    // total.
    QObject::connect(&model, &IconGridModel::itemsApplied, [&](const QList<IconItemPtr> &r) { lastReloaded = r; });

    // The document controller: an insert and an update (a rename redraws that one cell).
    auto added = pdf("Added");
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return titles(model).contains("Added"); }));
    paper->setName(QStringLiteral("Renamed"));
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return titles(model).contains("Renamed"); }));
    // A copy, so that later signals cannot change the list while it is being checked.
    const auto reloaded = lastReloaded;
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded[0]->title, "Renamed");
    EXPECT_FALSE(reloaded[0]->thumbValid) << "a changed document draws its thumbnail again";

    // A document filed into a sub-folder shown here leaves and renews the folder's entry.
    const auto oldFolderItem = model.items()[titles(model).indexOf("Sub")];
    added->setParenttag(sub->recordName());
    // The filing is stored in two places, the folder's record name in parenttag and the group
    // object as parent, and both are set before one save.
    added->setParent(manager->factories().availableFolderGroup(sub, *context, false));
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return !titles(model).contains("Added"); }));
    const auto newFolderItem = model.items()[titles(model).indexOf("Sub")];
    EXPECT_NE(newFolderItem, oldFolderItem) << "a fresh entry makes the folder cell rebuild its preview";
    EXPECT_TRUE(newFolderItem->thumb.isNull());

    // The folder controller: a deleted folder leaves.
    context->deleteObject(sub);
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return !titles(model).contains("Sub"); }));
    EXPECT_EQ(titles(model), QStringList({"Renamed"}));
}

TEST_F(IconGridModelTest, ALocalNameOfAJoinedShareIsShownButNeverWrittenIntoTheFolder)
{
    // The foreign owner and the shared store make this a joined share, whose stored name belongs
    // to somebody else.
    auto joined = namedFolder("Owner's name", nullptr, shared(), QStringLiteral("_otherUser"));
    ASSERT_EQ(joined->sharingState(), SharingState::JoinedShareRoot);
    ASSERT_TRUE(save());
    IconGridModel model(*manager);
    EXPECT_EQ(titles(model), QStringList({"Owner's name"}));

    // Saves the user's own name separately under the folder's record name. The model has to pick
    // it up as a change even though the folder object itself is untouched.
    setFolderNameForID(*joined->recordName(), QStringLiteral("My name"), *context);
    ASSERT_TRUE(save());
    ASSERT_TRUE(spinUntil([&] { return titles(model) == QStringList({"My name"}); }));
    EXPECT_EQ(joined->name(), QStringLiteral("Owner's name"));
    // Showing the local name by assigning it to the folder would leave a pending change here, and
    // the next save would write it into the shared record.
    EXPECT_FALSE(context->hasChanges()) << "nothing is left to be saved and uploaded to the owner";

    // A second model has seen no notification, so this shows that the local name is also read when
    // the list is first built.
    IconGridModel reopened(*manager);
    EXPECT_EQ(titles(reopened), QStringList({"My name"}));
}

TEST_F(IconGridModelTest, DeletingTheOpenFolderReturnsToTheRoot)
{
    auto folder = namedFolder("Open");
    pdf("Inside", folder);
    pdf("Top");
    ASSERT_TRUE(save());
    IconGridModel model(*manager);
    model.openLocation(*folder->recordName());
    EXPECT_EQ(titles(model), QStringList({"Inside"}));
    ASSERT_EQ(model.pathItems().size(), 2);

    context->deleteObject(folder);
    ASSERT_TRUE(save());
    // Both conditions are needed: the location has to fall back to the root, whose parent name is
    // empty, and the list has to be loaded again for it.
    ASSERT_TRUE(spinUntil([&] { return model.parentName().isEmpty() && titles(model).contains("Top"); }));
    EXPECT_EQ(model.pathItems().size(), 1);
}

TEST_F(IconGridModelTest, TheBreadcrumbLeadsFromTheRootAndEndsOnAStoredCycle)
{
    auto a = namedFolder("A");
    auto b = namedFolder("B", a);
    auto c = namedFolder("C", b);
    ASSERT_TRUE(save());
    auto path = buildPathItems(c, *context);
    QStringList names;
    for (const auto &entry : path)
        names << entry.title;
    EXPECT_EQ(names, QStringList({"PDF Files", "A", "B", "C"}));
    EXPECT_NE(buildPathItems(c, *context)[1].id, path[1].id) << "folder entries are new each time";
    // The root entry keeps one id across calls, unlike the folder entries, which get a fresh one
    // with each build.
    EXPECT_EQ(buildPathItems(c, *context)[0].id, path[0].id);

    a->setParenttag(c->recordName());  // a stored cycle: A under C under B under A
    // Walking up from C visits C, B and A, and then meets C again. The walk must notice the repeat
    // and stop, or it would never end; with the root that gives the same four entries as the
    // intact chain.
    path = buildPathItems(c, *context);
    ASSERT_EQ(path.size(), 4) << "each folder once, then the root";
    EXPECT_EQ(path.last().title, "C");
}

TEST_F(IconGridModelTest, DuplicateTrashFoldersAreMergedWithTheirDocumentsKept)
{
    auto first = manager->factories().trashFolder(*context);
    auto inFirst = pdf("In first trash", first);
    ASSERT_TRUE(save());
    auto second = namedFolder("Recently Deleted");
    // Gives an ordinary folder the Trash's record name, producing the duplicate that the fetch
    // below confirms before the model is created.
    second->setRecordName(QString::fromLatin1(kTrashLocation));
    auto inSecond = pdf("In second trash", second);
    ASSERT_TRUE(save());
    ASSERT_EQ(fetchObjects<Folder>(predicateFor("recordName = %@", {QString::fromLatin1(kTrashLocation)}), *context).size(), 2);

    IconGridModel model(*manager);
    // The merge saves in the background, so the test waits for the counter of running saves to
    // return to zero before it fetches again.
    ASSERT_TRUE(spinUntil([&] { return manager->isPrivateObjectSaving() == 0; }));
    const auto trashes = fetchObjects<Folder>(predicateFor("recordName = %@", {QString::fromLatin1(kTrashLocation)}), *context);
    ASSERT_EQ(trashes.size(), 1);
    EXPECT_FALSE(inFirst->isDeleted());
    EXPECT_FALSE(inSecond->isDeleted());
    // Which of the two folders survives is left open; what counts is that both documents resolve
    // to the one that remains.
    EXPECT_EQ(inFirst->logicalParent(), trashes[0]);
    EXPECT_EQ(inSecond->logicalParent(), trashes[0]);
    EXPECT_TRUE(model.openTrash());
    EXPECT_EQ(model.items().size(), 2);
}

TEST_F(IconGridModelTest, ASavedThumbnailRedrawsOnlyItsDocumentFromTheSavedPicture)
{
    auto paper = pdf("Paper");
    pdf("Other");
    namedFolder("Folder");
    ASSERT_TRUE(save());
    IconGridModel model(*manager);
    // Entries start out as already drawn, so a flag that is false later must have been reset by
    // the update.
    for (const auto &item : model.items())
        item->thumbValid = true;
    QList<IconItemPtr> reloaded;
    // Collected with += so that a superfluous redraw in any later signal would break the size
    // check of one.
    QObject::connect(&model, &IconGridModel::itemsApplied, [&](const QList<IconItemPtr> &r) { reloaded += r; });

    // Saved from another context, as an import or the thumbnail loader does, without touching the note.
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] {
        auto note = fetchObjectByRecordName<Note>(*paper->recordName(), *writer);
        ASSERT_TRUE(note);
        QImage picture(40, 50, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        note->saveThumbnail(picture);
    });
    std::optional<bool> stored;
    // Saving the writing context is what makes the picture visible to the model's context; until
    // then the change exists only in the writer.
    manager->saveBackgroundManagedObjectContext(writer, false, {}, {}, recordInto(stored));
    ASSERT_TRUE(waitFor(stored));
    ASSERT_TRUE(spinUntil([&] { return !reloaded.isEmpty(); }));
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded[0]->title, "Paper");
    EXPECT_FALSE(reloaded[0]->thumbValid);
    EXPECT_TRUE(reloaded[0]->thumbSaved) << "the cell reads the saved picture instead of drawing the page";
    for (const auto &item : model.items()) {
        if (item->title != "Paper") {
            EXPECT_TRUE(item->thumbValid) << item->title.toStdString();
        }
    }
}

// A record drawn, moved or erased on a document's first page from another context (the editor's
// saves) redraws that document's cell from the page, so the grid never keeps showing the old picture;
// records further down, and other documents, leave their cells alone.
TEST_F(IconGridModelTest, ChangesOnADocumentsFirstPageRedrawItsCellFromThePage)
{
    auto paper = pdf("Paper");
    pdf("Other");
    auto group = manager->factories().availableAnnotationGroup(paper, *context, false, false, false);
    auto lower = manager->factories().createAnnotation(group, *context, false);
    lower->setType(QStringLiteral("/BeautyInk"));
    lower->setBoundy1(1000.0f);  // on the second page of the default page height
    ASSERT_TRUE(save());
    const QString paperName = *paper->recordName();
    // The names are taken as strings because each edit fetches the record anew in its own writing
    // context; objects of one context are not used in another.
    const QString lowerName = *lower->recordName();
    IconGridModel model(*manager);
    QList<IconItemPtr> reloaded;
    QObject::connect(&model, &IconGridModel::itemsApplied, [&](const QList<IconItemPtr> &r) { reloaded += r; });

    // Runs one change as a separate writer would. Flags are set and the list is emptied first, so
    // whatever is seen afterwards stems from this change alone; performAndWait finishes the change
    // before the save begins, and the save is awaited before events are processed.
    const auto edit = [&](const std::function<void(store::ManagedObjectContext &)> &change) {
        for (const auto &item : model.items()) {
            item->thumbValid = true;
            item->thumbSaved = true;  // as after a saved picture was shown
        }
        reloaded.clear();
        auto writer = manager->newWritingContext();
        writer->performAndWait([&] { change(*writer); });
        std::optional<bool> stored;
        manager->saveBackgroundManagedObjectContext(writer, false, {}, {}, recordInto(stored));
        EXPECT_TRUE(waitFor(stored));
        QCoreApplication::processEvents();
    };
    const auto annotationNamed = [&](const QString &name, store::ManagedObjectContext &in) {
        return fetchObjectByRecordName<persistence::Annotation>(name, in);
    };
    // Accepts several signals for one change as long as they all concern Paper. Both flags must be
    // cleared: a set thumbSaved would make the cell show the stored picture, which predates the
    // change.
    const auto expectRedrawn = [&](const char *why) {
        SCOPED_TRACE(why);
        ASSERT_TRUE(spinUntil([&] { return !reloaded.isEmpty(); }));
        for (const auto &item : reloaded)
            EXPECT_EQ(item->title, "Paper");
        EXPECT_FALSE(reloaded[0]->thumbValid);
        EXPECT_FALSE(reloaded[0]->thumbSaved) << "drawn from the page, not from the saved picture";
        for (const auto &item : model.items()) {
            if (item->title != "Paper") {
                EXPECT_TRUE(item->thumbValid) << item->title.toStdString();
            }
        }
    };

    QString strokeName;
    edit([&](store::ManagedObjectContext &writer) {
        auto note = fetchObjectByRecordName<Note>(paperName, writer);
        auto marks = manager->factories().availableAnnotationGroup(note, writer, false, false, false);
        auto stroke = manager->factories().createAnnotation(marks, writer, false);
        stroke->setType(QStringLiteral("/BeautyInk"));
        stroke->setBoundy1(120.0f);
        // Filled inside performAndWait, so the name is ready for the later edits once edit
        // returns.
        strokeName = *stroke->recordName();
    });
    expectRedrawn("a stroke drawn on the first page");

    edit([&](store::ManagedObjectContext &writer) { annotationNamed(lowerName, writer)->setBoundx1(40.0f); });
    // Seeing the new value in the grid's context first gives the empty list meaning; otherwise it
    // could be empty merely because the change had not arrived yet.
    ASSERT_TRUE(spinUntil([&] { return lower->boundx1() == 40.0f; })) << "the change reached the grid's context";
    QCoreApplication::processEvents();
    EXPECT_TRUE(reloaded.isEmpty()) << "a record on the second page changed";

    // The new position alone is off the first page, so the redraw must come from knowing where the
    // stroke was before.
    edit([&](store::ManagedObjectContext &writer) { annotationNamed(strokeName, writer)->setBoundy1(900.0f); });
    expectRedrawn("the stroke moved off the first page");

    // The opposite direction: the old position was on the second page, and the new one is what
    // calls for the redraw. The next step relies on this move, since erasing the record matters to
    // the cell only while it lies on the first page.
    edit([&](store::ManagedObjectContext &writer) { annotationNamed(lowerName, writer)->setBoundy1(300.0f); });
    expectRedrawn("a record moved onto the first page");

    edit([&](store::ManagedObjectContext &writer) { writer.deleteObject(annotationNamed(lowerName, writer)); });
    expectRedrawn("the record on the first page erased");
}

}  // namespace
