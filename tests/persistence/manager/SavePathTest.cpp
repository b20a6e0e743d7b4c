/*
 * Saves contexts through the manager and checks what follows from a save: the changes handed to
 * the collector, the stamps and record IDs on the objects, the history calls, the alerts and the
 * save counters. Usually a new writing context is filled inside performAndWait, saved, and the
 * hand-offs are fetched with collector.taken(), which also empties the collector. Stored values
 * are then read through privateObjectContext, on its own queue. Completions arrive on the main
 * queue, so tests that wait for one spin instead of blocking. Where a test blocks a queue on
 * purpose, it must release it before its locals go away.
 */
#include "ManagerFixture.h"

#include "persistence/manager/SavePlanner.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/store/ChangeLog.h"

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace persistence;

namespace {

// Each call of writeAndSave uses a fresh context and drains the collector, so a test that calls it
// twice gets the second save's hand-offs alone from the second call.
class SavePathTest : public ManagerFixture {
protected:
    // Runs `work` in a new writing context, saves it through the common entry and returns the hand-offs.
    QList<SavedChanges>
    writeAndSave(const std::function<void(const std::shared_ptr<store::ManagedObjectContext> &)> &work,
                 bool addHistory = false)
    {
        auto writer = manager->newWritingContext();
        writer->performAndWait([&] { work(writer); });
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns one.
        EXPECT_TRUE(saveAndWait(writer, addHistory).ok());
        return collector.taken();
    }
};

QString savePathMarker()
{
    return QString::fromLatin1(cloud::kCurrentUserOwnerName);
}

// Which of the six lists of a hand-off hold the ID, "none" when none does.
QString listsHolding(const QList<SavedChanges> &handOffs, const store::ObjectID &id)
{
    // Names are joined with commas, so an ID found in both inserted lists would give
    // "privateInserted,sharedInserted". Comparing with a single name thus also proves that no
    // other list holds the ID. The deleted lists hold record IDs instead of store IDs and cannot
    // be searched this way.
    QStringList lists;
    for (const SavedChanges &changes : handOffs) {
        const std::pair<const char *, const QList<store::ObjectID> *> named[] = {
            {"privateInserted", &changes.privateInserted},
            {"privateModified", &changes.privateModified},
            {"sharedInserted", &changes.sharedInserted},
            {"sharedModified", &changes.sharedModified}};
        for (const auto &[name, list] : named) {
            if (list->contains(id))
                lists << QString::fromLatin1(name);
        }
    }
    return lists.isEmpty() ? QStringLiteral("none") : lists.join(QLatin1Char(','));
}

// The first three name the store the object is assigned to. UnderSharedColumn assigns none and
// gives the object a group as parent, whose own parent is a column in the shared store.
enum class Placement { Cloud, Shared, Local, UnderSharedColumn };

TEST_F(SavePathTest, WhatIsHandedOverDependsOnStoreOwnerAndEntity)
{
    // Three things decide the outcome. The store: an Annotation goes to a list from Shared but not
    // from Cloud. The owner: "_other" leads to the shared lists, savePathMarker() to the private
    // ones. The entity: BrushStyle is in no list even with the user's own owner name.
    const struct {
        const char *why;
        QString entity;
        Placement placement;
        // An absent owner differs from an empty one: with std::nullopt the shared annotation is in
        // no list, with the empty string it counts as the user's own.
        std::optional<QString> owner;
        const char *changedKey;  // set: the object is saved first, then changed by this key
        QString expected;
    } cases[] = {
        {"an annotation of the Cloud store is mirrored, not handed over", "Annotation", Placement::Cloud,
         QString(""), nullptr, "none"},
        {"a shared annotation with an empty owner is the user's own", "Annotation", Placement::Shared,
         QString(""), nullptr, "privateInserted"},
        {"the current-user savePathMarker is the user's own", "Annotation", Placement::Shared, savePathMarker(), nullptr,
         "privateInserted"},
        {"another user's owner goes to the shared database", "Annotation", Placement::Shared,
         QString("_other"), nullptr, "sharedInserted"},
        {"without an owner it belongs to neither", "Annotation", Placement::Shared, std::nullopt, nullptr,
         "none"},
        {"a shared note of another user", "Note", Placement::Shared, QString("_other"), nullptr,
         "sharedInserted"},
        {"a palette colour stays local", "BrushColor", Placement::Local, savePathMarker(), nullptr, "none"},
        {"a brush preset is not among the uploaded entities", "BrushStyle", Placement::Cloud, savePathMarker(),
         nullptr, "none"},
        {"an unassigned paragraph follows its shared column", "TParagraph", Placement::UnderSharedColumn,
         QString(""), nullptr, "privateInserted"},
        {"… also to another user's database", "TParagraph", Placement::UnderSharedColumn, QString("_other"),
         nullptr, "sharedInserted"},
        {"an updated shared annotation of another user", "Annotation", Placement::Shared, QString("_other"),
         "type", "sharedModified"},
        {"an updated own shared annotation", "Annotation", Placement::Shared, savePathMarker(), "type",
         "privateModified"},
        {"an updated brush preset is stamped but not handed over", "BrushStyle", Placement::Cloud, savePathMarker(),
         "customname", "none"},
        {"an updated annotation of the Cloud store", "Annotation", Placement::Cloud, savePathMarker(), "type",
         "none"},
    };
    // All rows share one manager, so objects of earlier rows stay in its stores. The checks below
    // therefore look for the row's own ID.
    for (const auto &c : cases) {
        std::shared_ptr<store::ManagedObject> subject;
        QList<SavedChanges> handOffs =
            writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
                store::PersistentStore *target =
                    c.placement == Placement::Cloud    ? manager->cloudPersistentStore()
                    : c.placement == Placement::Shared ? manager->sharedPersistentStore()
                    : c.placement == Placement::Local  ? manager->localPersistentStore()
                                                       : nullptr;
                // The entity is known only by name here, so the object is made untyped and reached
                // through CoreObject for the record name and owner.
                auto object = writer->insertNewObject(c.entity).value();
                auto *core = dynamic_cast<CoreObject *>(object.get());
                core->setRecordName(foundation::newRecordName(c.entity));
                core->setOwnername(c.owner);
                if (target) {
                    ASSERT_TRUE(writer->assignObject(object, target).ok());
                } else {
                    // Column and group carry the row's owner too and are saved along with the
                    // paragraph. They may appear in the same hand-off, which is why the lists are
                    // searched for one ID instead of being counted.
                    auto column = make<TColumn>(writer, manager->sharedPersistentStore(), c.owner);
                    auto group = make<TParagraphGroup>(writer, nullptr, c.owner);
                    group->setParent(column);
                    ASSERT_TRUE(object->setRelated(QStringLiteral("parent"), group).ok());
                }
                // Kept beyond the block so that the ID can be read once the save has replaced the
                // temporary one.
                subject = object;
            });
        // The object took its permanent ID while the save was prepared.
        const store::ObjectID id = subject->objectID();
        EXPECT_FALSE(id.isTemporaryID()) << c.why;
        if (c.changedKey) {
            // One second of slack, so that a stamp taken within the same clock tick still passes
            // the strict comparison below.
            const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
            // Replaces the hand-offs of the insert: a row with a changedKey is judged by its
            // update alone.
            handOffs = writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
                auto object = writer->existingObjectWithID(id).value();
                auto *core = static_cast<CoreObject *>(object.get());
                // An obviously old date: if the save did not write its own stamp over it, the
                // value would stay at 1970 and fail the check against `before`.
                core->setLastUpdate(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
                ASSERT_TRUE(
                    object->setValue(QString::fromLatin1(c.changedKey), QStringLiteral("changed")).ok());
            });
            // Read from the private context, the one writing contexts save into, so this sees what
            // the save delivered and not the writer's own copy.
            manager->privateObjectContext()->performAndWait([&] {
                auto saved =
                    std::static_pointer_cast<CoreObject>(manager->privateObjectContext()->objectWithID(id));
                ASSERT_TRUE(saved);
                EXPECT_GT(saved->lastUpdate().value_or(QDateTime()), before)
                    << c.why << ": lastUpdate is stamped";
            });
        }
        // Rows expecting "none" need this as well: without it, a save that never reached the
        // collector would look the same as an object rightly left out.
        ASSERT_EQ(handOffs.size(), 1) << c.why << ": one hand-off per save, also an empty one";
        EXPECT_EQ(listsHolding(handOffs, id), c.expected) << c.why;
        EXPECT_EQ(handOffs.first().gap, 3);
    }
}

