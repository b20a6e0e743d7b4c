/*
 * Follows new objects through a chain of contexts and checks that each keeps its identity when its
 * temporary ID gives way to a permanent one. Saves go one level up at a time, and only the root's
 * save writes the rows; draining the contexts afterwards lets the permanent IDs arrive below. Some
 * tests drain before they look, others leave that out on purpose to work in the window before the
 * IDs arrive. The last test runs the same pattern from several threads at once.
 */
#include "TestModel.h"

#include <QCoreApplication>

#include <atomic>
#include <thread>

using namespace store;
using namespace storetest;
using PermanentIdQueue = ManagedObjectContext::ConcurrencyType;

namespace {

// A private root over the stores with the main context as its child: the chain in which saves of new
// objects travel up and their permanent IDs come back down.
class PermanentIdTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        root = newRoot();
        // Tests use this context directly, without performAndWait, because they run on the main
        // thread; the private contexts are entered through performAndWait.
        mainChild = ManagedObjectContext::create(PermanentIdQueue::MainQueue, root);
    }
    // Writes to the stores what the children have pushed up so far. The assertion sits in a
    // lambda, so a failure is recorded but the calling test carries on.
    void saveRoot()
    {
        root->performAndWait([&] { ASSERT_TRUE(root->save().ok()); });
    }
    // Where the stores say a note is filed.
    QString storedFolderOf(const QString &note)
    {
        QString folder;
        // A fresh root, so the answer comes from the stores and not from objects the chain holds.
        // The result stays empty if the note is missing, is there twice or has no parent.
        auto reader = newRoot();
        reader->performAndWait([&] {
            auto notes = fetchAll<Note>(reader, QStringLiteral("recordName = %@"), {note});
            if (notes.size() == 1 && notes.first()->parent())
                folder = notes.first()->parent()->recordName();
        });
        return folder;
    }

    std::shared_ptr<ManagedObjectContext> root;
    std::shared_ptr<ManagedObjectContext> mainChild;
};

TEST_F(PermanentIdTest, ContextsBelowTheRootsChildrenGetThePermanentIdsToo)
{
    auto child = newPrivateChild(mainChild);
    auto grandchild = newPrivateChild(child);
    std::shared_ptr<Note> note;
    grandchild->performAndWait([&] {
        note = makeNote(grandchild, QStringLiteral("Note.deep"));
        ASSERT_TRUE(grandchild->save().ok());
    });
    // Each save moves the note up just one level, so the saves must run from the leaf towards the
    // root; with one left out, the note would not reach the stores.
    child->performAndWait([&] { ASSERT_TRUE(child->save().ok()); });
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();
    // Drained from the top down, the way the permanent IDs travel, so that what one context hands
    // down is there before the next is drained.
    for (const auto &context : {root, mainChild, child, grandchild})
        ASSERT_TRUE(drain(context));

    EXPECT_FALSE(note->objectID().isTemporaryID()) << "once every queue ran";
    grandchild->performAndWait([&] {
        auto fetched = fetchAll<Note>(grandchild);
        ASSERT_EQ(fetched.size(), 1);
        EXPECT_EQ(fetched.first(), note) << "the row is the object the grandchild made, not a second one";
        // An edit after the ID change must update the existing row, so it goes up the whole chain
        // again and is counted through main, which is outside that chain.
        note->setName(QStringLiteral("Renamed"));
        ASSERT_TRUE(grandchild->save().ok());
    });
    child->performAndWait([&] { ASSERT_TRUE(child->save().ok()); });
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();
    EXPECT_EQ(countOf(main, QStringLiteral("Note"), QStringLiteral("name = %@"), {QStringLiteral("Renamed")}), 1);
}

struct EditCase {
    // Becomes the last part of the test's name, so it must be unique and use only letters and
    // digits.
    const char *name;
    MergePolicy policy;
};

// Takes the parameter through WithParamInterface because PermanentIdTest already brings in the
// gtest base class.
class EditBeforeTheIdsArriveTest : public PermanentIdTest, public ::testing::WithParamInterface<EditCase> {};

// The main context saves new folders and a note, the root writes them, and before the main context has
// run its queue the note moves to the other folder and the main context saves again.
TEST_P(EditBeforeTheIdsArriveTest, ASecondSaveOfNewObjectsIsNoConflictAndKeepsTheMove)
{
    // No other context edits these objects, so the policy must make no difference: even when the
    // store wins, the move to F2 has to survive.
    mainChild->setMergePolicy(GetParam().policy);
    auto f1 = mainChild->insertNewObject<Folder>();
    f1->setRecordName(QStringLiteral("F1"));
    auto f2 = mainChild->insertNewObject<Folder>();
    f2->setRecordName(QStringLiteral("F2"));
    auto note = mainChild->insertNewObject<Note>();
    note->setRecordName(QStringLiteral("N"));
    note->setParent(f1);
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();

    // Nothing has drained mainChild since the root's save. Draining it first would close the
    // window this test is about.
    note->setParent(f2);
    auto saved = mainChild->save();
    ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
    EXPECT_FALSE(mainChild->hasChanges());
    saveRoot();
    EXPECT_EQ(storedFolderOf(QStringLiteral("N")), QStringLiteral("F2"));
    // The inverse side must agree with the stored parent: the note has left F1 and is in F2 once.
    EXPECT_EQ(f1->notes().size(), 0);
    EXPECT_EQ(f2->notes().size(), 1);
}

