/*
 * Follows the author of a change from the context that made it, through saves up the chain of
 * parents, into the notifications and merges of other contexts and finally to the delegate of a
 * FetchedResultsController on the main context. AuthorsSeen records what notifications say, and
 * AuthorRecordingDelegate what the controller says while it reports a change. The fixture gives
 * every test a root whose author is "local"; its saves reach the main context as merges, so the
 * tests drain a context before they look at what arrived there.
 */
#include "TestModel.h"

#include "platform/store/FetchedResultsController.h"

#include <mutex>

using namespace store;
using namespace storetest;

namespace {

// Each reported change with the author the controller names for it.
class AuthorRecordingDelegate : public FetchedResultsControllerDelegate {
public:
    // The author is asked of the controller during the callback, the only time it is named;
    // controllerDidChangeContent() checks that it is empty again afterwards.
    void controllerDidChangeObject(FetchedResultsController &controller, const std::shared_ptr<ManagedObject> &object,
                                   std::optional<IndexPath>, FetchedResultsChangeType type, std::optional<IndexPath>,
                                   const QStringList &) override
    {
        reported.insert(object->value(QStringLiteral("recordName")).toString(), {type, controller.changeAuthor()});
    }
    void controllerDidChangeContent(FetchedResultsController &controller) override
    {
        ++batches;
        EXPECT_TRUE(controller.changeAuthor().isEmpty()) << "named only while a change is reported";
    }

    // Keyed by record name, so a second report for the same note replaces the first. Tests clear
    // it between steps to see only the changes of the next one.
    QHash<QString, QPair<FetchedResultsChangeType, QString>> reported;
    int batches = 0;
};

// The authors one notification names for the notes in it, by record name; notifications may come on
// other threads.
class AuthorsSeen {
public:
    // Serves both did-save and objects-did-change notifications, which share the three lists and
    // the authors. Objects other than notes are skipped, so the groups made along with a note do
    // not appear in the expected tables.
    template <typename Notification>
    void take(const Notification &notification)
    {
        std::lock_guard lock(m_mutex);
        for (const auto *list : {&notification.insertedObjects, &notification.updatedObjects, &notification.deletedObjects})
            for (const auto &object : *list)
                if (object->entity()->name() == QStringLiteral("Note"))
                    m_seen.insert(object->value(QStringLiteral("recordName")).toString(),
                                  notification.authors.authorOf(object->objectID()));
        // Stays true once any notification has listed authors change by change, until clear().
        m_othersListed = m_othersListed || !notification.authors.others.isEmpty();
    }
    QHash<QString, QString> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    bool othersListed() const
    {
        std::lock_guard lock(m_mutex);
        return m_othersListed;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_seen.clear();
        m_othersListed = false;
    }

private:
    // Mutable so that the const readers can lock it too. They return copies, which stay valid
    // while further notifications arrive.
    mutable std::mutex m_mutex;
    QHash<QString, QString> m_seen;
    bool m_othersListed = false;
};

using Reported = QPair<FetchedResultsChangeType, QString>;
constexpr auto kInsert = FetchedResultsChangeType::Insert;
constexpr auto kUpdate = FetchedResultsChangeType::Update;
constexpr auto kDelete = FetchedResultsChangeType::Delete;

// Notes on the main context, watched by a controller; a private root ("local") as the parent of writers.
class ChangeAuthorsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Lets the saves of the roots flow into main by themselves, and from there to the
        // controller; no test merges by hand.
        main->setAutomaticallyMergesChangesFromParent(true);
        root = newRoot();
        root->setTransactionAuthor(QStringLiteral("local"));
        controller = std::make_unique<FetchedResultsController>(FetchRequest<Note>(), main);
        controller->setDelegate(&delegate);
        ASSERT_TRUE(controller->performFetch().ok());
    }

    std::shared_ptr<ManagedObjectContext> writer(const std::shared_ptr<ManagedObjectContext> &parent, const QString &author)
    {
        auto context = newPrivateChild(parent);
        context->setTransactionAuthor(author);
        return context;
    }
    // Runs the work and the save in one go inside performAndWait(), as a private context requires.
    // The assertion leaves only the lambda: a failed save is recorded, but the calling test goes
    // on.
    static void save(const std::shared_ptr<ManagedObjectContext> &context, const std::function<void()> &work = {})
    {
        context->performAndWait([&] {
            if (work)
                work();
            ASSERT_TRUE(context->save().ok());
        });
    }
    // Returns null when no note has the name. The callers use the result at once, so they ask only
    // for notes that exist in that context.
    static std::shared_ptr<Note> note(const std::shared_ptr<ManagedObjectContext> &context, const QString &name)
    {
        auto notes = fetchAll<Note>(context, QStringLiteral("recordName = %@"), {name});
        return notes.isEmpty() ? nullptr : notes.first();
    }
    // The notes are inserted through root, so main learns of them by merging. The merges must have
    // arrived before the record is cleared, or the inserts would turn up among the changes a test
    // expects.
    void seedNotes(const QStringList &names)
    {
        save(root, [&] {
            for (const QString &name : names)
                makeNote(root, name);
        });
        ASSERT_TRUE(drain(main));
        delegate.reported.clear();
        delegate.batches = 0;
    }

    std::shared_ptr<ManagedObjectContext> root;
    std::unique_ptr<FetchedResultsController> controller;
    AuthorRecordingDelegate delegate;
};