TEST_F(SavePathTest, UploadedObjectsGetRecordIDsInTheirOwnersZone)
{
    // The two annotations differ only in their owner, so any difference between their zones must
    // come from it.
    auto handOffs = writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
        make<Annotation>(writer, manager->sharedPersistentStore(), QString(""));
        make<Annotation>(writer, manager->sharedPersistentStore(), QString("_other"));
    });
    manager->privateObjectContext()->performAndWait([&] {
        // Must be called on the private context's queue, as it reads that context's objects.
        auto read = [&](const store::ObjectID &id) {
            auto object =
                std::static_pointer_cast<CoreObject>(manager->privateObjectContext()->objectWithID(id));
            return cloud::unarchiveRecordID(object->recordID().value_or(QByteArray())).value();
        };
        EXPECT_EQ(read(handOffs.first().privateInserted.first()).zoneID, cloud::RecordZoneID::myZone());
        EXPECT_EQ(read(handOffs.first().sharedInserted.first()).zoneID.ownerName, QStringLiteral("_other"));
    });
}

TEST_F(SavePathTest, AFolderItsGroupAndASubFolderInsertedInReverseComeOutParentFirst)
{
    // Record names identify the three objects across the save; their object IDs are still
    // temporary while the block runs.
    QString folderName, groupName, subName;
    auto handOffs = writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
        auto *shared = manager->sharedPersistentStore();
        // Inserted child first, so the context yields them in reverse.
        auto sub = make<Folder>(writer, shared, savePathMarker());
        auto group = make<FolderGroup>(writer, shared, savePathMarker());
        auto folder = make<Folder>(writer, shared, savePathMarker());
        // The chain is folder, group, sub from the top down, the exact opposite of the insertion
        // order. Handing the objects over as inserted would therefore fail the comparison at the
        // end.
        sub->setParent(group);
        group->setParent(folder);
        folderName = *folder->recordName();
        groupName = *group->recordName();
        subName = *sub->recordName();
    });
    ASSERT_EQ(handOffs.size(), 1);
    QStringList order;
    manager->privateObjectContext()->performAndWait([&] {
        for (const auto &id : handOffs.first().privateInserted)
            order << *std::static_pointer_cast<CoreObject>(manager->privateObjectContext()->objectWithID(id))
                          ->recordName();
    });
    // Comparing the whole list also rules out extra or repeated entries.
    EXPECT_EQ(order, (QStringList{folderName, groupName, subName}));
}

