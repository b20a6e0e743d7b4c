/*
 * Drives saves, fetches, merges and notifications through contexts stacked on one another, where a
 * child's save moves its changes one level up and only a root's save writes the stores. Reads and
 * edits on private contexts run inside perform or performAndWait blocks; performAndWait returns
 * when its block is done, so values captured by reference can be read right after it. The main
 * context is used directly on the test thread. Merges between contexts are queued, so a test lets
 * the receiver run with drain or spinUntil before it checks the result. The later fixtures cover
 * merge policies, the end of subscriptions and a large child save.
 */
#include "TestModel.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>

using namespace store;
using namespace storetest;
using Type = ManagedObjectContext::ConcurrencyType;

namespace {

// The chain the application uses: a private root over the stores, a private child of it for strokes,
// short-lived private writers under either, and the main context as a second root.
class ContextChainTest : public StoreTest {
protected:
    // Root takes in saves of other roots by itself, while draw is left without automatic merging
    // and keeps what it has read.
    void SetUp() override
    {
        // The base fixture has to be ready before its helpers newRoot and newPrivateChild are
        // used.
        StoreTest::SetUp();
        root = newRoot();
        root->setAutomaticallyMergesChangesFromParent(true);
        draw = newPrivateChild(root);
    }
    // Declared before draw, so the fixture lets go of the child first and of its parent
    // afterwards.
    std::shared_ptr<ManagedObjectContext> root;
    std::shared_ptr<ManagedObjectContext> draw;
};

// Follows one note up three levels, writer to draw to root, and checks after each save which
// contexts can see it. The ID stays temporary until root writes the stores.
TEST_F(ContextChainTest, AChildSaveReachesTheParentButNotTheStoreUntilTheParentSaves)
{
    auto writer = newPrivateChild(draw);
    ObjectID noteID;
    writer->performAndWait([&] {
        auto note = makeNote(writer, QStringLiteral("Note.1"), 2);
        ASSERT_TRUE(writer->save().ok());
        noteID = note->objectID();
        EXPECT_TRUE(noteID.isTemporaryID());
    });
    // The child's save arrives in draw as unsaved changes, so draw reports changes although
    // nothing was edited in it directly. The writer's temporary ID already finds the note here.
    draw->performAndWait([&] {
        EXPECT_TRUE(draw->hasChanges());
        EXPECT_EQ(countOf(draw, QStringLiteral("Annotation")), 2);
        ASSERT_TRUE(draw->existingObjectWithID(noteID).ok());
    });
    // Draw has not saved yet, so root below it still counts 0, and so does main, which reads the
    // stores as a root of its own.
    root->performAndWait([&] { EXPECT_EQ(countOf(root, QStringLiteral("Note")), 0); });
    EXPECT_EQ(countOf(main, QStringLiteral("Note")), 0);

    // The order matters: draw has to hand its changes to root before root saves, or root would
    // have nothing to write.
    draw->performAndWait([&] { ASSERT_TRUE(draw->save().ok()); });
    root->performAndWait([&] {
        EXPECT_EQ(countOf(root, QStringLiteral("Note")), 1);
        ASSERT_TRUE(root->save().ok());
    });
    // Main is not part of this chain, so seeing both annotations here shows that they reached the
    // stores.
    EXPECT_EQ(countOf(main, QStringLiteral("Annotation")), 2);
    // The writer's temporary ID still finds the object once the root made it permanent.
    writer->performAndWait([&] {
        auto found = writer->existingObjectWithID(noteID);
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(std::static_pointer_cast<Note>(found.value())->recordName(), QStringLiteral("Note.1"));
    });
    root->performAndWait([&] { EXPECT_TRUE(root->existingObjectWithID(noteID).ok()) << "old temporary ID"; });
}

// Sets up three layers of annotations: 3 stored ones with boundy1 0, 10 and 20, one unsaved in
// draw with 5, and a deletion of the 0 in reader. A fetch or count through reader has to combine
// them into 5, 10 and 20; a dictionary fetch reads the stores alone.
TEST_F(ContextChainTest, FetchesAndCountsSeeUnsavedChangesOfTheChainDictionariesDoNot)
{
    root->performAndWait([&] {
        makeNote(root, QStringLiteral("Note.saved"), 3);
        ASSERT_TRUE(root->save().ok());
    });
    auto writer = newPrivateChild(draw);
    writer->performAndWait([&] {
        // The group is fetched through writer so that the new annotation and its parent belong to
        // the same context.
        auto group = fetchAll<AnnotationGroup>(writer).first();
        auto extra = writer->insertNewObject<Annotation>();
        extra->setRecordName(QStringLiteral("Annotation.extra"));
        extra->setBoundy1(5);
        // This link makes the extra annotation match the path parent.parent.recordName below: its
        // parent is the group, whose parent is the note.
        extra->setParent(group);
        ASSERT_TRUE(writer->save().ok());  // into draw, not the store
    });
    auto reader = newPrivateChild(draw);
    reader->performAndWait([&] {
        auto first = fetchAll<Annotation>(reader, QStringLiteral("recordName = %@"), {QStringLiteral("Annotation.Note.saved.0")}).first();
        reader->deleteObject(first);
        const QString notePath = QStringLiteral("parent.parent.recordName == %@");
        EXPECT_EQ(countOf(reader, QStringLiteral("Annotation"), notePath, {QStringLiteral("Note.saved")}), 3)
            << "3 stored + 1 unsaved in the parent - 1 deleted here";
        EXPECT_EQ(countOf(reader, QStringLiteral("Annotation"), QStringLiteral("boundy1 < %@"), {10}), 1)
            << "the unsaved 5 only; 0 is deleted";
        // The limit has to apply after the unsaved and deleted objects are worked in. Sorted
        // downwards the remaining values are 20, 10 and 5, and the limit of 2 keeps 20 and 10.
        FetchRequest<> byBound(QStringLiteral("Annotation"));
        byBound.sortDescriptors = {{QStringLiteral("boundy1"), false}};
        byBound.fetchLimit = 2;
        auto sorted = reader->executeFetch(byBound);
        ASSERT_TRUE(sorted.ok());
        ASSERT_EQ(sorted.value().size(), 2);
        EXPECT_EQ(sorted.value()[0]->value(QStringLiteral("boundy1")).toDouble(), 20);
        EXPECT_EQ(sorted.value()[1]->value(QStringLiteral("boundy1")).toDouble(), 10);

        // The 3 rows still include the annotation deleted in reader and lack the extra one in
        // draw, so the equal count of 3 above covers a different set of objects.
        FetchRequest<> dictionaries(QStringLiteral("Annotation"));
        dictionaries.propertiesToFetch = {QStringLiteral("recordName")};
        auto rows = reader->executeForDictionaries(dictionaries);
        ASSERT_TRUE(rows.ok());
        EXPECT_EQ(rows.value().size(), 3) << "the stores only";
    });
}

// Passes a note from level4 through level3 and draw to root. Each context saves once, deepest
// first, because a save moves changes up by a single level.
TEST_F(ContextChainTest, FourLevelsDeepSaveStepByStep)
{
    auto level3 = newPrivateChild(draw);
    auto level4 = newPrivateChild(level3);
    level4->performAndWait([&] {
        makeNote(level4, QStringLiteral("Note.deep"), 1);
        ASSERT_TRUE(level4->save().ok());
    });
    level3->performAndWait([&] { ASSERT_TRUE(level3->save().ok()); });
    draw->performAndWait([&] { ASSERT_TRUE(draw->save().ok()); });
    root->performAndWait([&] { ASSERT_TRUE(root->save().ok()); });
    // From an annotation the three parent steps lead to the group, the note and the folder, whose
    // record name is "Folder." followed by the note's name. The whole tree must have arrived for
    // this to count 1.
    EXPECT_EQ(countOf(main, QStringLiteral("Annotation"), QStringLiteral("parent.parent.parent.recordName = %@"),
                      {QStringLiteral("Folder.Note.deep")}),
              1);
    // The note was inserted here under a temporary ID. Permanent IDs are given when root saves and
    // have to travel back down through draw and level3.
    level4->performAndWait([&] {
        auto note = fetchAll<Note>(level4).first();
        EXPECT_FALSE(note->objectID().isTemporaryID()) << "the child learned the permanent IDs";
    });
}

// Two siblings hold the same note while a third one changes it in their common parent. Only the
// sibling with automatic merging may see the new name.
TEST_F(ContextChainTest, SiblingsMergeSavesIntoTheirParentOnlyWhenAskedTo)
{
    root->performAndWait([&] {
        makeNote(root, QStringLiteral("Note.m"));
        ASSERT_TRUE(root->save().ok());
    });
    auto merging = newPrivateChild(root);
    merging->setAutomaticallyMergesChangesFromParent(true);
    auto stale = newPrivateChild(root);
    // These references keep the objects from the first read, so the checks below look at the same
    // objects and not at freshly fetched ones.
    std::shared_ptr<Note> seenByMerging;
    std::shared_ptr<Note> seenByStale;
    merging->performAndWait([&] { seenByMerging = fetchAll<Note>(merging).first(); });
    stale->performAndWait([&] { seenByStale = fetchAll<Note>(stale).first(); });

    auto writer = newPrivateChild(root);
    writer->performAndWait([&] {
        fetchAll<Note>(writer).first()->setName(QStringLiteral("Merged"));
        ASSERT_TRUE(writer->save().ok());
    });
    // The merge is queued on the receiver and may not have run when the writer's save returns,
    // hence the wait before the check.
    ASSERT_TRUE(drain(merging));
    merging->performAndWait([&] { EXPECT_EQ(seenByMerging->name(), QStringLiteral("Merged")); });
    // Stale still shows the name it read before the save, which makeNote set to the record name.
    stale->performAndWait([&] { EXPECT_EQ(seenByStale->name(), QStringLiteral("Note.m")); });
}

// A save reaches several merging siblings through one snapshot. Each receiver that is observed hears
// of the objects it does not hold, with the saved values (the last receiver may take the snapshot's rows,
// never one still to be read); a receiver no one observes still shows the saved values in what it holds
// and what it reads.
TEST_F(ContextChainTest, ObservedReceiversHearOfObjectsTheyDoNotHoldWithTheSavedValues)
{
    root->performAndWait([&] {
        makeNote(root, QStringLiteral("Note.s"), 2);
        ASSERT_TRUE(root->save().ok());
    });
    const QString first = QStringLiteral("Annotation.Note.s.0");
    const QString second = QStringLiteral("Annotation.Note.s.1");
    // What one observer heard, as boundy1 by record name. The callbacks run on their contexts'
    // queues while the test thread reads the maps, so both sides take the mutex.
    struct Heard {
        std::mutex mutex;
        QMap<QString, double> updated;
        QMap<QString, double> inserted;
    };
    std::vector<std::shared_ptr<ManagedObjectContext>> observed;
    // Held by pointer because a mutex can't be moved when the vector grows, and because the
    // callbacks keep the plain address of their entry.
    std::vector<std::unique_ptr<Heard>> heard;
    // Declared after heard, so the subscriptions are destroyed before the entries their callbacks
    // point to.
    std::vector<foundation::Subscription> subscriptions;
    for (int i = 0; i < 3; ++i) {
        observed.push_back(newPrivateChild(root));
        observed.back()->setAutomaticallyMergesChangesFromParent(true);
        heard.push_back(std::make_unique<Heard>());
        // A pointer local to this turn of the loop is captured by value, so each callback writes
        // to its own entry and does not touch the vector.
        Heard *into = heard.back().get();
        subscriptions.push_back(observed.back()->addObjectsDidChangeObserver([into](const ObjectsDidChangeNotification &n) {
            std::lock_guard lock(into->mutex);
            for (const auto &object : n.updatedObjects) {
                // Objects of other types in the notification are passed over; only annotations are
                // recorded.
                if (const auto annotation = std::dynamic_pointer_cast<Annotation>(object))
                    into->updated[annotation->recordName()] = annotation->boundy1();
            }
            for (const auto &object : n.insertedObjects) {
                if (const auto annotation = std::dynamic_pointer_cast<Annotation>(object))
                    into->inserted[annotation->recordName()] = annotation->boundy1();
            }
        }));
    }
    // The receiver without an observer holds just the second annotation. The first and the
    // inserted one are not read here until after the merge, so both ways of getting the saved
    // values are covered.
    auto quiet = newPrivateChild(root);
    quiet->setAutomaticallyMergesChangesFromParent(true);
    std::shared_ptr<Annotation> held;
    quiet->performAndWait([&] { held = fetchAll<Annotation>(quiet, QStringLiteral("recordName = %@"), {second}).first(); });

    // One save carries two updates, 500 and 600, and one insertion, 700. The observed contexts
    // have fetched none of these objects.
    auto writer = newPrivateChild(root);
    writer->performAndWait([&] {
        fetchAll<Annotation>(writer, QStringLiteral("recordName = %@"), {first}).first()->setBoundy1(500);
        fetchAll<Annotation>(writer, QStringLiteral("recordName = %@"), {second}).first()->setBoundy1(600);
        auto extra = writer->insertNewObject<Annotation>();
        extra->setRecordName(QStringLiteral("Annotation.extra"));
        extra->setBoundy1(700);
        extra->setParent(fetchAll<AnnotationGroup>(writer).first());
        ASSERT_TRUE(writer->save().ok());
    });
    // The test gives up the writer before it waits for the merges, so the receivers have to manage
    // without this reference to it.
    writer.reset();
    for (const auto &context : observed)
        ASSERT_TRUE(drain(context));
    ASSERT_TRUE(drain(quiet));
    for (size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        std::lock_guard lock(heard[i]->mutex);
        // The maps are compared whole: a missing annotation, an additional one or an old value
        // such as the first one's 0 fails the test, as does an insertion reported as an update.
        EXPECT_EQ(heard[i]->updated, (QMap<QString, double>{{first, 500.0}, {second, 600.0}}));
        EXPECT_EQ(heard[i]->inserted, (QMap<QString, double>{{QStringLiteral("Annotation.extra"), 700.0}}));
    }
    quiet->performAndWait([&] {
        // Read without a new fetch, so the merge must have refreshed the object already held. The
        // next two lines fetch objects that this context had not held before.
        EXPECT_EQ(held->boundy1(), 600.0);
        EXPECT_EQ(fetchAll<Annotation>(quiet, QStringLiteral("recordName = %@"), {first}).first()->boundy1(), 500.0);
        EXPECT_EQ(fetchAll<Annotation>(quiet, QStringLiteral("recordName = %@"), {QStringLiteral("Annotation.extra")})
                      .first()->boundy1(), 700.0);
    });
}

TEST_F(ContextChainTest, TheMainContextMergesRootSavesAndReportsChangedKeysAndOldValues)
{
    main->setAutomaticallyMergesChangesFromParent(true);
    root->performAndWait([&] {
        makeNote(root, QStringLiteral("Note.live"));
        ASSERT_TRUE(root->save().ok());
    });
    // Lets the merge of the insertion finish before the observer is added, so the first
    // notification received is about the edit that follows.
    ASSERT_TRUE(drain(main));
    auto note = fetchAll<Note>(main).first();
    QList<ObjectsDidChangeNotification> received;
    auto observer = main->addObjectsDidChangeObserver([&](const ObjectsDidChangeNotification &n) { received.append(n); });
    root->performAndWait([&] {
        auto rootNote = fetchAll<Note>(root).first();
        rootNote->setName(QStringLiteral("Live"));
        rootNote->setPagecount(9);
        ASSERT_TRUE(root->save().ok());
    });
    // The merge runs on the main queue, so the main thread has to keep spinning until the
    // notification arrives.
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(note->name(), QStringLiteral("Live"));
    // A reference into received, valid only until the list is cleared below.
    const ObjectsDidChangeNotification &change = received.first();
    ASSERT_EQ(change.updatedObjects.size(), 1);
    EXPECT_EQ(change.updatedObjects.first(), note);
    QStringList keys = change.changedKeys.value(note->objectID());
    // Sorted so that the comparison does not depend on the order in which the keys are reported.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("name"), QStringLiteral("pagecount")}));
    // Old values are those main held before the merge: the name went from Note.live to Live and
    // pagecount from 1 to 9.
    EXPECT_EQ(change.oldValues.value(note->objectID()).value(QStringLiteral("name")).toString(), QStringLiteral("Note.live"));
    EXPECT_EQ(change.oldValues.value(note->objectID()).value(QStringLiteral("pagecount")).toInt(), 1);

    // Emptied so that the next first entry is the notification about the deletion.
    received.clear();
    root->performAndWait([&] {
        root->deleteObject(fetchAll<Note>(root).first());
        ASSERT_TRUE(root->save().ok());
    });
    ASSERT_TRUE(spinUntil([&] { return !received.isEmpty(); }));
    ASSERT_FALSE(received.first().deletedObjects.isEmpty());
    EXPECT_EQ(std::static_pointer_cast<Note>(received.first().deletedObjects.first())->name(), QStringLiteral("Live"))
        << "deleted objects stay readable to observers";
    EXPECT_TRUE(note->isDeleted());
}

// The main context saves its own change after another root saved, before that save's merge reached it:
// the late merge carries an older row and must not take back what the main context saved since.
TEST_F(ContextChainTest, AMergeArrivingAfterANewerOwnSaveKeepsTheNewerValues)
{
    main->setAutomaticallyMergesChangesFromParent(true);
    // Without a policy that resolves conflicts, the save from the outdated row below would be
    // refused.
    main->setMergePolicy(MergePolicy::PropertyObjectTrump);
    root->performAndWait([&] {
        makeNote(root, QStringLiteral("Note.late"));
        ASSERT_TRUE(root->save().ok());
    });
    ASSERT_TRUE(drain(main));
    auto note = fetchAll<Note>(main).first();
    // The root's save is merged into the main context only when the main queue runs next.
    root->performAndWait([&] {
        fetchAll<Note>(root).first()->setPagecount(7);
        ASSERT_TRUE(root->save().ok());
    });
    // Main must not process events between root's save and this one. Otherwise the merge would
    // arrive first, and there would be neither a conflict nor a late merge to test.
    note->setName(QStringLiteral("Mine"));
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(note->pagecount(), 7) << "the conflicting save took the stored pagecount";
    // Now the late merge runs. Its row has pagecount 7 but still the name Note.late, which must
    // not replace Mine.
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(note->name(), QStringLiteral("Mine")) << "the older row of the late merge was applied";
    EXPECT_EQ(note->pagecount(), 7);
    // Ignoring the older row must not leave the note marked as changed either.
    EXPECT_FALSE(main->hasChanges());
    auto reader = newRoot();
    reader->performAndWait([&] { EXPECT_EQ(fetchAll<Note>(reader).first()->name(), QStringLiteral("Mine")); });
}

TEST_F(ContextChainTest, DidSaveCarriesIdsChangedKeysAndReadableDeletedObjects)
{
    root->performAndWait([&] {
        makeNote(root, QStringLiteral("Note.n"), 1);
        ASSERT_TRUE(root->save().ok());
    });
    QList<ContextDidSaveNotification> saves;
    QString deletedName;
    // Called within save(), on root's queue, which is why the block below can check saves right
    // after saving and needs no lock. The deleted object's name is read during the call, while the
    // notification provides the object.
    auto observer = root->addDidSaveObserver([&](const ContextDidSaveNotification &n) {
        saves.append(n);
        for (const auto &object : n.deletedObjects)
            deletedName = object->value(QStringLiteral("recordName")).toString();
    });
    root->performAndWait([&] {
        auto note = fetchAll<Note>(root).first();
        note->setName(QStringLiteral("N"));
        root->deleteObject(fetchAll<Annotation>(root).first());
        auto inserted = root->insertNewObject<Setting>();
        ASSERT_TRUE(root->save().ok());
        ASSERT_EQ(saves.size(), 1);
        const auto &save = saves.first();
        // The inserted object's ID is compared after the save, when it has become permanent; the
        // notification has to carry that one and not the temporary ID.
        EXPECT_EQ(save.insertedObjectIDs, QList<ObjectID>{inserted->objectID()});
        EXPECT_FALSE(save.insertedObjectIDs.first().isTemporaryID());
        // Only the note's presence is required, so other updated objects may be listed too,
        // whereas the lists of inserted and deleted IDs have to match in number.
        EXPECT_TRUE(save.updatedObjectIDs.contains(note->objectID()));
        EXPECT_EQ(save.changedKeys.value(note->objectID()), QStringList{QStringLiteral("name")});
        EXPECT_EQ(save.deletedObjectIDs.size(), 1);
        EXPECT_EQ(deletedName, QStringLiteral("Annotation.Note.n.0"));
    });
}

// Calls performAndWait from a block already running on the same queue, twice nested. If the inner
// call queued its block and waited, it would wait for the block it is called from and never
// return.
TEST_F(ContextChainTest, PerformAndWaitIsReentrantOnTheContextsOwnQueue)
{
    std::atomic<int> depth = 0;
    std::atomic<bool> finished = false;
    root->perform([&] {
        root->performAndWait([&] {
            root->performAndWait([&] {
                depth = 2;
                makeNote(root, QStringLiteral("Note.r"));
                EXPECT_TRUE(root->save().ok());
            });
        });
        // Set last, after both nested calls have returned. The outer block uses locals of this
        // test by reference, so the test waits for this flag before it goes on.
        finished = true;
    });
    ASSERT_TRUE(spinUntil([&] { return finished.load(); }));
    EXPECT_EQ(depth.load(), 2);
    EXPECT_EQ(countOf(main, QStringLiteral("Note")), 1);
}

TEST_F(ContextChainTest, MainQueueContextPerformRunsOnTheMainThread)
{
    auto child = ManagedObjectContext::create(Type::MainQueue, root);
    std::atomic<bool> onMain = false;
    // The main thread is blocked in join() here, so perform has to queue the block and return
    // without waiting for it. The block then runs while spinUntil spins; on another thread it
    // would leave onMain false.
    std::thread([&] { child->perform([&] { onMain = QThread::currentThread() == QCoreApplication::instance()->thread(); }); }).join();
    ASSERT_TRUE(spinUntil([&] { return onMain.load(); }));
}

// One policy and the outcome expected when both sides changed the name, to Mine and Theirs, and
// only the other side set pagecount to 5.
struct PolicyCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    MergePolicy policy;
    // Whether the save with the conflict is expected to succeed.
    bool saves;
    const char *expectedName;   // the property both changed
    int expectedPagecount;      // changed only underneath
};