TEST_F(ChangeAuthorsTest, AChildsAuthorTravelsWithItsSaveUpTheChainAndIntoTheMerge)
{
    auto overlay = writer(root, QStringLiteral("overlay"));
    auto sibling = newPrivateChild(root);
    sibling->setAutomaticallyMergesChangesFromParent(true);
    // Declared before the subscriptions whose callbacks write into them, so they are destroyed
    // after them.
    AuthorsSeen childSaved, parentChanged, siblingMerged, rootSaved;
    auto s1 = overlay->addDidSaveObserver([&](const ContextDidSaveNotification &n) { childSaved.take(n); });
    auto s2 = root->addObjectsDidChangeObserver([&](const ObjectsDidChangeNotification &n) { parentChanged.take(n); });
    auto s3 = sibling->addObjectsDidChangeObserver([&](const ObjectsDidChangeNotification &n) { siblingMerged.take(n); });
    auto s4 = root->addDidSaveObserver([&](const ContextDidSaveNotification &n) { rootSaved.take(n); });

    // Inserted, then updated and deleted, each time saved by the child and then by the root.
    const QHash<QString, QString> byOverlay{{"A", "overlay"}, {"B", "overlay"}};
    // Saving a child moves its changes only into root. The sibling hears of them now, the main
    // context only after root itself has saved.
    save(overlay, [&] {
        makeNote(overlay, QStringLiteral("A"));
        makeNote(overlay, QStringLiteral("B"));
    });
    ASSERT_TRUE(drain(root));
    ASSERT_TRUE(drain(sibling));
    EXPECT_EQ(childSaved.seen(), byOverlay) << "the child's did-save";
    EXPECT_EQ(parentChanged.seen(), byOverlay) << "the parent's objects-did-change of the child's save";
    EXPECT_EQ(siblingMerged.seen(), byOverlay) << "the merge into a sibling";
    save(root);
    EXPECT_EQ(rootSaved.seen(), byOverlay) << "the root's did-save: the changes are still the child's";
    // The separate list is for changes whose author differs from that of the save. Here every
    // change is the overlay's, so the list must stay empty even though root has an author of its
    // own.
    EXPECT_FALSE(rootSaved.othersListed()) << "a save by one author names it once, not per change";
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"A", {kInsert, "overlay"}}, {"B", {kInsert, "overlay"}}}));

    // The second round covers the other two kinds of change. The note names are the same, so
    // byOverlay serves again, this time filled from the updated and deleted objects.
    delegate.reported.clear();
    rootSaved.clear();
    save(overlay, [&] {
        note(overlay, QStringLiteral("A"))->setName(QStringLiteral("renamed"));
        overlay->deleteObject(note(overlay, QStringLiteral("B")));
    });
    save(root);
    EXPECT_EQ(rootSaved.seen(), byOverlay);
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"A", {kUpdate, "overlay"}}, {"B", {kDelete, "overlay"}}}));
}

