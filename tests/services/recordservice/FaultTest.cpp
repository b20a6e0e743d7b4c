// The service killed with SIGKILL at random moments of a 200-record atomic modify: after a restart
// every batch is whole or absent, the change feed agrees with the records, and the client's retry
// with the same idempotency key is applied once.
#include "RecordServiceFixture.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

namespace rstest {
namespace {

class FaultTest : public ServiceTest {};

QJsonArray batchOf(int round)
{
    QJsonArray saves;
    const QString filler(200, u'f');
    for (int i = 0; i < 200; ++i)
        saves.append(record(QStringLiteral("Note"), QStringLiteral("r%1_%2").arg(round).arg(i), {{QStringLiteral("t"), str(filler)}}));
    return saves;
}

TEST_P(FaultTest, KilledDuringAnAtomicModifyEveryBatchIsWholeOrAbsent)
{
    const Account alice = account(QStringLiteral("alice"));
    QSet<QString> expected;
    QString feedToken;
    allChangedNames(alice, &feedToken);
    // Fifty rounds per engine; the time budget only stops a test that hangs.
    constexpr int kMaxRounds = 50;
    constexpr qint64 kBudgetMs = 180000;
    QElapsedTimer budget;
    budget.start();
    qint64 modifyMs = 20;
    int rounds = 0;
    int appliedBeforeKill = 0;
    for (int round = 0; round < kMaxRounds && budget.elapsed() < kBudgetMs; ++round, ++rounds) {
        const QByteArray body = compact(QJsonObject{{QStringLiteral("idempotencyKey"), QStringLiteral("fault-round-%1-key").arg(round)},
                                                    {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
                                                    {QStringLiteral("save"), batchOf(round)}});
        QJsonArray ids;
        for (int i = 0; i < 200; ++i)
            ids.append(recordID(QStringLiteral("r%1_%2").arg(round).arg(i)));
        {
            HttpClient doomed(m_service->port());
            ASSERT_TRUE(doomed.send("POST", QStringLiteral("/v1/private/records/modify"), body, alice.token));
            QThread::usleep(QRandomGenerator::global()->bounded(quint32(modifyMs * 1500)));
            m_service->kill();
        }
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        m_client = std::make_unique<HttpClient>(m_service->port());

        const HttpResponse found = post(alice, QStringLiteral("/v1/private/records/lookup"), QJsonObject{{QStringLiteral("recordIDs"), ids}});
        QMap<QString, QString> tags;
        for (const QJsonValue &result : found.json().value(QLatin1String("results")).toArray()) {
            const QJsonObject recordObject = result.toObject().value(QLatin1String("record")).toObject();
            if (!recordObject.isEmpty())
                tags.insert(recordObject.value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString(),
                            recordObject.value(QLatin1String("recordChangeTag")).toString());
        }
        ASSERT_TRUE(tags.isEmpty() || tags.size() == 200) << "round " << round << ": a batch was cut, " << tags.size() << " of 200 stored";
        if (!tags.isEmpty())
            ++appliedBeforeKill;

        // The retry applies the batch once: a batch already stored keeps its change tags.
        QElapsedTimer timer;
        timer.start();
        const HttpResponse retry = m_client->request("POST", QStringLiteral("/v1/private/records/modify"), body, alice.token);
        // Only a retry that did the work tells how long a modify takes (a replay is quicker).
        if (tags.isEmpty())
            modifyMs = std::max<qint64>(5, timer.elapsed());
        ASSERT_EQ(retry.status, 200) << retry.body.left(300).toStdString();
        const QJsonArray saved = retry.json().value(QLatin1String("saved")).toArray();
        ASSERT_EQ(saved.size(), 200);
        for (const QJsonValue &s : saved) {
            const QString name = s.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString();
            if (!tags.isEmpty()) {
                EXPECT_EQ(s.toObject().value(QLatin1String("recordChangeTag")).toString(), tags.value(name)) << "applied twice: " << name.toStdString();
            }
            expected.insert(name);
        }
        // The feed since the last round holds exactly this batch, once.
        QStringList changed;
        QString token = feedToken;
        for (int page = 0; page < 10; ++page) {
            const QJsonObject changes = zoneChanges(alice, token);
            for (const QJsonValue &c : changes.value(QLatin1String("changed")).toArray())
                changed.append(c.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString());
            token = changes.value(QLatin1String("changeToken")).toString();
            if (!changes.value(QLatin1String("moreComing")).toBool())
                break;
        }
        EXPECT_EQ(changed.size(), 200) << "round " << round;
        EXPECT_EQ(QSet<QString>(changed.begin(), changed.end()).size(), 200);
        feedToken = token;
    }
    const QStringList all = allChangedNames(alice);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()), expected);
    EXPECT_EQ(all.size(), expected.size());
    std::printf("[ fault ] %d rounds, %d batches stored before the kill, %d after the retry only\n", rounds, appliedBeforeKill,
                rounds - appliedBeforeKill);
    EXPECT_EQ(rounds, kMaxRounds);
}

INSTANTIATE_TEST_SUITE_P(Engines, FaultTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