class MergePolicyTest : public StoreTest, public ::testing::WithParamInterface<PolicyCase> {};

// A context reads a note; meanwhile another context changes name and pagecount and saves. The first then
// changes name only and saves with the policy under test.
TEST_P(MergePolicyTest, RootContextAgainstTheStore)
{
    const PolicyCase &c = GetParam();
    auto editor = newRoot();
    editor->setMergePolicy(c.policy);
    std::shared_ptr<Note> note;
    editor->performAndWait([&] {
        makeNote(editor, QStringLiteral("Note.p"));
        ASSERT_TRUE(editor->save().ok());
        // Kept across the blocks so that the later edit starts from this older state. The editor
        // has no automatic merging turned on and does not learn of the other save before its own.
        note = fetchAll<Note>(editor).first();
    });
    auto other = newRoot();
    other->performAndWait([&] {
        auto same = fetchAll<Note>(other).first();
        same->setName(QStringLiteral("Theirs"));
        same->setPagecount(5);
        ASSERT_TRUE(other->save().ok());
    });
    editor->performAndWait([&] {
        note->setName(QStringLiteral("Mine"));
        auto saved = editor->save();
        EXPECT_EQ(saved.ok(), c.saves);
        // A refused save must report the conflict and keep the edit pending, so the caller can
        // still resolve it.
        if (!saved.ok()) {
            EXPECT_EQ(saved.error().code, StoreError::Code::MergeConflict);
            EXPECT_TRUE(editor->hasChanges());
        }
    });
    // A new root has nothing in memory and so shows what the stores contain, whichever side won.
    auto reader = newRoot();
    reader->performAndWait([&] {
        auto stored = fetchAll<Note>(reader).first();
        EXPECT_EQ(stored->name(), QString::fromLatin1(c.expectedName));
        EXPECT_EQ(stored->pagecount(), c.expectedPagecount);
    });
    // After a refused save the note still has the editor's own name, so these expectations apply
    // only where the save succeeds.
    if (c.saves) {
        editor->performAndWait([&] {
            EXPECT_EQ(note->name(), QString::fromLatin1(c.expectedName));
            EXPECT_EQ(note->pagecount(), c.expectedPagecount) << "the context took the store's other values";
        });
    }
}