// A parent that gathered the saves of children by different authors saves them as one: each change
// keeps its own author, and a change the parent makes itself afterwards is the parent's.
TEST_F(ChangeAuthorsTest, OneRootSaveOfSeveralChildrensSavesNamesEachChangesAuthor)
{
    seedNotes({"N0", "N1", "N2", "N3"});
    auto sync = writer(root, QStringLiteral("sync"));
    auto local = writer(root, QStringLiteral("local"));
    auto tool = writer(root, QStringLiteral("tool"));
    // Each note takes a different route: N0 is touched by sync alone, N2 is changed again by root,
    // and N3 again by the tool.
    save(sync, [&] {
        sync->deleteObject(note(sync, QStringLiteral("N0")));
        note(sync, QStringLiteral("N2"))->setName(QStringLiteral("by sync"));
        note(sync, QStringLiteral("N3"))->setName(QStringLiteral("by sync"));
    });
    save(local, [&] { note(local, QStringLiteral("N1"))->setName(QStringLiteral("by this process")); });
    save(tool, [&] { note(tool, QStringLiteral("N3"))->setName(QStringLiteral("by the tool, later")); });
    AuthorsSeen rootSaved;
    auto subscription = root->addDidSaveObserver([&](const ContextDidSaveNotification &n) { rootSaved.take(n); });
    // Root changes the memo, while sync had changed the name. Authors are kept per object and not
    // per property, so the whole change to N2 becomes root's.
    save(root, [&] { note(root, QStringLiteral("N2"))->setMemo(QStringLiteral("the parent's own")); });
    // The last to touch a note wins: N2 went from sync to root's "local", N3 from sync to tool. N0
    // and N1 were each changed once and keep the author of that child.
    const QHash<QString, QString> expected{{"N0", "sync"}, {"N1", "local"}, {"N2", "local"}, {"N3", "tool"}};
    EXPECT_EQ(rootSaved.seen(), expected);
    ASSERT_TRUE(drain(main));
    // One save by root arrives as one batch, although it carries the work of three children and of
    // root itself.
    EXPECT_EQ(delegate.batches, 1);
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"N0", {kDelete, "sync"}},
                                                            {"N1", {kUpdate, "local"}},
                                                            {"N2", {kUpdate, "local"}},
                                                            {"N3", {kUpdate, "tool"}}}));

    // The authors went with that save: the next change by the root is its own again.
    delegate.reported.clear();
    // N3 was last the tool's. Had its author been kept beyond the previous save, this change would
    // be reported as "tool" and not "local".
    save(root, [&] { note(root, QStringLiteral("N3"))->setMemo(QStringLiteral("again")); });
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"N3", {kUpdate, "local"}}}));
}

// Two deletions by different authors right after each other reach the main context as two merges, each
// with its own author, whatever else is saving when they arrive.
TEST_F(ChangeAuthorsTest, SavesOfDifferentAuthorsBackToBackAreToldApart)
{
    seedNotes({"N0", "N1", "N2"});
    // A second root with an author of its own, so the saves below do not pass through a common
    // parent that could gather them.
    auto syncRoot = newRoot();
    syncRoot->setTransactionAuthor(QStringLiteral("sync"));
    save(root, [&] { root->deleteObject(note(root, QStringLiteral("N0"))); });
    save(syncRoot, [&] { syncRoot->deleteObject(note(syncRoot, QStringLiteral("N1"))); });
    // No drain stands between the three saves, so merges may still be under way when the next one
    // arrives.
    save(root, [&] { note(root, QStringLiteral("N2"))->setName(QStringLiteral("meanwhile")); });
    ASSERT_TRUE(drain(main));
    // One batch for each save. If the two deletions were joined into one merge, a single author
    // would have to stand for both.
    EXPECT_EQ(delegate.batches, 3);
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"N0", {kDelete, "local"}},
                                                            {"N1", {kDelete, "sync"}},
                                                            {"N2", {kUpdate, "local"}}}));
}

TEST_F(ChangeAuthorsTest, BatchDeletesAndTheMainContextsOwnSavesCarryTheirContextsAuthor)
{
    seedNotes({"N0", "N1"});
    auto cleaner = newRoot();
    cleaner->setTransactionAuthor(QStringLiteral("cleaner"));
    cleaner->performAndWait([&] {
        FetchRequest<Note> request;
        request.predicate = makePredicate(QStringLiteral("recordName = %@"), {QStringLiteral("N0")}).value();
        // No save() follows. The batch delete alone must bring the deletion, with the cleaner's
        // author, to the contexts in the list.
        ASSERT_TRUE(cleaner->executeBatchDelete(request, {main}).ok());
    });
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"N0", {kDelete, "cleaner"}}}));

    delegate.reported.clear();
    // Set before the change is made, since this time main is the context that saves and not one
    // that merges.
    main->setTransactionAuthor(QStringLiteral("main"));
    note(main, QStringLiteral("N1"))->setName(QStringLiteral("here"));
    ASSERT_TRUE(main->save().ok());
    // Checked without a drain: the report on main's own change has to be there by the time save()
    // returns.
    EXPECT_EQ(delegate.reported, (QHash<QString, Reported>{{"N1", {kUpdate, "main"}}}));
    // The author belongs to the context and not to one save, so it is still set afterwards.
    EXPECT_EQ(main->transactionAuthor(), QStringLiteral("main"));
}

}  // namespace
