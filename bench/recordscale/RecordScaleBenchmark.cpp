// scripts/bench recordscale: costs of the record service that could grow with its use (README.md).
// Prints "NAME_ENGINE: ours=... ref=... ratio=..." and "NAME_ENGINE: median=...".
#include "Engine.h"
#include "PostgresConnection.h"
#include "RecordStore.h"
#include "ServiceHarness.h"
#include "SqliteConnection.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace rsharness;

namespace {

// A fresh key for each request, so the service does not take one for a repeat of an earlier one.
// Id128 gives 32 hex digits without braces or hyphens.
QString newKey() { return QUuid::createUuid().toString(QUuid::Id128); }

// Wraps a field with its type: value("int64", "0") becomes {"type":"int64","value":"0"}. Integers
// are passed as strings by the callers here.
QJsonObject value(const char *type, const QJsonValue &inner) { return {{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), inner}}; }

// Builds a record in the current user's default zone. An empty `parent` leaves the link out;
// otherwise the record is marked to go when its parent is deleted.
QJsonObject publicRecord(const char *type, const QString &name, const QJsonObject &fields, const QString &parent = {})
{
    const QJsonObject zone{{QStringLiteral("zoneName"), QStringLiteral("_defaultZone")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
    QJsonObject record{{QStringLiteral("recordType"), QLatin1String(type)},
                       {QStringLiteral("recordID"), QJsonObject{{QStringLiteral("recordName"), name}, {QStringLiteral("zoneID"), zone}}},
                       {QStringLiteral("fields"), fields}};
    if (!parent.isEmpty())
        record.insert(QStringLiteral("parent"), QJsonObject{{QStringLiteral("recordName"), parent}, {QStringLiteral("action"), QStringLiteral("deleteSelf")}});
    return record;
}

// The name and engine are joined, as in note_download_page_600_sqlite. The flush shows a figure
// before the next long measurement starts.
void print(const char *name, const char *engine, double ours, double ref, const char *unit)
{
    std::printf("%s_%s: ours=%.3f%s ref=%.3f%s ratio=%.2f\n", name, engine, ours, unit, ref, unit, ours / ref);
    std::fflush(stdout);
}

// Opens a second connection, beside the service's own, to the database the service writes. SQLite
// uses `folder` and PostgreSQL uses `conninfo`; the other argument is ignored. A failed open gives
// null, which the caller has to check.
std::unique_ptr<recordservice::SqlConnection> openConnection(EngineKind engine, const QString &folder, const QString &conninfo)
{
    if (engine == EngineKind::Sqlite) {
        auto opened = recordservice::SqliteConnection::open(folder + QStringLiteral("/records.sqlite3"));
        return opened ? std::move(*opened) : nullptr;
    }
    auto opened = recordservice::PostgresConnection::open(conninfo);
    return opened ? std::move(*opened) : nullptr;
}

// A note of `records` records (the note, two groups, page slices and annotations) as the publishing
// client sends it.
QJsonArray noteOf(const QString &note, int records)
{
    QJsonArray list;
    list.append(publicRecord("Note", note, {{QStringLiteral("snnotename"), value("string", QStringLiteral("Bench"))}}));
    // Child names extend their parent's name and end in a five-digit number, so sorting by name
    // also sorts by number. Parents are appended before the records that point to them.
    const QString slices = note + QStringLiteral(".slices");
    const QString annotations = note + QStringLiteral(".annotations");
    list.append(publicRecord("PDFSliceGroup", slices, {{QStringLiteral("order"), value("int64", QStringLiteral("0"))}}, note));
    list.append(publicRecord("AnnotationGroup", annotations, {{QStringLiteral("order"), value("int64", QStringLiteral("1"))}}, note));
    const int pages = records / 10;
    for (int i = 0; i < pages; ++i)
        list.append(publicRecord("PDFSlice", QStringLiteral("%1.%2").arg(slices).arg(i, 5, 10, QLatin1Char('0')),
                                 {{QStringLiteral("pageindex"), value("int64", QString::number(i))}}, slices));
    // Runs until the list is full, whatever the other kinds took: 600 records are the note, 2
    // groups, 60 slices and 537 annotations. The max() avoids a division by zero for fewer than
    // ten records, when there are no slices.
    for (int i = 0; list.size() < records; ++i)
        list.append(publicRecord("Annotation", QStringLiteral("%1.%2").arg(annotations).arg(i, 5, 10, QLatin1Char('0')),
                                 {{QStringLiteral("page"), value("int64", QString::number(i % std::max(pages, 1)))},
                                  {QStringLiteral("drawpoints"), value("bytes", QString::fromLatin1(QByteArray(96, char('a' + i % 26)).toBase64()))}},
                                 annotations));
    return list;
}

// Signs up an account and saves its community profile, giving the token for later requests. An
// empty string means that one of the two steps failed.
QString signedUpMember(HttpClient &http, const QString &userName)
{
    const QString token = signUp(http, userName);
    if (token.isEmpty())
        return {};
    const auto saved = http.post(QStringLiteral("/v1/community/profile/save"), {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("userName"), userName}}, token);
    return saved.status == 200 ? token : QString();
}

// One account publishes a note and another downloads it page by page. Each page request is timed
// against a direct read of the same rows, and the download is checked for completeness.
bool downloadFigures(EngineKind engine, const char *engineName, const QString &folder, const QString &conninfo)
{
    ServiceProcess service(engine, folder, conninfo);
    if (!service.start()) {
        std::fprintf(stderr, "the service did not start: %s\n", qPrintable(service.output()));
        return false;
    }
    HttpClient http(service.port());
    const QString owner = signedUpMember(http, QStringLiteral("publisher"));
    const QString reader = signedUpMember(http, QStringLiteral("reader"));
    // Opened once the service is up and has stored the accounts, so the database and its tables
    // exist by then.
    auto connection = openConnection(engine, folder, conninfo);
    if (owner.isEmpty() || reader.isEmpty() || !connection) {
        std::fprintf(stderr, "no accounts or no connection\n");
        return false;
    }
    // Published notes land in the database with account 0 and scope 2; the reference needs the ID
    // of its zone to find their rows.
    auto zone = connection->run("SELECT z.id FROM zones z JOIN databases d ON d.id = z.database_id WHERE d.account_id = 0 AND d.scope = 2");
    if (!zone || zone->isEmpty())
        return false;
    const qint64 zoneId = zone->first().integer(0);
    // Both sizes are read in pages of up to 200, so the page medians can be compared directly: a
    // higher one at 6000 means that a page costs more as the note grows.
    for (const int records : {600, 6000}) {
        const QString note = QStringLiteral("Note.Bench%1").arg(records);
        const auto published = http.post(QStringLiteral("/v1/community/note/publish"),
                                         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("noteRecordName"), note}, {QStringLiteral("records"), noteOf(note, records)}},
                                         owner);
        if (published.status != 200) {
            std::fprintf(stderr, "publish failed: %s\n", published.body.left(300).constData());
            return false;
        }
        // `pages` and `references` get a sample per page and `totals` one per round. With full
        // pages, 600 records give 3 pages a round and 9 samples in all; 6000 give 30 and 90.
        std::vector<double> pages;
        std::vector<double> references;
        std::vector<double> totals;
        for (int round = 0; round < 3; ++round) {
            QString cursor;
            qsizetype received = 0;
            double total = 0;
            // The first request carries no cursor. Each answer supplies the cursor for the next
            // one, and an answer without a cursor ends the round.
            do {
                QJsonObject body{{QStringLiteral("noteRecordName"), note}, {QStringLiteral("resultsLimit"), 200}};
                if (!cursor.isEmpty())
                    body.insert(QStringLiteral("cursor"), cursor);
                HttpResponse page;
                // Covers the request up to the received answer; parsing the JSON comes afterwards
                // and is not counted.
                const double ms = benchtiming::millis([&] { page = http.post(QStringLiteral("/v1/community/note/records"), body, reader); });
                if (page.status != 200) {
                    std::fprintf(stderr, "page failed: %s\n", page.body.left(300).constData());
                    return false;
                }
                pages.push_back(ms);
                total += ms;
                const QJsonObject answer = page.json();
                const QJsonArray got = answer.value(QLatin1String("records")).toArray();
                received += got.size();
                cursor = answer.value(QLatin1String("cursor")).toString();
                // There are no first and last names to build a range from. In a do-while loop
                // `continue` goes to the condition, so an empty page that has a cursor still leads
                // to the next request.
                if (got.isEmpty())
                    continue;
                // The same rows by one statement: the page's range of names.
                auto nameAt = [&](qsizetype i) { return got.at(i).toObject().value(QLatin1String("recordID")).toObject().value(QLatin1String("recordName")).toString(); };
                // Relies on a page being an unbroken run of the zone in name order: its first and
                // last names then enclose exactly its records.
                const QList<recordservice::SqlValue> params{zoneId, nameAt(0), nameAt(got.size() - 1)};
                qint64 rows = 0;
                qint64 bytes = 0;
                bool read = false;
                references.push_back(benchtiming::millis([&] {
                    read = bool(connection->forEachRow("SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, "
                                           "created_ms, modified_by, modified_ms FROM records WHERE zone_id = $1 AND record_name >= $2 "
                                           "AND record_name <= $3 ORDER BY record_name",
                                           params, [&](const recordservice::SqlRowView &row) {
                                               ++rows;
                                               // Asking for the bytes of all ten selected columns
                                               // makes the reference read the data instead of just
                                               // stepping over the rows.
                                               for (int c = 0; c < 10; ++c)
                                                   bytes += row.bytes(c).size();
                                               return true;
                                           }));
                }));
                // A different row count would mean that the two sides did not do the same work, so
                // the comparison is given up.
                if (!read || rows != got.size()) {
                    std::fprintf(stderr, "the reference read %lld rows for a page of %lld\n", rows, qint64(got.size()));
                    return false;
                }
            } while (!cursor.isEmpty());
            // Catches records dropped or repeated between pages, as far as the count shows it.
            if (received != records) {
                std::fprintf(stderr, "the download brought %lld of %d records\n", qint64(received), records);
                return false;
            }
            // Sums the page requests alone; the reference reads made between them are left out.
            totals.push_back(total);
        }
        const QByteArray name = "note_download_page_" + QByteArray::number(records);
        print(name.constData(), engineName, benchtiming::median(pages), benchtiming::median(references), "ms");
        std::printf("note_download_total_%d_%s: median=%.3fms\n", records, engineName, benchtiming::median(totals));
    }
    return true;
}