TEST_F(SavePathTest, ParentFirstOrderingEndsOnAStoredCycle)
{
    auto context = manager->newWritingContext();
    context->performAndWait([&] {
        auto *shared = manager->sharedPersistentStore();
        auto a = make<Folder>(context, shared, savePathMarker());
        auto groupA = make<FolderGroup>(context, shared, savePathMarker());
        auto b = make<Folder>(context, shared, savePathMarker());
        auto groupB = make<FolderGroup>(context, shared, savePathMarker());
        // Closes the ring: a is below groupB, groupB below b, b below groupA and groupA below a.
        // Climbing from any of the four leads back to the start, so a walk without a memory of
        // visited objects would never end.
        a->setParent(groupB);
        groupB->setParent(b);
        b->setParent(groupA);
        groupA->setParent(a);
        QList<std::shared_ptr<store::ManagedObject>> objects{a, groupA, b, groupB};
        // Called directly, with no save. Returning at all is the main point; the count then shows
        // that the list kept its length. No order is checked, since in a ring no order puts every
        // parent first.
        orderParentsFirst(objects);
        EXPECT_EQ(objects.size(), 4);
    });
}

TEST_F(SavePathTest, AChangeOfTheRecordIDAloneIsNeitherStampedNorHandedOver)
{
    std::shared_ptr<store::ManagedObject> subject;
    writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
        auto annotation = make<Annotation>(writer, manager->sharedPersistentStore(), QString("_other"));
        // Set on a new object, this date has to survive the insert as well as the second save. The
        // updated rows of the table test show the opposite for ordinary changes, where the save
        // stamps a new date.
        annotation->setLastUpdate(QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC));
        subject = annotation;
    });
    const store::ObjectID id = subject->objectID();
    auto handOffs = writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
        auto annotation = std::static_pointer_cast<Annotation>(writer->existingObjectWithID(id).value());
        // The only change in this save. It moves the record ID to the default zone, as checked
        // below, so the save is not an empty one.
        annotation->setRecordID(true);
    });
    // One hand-off with nothing in it: the save did run and reported, unlike the save of an
    // unchanged context, which hands over nothing at all.
    ASSERT_EQ(handOffs.size(), 1);
    EXPECT_TRUE(handOffs.first().isEmpty());
    manager->privateObjectContext()->performAndWait([&] {
        auto annotation =
            std::static_pointer_cast<Annotation>(manager->privateObjectContext()->objectWithID(id));
        EXPECT_EQ(annotation->lastUpdate(), QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC));
        EXPECT_EQ(cloud::unarchiveRecordID(*annotation->recordID())->zoneID,
                  cloud::RecordZoneID::defaultZone());
    });
}

