// scripts/bench community: the community operations of the record service on SQLite and on PostgreSQL.
// Prints "NAME_ENGINE: ours=... ref=... ratio=...".
//   feed_page      a page of 5 notes with 10,000 notes published, p95 of 200 | the SQL the page amounts to
//                  on the same database, p95 of 200
//   likes_2x1000   two clients, each liking one note for 1,000 accounts of its own at the same time; the
//                  wall time of the 2,000 likes (and whether the count is exactly 2,000) | 2,000
//                  "UPDATE ... SET n = n + 1" transactions on the engine
//   publish_note   a note of 100 pages and 1,000 annotations published (its page assets, its records
//                  staged, the publish, the staging zone removed) | curl uploading the same PDF bytes
#include "CommunityReference.h"
#include "ServiceHarness.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <thread>

using namespace rsharness;

namespace {

QString newKey() { return QUuid::createUuid().toString(QUuid::Id128); }

QJsonObject value(const char *type, const QJsonValue &inner) { return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), inner}}; }

QJsonObject zoneID(const QString &zone) { return {{QStringLiteral("zoneName"), zone}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}}; }

QJsonObject recordIn(const QString &zone, const char *type, const QString &name, const QJsonObject &fields, const QString &parent = {})
{
    QJsonObject record{{QStringLiteral("recordType"), QLatin1String(type)},
                       {QStringLiteral("recordID"), QJsonObject{{QStringLiteral("recordName"), name}, {QStringLiteral("zoneID"), zoneID(zone)}}},
                       {QStringLiteral("fields"), fields}};
    if (!parent.isEmpty())
        record.insert(QStringLiteral("parent"), QJsonObject{{QStringLiteral("recordName"), parent}, {QStringLiteral("action"), QStringLiteral("deleteSelf")}});
    return record;
}

QString noteName() { return QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

struct Member {
    QString token;
    QString profile;
};

std::optional<Member> member(HttpClient &http, const QString &userName)
{
    QString account;
    Member made;
    made.token = signUp(http, userName, &account);
    if (made.token.isEmpty())
        return std::nullopt;
    const auto saved = http.post(QStringLiteral("/v1/community/profile/save"), {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("userName"), userName}}, made.token);
    if (saved.status != 200)
        return std::nullopt;
    made.profile = saved.json().value(QLatin1String("userRecordName")).toString();
    return made;
}

bool saveBatches(HttpClient &http, const QString &token, const QList<QJsonObject> &records)
{
    for (qsizetype start = 0; start < records.size(); start += 200) {
        QJsonArray batch;
        for (qsizetype i = start; i < std::min<qsizetype>(records.size(), start + 200); ++i)
            batch.append(records[i]);
        if (http.post(QStringLiteral("/v1/private/records/modify"),
                      {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("savePolicy"), QStringLiteral("allKeys")}, {QStringLiteral("save"), batch}}, token)
                .status != 200)
            return false;
    }
    return true;
}

bool zones(HttpClient &http, const QString &token, const char *what, const QString &zone)
{
    return http.post(QStringLiteral("/v1/private/zones/modify"), {{QStringLiteral("idempotencyKey"), newKey()}, {QLatin1String(what), QJsonArray{zoneID(zone)}}}, token).status == 200;
}

void line(const char *name, const char *engine, double ours, double ref, const char *unit = "ms")
{
    std::printf("%s_%s: ours=%.3f%s ref=%.3f%s ratio=%.2f\n", name, engine, ours, unit, ref, unit, ours / ref);
    std::fflush(stdout);
}

struct Run {
    EngineKind kind;
    const char *name;
    QString conninfo;
    QString referenceConninfo;
};

