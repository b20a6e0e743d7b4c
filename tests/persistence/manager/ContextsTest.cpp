/*
 * Checks how the manager's contexts are wired and how changes travel between them. A stroke's
 * context saves into the draw context, which has the private context as its parent, while the main
 * context picks up what was saved by merging. The cases follow notes along that path and check
 * where they are visible, how conflicts resolve, which author is reported, and on which thread
 * released objects are freed. Merges and releases happen later than the call that causes them, so
 * those results are awaited with spinUntil.
 */
#include "platform/store/PersistentStore.h"
#include "ManagerFixture.h"

#include "persistence/manager/RecordEditor.h"
#include "persistence/manager/SaveAuthors.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace persistence;

namespace {

class ContextsTest : public ManagerFixture {};

int countNotes(const std::shared_ptr<store::ManagedObjectContext> &context)
{
    // Starts at -1, which no count can be, so a block that did not run is not mistaken for an
    // empty store. The count is made through performAndWait because each context does its work on
    // its own queue.
    int count = -1;
    context->performAndWait([&] { count = context->count(store::FetchRequest<Note>()).value(); });
    return count;
}

TEST_F(ContextsTest, TheLongLivedContextsAndStoresAreInPlace)
{
    EXPECT_EQ(manager->cloudPersistentStore()->configurationName(), QStringLiteral("Cloud"));
    EXPECT_EQ(manager->sharedPersistentStore()->configurationName(), QStringLiteral("Shared"));
    EXPECT_EQ(manager->localPersistentStore()->configurationName(), QStringLiteral("Local"));
    EXPECT_EQ(manager->mainThreadManagedObjectContext()->concurrencyType(),
              store::ManagedObjectContext::ConcurrencyType::MainQueue);
    EXPECT_EQ(manager->mainThreadManagedObjectContext()->parent(), nullptr);
    EXPECT_EQ(manager->privateObjectContext()->parent(), nullptr);
    // The draw context is the one with a parent here, so its saves go to the private context
    // first. It does not merge by itself, which is why its merge policy matters when the parent
    // has moved on.
    EXPECT_EQ(manager->drawContext()->parent(), manager->privateObjectContext());
    EXPECT_FALSE(manager->drawContext()->automaticallyMergesChangesFromParent());
    EXPECT_EQ(manager->drawContext()->mergePolicy(), store::MergePolicy::PropertyObjectTrump);
    EXPECT_TRUE(manager->mainThreadManagedObjectContext()->automaticallyMergesChangesFromParent());
    EXPECT_EQ(manager->privateObjectContext()->mergePolicy(), store::MergePolicy::PropertyStoreTrump);
    EXPECT_EQ(manager->mainThreadManagedObjectContext()->mergePolicy(),
              store::MergePolicy::PropertyObjectTrump);
}

TEST_F(ContextsTest, TheLazyContextsAreMadeOnceUnderThePrivateContextAndMergeItsChanges)
{
    std::shared_ptr<store::ManagedObjectContext> first;
    std::shared_ptr<store::ManagedObjectContext> second;
    // Two threads ask for the context at the same time, and both must get the one instance. The
    // join has to come before the comparison, because first is written by the other thread.
    std::thread other([&] { first = manager->socialManagedContext(); });
    second = manager->socialManagedContext();
    other.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->parent(), manager->privateObjectContext());
    EXPECT_TRUE(first->automaticallyMergesChangesFromParent());
    EXPECT_NE(manager->thumbObjectContext(), first);

    auto thumb = manager->thumbObjectContext();
    EXPECT_EQ(thumb, manager->thumbObjectContext());
    // Counting before the write shows that the context already exists and is empty, so the note
    // found later can have come only through a merge.
    EXPECT_EQ(countNotes(thumb), 0);
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] { make<Note>(writer, manager->cloudPersistentStore()); });
    ASSERT_TRUE(saveAndWait(writer).ok());
    EXPECT_TRUE(spinUntil([&] { return countNotes(thumb) == 1; }));
}