// The same conflict one level up: the child's policy decides between its edit and changes that
// exist only in the parent's memory.
TEST_P(MergePolicyTest, ChildContextAgainstItsParent)
{
    const PolicyCase &c = GetParam();
    auto parent = newRoot();
    parent->performAndWait([&] {
        makeNote(parent, QStringLiteral("Note.p"));
        ASSERT_TRUE(parent->save().ok());
    });
    auto child = newPrivateChild(parent);
    child->setMergePolicy(c.policy);
    std::shared_ptr<Note> note;
    child->performAndWait([&] { note = fetchAll<Note>(child).first(); });
    // Deliberately not saved, so the child conflicts with the parent's pending values and not with
    // a stored row.
    parent->performAndWait([&] {
        auto same = fetchAll<Note>(parent).first();
        same->setName(QStringLiteral("Theirs"));
        same->setPagecount(5);
    });
    child->performAndWait([&] {
        note->setName(QStringLiteral("Mine"));
        EXPECT_EQ(child->save().ok(), c.saves);
    });
    // With Error the child's save fails and the parent keeps Theirs. With InMemoryWins only the
    // name becomes Mine. With StoreWins the save succeeds but the parent's name stays. Pagecount
    // is 5 each time because the child never changed it.
    parent->performAndWait([&] {
        auto same = fetchAll<Note>(parent).first();
        EXPECT_EQ(same->name(), QString::fromLatin1(c.expectedName));
        EXPECT_EQ(same->pagecount(), c.expectedPagecount);
    });
}