void benchFeed(const Run &run, HttpClient &http, const QString &dataFolder, int notes)
{
    // Ten publishers; each stages its notes in one zone and publishes them one by one.
    int published = 0;
    for (int p = 0; p < 10 && published < notes; ++p) {
        auto publisher = member(http, QStringLiteral("pub%1").arg(p));
        if (!publisher)
            return;
        const QString zone = QStringLiteral("staging");
        zones(http, publisher->token, "save", zone);
        QList<QJsonObject> records;
        QStringList names;
        for (int i = 0; i < notes / 10; ++i) {
            const QString note = noteName();
            names.append(note);
            records.append(recordIn(zone, "Note", note, {{QStringLiteral("snnotename"), value("string", QStringLiteral("Notebook %1").arg(i))}}));
        }
        if (!saveBatches(http, publisher->token, records))
            return;
        for (const QString &note : names) {
            const auto answer = http.post(QStringLiteral("/v1/community/note/publish"),
                                          {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), note}},
                                          publisher->token);
            if (answer.status != 200) {
                std::printf("feed_page_%s: publishing failed: %s\n", run.name, answer.body.left(200).constData());
                return;
            }
            ++published;
        }
    }
    auto reader = member(http, QStringLiteral("reader"));
    if (!reader)
        return;
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("resultsLimit"), 5}}).toJson(QJsonDocument::Compact);
    for (int i = 0; i < 20; ++i)
        http.request("POST", QStringLiteral("/v1/community/feed"), body, reader->token);
    // The request until its answer's bytes are in: the reference reads its rows' bytes and decodes
    // none of them, so the answer's JSON is parsed after the clock stops.
    std::vector<double> ours;
    HttpResponse page;
    for (int i = 0; i < 200; ++i)
        ours.push_back(benchtiming::millis([&] { page = http.request("POST", QStringLiteral("/v1/community/feed"), body, reader->token); }));
    const int records = int(page.json().value(QLatin1String("records")).toArray().size());
    const std::vector<double> ref = run.kind == EngineKind::Sqlite ? communitybench::sqliteFeedPageMs(dataFolder + QStringLiteral("/records.sqlite3"), 200)
                                                                    : communitybench::postgresFeedPageMs(run.conninfo, 200);
    std::printf("feed_page_%s: %d notes published, %d per page\n", run.name, published, records);
    line("feed_page_p95", run.name, benchtiming::percentile(ours, 0.95), benchtiming::percentile(ref, 0.95));
}

void benchLikes(const Run &run, HttpClient &http, quint16 port, const QString &dataFolder, int perClient)
{
    auto owner = member(http, QStringLiteral("owner"));
    if (!owner)
        return;
    const QString zone = QStringLiteral("liked");
    const QString note = noteName();
    zones(http, owner->token, "save", zone);
    saveBatches(http, owner->token, {recordIn(zone, "Note", note, {})});
    http.post(QStringLiteral("/v1/community/note/publish"),
              {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), note}}, owner->token);
    QList<Member> likers[2];
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < perClient; ++i) {
            auto made = member(http, QStringLiteral("l%1x%2").arg(c).arg(i));
            if (!made)
                return;
            likers[c].append(*made);
        }
    }
    std::atomic<int> failed{0};
    const double ours = benchtiming::millis([&] {
        auto client = [&](int c) {
            HttpClient own(port);
            for (const Member &who : likers[c]) {
                if (own.post(QStringLiteral("/v1/community/like"),
                             {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("liked"), true}}, who.token)
                        .status != 200)
                    ++failed;
            }
        };
        std::thread first(client, 0);
        std::thread second(client, 1);
        first.join();
        second.join();
    });
    const auto record = http.post(QStringLiteral("/v1/public/records/lookup"),
                                  {{QStringLiteral("recordIDs"), QJsonArray{QJsonObject{{QStringLiteral("recordName"), note}, {QStringLiteral("zoneID"), zoneID(QStringLiteral("_defaultZone"))}}}}},
                                  owner->token);
    const QString count = record.json().value(QLatin1String("results")).toArray().first().toObject().value(QLatin1String("record")).toObject()
                              .value(QLatin1String("fields")).toObject().value(QLatin1String("snlikescount")).toObject().value(QLatin1String("value")).toString();
    const double ref = run.kind == EngineKind::Sqlite ? communitybench::sqliteIncrementLoopMs(dataFolder + QStringLiteral("/reference.sqlite3"), 2 * perClient)
                                                      : communitybench::postgresIncrementLoopMs(run.referenceConninfo, 2 * perClient);
    std::printf("likes_2x%d_%s: snlikescount=%s (expected %d), %d refused\n", perClient, run.name, qPrintable(count), 2 * perClient, failed.load());
    line(perClient == 1000 ? "likes_2x1000" : "likes_2xN", run.name, ours, ref);
}