// Runs the test once per policy, with names ending in /Error, /InMemoryWins and /StoreWins.
INSTANTIATE_TEST_SUITE_P(Policies, EditBeforeTheIdsArriveTest,
                         ::testing::Values(EditCase{"Error", MergePolicy::Error},
                                           EditCase{"InMemoryWins", MergePolicy::PropertyObjectTrump},
                                           EditCase{"StoreWins", MergePolicy::PropertyStoreTrump}),
                         [](const auto &info) { return std::string(info.param.name); });

// After the save that made `object` permanent, `context` (holding a copy of it) finds it by the
// temporary ID it had before and by its permanent ID.
void expectFoundByEitherId(const std::shared_ptr<ManagedObjectContext> &context, const ObjectID &temporary,
                           const std::shared_ptr<ManagedObject> &object, const char *which)
{
    SCOPED_TRACE(which);
    ASSERT_TRUE(temporary.isTemporaryID());
    context->performAndWait([&] {
        // Read inside the block, on the context's own queue. The comparisons below are of
        // pointers, so a second object with equal data would fail them.
        const ObjectID permanent = object->objectID();
        EXPECT_FALSE(permanent.isTemporaryID());
        EXPECT_EQ(context->objectRegisteredForID(temporary), object) << "registered, by the temporary ID";
        EXPECT_EQ(context->objectRegisteredForID(permanent), object) << "registered, by the permanent ID";
        EXPECT_EQ(context->objectWithID(temporary), object) << "looked up by the temporary ID";
        EXPECT_EQ(context->objectWithID(permanent), object) << "looked up by the permanent ID";
    });
}

TEST_F(PermanentIdTest, EveryContextHoldingACopyFindsItByEitherIdAfterTheSave)
{
    // A leaf two levels below the main context made the note; each context above holds its own copy.
    auto child = newPrivateChild(mainChild);
    auto grandchild = newPrivateChild(child);
    std::shared_ptr<Note> note;
    ObjectID temporary;
    grandchild->performAndWait([&] {
        note = makeNote(grandchild, QStringLiteral("Note.deep"));
        // Taken before the save, since the object's own ID is replaced later and the temporary one
        // could no longer be read from it.
        temporary = note->objectID();
        ASSERT_TRUE(grandchild->save().ok());
    });
    child->performAndWait([&] { ASSERT_TRUE(child->save().ok()); });
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();
    for (const auto &context : {root, mainChild, child, grandchild})
        ASSERT_TRUE(drain(context));

    expectFoundByEitherId(grandchild, temporary, note, "the grandchild that made it");
    for (const auto &context : {child, mainChild, root}) {
        std::shared_ptr<ManagedObject> copy;
        // The copy is looked up by the permanent ID the note has by now; the helper then checks
        // that the temporary ID leads to the same copy.
        context->performAndWait([&] { copy = context->objectWithID(note->objectID()); });
        ASSERT_TRUE(copy);
        expectFoundByEitherId(context, temporary, copy, "an ancestor");
    }
}

TEST_F(PermanentIdTest, ALoneRootFindsWhatItSavedByEitherId)
{
    auto lone = newRoot();
    std::shared_ptr<Note> note;
    ObjectID temporary;
    lone->performAndWait([&] {
        note = makeNote(lone, QStringLiteral("Note.lone"));
        temporary = note->objectID();
        ASSERT_TRUE(lone->save().ok());
    });
    // No drain here: a root that saves its own insertions must know both IDs as soon as save
    // returns.
    expectFoundByEitherId(lone, temporary, note, "the lone root");
}

TEST_F(PermanentIdTest, ASiblingHoldingACopyFindsItByEitherId)
{
    // Two children of the main context: one makes a note, the other reads it before the root saves it.
    auto maker = newPrivateChild(mainChild);
    auto reader = newPrivateChild(mainChild);
    ObjectID temporary;
    maker->performAndWait([&] {
        temporary = makeNote(maker, QStringLiteral("Note.shared"))->objectID();
        ASSERT_TRUE(maker->save().ok());
    });
    std::shared_ptr<ManagedObject> copy;
    // Must come after the maker's save, which puts the note into the shared parent, and before the
    // root's save, so that the reader's copy still starts with the temporary ID. The reader itself
    // never saves.
    reader->performAndWait([&] { copy = reader->objectWithID(temporary); });
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->objectID().isTemporaryID());
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();
    for (const auto &context : {root, mainChild, maker, reader})
        ASSERT_TRUE(drain(context));

    expectFoundByEitherId(reader, temporary, copy, "the sibling that read it");
}

