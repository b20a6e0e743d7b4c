// scripts/bench recordservice: the record service on SQLite and on PostgreSQL against each engine's own
// client library and against a plain GET of the same server. Prints "NAME: ours=... ref=... ratio=...".
//   modify_200    200 records of 1 KB in one request, until acknowledged | the same rows and change rows
//                 inserted in one transaction by sqlite3 / libpq
//   changes_10k   10,000 changes fetched from the start | the query the feed amounts to, on the same tables
//   push_latency  from the commit of client A's modify to the hint at client B's socket, p50 and p95 | the round
//                 trip of a GET of a 1 KB asset on the same server
//   load          50 clients saving 1,000 one-record modifies each against one service (with --quick: 100
//                 each): no record lost or doubled, p95 latency
#include "ReferenceWrites.h"
#include "ServiceHarness.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace rsharness;

namespace {

// Target zone of modify_200, push_latency and load. changes_10k uses a second zone, so what the
// other phases write does not count toward its 10,000.
QJsonObject zone() { return QJsonObject{{QStringLiteral("zoneName"), QStringLiteral("myZone")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}; }

// The record is always placed in zone(). A caller that wants another zone has to replace zoneID
// inside recordID afterwards, as changes_10k does.
QJsonObject noteRecord(const QString &name, const QString &text)
{
    return QJsonObject{{QStringLiteral("recordType"), QStringLiteral("Note")},
                       {QStringLiteral("recordID"), QJsonObject{{QStringLiteral("recordName"), name}, {QStringLiteral("zoneID"), zone()}}},
                       {QStringLiteral("fields"), QJsonObject{{QStringLiteral("t"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), text}}}}}};
}

// Each call draws a new random idempotency key (32 hex digits, no braces or dashes), so two bodies
// with equal records still count as separate requests. To repeat a request as the same one, send
// the same body again rather than building a new one; the load phase's retries depend on this.
QByteArray modifyBody(const QJsonArray &saves)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::Id128)},
                                     {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
                                     {QStringLiteral("save"), saves}})
        .toJson(QJsonDocument::Compact);
}

// The ratio is ours / ref, so 30 ms against 20 ms prints ratio=1.50 and a value below 1 means the
// service was faster. The flush makes each result appear as soon as its phase ends, even when
// stdout is a pipe.
void line(const char *name, const char *engine, double ours, double ref)
{
    std::printf("%s_%s: ours=%.2fms ref=%.2fms ratio=%.2f\n", name, engine, ours, ref, ours / ref);
    std::fflush(stdout);
}