// Times `ours` and `reference` in turn, 2,200 times each, and prints the medians of the last 2,000
// in microseconds; false as soon as either reports a wrong result.
bool timeAgainstReference(const QByteArray &name, const char *engineName, const std::function<bool()> &ours,
                          const std::function<bool()> &reference)
{
    std::vector<double> oursMicros;
    std::vector<double> referenceMicros;
    for (int i = 0; i < 2200; ++i) {
        bool right = false;
        // The result is tested after the clock has stopped. The reference runs right after `ours`
        // in each round, so both see the same conditions.
        const double ms = benchtiming::millis([&] { right = ours(); });
        if (!right)
            return false;
        const double ref = benchtiming::millis([&] { right = reference(); });
        if (!right)
            return false;
        if (i >= 200) {
            oursMicros.push_back(ms * 1000);
            referenceMicros.push_back(ref * 1000);
        }
    }
    print(name.constData(), engineName, benchtiming::median(oursMicros), benchtiming::median(referenceMicros), "us");
    return true;
}

// Times two lookups of the record store inside this process, without HTTP. Both have a small,
// fixed answer, so comparing the figures for 1 and 10,000 users shows whether the cost follows the
// answer or the number of accounts.
bool pushTargetFigures(EngineKind engine, const char *engineName, const QString &folder, const QString &conninfo)
{
    for (const int users : {1, 10000}) {
        // A new directory for each size, so SQLite starts empty. It is declared before the store
        // and therefore outlives it.
        QTemporaryDir own;
        const QString dataFolder = engine == EngineKind::Sqlite ? own.path() : folder;
        // shared() is used without a null check here: main must have found the cluster before it
        // calls this for PostgreSQL.
        const QString database = engine == EngineKind::Sqlite ? QString() : PostgresCluster::shared()->newDatabase();
        auto opened = engine == EngineKind::Sqlite ? recordservice::openSqliteEngine(dataFolder) : recordservice::openPostgresEngine(database);
        if (!opened) {
            std::fprintf(stderr, "no engine: %s\n", qPrintable(opened.error().reason));
            return false;
        }
        recordservice::Engine &store = *opened;
        // The store's own connection, so the seeding and the reference queries run on the same one
        // that the store works with.
        recordservice::SqlConnection &db = *store.connection;
        // Account 1 owns the zone, account 2 takes part in it, the others have nothing to do with it;
        // accounts 2 and on each have a shared-database subscription, every account one of its own database.
        const QByteArray sharedBody = R"({"subscriptionID":"shared","type":"database"})";
        const QByteArray ownBody = R"({"subscriptionID":"own","type":"database"})";
        // The first statement counts from 1 to its parameter and makes that many accounts; the
        // second gives each account a database of scope 0. They must run in this order, since the
        // second reads the accounts.
        const char *seed[] = {
            "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < $1) "
            "INSERT INTO accounts (user_name, user_record_name, password_hash, created_ms) SELECT 'user' || n, '_user' || n, 'x', 0 FROM g",
            "INSERT INTO databases (account_id, scope) SELECT id, 0 FROM accounts",
        };
        // One transaction holds the whole seed, which spares a commit for each statement. A
        // failure returns before the commit.
        if (!db.beginWrite())
            return false;
        for (const char *sql : seed) {
            // Compares pointers, not text: the first statement is the one with a parameter. It
            // gets users + 1, so an owner and a participant exist even when `users` is 1.
            if (!db.run(sql, sql == seed[0] ? QList<recordservice::SqlValue>{qint64(users + 1)} : QList<recordservice::SqlValue>{}))
                return false;
        }
        // Sorting by name puts user1 in row 0 and user2 in row 1, and the code below relies on
        // that to tell owner from participant. The IDs are read back instead of assumed.
        auto ids = db.run("SELECT a.id, d.id FROM accounts a JOIN databases d ON d.account_id = a.id AND d.scope = 0 WHERE a.user_name IN ('user1', 'user2') ORDER BY a.user_name");
        if (!ids || ids->size() != 2)
            return false;
        const qint64 owner = ids->at(0).integer(0);
        const qint64 ownerDb = ids->at(0).integer(1);
        const qint64 participant = ids->at(1).integer(0);
        if (!db.run("INSERT INTO zones (database_id, zone_name) VALUES ($1, 'shared')", {ownerDb}))
            return false;
        auto zone = db.run("SELECT id FROM zones WHERE database_id = $1 AND zone_name = 'shared'", {ownerDb});
        if (!zone || zone->isEmpty())
            return false;
        const qint64 zoneId = zone->first().integer(0);
        const bool seeded = db.run("INSERT INTO zone_participants (zone_id, account_id) VALUES ($1, $2)", {zoneId, participant})
            && db.run("INSERT INTO subscriptions (account_id, scope, subscription_id, zone_id, body) SELECT id, 0, 'own', NULL, $1 FROM accounts", {ownBody})
            && db.run("INSERT INTO subscriptions (account_id, scope, subscription_id, zone_id, body) SELECT id, 1, 'shared', NULL, $1 FROM accounts WHERE id <> $2",
                      {sharedBody, owner});
        if (!seeded || !db.commit())
            return false;
        // PostgreSQL gathers its statistics by itself soon after such a load; the service never asks
        // SQLite to.
        if (engine == EngineKind::Postgres)
            (void)db.run("ANALYZE");

        recordservice::RecordStore records(store, {});
        // A change in the zone concerns two subscriptions: the owner's "own" and the participant's
        // "shared". With 10,001 accounts the other 9,999 must not turn up, and any count but 2
        // ends the run.
        const bool targetsTimed = timeAgainstReference(QByteArray("push_targets_") + QByteArray::number(users), engineName, [&] {
            auto targets = records.pushTargets(ownerDb, {zoneId});
            if (!targets || targets->size() != 2)
                std::fprintf(stderr, "the lookup found %lld targets, not 2\n", qint64(targets ? targets->size() : -1));
            return targets && targets->size() == 2;
        }, [&] {
            // The reference is told both accounts and subscription names, so it does no search for
            // who is concerned; it just fetches the two rows.
            auto read = db.run("SELECT account_id, scope, subscription_id, body FROM subscriptions WHERE (account_id = $1 AND scope = 0 "
                               "AND subscription_id = 'own') OR (account_id = $2 AND scope = 1 AND subscription_id = 'shared')",
                               {owner, participant});
            return read && read->size() == 2;
        });
        if (!targetsTimed)
            return false;

        // The participant's shared-database feed once every account has a zone of its own.
        if (!db.run("INSERT INTO zones (database_id, zone_name) SELECT id, 'myZone' FROM databases WHERE scope = 0"))
            return false;
        // The zones just added are not in the statistics gathered earlier, so they are gathered
        // again before the feed is timed.
        if (engine == EngineKind::Postgres)
            (void)db.run("ANALYZE");
        const recordservice::Session reader{participant, QStringLiteral("_user2"), QStringLiteral("user2"), {}, 0};
        // The reader takes part in one zone, while the table now holds another one for each
        // account. A figure that rises with `users` would mean that the feed's cost depends on
        // those too.
        const bool feedTimed = timeAgainstReference(QByteArray("shared_feed_") + QByteArray::number(users), engineName, [&] {
            auto feed = records.databaseChanges(reader, recordservice::Scope::Shared, {});
            if (!feed || feed->status != 200)
                std::fprintf(stderr, "the shared database's feed failed\n");
            return feed && feed->status == 200;
        }, [&] {
            // Names both the zone and the account, so one row is the expected answer at either
            // size.
            auto read = db.run("SELECT z.id, z.change_seq, z.zone_name FROM zone_participants p JOIN zones z ON z.id = p.zone_id "
                               "WHERE p.zone_id = $1 AND p.account_id = $2",
                               {zoneId, participant});
            return read && read->size() == 1;
        });
        if (!feedTimed)
            return false;
    }
    return true;
}