TEST_F(PermanentIdTest, AFetchBeforeTheIdsArriveFindsTheObjectTheContextHolds)
{
    auto note = makeNote(mainChild, QStringLiteral("Note.window"));
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();

    // Fetched without a drain: the row already exists under its permanent ID, and the fetch has to
    // match it to the note held here. The note's ID must be permanent right after the fetch.
    auto fetched = fetchAll<Note>(mainChild);
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched.first(), note) << "no second object for the same row";
    EXPECT_FALSE(note->objectID().isTemporaryID());
    ASSERT_TRUE(drain(mainChild));
    EXPECT_EQ(fetchAll<Note>(mainChild).first(), note) << "nor once the queue ran";

    note->setName(QStringLiteral("Edited"));
    ASSERT_TRUE(mainChild->save().ok());
    saveRoot();
    // A second edit straight after the root's save, again without a drain, so it too falls in the
    // window.
    note->setName(QStringLiteral("Edited again"));
    ASSERT_TRUE(mainChild->save().ok()) << "later saves do not conflict";
    saveRoot();
    EXPECT_EQ(countOf(main, QStringLiteral("Note"), QStringLiteral("name = %@"), {QStringLiteral("Edited again")}), 1);
}

// Eight private writers under the main context (a root, Error policy) each insert a folder and a note,
// save, and at once edit what they made and save again, while the main thread saves the main context.
TEST_F(PermanentIdTest, EightWritersEditingTheirNewObjectsAgainNeverConflictAndLoseNothing)
{
    constexpr int kWriters = 8;
    constexpr int kRounds = 15;
    std::atomic<int> finished = 0;
    // Sized before the threads start, and each thread writes only its own slot, so no lock is
    // needed. The slots are read after the joins.
    std::vector<std::string> failures(kWriters);
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<ManagedObjectContext>> writers;
    for (int w = 0; w < kWriters; ++w) {
        auto writer = newPrivateChild(main);
        writers.push_back(writer);
        // The loop variables w and writer are captured by value because they change or end with
        // each pass. The rest is captured by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, w, writer] {
            auto fail = [&](const QString &what) {
                if (failures[w].empty())
                    failures[w] = what.toStdString();
            };
            for (int round = 0; round < kRounds; ++round) {
                // Both saves share one block, so the edit follows the first save without the
                // writer's queue getting a turn in between.
                writer->performAndWait([&] {
                    auto note = makeNote(writer, QStringLiteral("Note.%1.%2").arg(w).arg(round));
                    if (auto saved = writer->save(); !saved)
                        return fail(QStringLiteral("first save: ") + saved.errorMessage());
                    note->setName(QStringLiteral("Edited.%1.%2").arg(w).arg(round));
                    note->parent()->setOrder(round);
                    if (auto saved = writer->save(); !saved)
                        return fail(QStringLiteral("second save: ") + saved.errorMessage());
                    if (writer->hasChanges())
                        fail(QStringLiteral("changes left after a save"));
                });
            }
            // Reached even after failed rounds, as a failure only leaves the block for that round;
            // otherwise the loop below would never end.
            ++finished;
        });
    }
    // Joining here at once would block the main thread and stop the saves and event handling that
    // should overlap with the writers.
    while (finished.load() < kWriters) {
        auto saved = main->save();
        EXPECT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
        QCoreApplication::processEvents();
    }
    for (auto &thread : threads)
        thread.join();
    for (const auto &writer : writers)
        ASSERT_TRUE(drain(writer));
    // A writer may push its last round up after the loop's final save, so one more save is needed
    // before counting.
    ASSERT_TRUE(main->save().ok());
    for (int w = 0; w < kWriters; ++w)
        EXPECT_TRUE(failures[w].empty()) << "writer " << w << ": " << failures[w];

    auto reader = newRoot();
    reader->performAndWait([&] {
        // 8 writers times 15 rounds give 120 notes. The same count for names starting with
        // "Edited." shows that no second save was lost.
        EXPECT_EQ(countOf(reader, QStringLiteral("Note")), kWriters * kRounds);
        EXPECT_EQ(countOf(reader, QStringLiteral("Note"), QStringLiteral("name BEGINSWITH 'Edited.'")), kWriters * kRounds);
        EXPECT_EQ(countOf(reader, QStringLiteral("Folder")), kWriters * kRounds);
        EXPECT_EQ(countOf(reader, QStringLiteral("AnnotationGroup"), QStringLiteral("parent.parent.recordName BEGINSWITH 'Folder.'")),
                  kWriters * kRounds)
            << "every group still under its note and folder";
    });
}

}  // namespace