TEST_F(ContextsTest, AChangeSavedIntoTheDrawContextStaysThereUntilItIsSaved)
{
    auto stroke = manager->newWritingContext(manager->drawContext());
    // The note is made in a child of the draw context, so saving it moves it up one level and no
    // further: the draw context counts 1 and the others 0.
    stroke->performAndWait([&] { make<Note>(stroke, manager->cloudPersistentStore()); });
    ASSERT_TRUE(saveAndWait(stroke).ok());
    EXPECT_EQ(countNotes(manager->drawContext()), 1);
    EXPECT_EQ(countNotes(manager->privateObjectContext()), 0);
    EXPECT_EQ(countNotes(manager->mainThreadManagedObjectContext()), 0);
    EXPECT_EQ(countNotes(manager->thumbObjectContext()), 0);

    // Saving the draw context this way carries the note all the way, as the main context then
    // finds it without a separate save of the private context.
    ASSERT_TRUE(saveAndWait(manager->drawContext()).ok());
    EXPECT_TRUE(spinUntil([&] { return countNotes(manager->mainThreadManagedObjectContext()) == 1; }));
    EXPECT_EQ(countNotes(manager->thumbObjectContext()), 1);
}

// The pen's context does not follow its parent, so a note it holds can be stale: another writer (an
// import storing the pages) changed the note after the pen read it. Writing the pen's changes must keep
// both, not fail and drop the strokes.
TEST_F(ContextsTest, TheDrawContextSavesOverAParentThatChangedTheSameNoteMeanwhile)
{
    auto writer = manager->newWritingContext();
    store::ObjectID noteID;
    writer->performAndWait([&] {
        auto note = make<Note>(writer, manager->cloudPersistentStore());
        note->setPdftoken(QStringLiteral("PDFLOADING"));
        // The other contexts look the note up by this ID. A temporary ID would be replaced at the
        // save and would be of no use to them, so the permanent one is obtained before it is
        // copied.
        ASSERT_TRUE(writer->obtainPermanentIDs({note}).ok());
        noteID = note->objectID();
    });
    ASSERT_TRUE(saveAndWait(writer).ok());

    auto draw = manager->drawContext();
    draw->performAndWait([&] {
        auto note = std::dynamic_pointer_cast<Note>(draw->existingObjectWithID(noteID).value());
        // A fatal assertion inside a lambda leaves the lambda and not the test, so the steps after
        // this block still run if it fails.
        ASSERT_TRUE(note);
        // Left unsaved: the draw context now holds a changed note that it read while the token was
        // still PDFLOADING.
        note->setName(QStringLiteral("Written on"));
    });

    auto import = manager->newWritingContext();
    import->performAndWait([&] {
        auto note = std::dynamic_pointer_cast<Note>(import->existingObjectWithID(noteID).value());
        ASSERT_TRUE(note);
        // A different attribute from the one the pen changed. The two writers overlap on the note
        // but not on a value, so both changes can survive.
        note->setPdftoken(QStringLiteral("stored"));
    });
    ASSERT_TRUE(saveAndWait(import).ok());

    draw->performAndWait([&] {
        // The conflict is met here, as the parent's note is newer than the one the draw context
        // read. The error text is evaluated only if the expectation fails, so a good result is
        // never asked for its error.
        const auto saved = draw->save();
        EXPECT_TRUE(saved.ok()) << saved.error().message.toStdString();
    });
    auto privateContext = manager->privateObjectContext();
    // draw->save() reaches the private context and no further; this second save writes the result
    // to the stores, from where the main context can merge it.
    privateContext->performAndWait([&] { EXPECT_TRUE(privateContext->save().ok()); });

    auto main = manager->mainThreadManagedObjectContext();
    EXPECT_TRUE(spinUntil([&] {
        auto note = std::dynamic_pointer_cast<Note>(main->existingObjectWithID(noteID).value());
        return note && note->name() == QStringLiteral("Written on");
    }));
    auto note = std::dynamic_pointer_cast<Note>(main->existingObjectWithID(noteID).value());
    ASSERT_TRUE(note);
    // The name came from the pen and the token from the import. PDFLOADING here would mean that
    // the draw context had written back its stale value as well.
    EXPECT_EQ(note->pdftoken(), QStringLiteral("stored"));
}

