/*
 * Builds a small upload chain over a temporary store and checks which deletion tombstones it
 * removes. The confirmed record names travel from a fake upload through a hand-over block to the
 * real clearing operation, in an order fixed by dependencies. Tests write tombstones through the
 * main context and read them back through a new one, so they compare what was saved. Console lines
 * are captured as well, since the clearing is expected to stay silent when nothing was confirmed.
 */
#include "sync/ClearDeletedCloudKitObjectsOperation.h"

#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/WaitHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using persistence::DeletedCloudKitObject;

namespace {

// What the upload step reports back: the record names whose deletion the service confirmed. Stands in
// for the record-modifying step of an upload chain; it "uploads" the deletions it is given and
// confirms all but the ones told to fail.
class FakeUploadOperation : public foundation::Operation {
public:
    QStringList deletionsToUpload;
    QStringList failingDeletions;
    // Filled while the operation runs; read it only from an operation that depends on this one.
    QStringList recordNamesSuccessDeleted;

protected:
    void main() override
    {
        for (const QString &name : std::as_const(deletionsToUpload)) {
            if (!failingDeletions.contains(name))
                recordNamesSuccessDeleted << name;
        }
    }
};

// Captures console lines while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        // The lines are static and outlive a capture, so they are emptied before the handler
        // starts adding new ones.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&record);
    }
    // Puts back the handler found at construction, so nested captures have to end in reverse
    // order.
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines()
    {
        std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Qt calls the handler on the thread that prints, which can be one of the queue's, hence
        // the lock here and in lines().
        std::lock_guard lock(s_mutex);
        s_lines << message;
    }
    // Qt takes a plain function pointer with no room for an object, so the handler can reach only
    // static members.
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

class ClearTombstonesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
    }
    void TearDown() override
    {
        // Work already posted to the main thread gets 20 ms to run while the manager still exists.
        test::spinFor(std::chrono::milliseconds(20));
        manager.reset();
        QCoreApplication::processEvents();
    }

    store::ManagedObjectContext &main() { return *manager->mainThreadManagedObjectContext(); }

    void addTombstones(const QStringList &recordNames)
    {
        // One row per entry, without merging: a name given twice makes two tombstones.
        for (const QString &name : recordNames) {
            auto row = main().insertNewObject<DeletedCloudKitObject>();
            // The manager has a shared store too, so the row is put in the local one explicitly.
            ASSERT_TRUE(main().assignObject(row, manager->localPersistentStore()).ok());
            row->setRecordName(name);
            row->setRecordType(QStringLiteral("Note"));
        }
        ASSERT_TRUE(main().save().ok());
    }

    // The record names of the tombstones as the store holds them, sorted.
    QStringList storedTombstones()
    {
        // The main context may still hold rows that were deleted elsewhere; a new context has none
        // registered yet.
        auto reader = manager->newWritingContext();
        QStringList names;
        reader->performAndWait([&] {
            for (const auto &row : persistence::fetchObjects<DeletedCloudKitObject>(
                     persistence::predicateFor(QStringLiteral("TRUEPREDICATE")), *reader))
                names << row->recordName().value_or(QString());
        });
        // The fetch asks for no order, so sorting makes the list comparable with a literal one.
        names.sort();
        return names;
    }

    // Runs the upload stand-in, the hand-over step and the clearing on a serial queue, as an upload
    // chain does, and waits for the chain's completion.
    void runChain(const QStringList &uploaded, const QStringList &failing = {})
    {
        auto upload = std::make_shared<FakeUploadOperation>();
        upload->deletionsToUpload = uploaded;
        upload->failingDeletions = failing;
        auto clear = std::make_shared<cloudsync::ClearDeletedCloudKitObjectsOperation>(*manager);
        // The clearing depends on the hand-over, so the hand-over holds it weakly: a strong
        // capture would make the two keep each other alive after the chain.
        auto handOver = std::make_shared<foundation::BlockOperation>(
            [upload, weakClear = std::weak_ptr(clear)] {
                if (auto clearing = weakClear.lock())
                    clearing->setDeletedIDs(upload->recordNamesSuccessDeleted);
            });
        handOver->addDependency(upload);
        clear->addDependency(handOver);
        // Atomic, as the completion block may run on another thread than the one polling it.
        std::atomic<bool> completed = false;
        clear->setCompletionBlock([&] { completed = true; });

        foundation::OperationQueue queue;
        queue.setMaxConcurrentOperationCount(1);
        queue.addOperations({upload, handOver, clear}, false);
        // Spins the event loop instead of blocking, so that work the chain posts to the main
        // thread can run meanwhile.
        ASSERT_TRUE(test::spinUntil([&] { return completed.load(); }));
        // The completion block refers to a local variable, so the queue has to be done before this
        // function returns.
        queue.waitUntilAllOperationsAreFinished();
    }

    // Declared before the manager, so the folder is removed after it.
    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
};

TEST_F(ClearTombstonesTest, OnlyConfirmedDeletionsLoseTheirTombstonesDuplicatesIncluded)
{
    addTombstones({"Note.A", "Note.A", "Note.B", "Note.C", "Note.D"});
    ConsoleCapture console;
    // The upload confirms A, B and Unknown. Both A rows and the B row go, C failed and D was never
    // sent, which leaves C and D. Unknown has no tombstone, and that must not be reported as an
    // error.
    runChain({"Note.A", "Note.B", "Note.C", "Note.Unknown"}, {"Note.C"});
    EXPECT_EQ(storedTombstones(), QStringList({"Note.C", "Note.D"}))
        << "the failed and the never uploaded deletion stay for the next full sync";
    EXPECT_TRUE(console.lines().contains("ClearDeletedCloudKitObjectsOperation.main()"));
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.startsWith("Error deleting")) << line.toStdString();
}

TEST_F(ClearTombstonesTest, NothingConfirmedTouchesNothingAndPrintsNothing)
{
    addTombstones({"Note.A"});
    ConsoleCapture console;
    // The only deletion fails, so the clearing gets an empty list.
    runChain({"Note.A"}, {"Note.A"});
    EXPECT_EQ(storedTombstones(), QStringList({"Note.A"}));
    EXPECT_FALSE(console.lines().contains("ClearDeletedCloudKitObjectsOperation.main()"));
}

TEST_F(ClearTombstonesTest, ADeletedSharedNoteIsClearedAfterItsUploadAndLongLivedContextsForgetIt)
{
    auto note = manager->factories().createNote(nullptr, main(), false);
    ASSERT_TRUE(main().assignObject(note, manager->sharedPersistentStore()).ok());
    note->setRecordID(false);
    ASSERT_TRUE(main().save().ok());
    // Copied now, because the note is deleted before the name is used for the search and the
    // chain.
    const QString name = *note->recordName();

    // The tombstone is made from the note while it still exists, and the save below stores both
    // changes together.
    note->createDeletionTombstone();
    main().deleteObject(note);
    ASSERT_TRUE(main().save().ok());
    const auto held = persistence::fetchObjects<DeletedCloudKitObject>(
        persistence::predicateFor(QStringLiteral("recordName = %@"), {name}), main());
    ASSERT_EQ(held.size(), 1) << "the deletion wrote its tombstone";

    runChain({name});
    EXPECT_TRUE(storedTombstones().isEmpty());
    // The row is removed through the chain, not by this context, which may learn of it only once
    // the event loop runs. `held` keeps the object alive so that its lost context can be seen.
    EXPECT_TRUE(test::spinUntil([&] { return held.first()->managedObjectContext() == nullptr; }))
        << "the main context let go of the removed row";
}

}  // namespace
