#include "TestModel.h"

#include <QCoreApplication>
#include <QDir>

#include <atomic>
#include <thread>

using namespace store;
using namespace storetest;

namespace {

class ConcurrencyTest : public StoreTest {};

// Eight private contexts save at once (four as children of a private root that saves after them, four
// straight into the stores) while the main context fetches and merges on the main thread.
TEST_F(ConcurrencyTest, EightWritersAndTheMainContextNeitherDeadlockNorLoseUpdates)
{
    constexpr int kWriters = 8;
    constexpr int kRounds = 20;
    auto privateRoot = newRoot();
    privateRoot->setMergePolicy(MergePolicy::PropertyStoreTrump);
    main->setAutomaticallyMergesChangesFromParent(true);
    for (int w = 0; w < kWriters; ++w) {
        auto counter = main->insertNewObject<Folder>();
        counter->setRecordName(QStringLiteral("Counter.%1").arg(w));
    }
    ASSERT_TRUE(main->save().ok());
    auto counters = fetchAll<Folder>(main);

    std::atomic<int> finished = 0;
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    std::vector<std::shared_ptr<ManagedObjectContext>> writers;
    for (int w = 0; w < kWriters; ++w) {
        const bool child = w % 2 == 0;
        auto writer = child ? newPrivateChild(privateRoot) : newRoot();
        writer->setMergePolicy(MergePolicy::PropertyObjectTrump);
        writers.push_back(writer);
        threads.emplace_back([&, w, child, writer] {
            for (int round = 0; round < kRounds; ++round) {
                writer->performAndWait([&] {
                    auto note = makeNote(writer, QStringLiteral("Note.%1.%2").arg(w).arg(round), 2);
                    auto counter = fetchAll<Folder>(writer, QStringLiteral("recordName = %@"), {QStringLiteral("Counter.%1").arg(w)});
                    if (counter.size() != 1) {
                        ++failures;
                        return;
                    }
                    counter.first()->setOrder(counter.first()->order() + 1);
                    if (!writer->save().ok())
                        ++failures;
                });
                if (child) {
                    privateRoot->performAndWait([&] {
                        if (!privateRoot->save().ok())
                            ++failures;
                    });
                }
            }
            ++finished;
        });
    }
    int lastSeen = 0;
    while (finished.load() < kWriters) {
        const int seen = countOf(main, QStringLiteral("Note"), QStringLiteral("recordName BEGINSWITH %@"), {QStringLiteral("Note.")});
        EXPECT_GE(seen, lastSeen) << "committed notes never disappear";
        EXPECT_LE(seen, kWriters * kRounds);
        lastSeen = seen;
        QCoreApplication::processEvents();
    }
    for (auto &thread : threads)
        thread.join();
    privateRoot->performAndWait([&] { EXPECT_TRUE(privateRoot->save().ok()); });
    for (const auto &writer : writers)
        ASSERT_TRUE(drain(writer));
    ASSERT_TRUE(drain(main));

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(countOf(main, QStringLiteral("Note")), kWriters * kRounds);
    EXPECT_EQ(countOf(main, QStringLiteral("Annotation")), kWriters * kRounds * 2);
    for (const auto &counter : counters)
        EXPECT_EQ(counter->order(), kRounds) << counter->recordName().toStdString() << " as merged into the main context";
    auto reader = newRoot();
    reader->performAndWait([&] {
        for (const auto &counter : fetchAll<Folder>(reader, QStringLiteral("recordName BEGINSWITH 'Counter.'")))
            EXPECT_EQ(counter->order(), kRounds) << counter->recordName().toStdString() << " in the store";
    });
}

// The last reference to a context goes on its queue's thread (inside a perform block) while objects it
// registered are released on this thread: after it is gone, and at the same time. An object released
// later must not look at the vanished context; one released meanwhile must not unregister from a
// context that is being freed.
TEST_F(ConcurrencyTest, ObjectsOutliveTheirContextReleasedOnItsQueue)
{
    for (const bool waitForTheContext : {true, false}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "waiting " << waitForTheContext << ", round " << round);
            auto context = newRoot();
            QList<std::shared_ptr<Note>> notes;
            context->performAndWait([&] {
                for (int i = 0; i < 20; ++i)
                    notes << makeNote(context, QStringLiteral("N%1").arg(i));
                ASSERT_TRUE(context->save().ok());
            });
            const std::weak_ptr<ManagedObjectContext> gone = context;
            context->perform([] {});
            context.reset();
            if (waitForTheContext) {
                while (!gone.expired())
                    std::this_thread::yield();
            }
            for (const auto &note : std::as_const(notes))
                EXPECT_FALSE(note->recordName().isEmpty()) << "released objects stay readable";
            notes.clear();
        }
    }
}

// Stores dropped with every context are opened again at once, fifty times. Each round leaves work
// queued on the contexts' own threads (a merge into another root, permanent IDs for a child): the last
// references to the old contexts and their coordinator may go there, while the new one opens the files.
TEST_F(ConcurrencyTest, StoresReopenedRightAfterEveryContextIsDroppedAlwaysOpen)
{
    const QString folder = dir.filePath(QStringLiteral("reopened"));
    ASSERT_TRUE(QDir().mkpath(folder));
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto stores = std::make_shared<PersistentStoreCoordinator>(model);
        for (const QString &configuration : {QStringLiteral("Cloud"), QStringLiteral("Shared"), QStringLiteral("Local")}) {
            auto added = stores->addPersistentStore(configuration, folder + QLatin1Char('/') + configuration + QStringLiteral(".sqlite"));
            ASSERT_TRUE(added.ok()) << added.error().message.toStdString();
        }
        auto writer = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, stores);
        auto listener = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, stores);
        listener->setAutomaticallyMergesChangesFromParent(true);
        auto child = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, writer);
        for (const auto &context : {listener, child})
            context->perform([] {});  // starts their queues
        child->performAndWait([&] {
            makeNote(child, QStringLiteral("Note.%1").arg(round), 2);
            ASSERT_TRUE(child->save().ok());
        });
        writer->performAndWait([&] {
            ASSERT_TRUE(writer->save().ok());
            EXPECT_EQ(countOf(writer, QStringLiteral("Note")), round + 1) << "every earlier round's note is there";
        });
        child.reset();
        writer.reset();
        listener.reset();
        stores.reset();
    }
}

}  // namespace