// Every way of saving names who made the change when it reaches the main context: the manager's writing
// contexts as local, an editor given an author of its own as that author, sync contexts (and anything
// saved as the record service's changes) as sync.
TEST_F(ContextsTest, EachSaveReachesTheMainContextWithItsAuthor)
{
    auto main = manager->mainThreadManagedObjectContext();
    // A later notification about the same note replaces the entry, so the map holds the last
    // author heard for each.
    QHash<QString, QString> authors;  // note record name → author, as the main context heard
    auto subscription = main->addObjectsDidChangeObserver([&](const store::ObjectsDidChangeNotification &n) {
        for (const auto *list : {&n.insertedObjects, &n.updatedObjects, &n.deletedObjects})
            for (const auto &object : *list)
                if (auto note = std::dynamic_pointer_cast<Note>(object))
                    authors.insert(note->recordName().value_or(QString()), n.authors.authorOf(note->objectID()));
    });
    // Makes the note but does not save it, so each caller below can choose the way of saving that
    // is being tested.
    auto newNote = [&](const std::shared_ptr<store::ManagedObjectContext> &context) {
        QString name;
        context->performAndWait([&] { name = *make<Note>(context, manager->cloudPersistentStore())->recordName(); });
        return name;
    };

    auto writer = manager->newWritingContext();
    const QString local = newNote(writer);
    ASSERT_TRUE(saveAndWait(writer).ok());

    QString edited;
    // No save follows this call: the editor saves what the block inserted, under the author given
    // to it.
    RecordEditor(*manager).authoredBy(QStringLiteral("overlay 1")).insert([&](store::ManagedObjectContext &context) {
        auto note = context.insertNewObject<Note>();
        note->setRecordName(foundation::newRecordName(Note::entityName()));
        EXPECT_TRUE(context.assignObject(note, manager->cloudPersistentStore()).ok());
        edited = *note->recordName();
    });

    auto syncContext = manager->newSyncContext();
    const QString fromService = newNote(syncContext);
    ASSERT_TRUE(manager->saveCloudManagedObjectContext(syncContext).ok());
    auto plainWriter = manager->newWritingContext();
    const QString savedAsService = newNote(plainWriter);
    // The context is an ordinary writing context like the first one. Saving it through this method
    // is what turns its author from local to sync.
    ASSERT_TRUE(manager->saveCloudManagedObjectContext(plainWriter).ok());

    // Four saves with one note each. Waiting for the full number avoids comparing the map while a
    // merge is still to come.
    EXPECT_TRUE(spinUntil([&] { return authors.size() == 4; }));
    EXPECT_EQ(authors, (QHash<QString, QString>{{local, localSaveAuthor()},
                                                {edited, QStringLiteral("overlay 1")},
                                                {fromService, syncSaveAuthor()},
                                                {savedAsService, syncSaveAuthor()}}));
    // The other authors belonged to single saves: the two long-lived contexts must still carry the
    // local author afterwards.
    EXPECT_EQ(main->transactionAuthor(), localSaveAuthor());
    EXPECT_EQ(manager->privateObjectContext()->transactionAuthor(), localSaveAuthor());
}

