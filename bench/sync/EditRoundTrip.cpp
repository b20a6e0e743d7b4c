// edit_round_trip: one stroke saved on A until it is in B's store, against the same work done by hand
// with the least machinery: the stroke's record bytes saved in a local SQLite file, put on the service
// (records/modify), got back (records/lookup) and saved in a second local SQLite file. Both sides keep
// the same durability: each local save is a WAL transaction with synchronous=FULL, as the stores are,
// and the service commits the record as it commits ours.
#include "SyncFigures.h"

#include "BenchMachine.h"
#include "ServiceHarness.h"
#include "Timing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace syncbench {

namespace {

const QJsonObject kZone{{QStringLiteral("zoneName"), QStringLiteral("benchZone")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};

QString idempotencyKey() { return QUuid::createUuid().toString(QUuid::Id128); }

// A local file of records, kept as the stores keep theirs.
class DurableFile {
public:
    explicit DurableFile(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        for (const char *sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                                "CREATE TABLE IF NOT EXISTS record (name TEXT PRIMARY KEY, body BLOB)"})
            sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO record (name, body) VALUES (?, ?)", -1, &m_insert, nullptr);
    }
    ~DurableFile()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    void save(const QString &name, const QByteArray &body)
    {
        const QByteArray key = name.toUtf8();
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(m_insert, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(m_insert, 2, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        sqlite3_step(m_insert);
        sqlite3_reset(m_insert);
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

// The stroke's fields as the service holds them; references made plain, since the reference's zone
// holds the stroke alone.
QJsonObject storedFields(quint16 port, const QString &user, const QString &recordName)
{
    rsharness::HttpClient http(port);
    const QJsonObject session =
        http.post(QStringLiteral("/v1/accounts/signin"), {{QStringLiteral("userName"), user}, {QStringLiteral("password"), kPassword}}).json();
    const QString token = session.value(QStringLiteral("sessionToken")).toString();
    const QJsonObject zone{{QStringLiteral("zoneName"), QStringLiteral("myZone")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
    const QJsonObject id{{QStringLiteral("recordName"), recordName}, {QStringLiteral("zoneID"), zone}};
    const QJsonObject answer =
        http.post(QStringLiteral("/v1/private/records/lookup"), {{QStringLiteral("recordIDs"), QJsonArray{id}}}, token).json();
    QJsonObject fields = answer.value(QStringLiteral("results")).toArray().at(0).toObject().value(QStringLiteral("record")).toObject().value(QStringLiteral("fields")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QJsonObject value = it.value().toObject();
        if (value.value(QStringLiteral("type")).toString() == QLatin1String("reference")) {
            QJsonObject target = value.value(QStringLiteral("value")).toObject();
            target.insert(QStringLiteral("action"), QStringLiteral("none"));
            value.insert(QStringLiteral("value"), target);
            it.value() = value;
        }
    }
    return fields;
}

}  // namespace

bool measureEditRoundTrip(Machine &a, Machine &b, quint16 port, const QString &user, int runs, std::vector<Trip> *trips)
{
    const QString note = a.makeNote(a.persistence->sharedPersistentStore());
    if (!waitFor([&] { return b.has(QStringLiteral("Note"), note); }, 60s)) {
        std::fprintf(stderr, "bench sync: the note did not reach B\n");
        return false;
    }
    // Edits a person makes are spaced past the push channel's hint window (one hint per database per
    // 250 ms; later ones are held to its end): the first stroke too, after the note's own hint.
    auto pause = [&] {
        waitFor([&] { return a.isIdle() && b.isIdle(); });
        QElapsedTimer quiet;
        quiet.start();
        waitFor([&] { return quiet.elapsed() > 300; });
    };
    pause();
    std::vector<double> ours;
    QString stroke;
    const QString bFile = b.persistence->sharedPersistentStore()->filePath();
    // One stroke first, untimed, on both sides: the first of a kind prepares what every later one reuses.
    for (int run = -1; run < runs; ++run) {
        // From the stroke's making (the note it goes into found, as an editor holds it; the reference's
        // record bytes are made before its clock starts too).
        QElapsedTimer timer;
        qint64 startedAt = 0;  // the steady clock's, as the timeline's marks
        // B's store file is watched by a connection opened before the stroke is made: a commit that
        // reaches B before the watching thread runs is still seen (at the thread's first look).
        StoreCommits commits(bFile);
        stroke = a.addStroke(note, [&timer, &startedAt] {
            startedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
            timer.start();
        });
        // B's store is watched from a thread of its own, read for the stroke only once a commit reached
        // the file: the moment it is there is taken whatever the main thread is doing, and the looking
        // holds B's store only once per commit, never for most of the wait. The moment is the one the
        // commit was seen at, as the reference's ends with its commit: the reading that follows only
        // confirms it, and counts only when no other commit came meanwhile (else the stroke may have come
        // with that one, and the next look decides).
        std::atomic<qint64> seenAt{-1};
        std::atomic<bool> stop{false};
        std::thread watch([&] {
            while (!stop.load()) {
                if (!commits.committed()) {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                    continue;
                }
                while (!stop.load()) {
                    const qint64 at = timer.nsecsElapsed();
                    const bool there = b.has(QStringLiteral("Annotation"), stroke);
                    if (!commits.known() && there) {
                        seenAt.store(timer.nsecsElapsed());  // no version to tell the commit by: once read
                        return;
                    }
                    if (!commits.known() || !commits.committed()) {
                        if (there) {
                            seenAt.store(at);
                            return;
                        }
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                        break;
                    }
                    // Another commit came while looking: looked at again, from its moment.
                }
            }
        });
        const bool seen = waitForEvents([&] { return seenAt.load() >= 0; }, 30s);
        stop.store(true);
        watch.join();
        if (!seen) {
            std::fprintf(stderr, "bench sync: a stroke did not reach B\n");
            return false;
        }
        if (run >= 0)
            ours.push_back(double(seenAt.load()) / 1e6);
        if (run >= 0 && trips)
            trips->push_back({startedAt, startedAt + seenAt.load()});
        pause();
    }

    // The reference, by a second account on the same service, with the last stroke's own fields.
    const QJsonObject fields = storedFields(port, user, stroke);
    rsharness::HttpClient http(port);
    const QString token = rsharness::signUp(http, user + QStringLiteral("r"));
    http.post(QStringLiteral("/v1/private/zones/modify"), {{QStringLiteral("idempotencyKey"), idempotencyKey()}, {QStringLiteral("save"), QJsonArray{kZone}}}, token);
    QTemporaryDir files;
    DurableFile sender(files.filePath(QStringLiteral("a.sqlite")));
    DurableFile receiver(files.filePath(QStringLiteral("b.sqlite")));
    bool answered = true;
    // The reference's trips are spaced as ours are, one edit after a quiet moment, so that both meet the
    // disk, the service and the processors in the same state: back to back, each trip would find them
    // warm from the one before (a commit right after another takes about a third of one after a pause).
    // The trips back to back are taken too and printed beside, for comparison.
    int made = 0;
    auto reference = [&](bool spaced) {
        std::vector<double> took;
        for (int run = -1; run < runs; ++run) {
            const QString name = QStringLiteral("ref-%1").arg(++made);
            const QJsonObject id{{QStringLiteral("recordName"), name}, {QStringLiteral("zoneID"), kZone}};
            const QJsonObject record{{QStringLiteral("recordType"), QStringLiteral("Annotation")}, {QStringLiteral("recordID"), id}, {QStringLiteral("fields"), fields}};
            const QByteArray bytes = QJsonDocument(record).toJson(QJsonDocument::Compact);
            const double trip = benchtiming::millis([&] {
                sender.save(name, bytes);
                const rsharness::HttpResponse put = http.post(
                    QStringLiteral("/v1/private/records/modify"),
                    {{QStringLiteral("idempotencyKey"), idempotencyKey()}, {QStringLiteral("savePolicy"), QStringLiteral("allKeys")}, {QStringLiteral("save"), QJsonArray{record}}},
                    token);
                const rsharness::HttpResponse got = http.post(QStringLiteral("/v1/private/records/lookup"), {{QStringLiteral("recordIDs"), QJsonArray{id}}}, token);
                answered = answered && put.status != 0 && put.errorCode() == 0 && got.status != 0 && got.errorCode() == 0;
                receiver.save(name, got.body);
            });
            if (run >= 0)
                took.push_back(trip);
            if (spaced) {
                QElapsedTimer quiet;
                quiet.start();
                waitFor([&] { return quiet.elapsed() > 300; });
            }
        }
        return took;
    };
    const std::vector<double> backToBack = reference(false);
    const std::vector<double> ref = reference(true);
    if (!answered) {
        std::fprintf(stderr, "bench sync: the reference's requests failed\n");
        return false;
    }
    const double p50 = benchtiming::median(ours), p95 = benchtiming::percentile(ours, 0.95);
    const double r50 = benchtiming::median(ref), r95 = benchtiming::percentile(ref, 0.95);
    std::printf("edit_round_trip_p50: ours=%.2fms ref=%.2fms ratio=%.2f\n", p50, r50, p50 / r50);
    std::printf("edit_round_trip_p95: ours=%.2fms ref=%.2fms ratio=%.2f\n", p95, r95, p95 / r95);
    std::printf("edit_round_trip_reference_back_to_back: p50=%.2fms p95=%.2fms\n", benchtiming::median(backToBack),
                benchtiming::percentile(backToBack, 0.95));
    std::printf("sync_round_trip: ours=%.2fms ref=500.00ms ratio=%.2f\n", p95, p95 / 500.0);
    std::fflush(stdout);
    return true;
}

}  // namespace syncbench