TEST_F(SavePathTest, TombstonesBecomeDeletedRecordIDsByTheirZoneOwner)
{
    std::shared_ptr<Note> mineNote, theirsNote;
    QByteArray mineID, theirsID;
    writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
        mineNote = make<Note>(writer, manager->sharedPersistentStore(), QString(""));
        theirsNote = make<Note>(writer, manager->sharedPersistentStore(), QString("_other"));
    });
    // Taken after the first save, when the IDs are permanent and the next context can find the
    // notes by them.
    const store::ObjectID mine = mineNote->objectID();
    const store::ObjectID theirs = theirsNote->objectID();
    auto handOffs = writeAndSave([&](const std::shared_ptr<store::ManagedObjectContext> &writer) {
        // Each pass reads the record ID before the note is deleted, as there is no note left to
        // ask afterwards. The tombstone is likewise created from the note while it still exists.
        for (const auto &id : {mine, theirs}) {
            auto note = std::static_pointer_cast<Note>(writer->existingObjectWithID(id).value());
            (id == mine ? mineID : theirsID) = *note->recordID();
            note->createDeletionTombstone();
            writer->deleteObject(note);
        }
        // Something else changes in the same save.
        make<Annotation>(writer, manager->sharedPersistentStore(), QString(""));
    });
    ASSERT_EQ(handOffs.size(), 1);
    const SavedChanges &changes = handOffs.first();
    ASSERT_EQ(changes.privateDeleted.size(), 1);
    ASSERT_EQ(changes.sharedDeleted.size(), 1);
    // Compared in archived form, the form in which the notes stored their record IDs, so zone and
    // name have to match together.
    EXPECT_EQ(cloud::archiveRecordID(changes.privateDeleted.first()), mineID);
    EXPECT_EQ(cloud::archiveRecordID(changes.sharedDeleted.first()), theirsID);
    EXPECT_EQ(changes.privateInserted.size(), 1) << "the annotation; tombstones are not handed over";
    // syncState is shared with the save path, so its set is read under its mutex.
    std::lock_guard lock(syncState.mutex);
    EXPECT_TRUE(syncState.marked.contains(CloudDatabase::Private));
    EXPECT_TRUE(syncState.marked.contains(CloudDatabase::Shared));
}