// The three cases run with both tests above, which makes six tests, each ending in its case's
// name.
INSTANTIATE_TEST_SUITE_P(Policies, MergePolicyTest,
                         ::testing::Values(PolicyCase{"Error", MergePolicy::Error, false, "Theirs", 5},
                                           PolicyCase{"InMemoryWins", MergePolicy::PropertyObjectTrump, true, "Mine", 5},
                                           PolicyCase{"StoreWins", MergePolicy::PropertyStoreTrump, true, "Theirs", 5}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace

namespace {

class ContextObserverTest : public StoreTest {};

TEST_F(ContextObserverTest, AnObserverHearsSavesUntilItsSubscriptionEndsEvenAfterTheContextIsGone)
{
    auto context = newRoot();
    int saves = 0;
    auto subscription = context->addDidSaveObserver([&](const ContextDidSaveNotification &) { ++saves; });
    // Captures the context variable by reference and adds no owner, so it must not be called after
    // context is reset below.
    auto saveOneNote = [&](const QString &name) {
        context->performAndWait([&] {
            makeNote(context, name);
            ASSERT_TRUE(context->save().ok());
        });
    };
    saveOneNote(QStringLiteral("Note.heard"));
    // A plain int is enough, since performAndWait has returned and the observer ran during the
    // save.
    EXPECT_EQ(saves, 1);
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
    saveOneNote(QStringLiteral("Note.unheard"));
    EXPECT_EQ(saves, 1) << "a cancelled observer is not called";

    auto outliving = context->addObjectsDidChangeObserver([](const ObjectsDidChangeNotification &) {});
    ASSERT_TRUE(outliving.isActive());
    context.reset();
    outliving.cancel();  // the context's lists are gone: ending the registration does nothing
    EXPECT_FALSE(outliving.isActive());
}

}  // namespace

namespace {

class ChildSaveReadAheadTest : public ContextChainTest {};

// The note and its 600 annotations are stored through main, so root has none of them in memory
// when the child's changes to all 600 arrive in it.
TEST_F(ChildSaveReadAheadTest, AChildSavingManyRowsTheParentNeverReadKeepsEveryValue)
{
    // More rows than one read of the parent takes, some changed and some deleted.
    auto note = makeNote(main, QStringLiteral("Many"), 600);
    ASSERT_TRUE(main->save().ok());
    auto writer = newPrivateChild(root);
    writer->performAndWait([&] {
        // The list is a fixed result of the fetch: deleting objects from the context does not
        // shift its indexes.
        const QList<std::shared_ptr<Annotation>> annotations = fetchAll<Annotation>(writer);
        ASSERT_EQ(annotations.size(), 600);
        for (int i = 0; i < annotations.size(); ++i) {
            // Picks 7, 107, 207, 307, 407 and 507, which makes 6 deletions; the other 594 get 1000
            // plus their index.
            if (i % 100 == 7)
                writer->deleteObject(annotations[i]);
            else
                annotations[i]->setBoundy1(1000 + i);
        }
        ASSERT_TRUE(writer->save().ok());
    });
    root->performAndWait([&] {
        // The child's deletions wait in root as unsaved changes until root itself saves.
        EXPECT_EQ(root->deletedObjects().size(), 6);
        ASSERT_TRUE(root->save().ok());
    });
    auto check = newRoot();
    // Reads through a new root, so the 594 annotations and their values come from the stores.
    check->performAndWait([&] {
        const QList<std::shared_ptr<Annotation>> stored = fetchAll<Annotation>(check);
        ASSERT_EQ(stored.size(), 594);
        for (const auto &annotation : stored)
            EXPECT_GE(annotation->boundy1(), 1000);
    });
}

}  // namespace