// A delete of a record with `tree` records under it (parent references that delete themselves) from a
// zone that holds `others` linked records besides: the cascade's cost should follow what it removes,
// not what else the zone holds. Median of three deletes, request to answer.
bool cascadeFigures(EngineKind engine, const char *engineName, const QString &folder, const QString &conninfo)
{
    ServiceProcess service(engine, folder, conninfo);
    if (!service.start()) {
        std::fprintf(stderr, "the service did not start: %s\n", qPrintable(service.output()));
        return false;
    }
    HttpClient http(service.port());
    constexpr int kTree = 600;
    // Each size signs up its own account, cascade0 or cascade20000, and so works in a zone of its
    // own; nothing from the first size remains in the second one's zone.
    for (const int others : {0, 20000}) {
        const QString token = signUp(http, QStringLiteral("cascade%1").arg(others));
        const QJsonObject zone{{QStringLiteral("zoneName"), QStringLiteral("myZone")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
        // The zone has to be saved before any record can go into it.
        if (token.isEmpty()
            || http.post(QStringLiteral("/v1/private/zones/modify"), {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zone}}}, token).status != 200)
            return false;
        auto record = [&](const QString &name, const QString &parent) {
            QJsonObject made{{QStringLiteral("recordType"), QStringLiteral("Annotation")},
                             {QStringLiteral("recordID"), QJsonObject{{QStringLiteral("recordName"), name}, {QStringLiteral("zoneID"), zone}}},
                             {QStringLiteral("fields"), QJsonObject{{QStringLiteral("page"), value("int64", QStringLiteral("1"))}}}};
            if (!parent.isEmpty())
                made.insert(QStringLiteral("parent"), QJsonObject{{QStringLiteral("recordName"), parent}, {QStringLiteral("action"), QStringLiteral("deleteSelf")}});
            return made;
        };
        // `key` is "save" or "delete" and decides what the service does with `list`. Each call has
        // its own idempotency key and asks for the request to be applied as a whole.
        auto modify = [&](const QString &key, const QJsonArray &list) {
            return http.post(QStringLiteral("/v1/private/records/modify"),
                             {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("atomic"), true},
                              {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")}, {key, list}},
                             token);
        };
        // Saved in requests of 200 records, parents first.
        auto save = [&](const QString &root, const QString &prefix, int children) {
            // The root opens the first batch, so it arrives no later than its children. It is sent
            // from inside the loop, which means that `children` must be at least 1.
            QJsonArray batch{record(root, {})};
            for (int i = 0; i < children; ++i) {
                batch.append(record(QStringLiteral("%1%2").arg(prefix).arg(i, 6, 10, QLatin1Char('0')), root));
                // Sends full batches and whatever is left at the last child. For 600 children that
                // is 601 records in four requests: 200, 200, 200 and 1.
                if (batch.size() == 200 || i == children - 1) {
                    if (modify(QStringLiteral("save"), batch).status != 200)
                        return false;
                    batch = {};
                }
            }
            return true;
        };
        if (others > 0 && !save(QStringLiteral("Note.Others"), QStringLiteral("Annotation.Other."), others)) {
            std::fprintf(stderr, "the zone's other records were not saved\n");
            return false;
        }
        std::vector<double> deletes;
        // A delete uses up its tree, so each round saves a new one under its own root name,
        // Note.Tree0 to Note.Tree2, before the clock starts.
        for (int round = 0; round < 3; ++round) {
            const QString root = QStringLiteral("Note.Tree%1").arg(round);
            if (!save(root, root + QStringLiteral(".Annotation."), kTree))
                return false;
            HttpResponse deleted;
            // Names the root alone; removing the 600 children is left to the service, and that is
            // the work being timed.
            const QJsonArray ids{QJsonObject{{QStringLiteral("recordName"), root}, {QStringLiteral("zoneID"), zone}}};
            deletes.push_back(benchtiming::millis([&] { deleted = modify(QStringLiteral("delete"), ids); }));
            if (deleted.status != 200) {
                std::fprintf(stderr, "the delete failed: %s\n", deleted.body.left(300).constData());
                return false;
            }
        }
        // The name gives the tree size and the rest of the zone, as in
        // cascade_delete_600_in_20000_sqlite.
        std::printf("cascade_delete_%d_in_%d_%s: median=%.3fms\n", kTree, others, engineName, benchtiming::median(deletes));
        std::fflush(stdout);
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool sqliteOnly = app.arguments().contains(QStringLiteral("--sqlite-only"));
    // In the lines below the call stands to the left of `&& ok`, so the later benchmarks still run
    // after one has failed, and the failure is kept for the exit code.
    bool ok = true;
    {
        QTemporaryDir folder;
        ok = downloadFigures(EngineKind::Sqlite, "sqlite", folder.path(), {}) && ok;
        // No folder is passed, because this benchmark makes its own temporary one for each size.
        ok = pushTargetFigures(EngineKind::Sqlite, "sqlite", {}, {}) && ok;
    }
    {
        // A second folder gives the cascade a database without the published notes; the first one
        // is deleted at the end of its block.
        QTemporaryDir folder;
        ok = cascadeFigures(EngineKind::Sqlite, "sqlite", folder.path(), {}) && ok;
    }
    if (!sqliteOnly) {
        // Without a cluster, PostgreSQL is reported as skipped and the exit code stays as it was;
        // a missing server does not count as a failure.
        if (auto *cluster = PostgresCluster::shared()) {
            ok = downloadFigures(EngineKind::Postgres, "postgres", {}, cluster->newDatabase()) && ok;
            ok = pushTargetFigures(EngineKind::Postgres, "postgres", {}, {}) && ok;
            // Again a new database, so the rows from the download figures are not in it.
            ok = cascadeFigures(EngineKind::Postgres, "postgres", {}, cluster->newDatabase()) && ok;
        } else {
            std::printf("postgres: skipped (%s)\n", qPrintable(PostgresCluster::unavailableReason()));
        }
    }
    return ok ? 0 : 1;
}
