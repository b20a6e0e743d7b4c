#include "SpawnedProcess.h"
#include "TestModel.h"

#include "platform/store/SqliteStatement.h"
#include "writer/CrashModel.h"

#include <QMap>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <csignal>

using namespace store;
using namespace storetest;

namespace {

// Batch number → items of that batch in (Cloud, Shared).
QMap<qint64, QPair<int, int>> batches(const std::shared_ptr<PersistentStoreCoordinator> &coordinator)
{
    QMap<qint64, QPair<int, int>> result;
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    for (PersistentStore *store : coordinator->persistentStores()) {
        FetchRequest<> request(QStringLiteral("Item"));
        request.affectedStores = {store};
        request.propertiesToFetch = {QStringLiteral("batch")};
        auto rows = context->executeForDictionaries(request);
        EXPECT_TRUE(rows.ok());
        for (const QVariantMap &row : rows.value()) {
            auto &counts = result[row.value(QStringLiteral("batch")).toLongLong()];
            (store->configurationName() == QLatin1String("Cloud") ? counts.first : counts.second)++;
        }
    }
    return result;
}

// The last batch the writer said it had saved, from its output; 0 when none.
qint64 lastReportedBatch(const QByteArray &output)
{
    qint64 last = 0;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("saved "))
            last = std::max(last, line.mid(6).toLongLong());
    }
    return last;
}

// A writer process saves batches across two stores and is killed with SIGKILL at a random moment after
// its first save, fifty times; after each kill both stores open, pass the integrity check and hold whole
// batches without gaps, among them every batch whose save had returned before the kill.
TEST(CrashSafetyTest, KilledWriterNeverLeavesAPartialBatch)
{
    QTemporaryDir dir(temporaryRoot());
    ASSERT_TRUE(dir.isValid());
    qint64 lastBatch = 0;
    int roundsThatWrote = 0;
    for (int round = 0; round < 50; ++round) {
        SpawnedProcess writer(QStringLiteral(STORE_CRASH_WRITER), {dir.path()});
        ASSERT_TRUE(writer.isStarted()) << writer.startError().toStdString();
        ASSERT_TRUE(writer.waitForOutput("ready", 20000)) << writer.readStandardError().toStdString();
        ASSERT_TRUE(writer.waitForOutput("saving", 20000)) << writer.readStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(1000, 60000));
        writer.kill();
        ASSERT_EQ(writer.waitForTermination(), SIGKILL) << writer.readStandardError().toStdString();
        writer.waitForOutput("\n-end-", 5000);  // what the writer printed before the kill, up to the pipe's end
        const qint64 reported = lastReportedBatch(writer.standardOutput());

        QString error;
        auto coordinator = crashmodel::open(dir.path(), &error);
        ASSERT_TRUE(coordinator) << "round " << round << ": " << error.toStdString();
        for (PersistentStore *store : coordinator->persistentStores()) {
            auto lock = coordinator->lockStores();
            SqliteStatement check(store->connection(), QStringLiteral("PRAGMA integrity_check"));
            ASSERT_TRUE(check.step());
            EXPECT_EQ(check.text(0), QStringLiteral("ok")) << store->filePath().toStdString();
        }
        const auto found = batches(coordinator);
        qint64 expected = 1;
        for (auto it = found.constBegin(); it != found.constEnd(); ++it, ++expected) {
            ASSERT_EQ(it.key(), expected) << "round " << round << ": a gap before batch " << it.key();
            ASSERT_EQ(it.value(), qMakePair(crashmodel::kObjectsPerStore, crashmodel::kObjectsPerStore))
                << "round " << round << ": batch " << it.key() << " is partial";
        }
        const qint64 newLast = found.isEmpty() ? 0 : found.lastKey();
        EXPECT_GE(newLast, lastBatch) << "a committed batch went missing";
        EXPECT_GE(newLast, reported) << "round " << round << ": batch " << reported
                                     << " was saved before the kill and is gone";
        roundsThatWrote += newLast > lastBatch ? 1 : 0;
        lastBatch = newLast;
    }
    EXPECT_GT(roundsThatWrote, 25) << "most kills should interrupt a writer that is saving";
}

}  // namespace
