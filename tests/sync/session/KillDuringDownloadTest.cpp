// A client killed with SIGKILL while it downloads a library, at several points, then started again on
// the same data folder: it ends with every note and stroke once, nothing lost, nothing duplicated.
// The client is a program of its own (killclient/), since the kill must take the whole process.
#include "SessionMachine.h"

#include "ServiceHarness.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QFile>
#include <QProcess>
#include <QUuid>

#include <random>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Four client processes in turn share m_clientData, so each start has to cope with what the
// previous kill left there. The request log is the only view the test has into a running client,
// so it times the kills.
class KillDuringDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_serviceData.isValid() && m_clientData.isValid());
        m_log = m_serviceData.filePath(QStringLiteral("requests.log"));
        // The service's data sits in a subfolder beside the log, and both go with m_serviceData.
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_serviceData.filePath(QStringLiteral("data")),
                                                                QString(), QStringList{QStringLiteral("--request-log"), m_log});
        ASSERT_TRUE(m_service->start()) << qPrintable(m_service->output());
        m_user = QStringLiteral("kill") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }

    // The library, made and uploaded by another machine that then quits: notes in the user's own
    // library (mirrored) and in the "Shared" store (the pipeline's), each with its strokes.
    void makeLibrary(int notesPerStore, int strokesPerNote)
    {
        sessiontest::SessionMachine writer;
        ASSERT_TRUE(writer.open(QStringLiteral("writer"), m_service->port(), m_user, true));
        for (store::PersistentStore *target : {writer.persistence->cloudPersistentStore(), writer.persistence->sharedPersistentStore()})
            ASSERT_TRUE(writer.saveNotes(target, notesPerStore, strokesPerNote));
        // A single idle reading may fall between two operations, so two in a row are needed, each
        // still idle 400 ms after the wait. Work seen at the second reading sets quiet back to 0.
        for (int quiet = 0; quiet < 2;) {
            ASSERT_TRUE(test::spinUntil([&] { return writer.isIdle() && writer.session->pipeline().packager().pendingCount() == 0; }, 120s));
            test::spinFor(400ms);
            quiet = writer.isIdle() ? quiet + 1 : 0;
        }
        // The expected numbers are read back from the store, not worked out from the arguments.
        // These requests name no store, so both libraries are counted together.
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           writer.persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            m_notes = context->count(store::FetchRequest<store::ManagedObject>(QStringLiteral("Note"))).value();
            m_strokes = context->count(store::FetchRequest<store::ManagedObject>(QStringLiteral("Annotation"))).value();
        });
    }

    // Returns null if the process does not start within 10 s. The caller owns the process, and
    // QProcess kills a child still running when it is destroyed, so a test that stops early leaves
    // no client behind.
    std::unique_ptr<QProcess> startClient()
    {
        auto client = std::make_unique<QProcess>();
        client->setProcessChannelMode(QProcess::SeparateChannels);
        client->start(QStringLiteral(SYNC_KILL_CLIENT), {m_clientData.path(), QString::number(m_service->port()), m_user});
        if (!client->waitForStarted(10000))
            return nullptr;
        // The password goes through standard input, not the argument list. The channel closes only
        // once the buffered line is written.
        client->write(sessiontest::kPassword.toUtf8() + '\n');
        client->closeWriteChannel();
        return client;
    }

    // The mark is a count of line ends, which is also the index of the next line after the split:
    // "a\nb\n" gives mark 2 and the pieces "a", "b" and "", and the next request fills piece 2. A
    // log that cannot be opened counts as no fetches.
    int zoneFetchesSince(qsizetype mark) const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> lines = file.readAll().split('\n');
        int count = 0;
        for (qsizetype i = mark; i < lines.size(); ++i)
            count += lines[i].contains(" /v1/private/changes/zone ") ? 1 : 0;
        return count;
    }
    qsizetype logLines() const
    {
        QFile file(m_log);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }

    QTemporaryDir m_serviceData;
    QTemporaryDir m_clientData;
    QString m_log;
    // Declared after the folders, so it is destroyed before them.
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    QString m_user;
    int m_notes = 0;
    int m_strokes = 0;
};

TEST_F(KillDuringDownloadTest, ARestartAfterKillsMidDownloadEndsWithEverythingOnce)
{
    makeLibrary(15, 40);
    // Two stores of 15 notes with 40 strokes each make 1200. A failed assertion inside makeLibrary
    // leaves only that method, with m_strokes still 0, so this check ends the test then too.
    ASSERT_GT(m_strokes, 1000);

    // Killed once its download is on its way, a little later each time (seeded, so a failure repeats).
    std::mt19937 random(52);
    int killed = 0;
    for (const int laterMs : {0, 40, 120}) {
        // Taken before the start, so fetches by earlier clients do not count for this one.
        const qsizetype mark = logLines();
        auto client = startClient();
        ASSERT_TRUE(client);
        // A client that exits early also ends the wait, instead of using up the 60 s.
        ASSERT_TRUE(test::spinUntil([&] { return zoneFetchesSince(mark) >= 1 || client->state() == QProcess::NotRunning; }, 60s));
        // The three waits fall within 0–19, 40–59 and 120–139 ms.
        test::spinFor(std::chrono::milliseconds(laterMs + int(random() % 20)));
        if (client->state() == QProcess::Running) {
            client->kill();  // SIGKILL
            ++killed;
        }
        ASSERT_TRUE(client->waitForFinished(30000));
    }
    EXPECT_GE(killed, 1) << "the download ended before any kill: the library is too small to show anything";

    auto client = startClient();
    ASSERT_TRUE(client);
    ASSERT_TRUE(client->waitForFinished(300000));
    const QString output = QString::fromUtf8(client->readAllStandardOutput());
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(client->exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(client->exitCode(), 0) << qPrintable(QString::fromUtf8(client->readAllStandardError().right(2000)));
    // The second arg fills both places marked %2. With 30 notes and 1200 strokes the wanted text
    // is "synced notes=30 annotations=1200 distinct=1200".
    EXPECT_TRUE(output.contains(QStringLiteral("synced notes=%1 annotations=%2 distinct=%2").arg(m_notes).arg(m_strokes)))
        << qPrintable(output.right(500)) << " wanted notes=" << m_notes << " annotations=" << m_strokes;
}

}  // namespace
