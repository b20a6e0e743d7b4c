/*
 * Checks how the @S and @P marks ending a record name tell duplicates apart, then how a monitor
 * applies those rules to notes in a real store under a temporary directory. Notes are added
 * through the main-thread context and read back through a separate writing context. The sync state
 * comes from a fake whose fields a test changes while the monitor is running. Since the monitor's
 * work shows up only as events are processed, the tests turn the event loop with spin() before
 * they look at a result.
 */
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/monitors/CoreDataMonitor.h"
#include "sync/monitors/RecordNameMarks.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cloudsync;

TEST(RecordNameMarksTest, BaseNamesDepthsAndSurvivors)
{
    // Trailing marks are stripped one after another, so two marks still lead to "Note.1". A name
    // that is nothing but a mark leaves an empty base, while a bare "P" has no @ before it and
    // stays a name.
    EXPECT_EQ(baseRecordName(QStringLiteral("Note.1@S@P")), QStringLiteral("Note.1"));
    EXPECT_EQ(baseRecordName(QStringLiteral("@P")), QString());
    EXPECT_EQ(baseRecordName(QStringLiteral("P")), QStringLiteral("P"));
    EXPECT_EQ(baseRecordName(QStringLiteral("Note.1@x@S")), QStringLiteral("Note.1@x"))
        << "an extra @-part is part of the base name";
    // The depth is one more than the number of marks here: one mark gives 2, two give 3. A name
    // without marks has no depth at all rather than 1.
    EXPECT_EQ(markDepth(QStringLiteral("Note.1@S")), 2);
    EXPECT_EQ(markDepth(QStringLiteral("Note.1@S@P")), 3);
    EXPECT_EQ(markDepth(QStringLiteral("Note.1")), std::nullopt);

    // The order of the names matters: the survivor is an index into this list, and a tie in depth
    // goes to the lower index, which is the newer copy.
    struct Case {
        const char *why;
        QList<QString> names;  // newest first
        std::optional<int> survivor;
    };
    const Case cases[] = {
        {"deeper marks win", {QStringLiteral("N.1@S"), QStringLiteral("N.1@S@P")}, 1},
        {"a marked copy beats the unmarked one", {QStringLiteral("N.1"), QStringLiteral("N.1@S")}, 1},
        {"equal depth: the newest", {QStringLiteral("N.1@P"), QStringLiteral("N.1@S")}, 0},
        {"no marks: no survivor", {QStringLiteral("N.1"), QStringLiteral("N.1")}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(survivorIndex(c.names), c.survivor) << c.why;
    // Groups hold indices into the input. Items 0 and 2 share the base "N.1"; "N.3@x@S" has the
    // base "N.3@x" and so does not pair with "N.3@S", and a name standing alone forms no group.
    EXPECT_EQ(duplicateGroups({QStringLiteral("N.1@S"), QStringLiteral("N.2"), QStringLiteral("N.1@P"), QStringLiteral("N.3@x@S"),
                               QStringLiteral("N.3@S")}),
              (QList<QList<int>>{{0, 2}}));
}

namespace {

// The monitor is given a pointer to this, so a field changed during a test is what its next query
// returns.
struct FakeSync : SyncStateReader {
    Summary status = Summary::NotStarted;
    bool settled = false;
    Summary summaryStatus() const override { return status; }
    bool hasSettled() const override { return settled; }
};

class CoreDataMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        auto created = persistence::PersistenceManager::create(m_data.path(), {});
        ASSERT_TRUE(created.ok());
        m_manager = created.value();
    }
    // A larger secondsAgo makes an older note. The note is assigned to the shared store before the
    // save, so that is where it is written.
    void addNote(const QString &name, qint64 secondsAgo)
    {
        auto context = m_manager->mainThreadManagedObjectContext();
        auto note = context->insertNewObject<persistence::Note>();
        note->setRecordName(name);
        note->setLastUpdate(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
        ASSERT_TRUE(context->assignObject(note, m_manager->sharedPersistentStore()).ok());
        ASSERT_TRUE(context->save().ok());
    }
    // Sorted, so that callers can compare against a fixed list whatever order the fetch returns. A
    // note without a record name still counts, as an empty string.
    QStringList noteNames()
    {
        QStringList names;
        auto context = m_manager->newWritingContext();
        context->performAndWait([&] {
            for (const auto &object : persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("TRUEPREDICATE")), *context))
                names << std::dynamic_pointer_cast<persistence::Note>(object)->recordName().value_or(QString());
        });
        names.sort();
        return names;
    }
    // Keeps handling events until the time is up, so timers and queued calls can run; a plain
    // sleep would hold them back.
    static void spin(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Declared before the manager and therefore destroyed after it, so the directory outlives this
    // reference to the store kept in it.
    QTemporaryDir m_data;
    std::shared_ptr<persistence::PersistenceManager> m_manager;
    FakeSync m_sync;
};

}  // namespace

// Walks one monitor through not started, running, succeeded and settled, and expects a removal
// only in the last state. "Note.A@S@P" has depth 3 against 2 for "Note.A@S", so it survives
// although it is ten seconds older.
TEST_F(CoreDataMonitorTest, DuplicatesGoOnlyOnceTheSyncHasSettled)
{
    addNote(QStringLiteral("Note.A@S"), 10);
    addNote(QStringLiteral("Note.A@S@P"), 20);
    addNote(QStringLiteral("Note.B"), 30);
    CoreDataMonitor monitor({m_manager.get(), &m_sync, {}, {}});
    ASSERT_TRUE(monitor.startMonitoring());
    spin(400);
    EXPECT_EQ(noteNames().size(), 3) << "not started: nothing happens";

    m_sync.status = SyncStateReader::Summary::InProgress;
    addNote(QStringLiteral("Note.C"), 5);  // a change starts the wait
    spin(700);
    EXPECT_EQ(noteNames().size(), 4) << "waits while the sync runs";

    m_sync.status = SyncStateReader::Summary::Succeeded;
    spin(400);
    EXPECT_EQ(noteNames().size(), 4) << "succeeded but not settled: still waiting";
    m_sync.settled = true;
    // The removal comes at no fixed moment, so the count is polled for up to five seconds. Running
    // out of time is no failure by itself; the comparison of names below decides.
    QDeadlineTimer deadline(5000);
    while (noteNames().size() != 3 && !deadline.hasExpired())
        spin(100);
    EXPECT_EQ(noteNames(), (QStringList{QStringLiteral("Note.A@S@P"), QStringLiteral("Note.B"), QStringLiteral("Note.C")}));
}

// A marked name shows nothing. Two unmarked ones then arrive by different routes, a posted
// notification and a direct call, and together they give a single message.
TEST_F(CoreDataMonitorTest, AnUnmarkedSharedArrivalShowsTheUpdateMessageOnce)
{
    QStringList shown;
    CoreDataMonitor monitor({m_manager.get(), &m_sync, {}, [&](const QString &message) { shown << message; }});
    ASSERT_TRUE(monitor.startMonitoring());
    monitor.sharedPDFDownloaded(QStringLiteral("Note.A@S"));
    spin(50);
    EXPECT_TRUE(shown.isEmpty());
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("sharedPDFDownloadedNotification"), nullptr,
                                                         {{QStringLiteral("recordName"), QStringLiteral("Note.B")}});
    monitor.sharedPDFDownloaded(QStringLiteral("Note.C"));
    spin(50);
    EXPECT_EQ(shown, QStringList{CoreDataMonitor::updateMessage()});
}
