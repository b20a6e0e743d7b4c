// Many clients saving at once against one service: no record lost or doubled, latency printed. The
// full 50 x 1,000 run is the benchmark's (scripts/bench recordservice); this is a bounded version.
#include "RecordServiceFixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>

namespace rstest {
namespace {

class LoadTest : public ServiceTest {
protected:
    // All the clients save under one account, 600 requests in a burst, so the rate limit is raised
    // far above that to let the test measure saving and not throttling.
    QStringList extraArguments() const override { return {QStringLiteral("--rate-limit"), QStringLiteral("100000")}; }
};

TEST_P(LoadTest, FiftyClientsSavingAtOnceLoseAndDoubleNothing)
{
    const Account alice = account(QStringLiteral("alice"));
    constexpr int kClients = 50;
    constexpr int kModifiesEach = 12;
    const quint16 port = m_service->port();
    // Sized before the threads start and not resized after, so each thread can append to its own
    // inner list without a lock. The failure count is shared by all of them and so is atomic.
    std::vector<std::vector<qint64>> latencies(kClients);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int c = 0; c < kClients; ++c) {
        // The index c is captured by value because the loop goes on changing it; the rest is
        // captured by reference and stays alive until the joins below.
        threads.emplace_back([&, c] {
            HttpClient client(port);
            for (int i = 0; i < kModifiesEach; ++i) {
                // Built once, outside the retry loop, so each attempt carries the same idempotency
                // key and record name. Client 3 sends load-3-5-key-xxxx and record c3_5 for its
                // request 5, and no other request uses either.
                const QByteArray body = compact(QJsonObject{
                    {QStringLiteral("idempotencyKey"), QStringLiteral("load-%1-%2-key-xxxx").arg(c).arg(i)},
                    {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
                    {QStringLiteral("save"), QJsonArray{record(QStringLiteral("Note"), QStringLiteral("c%1_%2").arg(c).arg(i), {{QStringLiteral("v"), i64(i)}})}}});
                // Started before the first attempt, so a latency includes the busy answers and the
                // pauses between them.
                QElapsedTimer timer;
                timer.start();
                HttpResponse response;
                // A busy answer is waited out and the same request sent again.
                for (int attempt = 0; attempt < 50; ++attempt) {
                    response = client.request("POST", QStringLiteral("/v1/private/records/modify"), body, alice.token);
                    // Codes 23 and 7 and status 0 are tried again; any other answer is final, and
                    // counts as a failure below unless it is 200.
                    if (response.status == 200 || (response.errorCode() != 23 && response.errorCode() != 7 && response.status != 0))
                        break;
                    QThread::msleep(50);
                }
                latencies[c].push_back(timer.elapsed());
                if (response.status != 200)
                    ++failures;
            }
        });
    }
    // The latencies may be read only after these joins, as the threads write them without a lock.
    for (std::thread &thread : threads)
        thread.join();
    const qint64 wallMs = wall.elapsed();
    EXPECT_EQ(failures.load(), 0);
    std::vector<qint64> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    // With 600 sorted values the indexes are 300 and 570. The times are printed and not checked,
    // so a slow machine does not fail the test.
    std::printf("[ load ] %d clients x %d modifies in %lld ms: p50 %lld ms, p95 %lld ms\n", kClients, kModifiesEach, static_cast<long long>(wallMs),
                static_cast<long long>(all[all.size() / 2]), static_cast<long long>(all[all.size() * 95 / 100]));
    const QStringList names = allChangedNames(alice);
    // The total alone would miss one record lost and another listed twice; the count of distinct
    // names below catches that.
    EXPECT_EQ(names.size(), kClients * kModifiesEach);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), kClients * kModifiesEach);
}

INSTANTIATE_TEST_SUITE_P(Engines, LoadTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