// A writer hands its context and objects over once saved: they go off its thread, in the order given
// (what holds objects before the context they belong to), and all of them before the manager's stores.
TEST_F(ContextsTest, WhatAWriterLetsGoOfIsFreedOffItsThreadInOrderBeforeTheManagerGoes)
{
    auto writer = manager->newWritingContext();
    std::shared_ptr<Note> note;
    writer->performAndWait([&] { note = make<Note>(writer, manager->cloudPersistentStore()); });
    ASSERT_TRUE(saveAndWait(writer).ok());
    // Weak pointers let the test see when the context and the note are gone without keeping them
    // alive.
    const std::weak_ptr<store::ManagedObjectContext> context = writer;
    const std::weak_ptr<Note> object = note;

    // The deleters run on another thread than the checks, so the list and the thread id are
    // touched only under this mutex.
    std::mutex mutex;
    QStringList freed;
    std::thread::id freedOn;
    auto marker = [&](const QString &name) {
        // The pointer's content does not matter; its deleter does, as it records the name and the
        // thread at the moment of release.
        return std::shared_ptr<void>(new int(0), [&, name](void *value) {
            std::lock_guard lock(mutex);
            freed.append(name);
            freedOn = std::this_thread::get_id();
            delete static_cast<int *>(value);
        });
    };
    auto count = [&] {
        std::lock_guard lock(mutex);
        return freed.size();
    };
    // The note and the context are moved, not copied, so the test holds no reference that would
    // keep them alive. The note stands before its context, and the markers enclose both.
    manager->releaseLater(marker(QStringLiteral("first")), std::move(note), std::move(writer), marker(QStringLiteral("last")));
    ASSERT_TRUE(spinUntil([&] { return count() == 2; }));
    // The last marker is freed after the note and the context, so once two markers are counted
    // both must be gone and no further wait is needed.
    EXPECT_TRUE(context.expired());
    EXPECT_TRUE(object.expired());
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(freed, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
        EXPECT_NE(freedOn, std::this_thread::get_id());
    }
    // Handed over just before the manager goes: freed by the time it has gone.
    manager->releaseLater(marker(QStringLiteral("at the end")));
    manager.reset();
    // Checked without spinning: destroying the manager has to finish the releases still waiting,
    // which makes the third marker due by now.
    EXPECT_EQ(count(), 3);
}

// Nothing of what is handed over stays with the caller: the manager's thread frees it even before the
// statement that handed it over has ended (a list of copies kept it alive until then, and the caller
// then freed it on its own thread).
TEST_F(ContextsTest, WhatIsHandedOverIsFreedOffTheCallersThreadBeforeItsStatementEnds)
{
    std::atomic<bool> freed{false};
    std::atomic<bool> freedHere{false};
    const std::thread::id caller = std::this_thread::get_id();
    auto held = std::shared_ptr<void>(new int(0), [&](void *value) {
        // Stored before freed is set, so whoever sees freed as true also sees the final value of
        // freedHere.
        freedHere = std::this_thread::get_id() == caller;
        freed = true;
        delete static_cast<int *>(value);
    });
    // The comma keeps the hand-over and the wait in one full expression. Temporaries made by the
    // first part live until the whole expression ends, so a reference left in one of them would
    // hold the object through the wait and make it fail.
    const bool freedMeanwhile = (manager->releaseLater(std::move(held)), spinUntil([&] { return freed.load(); }, 2000));
    EXPECT_TRUE(freedMeanwhile);
    EXPECT_FALSE(freedHere.load());
}

TEST_F(ContextsTest, TheSharedInstanceIsPublishedByTheApplicationAndClearedWithIt)
{
    EXPECT_EQ(PersistenceManager::shared(), nullptr);
    // The raw pointer does not keep the manager alive, so the manager's end has to clear it;
    // otherwise shared() would return a pointer to a destroyed object.
    PersistenceManager::setShared(manager.get());
    EXPECT_EQ(PersistenceManager::shared(), manager.get());
    manager.reset();
    EXPECT_EQ(PersistenceManager::shared(), nullptr);
}

}  // namespace