TEST_F(SavePathTest, TheSavingCounterReturnsToItsValueAndEmptySavesDoNothing)
{
    // Two saves in flight at once, each in its own writing context: a save takes whatever its context
    // holds when it runs, so a second object inserted into the same context while the first save is
    // still queued could be saved (and handed over) by the first one.
    const std::shared_ptr<store::ManagedObjectContext> writers[] = {manager->newWritingContext(),
                                                                    manager->newWritingContext()};
    for (const auto &each : writers)
        each->performAndWait([&] { make<Annotation>(each, manager->sharedPersistentStore(), savePathMarker()); });
    int completions = 0;
    qint64 highest = 0;
    // Both saves are asked for before the test spins for the first time, so neither waits for the
    // other's completion.
    for (const auto &each : writers) {
        manager->saveBackgroundManagedObjectContext(each, false, {}, {}, [&](const Result<void> &result) {
            EXPECT_TRUE(result.ok());
            ++completions;
        });
    }
    // The counter alone would not do: it is also 0 before a save block has started. Only both
    // completions together with a counter of 0 show that the two saves are over.
    ASSERT_TRUE(spinUntil([&] {
        highest = std::max(highest, manager->isPrivateObjectSaving());
        return completions == 2 && manager->isPrivateObjectSaving() == 0;
    }));
    EXPECT_GE(highest, 0);
    const QList<SavedChanges> handOffs = collector.taken();
    // Two saves give two hand-offs; they are not merged.
    ASSERT_EQ(handOffs.size(), 2);
    for (const SavedChanges &changes : handOffs)
        EXPECT_EQ(changes.privateInserted.size(), 1) << "each save hands over its own annotation";

    // Its annotation has been saved, so this context no longer has any changes.
    auto writer = writers[0];

    // Nothing to save: the completion still runs, nothing is handed over, no history.
    bool done = false;
    manager->saveBackgroundManagedObjectContext(writer, true, {}, {}, [&](const Result<void> &result) {
        EXPECT_TRUE(result.ok());
        done = true;
    });
    ASSERT_TRUE(spinUntil([&] { return done; }));
    // That something does not happen can only be seen after giving it time: a late hand-off would
    // arrive during this spin.
    spinFor(50);
    EXPECT_TRUE(collector.taken().isEmpty());
    EXPECT_EQ(history.calls, 0);
    EXPECT_EQ(manager->isPrivateObjectSaving(), 0);
}

// Quitting waits on pendingSaves: a save still waiting behind other work in its context's queue must
// already count, or the store could be closed under it.
TEST_F(SavePathTest, ASaveIsPendingFromTheMomentItIsAskedForUntilItsCompletionHasRun)
{
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] { make<Annotation>(writer, manager->sharedPersistentStore(), savePathMarker()); });
    std::atomic<bool> release{false};
    // Occupies the writer's queue until `release` is set, so that the save asked for next has to
    // wait behind it. The flag is atomic because another thread polls it.
    writer->perform([&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    bool done = false;
    manager->saveBackgroundManagedObjectContext(writer, false, {}, {}, [&](const Result<void> &) { done = true; });
    spinFor(50);
    // The two counters differ on purpose here: pendingSaves counts from the request,
    // isPrivateObjectSaving from the start of the save block. Waiting on the second alone would
    // miss a queued save.
    EXPECT_EQ(manager->pendingSaves(), 1);
    EXPECT_EQ(manager->isPrivateObjectSaving(), 0) << "the save block has not started yet";

    release = true;
    // Both are awaited, because the save stays pending until its completion has run; `done` may be
    // true a moment before the count drops.
    ASSERT_TRUE(spinUntil([&] { return done && manager->pendingSaves() == 0; }));
    EXPECT_EQ(collector.taken().size(), 1);
}

TEST_F(SavePathTest, HistoryIsRecordedOnlyWhenAskedAndUndoIsEnabled)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1234567, Qt::UTC);
    auto writer = manager->newWritingContext();
    // Inserts a new annotation on every call, because a save without changes records no history
    // even when asked to.
    auto saveOne = [&](bool addHistory) {
        writer->performAndWait([&] { make<Annotation>(writer, manager->cloudPersistentStore(), savePathMarker()); });
        bool done = false;
        manager->saveBackgroundManagedObjectContext(writer, addHistory, when, ViewState{QPointF(1, 2), 1.5},
                                                    [&](const Result<void> &) { done = true; });
        ASSERT_TRUE(spinUntil([&] { return done; }));
    };
    saveOne(false);
    EXPECT_EQ(history.calls, 0);
    saveOne(true);
    EXPECT_EQ(history.calls, 1);
    EXPECT_EQ(history.lastDate, when);
    // The flag takes effect on a manager that is already running: the call count goes from 0 to 1
    // with the second save and stays at 1 for the third, although that one asks for history.
    undoEnabled = false;
    saveOne(true);
    EXPECT_EQ(history.calls, 1);
}