void benchPublish(const Run &run, HttpClient &http, quint16 port, const QString &folder)
{
    auto publisher = member(http, QStringLiteral("big"));
    if (!publisher)
        return;
    // A hundred pages of 12 KB each, packed into slices of at most 0xFFFFF bytes as the library packs
    // a note's pages: two slice files.
    QList<QByteArray> pages;
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray slice;
    for (int i = 0; i < 100; ++i) {
        QByteArray page = "%PDF-1.4 page " + QByteArray::number(i) + '\n';
        while (page.size() < 12000)
            page += QCryptographicHash::hash(page.right(64), QCryptographicHash::Sha256).toHex();
        pdf += page;
        if (slice.size() + page.size() > 0xFFFFF) {
            pages.append(slice);
            slice.clear();
        }
        slice += page;
    }
    pages.append(slice);
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        times.push_back(benchtiming::millis([&] {
            const QString zone = QStringLiteral("publish-") + newKey();
            zones(http, publisher->token, "save", zone);
            const QString note = noteName();
            QList<QJsonObject> records{recordIn(zone, "Note", note, {{QStringLiteral("snpagescount"), value("int64", QStringLiteral("100"))}})};
            const QString group = QStringLiteral("PDFSliceGroup.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            records.append(recordIn(zone, "PDFSliceGroup", group, {}, note));
            for (const QByteArray &page : pages) {
                const QString hash = QString::fromLatin1(QCryptographicHash::hash(page, QCryptographicHash::Sha256).toHex());
                http.request("PUT", QStringLiteral("/v1/assets/") + hash, page, publisher->token);
                records.append(recordIn(zone, "PDFSlice", QStringLiteral("PDFSlice.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                        {{QStringLiteral("data"), value("asset", QJsonObject{{QStringLiteral("sha256"), hash}, {QStringLiteral("size"), page.size()}})}}, group));
            }
            const QString annotations = QStringLiteral("AnnotationGroup.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            records.append(recordIn(zone, "AnnotationGroup", annotations, {}, note));
            for (int i = 0; i < 1000; ++i)
                records.append(recordIn(zone, "Annotation", QStringLiteral("Annotation.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                        {{QStringLiteral("type"), value("string", QStringLiteral("/BeautyInk"))},
                                         {QStringLiteral("drawpoints"), value("bytes", QString::fromLatin1(QByteArray(200, char('a' + i % 26)).toBase64()))}},
                                        annotations));
            const double staged = benchtiming::millis([&] { saveBatches(http, publisher->token, records); });
            const double publishedMs = benchtiming::millis([&] {
                http.post(QStringLiteral("/v1/community/note/publish"),
                          {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("zoneName"), zone}, {QStringLiteral("noteRecordName"), note}},
                          publisher->token);
            });
            const double removed = benchtiming::millis([&] { zones(http, publisher->token, "delete", zone); });
            std::printf("publish_note_%s: staging %.0f ms, publish %.0f ms, zone removal %.0f ms\n", run.name, staged, publishedMs, removed);
        }));
    }
    // The reference: the same PDF's bytes uploaded once with curl (a process per upload, as curl is run).
    const QString file = folder + QStringLiteral("/note.pdf");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(pdf);
    out.close();
    std::vector<double> refs;
    for (int round = 0; round < 3; ++round) {
        QByteArray salted = pdf + QByteArray::number(round);
        QFile again(file);
        again.open(QIODevice::WriteOnly);
        again.write(salted);
        again.close();
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(salted, QCryptographicHash::Sha256).toHex());
        refs.push_back(benchtiming::millis([&] {
            QProcess curl;
            curl.start(QStringLiteral("curl"), {QStringLiteral("-sS"), QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-T"), file,
                                                QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + publisher->token,
                                                QStringLiteral("http://127.0.0.1:%1/v1/assets/%2").arg(port).arg(hash)});
            curl.waitForFinished(60000);
        }));
    }
    line("publish_note", run.name, benchtiming::median(times), benchtiming::median(refs));
}

// `only` names the one figure to take ("publish", "feed" or "likes"), or is empty for all three.
void benchEngine(const Run &run, bool quick, const QString &only)
{
    QTemporaryDir folder;
    ServiceProcess service(run.kind, folder.path(), run.conninfo, {QStringLiteral("--rate-limit"), QStringLiteral("1000000")});
    if (!service.start()) {
        std::printf("%s: the service did not start: %s\n", run.name, qPrintable(service.output()));
        return;
    }
    HttpClient http(service.port());
    if (only.isEmpty() || only == QLatin1String("publish"))
        benchPublish(run, http, service.port(), folder.path());
    if (only.isEmpty() || only == QLatin1String("feed"))
        benchFeed(run, http, folder.path(), quick ? 1000 : 10000);
    if (only.isEmpty() || only == QLatin1String("likes"))
        benchLikes(run, http, service.port(), folder.path(), quick ? 100 : 1000);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const QStringList arguments = app.arguments();
    QString only;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < arguments.size())
        only = arguments.at(at + 1);
    else if (arguments.contains(QStringLiteral("--publish-only")))
        only = QStringLiteral("publish");
    const bool sqliteOnly = arguments.contains(QStringLiteral("--sqlite-only"));
    benchEngine(Run{EngineKind::Sqlite, "sqlite", {}, {}}, quick, only);
    if (sqliteOnly)
        return 0;
    if (PostgresCluster *cluster = PostgresCluster::shared())
        benchEngine(Run{EngineKind::Postgres, "postgres", cluster->newDatabase(), cluster->newDatabase()}, quick, only);
    else
        std::printf("postgres: skipped: %s\n", qPrintable(PostgresCluster::unavailableReason()));
    return 0;
}