// The service stamps each commit with the system clock (its "Commit-Time" header); on one machine the
// same clock times the hint's arrival here.
qint64 wallMicros() { return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// One engine to measure. conninfo is the database the service runs on and that the feed query
// reads; referenceConninfo is a separate one where the insert reference creates its own tables.
// Both stay empty for SQLite, whose files lie in the temporary folder.
struct Run {
    EngineKind kind;
    const char *name;
    QString conninfo;
    QString referenceConninfo;
};

// Runs the four phases in order against one service process, and the order matters. The feed
// reference picks the zone with the most records: at that point myZone holds 15 * 200 = 3,000 and
// feed 10,000. After a full load phase myZone would hold over 50,000 and the reference would read
// the wrong zone.
void benchEngine(const Run &run, bool quick)
{
    // Declared before the service so that it is destroyed after it: the process object goes first,
    // then the folder with the database files.
    QTemporaryDir folder;
    // Nearly all requests below carry one user's token, and load alone sends at least 50,000 of
    // them in a full run, so the limit is set high to keep throttling out of the timings.
    ServiceProcess service(run.kind, folder.path(), run.conninfo, {QStringLiteral("--rate-limit"), QStringLiteral("1000000")});
    if (!service.start()) {
        std::printf("%s: the service did not start: %s\n", run.name, qPrintable(service.output()));
        return;
    }
    HttpClient client(service.port());
    const QString token = signUp(client, QStringLiteral("bench"));
    client.request("POST", QStringLiteral("/v1/private/zones/modify"),
                   QJsonDocument(QJsonObject{{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::Id128)}, {QStringLiteral("save"), QJsonArray{zone()}}})
                       .toJson(QJsonDocument::Compact),
                   token);

    // modify_200
    const QString kilobyte(1024, u'k');
    // The same JSON that noteRecord puts under "fields", so a reference row carries the same
    // payload as a saved record: 1,024 characters of text plus 34 of wrapping, 1,058 bytes.
    const QByteArray storedFields = QJsonDocument(QJsonObject{{QStringLiteral("t"), QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), kilobyte}}}})
                                        .toJson(QJsonDocument::Compact);
    const int rounds = 15;
    std::vector<double> modifyTimes;
    for (int round = 0; round < rounds; ++round) {
        QJsonArray saves;
        // The round is part of the name (m0_0 to m14_199), so each round adds 200 new records and
        // none is an update of an earlier one. The reference inserts new names each round in the
        // same way.
        for (int i = 0; i < 200; ++i)
            saves.append(noteRecord(QStringLiteral("m%1_%2").arg(round).arg(i), kilobyte));
        // Built outside the timed call, so generating and serializing the JSON does not count as
        // service time.
        const QByteArray body = modifyBody(saves);
        modifyTimes.push_back(benchtiming::millis([&] { client.request("POST", QStringLiteral("/v1/private/records/modify"), body, token); }));
    }
    // The SQLite reference writes to a file in the service's own folder, so both sides are
    // measured on the same file system.
    const double modifyRef = run.kind == EngineKind::Sqlite
        ? rsbench::sqliteInsertMedianMs(folder.path() + QStringLiteral("/reference.sqlite3"), 200, storedFields, rounds)
        : rsbench::postgresInsertMedianMs(run.referenceConninfo, 200, storedFields, rounds);
    line("modify_200", run.name, benchtiming::median(modifyTimes), modifyRef);

    // changes_10k: a zone of its own with exactly 10,000 records.
    const HttpResponse made = client.request("POST", QStringLiteral("/v1/private/zones/modify"),
                                             QJsonDocument(QJsonObject{{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::Id128)},
                                                                       {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("zoneName"), QStringLiteral("feed")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}}}})
                                                 .toJson(QJsonDocument::Compact),
                                             token);
    (void)made;
    const QJsonObject feedZone{{QStringLiteral("zoneName"), QStringLiteral("feed")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
    const QString small(200, u's');
    // 50 batches of 200 make the 10,000 records that the check after the timing expects; change
    // one of these numbers and that check has to follow.
    for (int batch = 0; batch < 50; ++batch) {
        QJsonArray saves;
        for (int i = 0; i < 200; ++i) {
            QJsonObject recordObject = noteRecord(QStringLiteral("f%1_%2").arg(batch).arg(i), small);
            // toObject() returns a copy, so the changed id has to be inserted back into the
            // record; editing the copy alone would leave the record in myZone.
            QJsonObject id = recordObject.value(QLatin1String("recordID")).toObject();
            id.insert(QStringLiteral("zoneID"), feedZone);
            recordObject.insert(QStringLiteral("recordID"), id);
            saves.append(recordObject);
        }
        client.request("POST", QStringLiteral("/v1/private/records/modify"), modifyBody(saves), token);
    }
    std::vector<double> feedTimes;
    int fetched = 0;
    for (int round = 0; round < 7; ++round) {
        QList<QByteArray> bodies;
        // Times a whole walk through the feed. The first request has no changeToken and so starts
        // at the beginning; each later one passes the token of the page before. With 5,000 results
        // a page the walk needs at least two requests, and the cap of 100 pages ends it if
        // moreComing never turns false.
        feedTimes.push_back(benchtiming::millis([&] {
            QString changeToken;
            for (int page = 0; page < 100; ++page) {
                QJsonObject item{{QStringLiteral("zoneID"), feedZone}, {QStringLiteral("resultsLimit"), 5000}};
                if (!changeToken.isEmpty())
                    item.insert(QStringLiteral("changeToken"), changeToken);
                const HttpResponse response = client.request("POST", QStringLiteral("/v1/private/changes/zone"),
                                                             QJsonDocument(QJsonObject{{QStringLiteral("zones"), QJsonArray{item}}}).toJson(QJsonDocument::Compact), token);
                bodies.append(response.body);
                // The token and the flag close the zone's object: read them without parsing the page.
                const qsizetype at = response.body.lastIndexOf("\"changeToken\":\"");
                // 15 is the length of the searched text "changeToken":" including its quotes, so
                // at + 15 is the token's first character and end is its closing quote. Searching
                // from the back avoids scanning the records and finds the zone's own token even if
                // a record contains the same text.
                const qsizetype end = response.body.indexOf('"', at + 15);
                changeToken = QString::fromLatin1(response.body.mid(at + 15, end - at - 15));
                if (!response.body.endsWith("\"moreComing\":true}]}"))
                    break;
            }
        }));
        // Parsing and counting happen after the clock has stopped. The count restarts each round,
        // so the check below sees the last round's total, not the sum of seven.
        fetched = 0;
        for (const QByteArray &body : bodies)
            fetched += int(QJsonDocument::fromJson(body).object().value(QLatin1String("zones")).toArray().first().toObject().value(QLatin1String("changed")).toArray().size());
    }
    int referenceRows = 0;
    // Reads the tables the service itself filled, not the ref_ tables of the insert reference; for
    // SQLite that is the service's database file, opened while the service is running.
    const double feedRef = run.kind == EngineKind::Sqlite ? rsbench::sqliteFeedQueryMedianMs(folder.path() + QStringLiteral("/records.sqlite3"), 7, &referenceRows)
                                                          : rsbench::postgresFeedQueryMedianMs(run.conninfo, 7, &referenceRows);
    // A mismatch means the two sides did not read the same amount, so the ratio printed next does
    // not compare like with like. The line is printed in either case.
    if (fetched != 10000 || referenceRows != 10000)
        std::printf("changes_10k_%s: fetched %d changes, the reference read %d rows\n", run.name, fetched, referenceRows);
    line("changes_10k", run.name, benchtiming::median(feedTimes), feedRef);

    // push_latency: B listens on a socket of its own session; A saves from another thread.
    const HttpResponse second = client.request("POST", QStringLiteral("/v1/accounts/signin"), R"({"userName":"bench","password":"correct horse battery"})");
    const QString tokenB = second.json().value(QLatin1String("sessionToken")).toString();
    client.request("POST", QStringLiteral("/v1/private/subscriptions/modify"),
                   QJsonDocument(QJsonObject{{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::Id128)},
                                             {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("private-changes")}, {QStringLiteral("type"), QStringLiteral("database")}}}}})
                       .toJson(QJsonDocument::Compact),
                   token);
    QWebSocket socket;
    std::atomic<qint64> received{0};  // microseconds since 1970, the clock the service stamps commits with
    std::atomic<int> hints{0};
    // Runs on the main thread, and only while an event loop turns there. The arrival time is taken
    // here, before the counter moves, so a late look at the counter by the waiting loop does not
    // lengthen the sample.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &message) {
        if (message.contains(QStringLiteral("changed"))) {
            received = wallMicros();
            ++hints;
        }
    });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/push").arg(service.port())));
    request.setRawHeader("Authorization", "Bearer " + tokenB.toLatin1());
    socket.open(request);
    // Runs the main thread's event loop for about ms milliseconds, which lets the socket connect
    // and deliver messages. A plain sleep would hold them back until afterwards. spin(0) handles
    // what is pending and returns.
    auto spin = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    spin(300);
    std::vector<double> pushTimes;
    const int pushSamples = 40;
    for (int i = 0; i < pushSamples; ++i) {
        const int before = hints;
        std::atomic<qint64> committed{0};
        // The save runs on its own thread with its own client because the main thread must keep
        // its event loop turning to receive the hint. The hint may arrive before the response
        // does, so committed is read only after join().
        std::thread writer([&] {
            HttpClient a(service.port());
            a.request("GET", QStringLiteral("/v1/health"));
            const QByteArray body = modifyBody(QJsonArray{noteRecord(QStringLiteral("push%1").arg(i), QStringLiteral("x"))});
            committed = a.request("POST", QStringLiteral("/v1/private/records/modify"), body, token).header("Commit-Time").toLongLong();
        });
        QElapsedTimer wait;
        wait.start();
        while (hints == before && wait.elapsed() < 5000)
            spin(0);
        writer.join();
        // A sample needs both ends: a hint within 5 seconds and a Commit-Time header. A missing or
        // unreadable header converts to 0, and received - 0 would give a latency of decades. Both
        // values are microseconds, so a difference of 2,500 becomes 2.5 ms.
        if (hints > before && committed > 0)
            pushTimes.push_back(double(received - committed) / 1000.0);
        spin(150);  // past the hint coalescing window
    }
    // The reference: a GET of a 1 KB asset, on its own keep-alive connection.
    const QByteArray kilobyteAsset(1024, 'a');
    // The asset's path is the SHA-256 of its content in hex, so the hash must be taken over
    // exactly the bytes that are uploaded, and the PUT must come before the timed GETs.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(kilobyteAsset, QCryptographicHash::Sha256).toHex());
    client.request("PUT", QStringLiteral("/v1/assets/") + hash, kilobyteAsset, token);
    std::vector<double> getTimes;
    for (int i = 0; i < 200; ++i)
        getTimes.push_back(benchtiming::millis([&] { client.request("GET", QStringLiteral("/v1/assets/") + hash, {}, token); }));
    if (pushTimes.size() < size_t(pushSamples))
        std::printf("push_latency_%s: %zu of %d hints arrived\n", run.name, pushTimes.size(), pushSamples);
    // With no samples there is no median or percentile to print, so both lines are left out and
    // the count above is the only output.
    if (!pushTimes.empty()) {
        std::printf("push_latency_p50_%s: ours=%.2fms ref=%.2fms ratio=%.2f\n", run.name, benchtiming::median(pushTimes), benchtiming::median(getTimes),
                    benchtiming::median(pushTimes) / benchtiming::median(getTimes));
        line("push_latency_p95", run.name, benchtiming::percentile(pushTimes, 0.95), benchtiming::percentile(getTimes, 0.95));
    }
    socket.close();

    // load: 50 clients, each its own connection, one-record modifies.
    const int clients = 50;
    const int each = quick ? 100 : 1000;
    // Sized for all clients before the threads start and never resized. Each thread appends only
    // to latencies[c], so no lock is needed, and the lists are read after every thread has been
    // joined.
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int c = 0; c < clients; ++c) {
        // c is captured by value because the loop goes on changing it while the threads run. The
        // rest is captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            HttpClient own(service.port());
            for (int i = 0; i < each; ++i) {
                const QByteArray body = modifyBody(QJsonArray{noteRecord(QStringLiteral("load%1_%2").arg(c).arg(i), QStringLiteral("v"))});
                QElapsedTimer timer;
                timer.start();
                HttpResponse response;
                // Error codes 7 and 23 and status 0 are tried again after 20 ms, up to 100
                // attempts; any other answer ends the loop. The body, and with it the idempotency
                // key, stays the same across attempts. The timer covers the retries and pauses, so
                // a save that succeeds on its third attempt shows at least 40 ms.
                for (int attempt = 0; attempt < 100; ++attempt) {
                    response = own.request("POST", QStringLiteral("/v1/private/records/modify"), body, token);
                    if (response.status == 200 || (response.errorCode() != 23 && response.errorCode() != 7 && response.status != 0))
                        break;
                    QThread::msleep(20);
                }
                latencies[c].push_back(double(timer.nsecsElapsed()) / 1e6);
                if (response.status != 200)
                    ++failures;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    std::vector<double> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    // Count what the feed holds of the load's records.
    QSet<QString> names;
    // entries counts each appearance in the feed, names only distinct ones. With 50,000 expected,
    // a lost record leaves both at 49,999, while one listed twice gives 50,001 entries but 50,000
    // names. The "load" prefix skips the m and push records that share the zone.
    int entries = 0;
    QString changeToken;
    for (int page = 0; page < 1000; ++page) {
        QJsonObject item{{QStringLiteral("zoneID"), zone()}, {QStringLiteral("resultsLimit"), 5000}};
        if (!changeToken.isEmpty())
            item.insert(QStringLiteral("changeToken"), changeToken);
        const HttpResponse response = client.request("POST", QStringLiteral("/v1/private/changes/zone"),
                                                     QJsonDocument(QJsonObject{{QStringLiteral("zones"), QJsonArray{item}}}).toJson(QJsonDocument::Compact), token);
        const QJsonObject zoneResult = response.json().value(QLatin1String("zones")).toArray().first().toObject();
        for (const QJsonValue &changed : zoneResult.value(QLatin1String("changed")).toArray()) {
            const QString name = changed.toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString();
            if (name.startsWith(QLatin1String("load"))) {
                names.insert(name);
                ++entries;
            }
        }
        changeToken = zoneResult.value(QLatin1String("changeToken")).toString();
        if (!zoneResult.value(QLatin1String("moreComing")).toBool())
            break;
    }
    std::printf("load_%dx%d_%s: p50=%.2fms p95=%.2fms wall=%.1fs failures=%d stored=%lld distinct=%lld expected=%d%s\n", clients, each, run.name,
                benchtiming::median(all), benchtiming::percentile(all, 0.95), wallSeconds, failures.load(), static_cast<long long>(entries),
                static_cast<long long>(names.size()), clients * each,
                entries == clients * each && names.size() == clients * each ? "" : "  LOST OR DOUBLED");
    std::fflush(stdout);
}

}  // namespace

// SQLite is always measured; PostgreSQL only when a cluster is available, otherwise the reason is
// printed. The exit status is 0 either way, so results have to be read from the output. The
// application object must exist before the sockets and event loops in benchEngine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    benchEngine(Run{EngineKind::Sqlite, "sqlite", {}, {}}, quick);
    if (PostgresCluster *cluster = PostgresCluster::shared())
        benchEngine(Run{EngineKind::Postgres, "postgres", cluster->newDatabase(), cluster->newDatabase()}, quick);
    else
        std::printf("postgres: skipped: %s\n", qPrintable(PostgresCluster::unavailableReason()));
    return 0;
}