TEST_F(SavePathTest, TheHistoryRecorderLivesWhileAQueuedSaveStillNeedsIt)
{
    // A manager of its own, whose recorder the application lets go of (as when it quits) while a save
    // with history still waits on the writer's queue.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto recorder = std::make_shared<RecordingHistory>();
    // Observes the recorder without keeping it alive, so it can tell whether anyone else still
    // does.
    const std::weak_ptr<RecordingHistory> watched = recorder;
    PersistenceManager::Dependencies dependencies;
    dependencies.historyRecorder = recorder;
    dependencies.isUndoEnabled = [] { return true; };
    auto created = PersistenceManager::create(folder.path(), dependencies);
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    auto own = created.value();
    auto writer = own->newWritingContext();
    writer->performAndWait([&] { make<Annotation>(writer, own->cloudPersistentStore(), savePathMarker()); });
    std::atomic<bool> open{false};
    // Holds the queue so that the save below cannot start before the test has let go of the
    // recorder.
    writer->perform([&open] {
        while (!open)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    bool done = false;
    own->saveBackgroundManagedObjectContext(writer, true, {}, {}, [&](const Result<void> &) { done = true; });
    // The test holds two strong references, this one and the copy in `dependencies`. Both must go
    // before the queue opens, or the test itself would keep the recorder alive and prove nothing.
    recorder.reset();
    dependencies = {};
    open = true;
    ASSERT_TRUE(spinUntil([&] { return done; }));
    const auto stillThere = watched.lock();
    ASSERT_TRUE(stillThere) << "the manager keeps the recorder its saves call";
    EXPECT_EQ(stillThere->calls, 1);
}

TEST_F(SavePathTest, AFailingSaveReturnsItsErrorKeepsTheChangesAndAlertsOnce)
{
    // A root writer whose objects cross stores: its save into the stores fails.
    auto root = store::ManagedObjectContext::create(
        store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
        std::shared_ptr<store::PersistentStoreCoordinator>(manager, &manager->coordinator()));
    // `root` works directly on the coordinator, with no parent context. Its pointer to the
    // coordinator shares ownership of the manager, so the manager cannot go away before this
    // context.
    root->performAndWait([&] {
        auto note = make<Note>(root, manager->cloudPersistentStore(), savePathMarker());
        auto group = make<AnnotationGroup>(root, manager->sharedPersistentStore(), savePathMarker());
        // Parent in the Cloud store, child in the shared one: this relationship across stores is
        // what makes the save fail.
        group->setParent(note);
    });
    auto outcome = saveAndWait(root);
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().code, PersistenceError::Code::SaveFailed);
    EXPECT_TRUE(outcome.error().message.startsWith(
        QStringLiteral("CoreDataManager - SAVE MANAGEDOBJECTCONTEXT FAILED: ")));
    // Leaves time for a second alert, so that the count below means exactly one.
    spinFor(50);
    EXPECT_EQ(presenter.alerts.size(), 1);
    EXPECT_TRUE(collector.taken().isEmpty()) << "no hand-off for a failed save";
    root->performAndWait([&] { EXPECT_EQ(root->insertedObjects().size(), 2) << "the changes are kept"; });
    // The counter has to come down after a failure too, or it would show a save in progress for
    // good.
    EXPECT_EQ(manager->isPrivateObjectSaving(), 0);

    // A writer under the private context fails the same way and keeps its changes.
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] {
        auto note = make<Note>(writer, manager->cloudPersistentStore(), savePathMarker());
        auto group = make<AnnotationGroup>(writer, manager->sharedPersistentStore(), savePathMarker());
        group->setParent(note);
    });
    outcome = saveAndWait(writer);
    ASSERT_FALSE(outcome.ok());
    spinFor(50);
    // Alerts add up over the test: 1 after the root context, 2 after this writer and 3 after the
    // private context, one per failed save.
    EXPECT_EQ(presenter.alerts.size(), 2);
    writer->performAndWait([&] { EXPECT_TRUE(writer->hasChanges()); });

    // A failing save of the private context itself reaches the continuation.
    auto privateContext = manager->privateObjectContext();
    privateContext->performAndWait([&] {
        auto note = make<Note>(privateContext, manager->cloudPersistentStore(), savePathMarker());
        make<AnnotationGroup>(privateContext, manager->sharedPersistentStore(), savePathMarker())->setParent(note);
    });
    // Empty until the continuation has run, which keeps "not called yet" apart from a failed
    // result.
    std::optional<Result<void>> privateOutcome;
    manager->savePrivateObjectContext([&](const Result<void> &result) { privateOutcome = result; });
    ASSERT_TRUE(spinUntil([&] { return privateOutcome.has_value(); }));
    ASSERT_FALSE(privateOutcome->ok());
    EXPECT_TRUE(privateOutcome->error().message.startsWith(
        QStringLiteral("CoreDataManager - SAVE PRIVATEOBJECTCONTEXT FAILED: ")));
    spinFor(50);
    EXPECT_EQ(presenter.alerts.size(), 3);
    privateContext->performAndWait([&] {
        EXPECT_TRUE(privateContext->hasChanges());
        // Writers save into this context, so the pair that cannot be stored has to be dropped
        // here; left in place, it would be part of the next save and make that fail too.
        privateContext->rollback();
    });
    EXPECT_TRUE(collector.taken().isEmpty());

    // The stack goes on working.
    auto later = manager->newWritingContext();
    later->performAndWait([&] { make<Note>(later, manager->cloudPersistentStore(), savePathMarker()); });
    EXPECT_TRUE(saveAndWait(later).ok());
}

