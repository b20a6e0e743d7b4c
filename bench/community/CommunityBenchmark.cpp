// scripts/bench community: the community operations of the record service on SQLite and on PostgreSQL.
// Prints "NAME_ENGINE: ours=... ref=... ratio=...".
//   feed_page      a page of 5 notes with 10,000 notes published, p95 of 200 | the SQL the page amounts to
//                  on the same database, p95 of 200
//   likes_2x1000   two clients, each liking one note for 1,000 accounts of its own at the same time; the
//                  wall time of the 2,000 likes (and whether the count is exactly 2,000) | 2,000
//                  "UPDATE ... SET n = n + 1" transactions on the engine
//   publish_note   a note of 100 pages and 1,000 annotations published by the app's community client
//                  (its page assets, its records, the service's transaction) | curl uploading the same
//                  PDF bytes
#include "BlockingHttp.h"
#include "CommunityReference.h"
#include "ServiceHarness.h"
#include "Timing.h"
#include "community/PublishNoteOperation.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/HeapGrowth.h"
#include "platform/foundation/OperationQueue.h"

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

// --timeline: each publish's requests as the service answered them.
bool g_timeline = false;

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

void benchFeed(const Run &run, HttpClient &http, quint16 port, const QString &dataFolder, int notes)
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
    // Each request until its answer's bytes are in, on a blocking socket of its own: the request in one
    // send, the answer read until its length is in, as a user's client could do no better (the
    // harness's client goes through Qt's socket, whose own costs are no part of the service's). The
    // reference reads its rows' bytes and decodes none of them, so the answer's JSON is parsed after
    // the clock stops.
    communitybench::BlockingHttp client(port);
    const QByteArray request = communitybench::BlockingHttp::post("/v1/community/feed", body, reader->token.toLatin1());
    QByteArray answer;
    for (int i = 0; i < 20; ++i)
        client.exchange(request, answer);
    std::vector<double> ours;
    int status = 0;
    for (int i = 0; i < 200; ++i)
        ours.push_back(benchtiming::millis([&] { status = client.exchange(request, answer); }));
    HttpResponse page;
    page.status = status;
    page.body = answer;
    const int records = int(page.json().value(QLatin1String("records")).toArray().size());
    const std::vector<double> ref = run.kind == EngineKind::Sqlite ? communitybench::sqliteFeedPageMs(dataFolder + QStringLiteral("/records.sqlite3"), 200)
                                                                    : communitybench::postgresFeedPageMs(run.conninfo, 200);
    std::printf("feed_page_%s: %d notes published, %d per page, p50 ours=%.3fms ref=%.3fms\n", run.name, published, records,
                benchtiming::median(ours), benchtiming::median(ref));
    line("feed_page_p95", run.name, benchtiming::percentile(ours, 0.95), benchtiming::percentile(ref, 0.95));

    // What the page cannot go under: a round trip of the service's health request (no session, no
    // statement, a short fixed answer) on the same socket, plus the reference's own statement, which
    // the page runs too. Printed beside the figure, not a figure of its own.
    const QByteArray health = communitybench::BlockingHttp::get("/v1/health");
    for (int i = 0; i < 20; ++i)
        client.exchange(health, answer);
    std::vector<double> bare;
    for (int i = 0; i < 200; ++i)
        bare.push_back(benchtiming::millis([&] { client.exchange(health, answer); }));
    const double floor = benchtiming::percentile(bare, 0.95) + benchtiming::percentile(ref, 0.95);
    std::printf("feed_page_floor_%s: bare round trip p50=%.3fms p95=%.3fms; with the reference's statement p95=%.3fms, "
                "ratio=%.2f\n",
                run.name, benchtiming::median(bare), benchtiming::percentile(bare, 0.95), floor,
                floor / benchtiming::percentile(ref, 0.95));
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
    // The accounts are made four at a time (the service hashes their passwords on its workers), which
    // the figure does not time.
    QList<Member> likers[2];
    for (QList<Member> &list : likers)
        list.resize(perClient);
    std::atomic<bool> madeAll{true};
    std::vector<std::thread> makers;
    for (int m = 0; m < 4; ++m) {
        makers.emplace_back([&, m] {
            HttpClient own(port);
            for (int n = m; n < 2 * perClient; n += 4) {
                auto made = member(own, QStringLiteral("l%1x%2").arg(n / perClient).arg(n % perClient));
                if (!made)
                    madeAll = false;
                else
                    likers[n / perClient][n % perClient] = *made;
            }
        });
    }
    for (std::thread &maker : makers)
        maker.join();
    if (!madeAll)
        return;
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

