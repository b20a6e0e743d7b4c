/*
 * Opens the stores in a temporary folder and checks what finishLaunching() tidies up: a note stuck
 * in the middle of an import gets the failed token, and a sync flag is set to 0 unless it already
 * is. A separate test runs a job that ends on cancellation alone and checks that
 * finishBackgroundWork() cancels it and waits for it.
 */
#include "app/Launch.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace app {
namespace {

// The stores opened as a start opens them, in folders of a fresh temporary folder.
class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        auto opened = openPersistence(folders);
        ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
        manager = opened.value();
    }
    // The shared manager is process-wide, so it is cleared before the next test opens stores in
    // another folder.
    void TearDown() override { persistence::PersistenceManager::setShared(nullptr); }

    // Must stay the first member: the paths below are built from it, and being destroyed last it
    // outlives the manager that has stores open inside.
    QTemporaryDir folder;
    const LaunchFolders folders{folder.filePath(QStringLiteral("data")), folder.filePath(QStringLiteral("tmp")),
                                folder.filePath(QStringLiteral("notes")), folder.filePath(QStringLiteral("fonts"))};
    std::shared_ptr<persistence::PersistenceManager> manager;
};

TEST_F(LaunchTest, ANoteWhoseImportWasCutShortIsMarkedAsAFailedImport)
{
    const auto &main = manager->mainThreadManagedObjectContext();
    auto importing = main->insertNewObject<persistence::Note>();
    importing->setPdftoken(QStringLiteral("PDFLOADING"));
    // A note with an ordinary token is the control; it must come through unchanged.
    auto stored = main->insertNewObject<persistence::Note>();
    stored->setPdftoken(QStringLiteral("token-1"));

    foundation::UserDefaults defaults(QStringLiteral("launch"), folder.path());
    finishLaunching(*manager, folders, defaults);

    EXPECT_EQ(importing->pdftoken(), QString::fromLatin1(persistence::kPDFImportFailedToken));
    EXPECT_EQ(stored->pdftoken(), QStringLiteral("token-1"));
}

TEST_F(LaunchTest, TheSyncFlagIsClearedAndAClearFlagIsNotWrittenAgain)
{
    foundation::UserDefaults defaults(QStringLiteral("launch"), folder.path());
    const QString flag = QStringLiteral("cloudsyncflag-1");
    int writes = 0;
    const foundation::Subscription watching = defaults.addObserver(flag, [&](const QVariant &) { ++writes; });
    struct Case {
        const char *name;
        QVariant stored;  // invalid: none
        int writes;
    };
    // The text "0" counts as not clear and is replaced by the integer 0, so it costs one write.
    // Only the integer 0 is left alone.
    for (const Case &c : {Case{"no flag yet", QVariant(), 1}, Case{"a set flag", QVariant(qint64(3)), 1},
                          Case{"a flag stored as text", QVariant(QStringLiteral("0")), 1},
                          Case{"a clear flag", QVariant(qint64(0)), 0}}) {
        SCOPED_TRACE(c.name);
        defaults.setObject(flag, c.stored);
        // Storing the case's value may itself notify the observer, so counting starts after it.
        writes = 0;
        finishLaunching(*manager, folders, defaults);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(defaults.integerIfPresent(flag), 0);
    }
}

// Work that only ends when cancelled: once the run's end returns, it has stopped, so nothing of it is
// left running when the program's statics go.
TEST(LaunchEndTest, FinishingBackgroundWorkStopsTheRunningWorkAndWaitsForIt)
{
    // Atomic because the worker writes these flags while the test thread reads them.
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    foundation::WorkScheduler scheduler(2);
    scheduler.run(foundation::WorkPriority::Visible, QStringLiteral("read"), [&](const std::atomic<bool> &cancelled) {
        started = true;
        while (!cancelled.load())
            std::this_thread::yield();
        ended = true;
    });
    // Waits until the job really runs; a job still in the queue could be dropped without showing
    // that running work is stopped.
    while (!started.load())
        std::this_thread::yield();
    // The job loops until its flag is set, so waiting without cancelling would hang here.
    finishBackgroundWork(scheduler);
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(scheduler.pendingCount(QStringLiteral("read")), 0);
}

}  // namespace
}  // namespace app