TEST_F(SavePathTest, ChangesFromTheRecordServiceAreSavedWithoutBookkeeping)
{
    auto sync = manager->newWritingContext();
    store::ObjectID id;
    sync->performAndWait([&] {
        auto note = make<Note>(sync, manager->sharedPersistentStore(), QString("_other"));
        id = note->objectID();
    });
    // This entry returns its result directly, with no completion to wait for.
    ASSERT_TRUE(manager->saveCloudManagedObjectContext(sync).ok());
    // The main-thread context is asked repeatedly, as the saved note may reach it later than the
    // call returns. It is the only note in this test's stores, hence the count of 1.
    EXPECT_TRUE(spinUntil([&] {
        int count = 0;
        manager->mainThreadManagedObjectContext()->performAndWait([&] {
            count = manager->mainThreadManagedObjectContext()->count(store::FetchRequest<Note>()).value();
        });
        return count == 1;
    }));
    // Time for a hand-off that should not come; the check below would otherwise pass too early.
    spinFor(50);
    EXPECT_TRUE(collector.taken().isEmpty());
    sync->performAndWait([&] {
        auto note = std::static_pointer_cast<Note>(sync->existingObjectWithID(id).value());
        EXPECT_FALSE(note->recordID()) << "no record ID given on this path";
        EXPECT_FALSE(note->lastUpdate());
    });
    EXPECT_TRUE(manager->saveCloudManagedObjectContext(sync).ok()) << "nothing to save";

    auto broken = store::ManagedObjectContext::create(
        store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
        std::shared_ptr<store::PersistentStoreCoordinator>(manager, &manager->coordinator()));
    // The same pair across two stores as in the failing saves above; here the error comes back as
    // the return value, with this entry's own prefix.
    broken->performAndWait([&] {
        auto note = make<Note>(broken, manager->cloudPersistentStore(), savePathMarker());
        make<AnnotationGroup>(broken, manager->sharedPersistentStore(), savePathMarker())->setParent(note);
    });
    auto failed = manager->saveCloudManagedObjectContext(broken);
    ASSERT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().message.startsWith(
        QStringLiteral("CoreDataManager - saveCloudManagedObjectContext  ERROR: ")));
}

}  // namespace