// A note of 100 pages of 12 KB each, packed into slices of at most 0xFFFFF bytes as the library packs
// a note's pages (two slice files, written into `folder`), and 1,000 annotations, as the record mapping
// writes them for the public database. `salt` makes the page bytes of each round new. `pdf` gets the
// pages' bytes as one file.
QList<cloud::Record> bigNote(const QString &folder, int salt, QByteArray &pdf)
{
    const cloud::RecordZoneID zone = cloud::RecordZoneID::defaultZone();
    auto named = [](const char *type) { return QLatin1String(type) + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    auto below = [&](cloud::Record &record, const QString &parent) {
        record.setValue(QStringLiteral("parent"),
                        cloud::RecordScalar{cloud::Reference{cloud::RecordID{parent, zone}, cloud::Reference::Action::DeleteSelf}});
    };
    QList<QByteArray> slices;
    pdf = "%PDF-1.4\n";
    QByteArray slice;
    for (int i = 0; i < 100; ++i) {
        QByteArray page = "%PDF-1.4 page " + QByteArray::number(i) + ' ' + QByteArray::number(salt) + '\n';
        while (page.size() < 12000)
            page += QCryptographicHash::hash(page.right(64), QCryptographicHash::Sha256).toHex();
        pdf += page;
        if (slice.size() + page.size() > 0xFFFFF) {
            slices.append(slice);
            slice.clear();
        }
        slice += page;
    }
    slices.append(slice);
    QList<cloud::Record> records;
    cloud::Record note(QStringLiteral("Note"), cloud::RecordID{named("Note"), zone});
    note.setValue(QStringLiteral("snpagescount"), cloud::RecordScalar{cloud::RecordNumber{qint64(100)}});
    records.append(note);
    cloud::Record group(QStringLiteral("PDFSliceGroup"), cloud::RecordID{named("PDFSliceGroup"), zone});
    below(group, note.recordID().recordName);
    records.append(group);
    for (qsizetype i = 0; i < slices.size(); ++i) {
        const QString path = folder + QStringLiteral("/slice%1-%2.pdf").arg(salt).arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(slices[i]);
        file.close();
        cloud::Record record(QStringLiteral("PDFSlice"), cloud::RecordID{named("PDFSlice"), zone});
        record.setValue(QStringLiteral("data"), cloud::RecordScalar{cloud::Asset{path}});
        below(record, group.recordID().recordName);
        records.append(record);
    }
    cloud::Record annotations(QStringLiteral("AnnotationGroup"), cloud::RecordID{named("AnnotationGroup"), zone});
    below(annotations, note.recordID().recordName);
    records.append(annotations);
    for (int i = 0; i < 1000; ++i) {
        cloud::Record annotation(QStringLiteral("Annotation"), cloud::RecordID{named("Annotation"), zone});
        annotation.setValue(QStringLiteral("type"), cloud::RecordScalar{QStringLiteral("/BeautyInk")});
        annotation.setValue(QStringLiteral("drawpoints"), cloud::RecordScalar{QByteArray(200, char('a' + i % 26))});
        below(annotation, annotations.recordID().recordName);
        records.append(annotation);
    }
    return records;
}

// Publishing as the app publishes: the community client's operation, from the note's records to the
// service's answer (assets up, the records sent, the service's transaction).
void benchPublish(const Run &run, HttpClient &http, quint16 port, const QString &folder, const QString &requestLog)
{
    auto publisher = member(http, QStringLiteral("big"));
    if (!publisher)
        return;
    auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
    endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    endpoint->setSendingAllowed(true);
    endpoint->setSessionToken(publisher->token);
    auto transport = std::make_shared<cloud::ServiceTransport>(endpoint);
    foundation::OperationQueue queue;
    QByteArray pdf;
    std::vector<double> times;
    for (int round = 0; round < 3; ++round) {
        const QList<cloud::Record> records = bigNote(folder, round, pdf);
        QFile(requestLog).resize(0);
        auto publish = std::make_shared<community::PublishNoteOperation>(transport, records, QString());
        times.push_back(benchtiming::millis([&] {
            queue.addOperation(publish);
            publish->waitUntilFinished();
        }));
        if (publish->error()) {
            std::printf("publish_note_%s: publishing failed: %s\n", run.name, qPrintable(publish->error()->message));
            return;
        }
        if (g_timeline) {
            QFile log(requestLog);
            log.open(QIODevice::ReadOnly);
            std::printf("publish_note_%s: %.0f ms; the service's answers:\n%s", run.name, times.back(), log.readAll().constData());
        }
    }
    // The reference: the same PDF's bytes uploaded once with curl (a process per upload, as curl is run).
    const QString file = folder + QStringLiteral("/note.pdf");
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
    const QString requestLog = folder.filePath(QStringLiteral("requests.log"));
    // The request log is kept only for --timeline: a service runs without one unless asked.
    QStringList options{QStringLiteral("--rate-limit"), QStringLiteral("1000000")};
    if (g_timeline)
        options << QStringLiteral("--request-log") << requestLog;
    ServiceProcess service(run.kind, folder.path(), run.conninfo, options);
    if (!service.start()) {
        std::printf("%s: the service did not start: %s\n", run.name, qPrintable(service.output()));
        return;
    }
    HttpClient http(service.port());
    if (only.isEmpty() || only == QLatin1String("publish"))
        benchPublish(run, http, service.port(), folder.path(), requestLog);
    if (only.isEmpty() || only == QLatin1String("feed"))
        benchFeed(run, http, service.port(), folder.path(), quick ? 1000 : 10000);
    if (only.isEmpty() || only == QLatin1String("likes"))
        benchLikes(run, http, service.port(), folder.path(), quick ? 100 : 1000);
}

}  // namespace

int main(int argc, char **argv)
{
    // The publish is the app's own client at work: its allocator set as the app sets it.
    foundation::growHeapsInLargeSteps();
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const QStringList arguments = app.arguments();
    QString only;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--only")); at >= 0 && at + 1 < arguments.size())
        only = arguments.at(at + 1);
    else if (arguments.contains(QStringLiteral("--publish-only")))
        only = QStringLiteral("publish");
    const bool sqliteOnly = arguments.contains(QStringLiteral("--sqlite-only"));
    g_timeline = arguments.contains(QStringLiteral("--timeline"));
    benchEngine(Run{EngineKind::Sqlite, "sqlite", {}, {}}, quick, only);
    if (sqliteOnly)
        return 0;
    if (PostgresCluster *cluster = PostgresCluster::shared())
        benchEngine(Run{EngineKind::Postgres, "postgres", cluster->newDatabase(), cluster->newDatabase()}, quick, only);
    else
        std::printf("postgres: skipped: %s\n", qPrintable(PostgresCluster::unavailableReason()));
    return 0;
}