namespace {

// The upload a hand-off starts reads the store's change log: by the time the collector hears of a save,
// the save is in the store and its entries in the log, even when the upload starts at once.
TEST_F(SavePathTest, WhatIsHandedOverIsAlreadyInTheStoresChangeLog)
{
    // Reads the log inside the hand-off itself, because a look after the save would not show
    // whether the entries were there in time. The result is -1 if no hand-off came, -2 if the log
    // could not be read, and otherwise the number of entries.
    struct LogReadingCollector : SavedChangesCollector {
        PersistenceManager *manager = nullptr;
        std::atomic<int> entriesAtHandOff{-1};
        void addSavedChanges(const SavedChanges &) override
        {
            auto entries = store::ChangeLog(manager->coordinator(), manager->sharedPersistentStore()).entriesAfter(0);
            entriesAtHandOff.store(entries ? int(entries.value().size()) : -2);
        }
    } reading;
    reading.manager = manager.get();
    // Takes the place of the collector attached so far, so `collector` is not used in this test.
    manager->attachSync(&reading, nullptr);
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] { make<Annotation>(writer, manager->sharedPersistentStore(), savePathMarker()); });
    ASSERT_TRUE(saveAndWait(writer, false).ok());
    // `reading` is a local passed by plain pointer, so it is detached before it goes out of scope.
    manager->attachSync(nullptr, nullptr);
    EXPECT_GT(reading.entriesAtHandOff.load(), 0);
}

}  // namespace

namespace {

// The hand-off of a save into privateObjectContext follows that context's commit on its own queue: a
// main thread busy with other work (drawing, a long event) does not hold the upload back, and the
// completion still comes after it, on the main queue.
TEST_F(SavePathTest, TheCollectorHearsOfASaveBeforeTheMainThreadRunsAgain)
{
    auto writer = manager->newWritingContext();
    store::ObjectID id;
    writer->performAndWait([&] {
        auto annotation = make<Annotation>(writer, manager->sharedPersistentStore(), savePathMarker());
        // The permanent ID is fetched ahead of the save, so the test already knows which ID to
        // look for while the main thread is kept from running the completion.
        ASSERT_TRUE(writer->obtainPermanentIDs({annotation}).ok());
        id = annotation->objectID();
    });
    std::atomic<bool> completed{false};
    QList<SavedChanges> heardBeforeCompletion;
    manager->saveBackgroundManagedObjectContext(writer, false, {}, {}, [&](const Result<void> &outcome) {
        EXPECT_TRUE(outcome.ok());
        // Drains the collector from within the completion: one entry here means that the hand-off
        // had come before it.
        heardBeforeCompletion = collector.taken();
        completed = true;
    });
    // The main thread does not run its events meanwhile.
    QList<SavedChanges> heard;
    // An upper limit, so that a hand-off that never comes fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (heard.isEmpty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Copies the list under its mutex and leaves it in place. Calling taken() here would empty
        // the collector and the completion would find nothing.
        std::lock_guard lock(collector.mutex);
        heard = collector.handOffs;
    }
    EXPECT_EQ(heard.size(), 1) << "handed over without the main thread";
    EXPECT_EQ(listsHolding(heard, id), QStringLiteral("privateInserted"));
    // Still false, because the completion needs the main queue and this thread has not run its
    // events since the save was asked for.
    EXPECT_FALSE(completed.load());
    // Waited for in any case: the completion refers to this test's locals.
    ASSERT_TRUE(spinUntil([&] { return completed.load() && manager->isPrivateObjectSaving() == 0; }));
    EXPECT_EQ(heardBeforeCompletion.size(), 1) << "the completion finds the hand-off done";
    spinFor(20);
    // The completion has already taken the one hand-off, so anything found here would be a second
    // one for the same save.
    EXPECT_TRUE(collector.taken().isEmpty()) << "handed over once";
}

}  // namespace
