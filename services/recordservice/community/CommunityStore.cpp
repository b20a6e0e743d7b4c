#include "CommunityStore.h"

#include "CommunityOperations.h"
#include "CommunityRules.h"
#include "PublicWriter.h"
#include "JsonReader.h"
#include "LikeStatement.h"
#include "NoteDownload.h"
#include "Names.h"
#include "RecordEncoder.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonArray>

#include <cstring>
#include <optional>

namespace recordservice::community {

namespace {

using Operation = Outcome<QJsonObject> (*)(PublicWriter &, JsonReader &);

struct OperationEntry {
    const char *path;
    Operation run;
    std::initializer_list<const char *> members;
    // The records the operation reads first, when they follow from its body.
    QStringList (*readAhead)(const Session &, const QJsonObject &) = nullptr;
};

// Every writing operation, with the members its body may have (idempotencyKey included).
const OperationEntry kOperations[] = {
    {"profile/save", saveProfile, {"idempotencyKey", "firstName", "lastName", "userName", "bio", "photo", "isPublic"}},
    {"profile/delete", deleteProfile, {"idempotencyKey"}},
    {"note/publish", publishNote, {"idempotencyKey", "zoneName", "records", "noteRecordName", "description"}},
    {"note/delete", deleteNote, {"idempotencyKey", "noteRecordName"}},
    {"note/editorsChoice", setEditorsChoice, {"idempotencyKey", "noteRecordName", "editorsChoice"}},
    {"note/download", countDownload, {"idempotencyKey", "noteRecordName"}},
    {"like", setLike, {"idempotencyKey", "noteRecordName", "liked"}, likeReadAhead},
    {"comment", addComment, {"idempotencyKey", "noteRecordName", "text"}},
    {"follow", follow, {"idempotencyKey", "userRecordName"}},
    {"unfollow", unfollow, {"idempotencyKey", "userRecordName"}},
    {"follow/answer", answerFollow, {"idempotencyKey", "followRecordName", "accept"}},
    {"user/status", setUserStatus, {"idempotencyKey", "userRecordName", "status"}},
    {"tag/follow", followTag, {"idempotencyKey", "tag"}},
    {"tag/unfollow", unfollowTag, {"idempotencyKey", "tag"}},
    {"search/count", countSearch, {"idempotencyKey", "term"}},
    {"subscriptions/save", saveSubscription, {"idempotencyKey", "subscriptionID", "kind", "userRecordName"}},
};

const char *const kTables = R"SQL(
CREATE TABLE IF NOT EXISTS community_admins (account_id {INT} PRIMARY KEY, granted_ms {INT} NOT NULL);
CREATE TABLE IF NOT EXISTS community_search_users (term TEXT NOT NULL, account_id {INT} NOT NULL, PRIMARY KEY (term, account_id));
CREATE TABLE IF NOT EXISTS community_notes (
  record_name TEXT PRIMARY KEY, owner TEXT NOT NULL, created_ms {INT} NOT NULL, status {INT} NOT NULL, editors_choice {INT} NOT NULL);
CREATE INDEX IF NOT EXISTS community_notes_by_age ON community_notes (status, created_ms, record_name);
CREATE INDEX IF NOT EXISTS community_notes_by_owner ON community_notes (owner);
CREATE INDEX IF NOT EXISTS records_by_parent ON records (zone_id, parent_name);
CREATE TABLE IF NOT EXISTS community_user_names (user_name TEXT PRIMARY KEY, profile_name TEXT NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS community_subscriptions (
  account_id {INT} NOT NULL, subscription_id TEXT NOT NULL, kind TEXT NOT NULL, PRIMARY KEY (account_id, subscription_id));
)SQL";

// The community feed's pages: active notes (only editors' choices in the second), newest first, from
// the index the community operations keep beside the records ($2 of them from $3 on), each joined with
// its record in the public zone ($1). The page is taken from the index (status, created_ms,
// record_name), read backwards, before its records are joined: a few rows whatever the number of notes.
const char *const kFeedPage =
    "WITH page AS (SELECT record_name, created_ms FROM community_notes WHERE status = 0 "
    "ORDER BY created_ms DESC, record_name DESC LIMIT $2 OFFSET $3) "
    "SELECT r.record_name, r.record_type, r.fields, r.parent_name, r.parent_delete_self, r.change_seq, r.created_by, "
    "r.created_ms, r.modified_by, r.modified_ms FROM page p JOIN records r ON r.zone_id = $1 AND r.record_name = p.record_name "
    "ORDER BY p.created_ms DESC, p.record_name DESC";
const char *const kChoiceFeedPage =
    "WITH page AS (SELECT record_name, created_ms FROM community_notes WHERE status = 0 AND editors_choice = 1 "
    "ORDER BY created_ms DESC, record_name DESC LIMIT $2 OFFSET $3) "
    "SELECT r.record_name, r.record_type, r.fields, r.parent_name, r.parent_delete_self, r.change_seq, r.created_by, "
    "r.created_ms, r.modified_by, r.modified_ms FROM page p JOIN records r ON r.zone_id = $1 AND r.record_name = p.record_name "
    "ORDER BY p.created_ms DESC, p.record_name DESC";

// On PostgreSQL the feed's page (the one every reader asks for) is read through a function of the
// schema. As a statement of its own it would be planned again at every run: with the page size and
// offset unknown, the plan made once for all of them guesses a tenth of the notes and joins them all
// by hashing (milliseconds), so the planner plans each page anew instead (a third of a millisecond,
// more than reading the page). The function's plan is made once and is right for every page: the
// records are joined one by one (LIMIT 1 keeps that join from being rewritten; a name has one record
// in a zone). Its rows come back in the order of the page.
const char *const kPostgresFunctions = R"SQL(
CREATE OR REPLACE FUNCTION community_feed_page(zone BIGINT, page_rows BIGINT, skipped BIGINT)
RETURNS TABLE (record_name TEXT, record_type TEXT, fields BYTEA, parent_name TEXT, parent_delete_self BIGINT, change_seq BIGINT,
               created_by TEXT, created_ms BIGINT, modified_by TEXT, modified_ms BIGINT)
LANGUAGE plpgsql STABLE SET plan_cache_mode = force_generic_plan AS $body$
#variable_conflict use_column
BEGIN
  RETURN QUERY
    SELECT r.record_name, r.record_type, r.fields, r.parent_name, r.parent_delete_self, r.change_seq, r.created_by, r.created_ms,
           r.modified_by, r.modified_ms
    FROM (SELECT n.record_name, n.created_ms FROM community_notes n WHERE n.status = 0
          ORDER BY n.created_ms DESC, n.record_name DESC LIMIT page_rows OFFSET skipped) p
    CROSS JOIN LATERAL (SELECT * FROM records x WHERE x.zone_id = zone AND x.record_name = p.record_name LIMIT 1) r
    ORDER BY p.created_ms DESC, p.record_name DESC;
END
$body$;
)SQL";
const char *const kPostgresFeedPage =
    "SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, modified_by, "
    "modified_ms FROM community_feed_page($1, $2, $3)";

// A search term is shown to others only once this many accounts searched it.
constexpr int kTopSearchMinimumSearchers = 3;

ZoneRow publicZoneRow(qint64 zoneId)
{
    ZoneRow zone;
    zone.id = zoneId;
    zone.scope = Scope::Public;
    zone.zoneName = QString::fromLatin1(kPublicZoneName);
    zone.ownedBySession = true;
    return zone;
}

QString pageCursor(const QByteArray &tie, qint64 offset)
{
    QByteArray cursor = tie;
    cursor += '.';
    cursor += QByteArray::number(offset);
    return QString::fromLatin1(cursor);
}

// The offset a cursor of `pageCursor(tie, …)` stands for: 0 without a cursor, none for a cursor of
// another list or one made up.
std::optional<qint64> cursorOffset(const QByteArray &tie, const QString &cursor)
{
    if (cursor.isEmpty())
        return 0;
    const QStringList parts = cursor.split(u'.');
    bool ok = false;
    const qint64 offset = parts.size() == 2 ? parts[1].toLongLong(&ok) : -1;
    if (!ok || offset < 0 || pageCursor(tie, offset) != cursor)
        return std::nullopt;
    return offset;
}

// A page of records as its answer's bytes, `{"cursor": …, "records": […]}`, from a statement that
// selects `kRecordColumns` for at most `limit + 1` records: one more than the page tells that the list
// goes on (the cursor `cursorAfter` makes from the page's last record name; null at its end). Each
// record is written from its row where the engine keeps it: no copy of the row, and the stored fields
// spliced in unparsed.
Outcome<QByteArray> recordPage(SqlConnection &db, const char *sql, const QList<SqlValue> &params, qint64 limit,
                               const std::function<QString(const QByteArray &lastName)> &cursorAfter)
{
    // The same for every record of the public zone, whoever reads it.
    static const QByteArray zoneIDText = compactJson(zoneIDJson(publicZoneRow(0)));
    QByteArray records;
    QByteArray lastName;
    qint64 rows = 0;
    Status read = db.forEachRow(sql, params, [&](const SqlRowView &row) {
        if (rows == limit) {
            ++rows;
            return false;
        }
        if (rows++ > 0)
            records += ',';
        if (rows == limit)
            lastName = row.bytes(0).toByteArray();
        appendRecordJsonFromRow(records, zoneIDText, row);
        return true;
    });
    if (!read)
        return read.error();
    QByteArray page = "{\"cursor\":";
    page.reserve(records.size() + 100);
    page += rows > limit ? jsonString(cursorAfter(lastName)) : QByteArray("null");
    page += ",\"records\":[";
    page += records;
    page += "]}";
    return page;
}

// The profiles' user names, taken once into their table when the table is new beside profiles that
// were saved before it.
Status fillUserNames(SqlConnection &connection)
{
    auto kept = connection.run("SELECT COUNT(*) FROM community_user_names");
    if (!kept)
        return kept.error();
    if (kept->first().integer(0) > 0)
        return success();
    auto profiles = connection.run("SELECT r.record_name, r.fields FROM records r JOIN zones z ON z.id = r.zone_id JOIN databases d ON d.id = z.database_id "
                                   "WHERE d.account_id = 0 AND d.scope = 2 AND r.record_type = 'FolderGroup'");
    if (!profiles)
        return profiles.error();
    for (const SqlRow &row : *profiles) {
        const QString userName = stringField(QJsonDocument::fromJson(row.blob(1)).object(), "snusername");
        if (userName.isEmpty())
            continue;
        if (auto named = connection.run("INSERT INTO community_user_names (user_name, profile_name) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                                        {userName, row.text(0)});
            !named)
            return named.error();
    }
    return success();
}

}  // namespace

CommunityStore::CommunityStore(Engine &engine, RecordStore &store) : m_engine(engine), m_store(store), m_db(*engine.connection) {}

Outcome<PublicZoneIds> CommunityStore::publicZone()
{
    if (!m_publicZone) {
        auto ids = readPublicZoneIds(m_db);
        if (!ids)
            return ids.error();
        m_publicZone = *ids;
    }
    return *m_publicZone;
}

Answer CommunityStore::handle(const Session &session, const QString &operation, const QByteArray &body,
                              const std::function<QByteArray()> &requestHash)
{
    auto object = parseBody(body.trimmed().isEmpty() ? QByteArray("{}") : body);
    if (!object)
        return object.error();
    for (const OperationEntry &entry : kOperations) {
        if (operation != QLatin1String(entry.path))
            continue;
        JsonReader reader(*object, entry.members, operation);
        const QString key = reader.string("idempotencyKey");
        if (reader.failed())
            return reader.error();
        auto ids = publicZone();
        if (!ids)
            return ids.error();
        // The hash is taken now, on the main thread: the request it is made of is not kept for the worker.
        const QByteArray hash = requestHash();
        auto inOneTransaction = [this, &entry, session, object = *object, key, hash, reader, ids = *ids]() mutable -> Outcome<Reply> {
            PublicWriter tx(m_engine, m_store, session, ids, m_notifier);
            if (entry.readAhead)
                tx.readAhead(entry.readAhead(session, object));
            if (auto answered = tx.begin(key, hash))
                return *answered;
            auto answer = entry.run(tx, reader);
            if (!answer)
                return answer.error();  // the transaction rolls back: nothing of it stays
            return tx.commit(*answer);
        };
        if (entry.run == setLike && isValidIdempotencyKey(key)) {
            // The plain like, the busiest write, on a worker where the engine can; the operation takes
            // every other case.
            JsonReader like = reader;
            const QString noteName = like.string("noteRecordName");
            const std::optional<bool> liked = like.boolean("liked");
            if (!m_likes.has_value())
                m_likes = LikeStatement::forEngine(m_engine);
            if (*m_likes && !like.failed() && liked.value_or(false))
                return (*m_likes)->slowWork(m_engine, session, *ids, key, hash, noteName, m_notifier, std::move(inOneTransaction));
        }
        return inOneTransaction();
    }
    auto answer = read(session, operation, *object);
    if (!answer)
        return answer.error();
    return Reply{200, *answer};
}

Outcome<QByteArray> CommunityStore::read(const Session &session, const QString &operation, const QJsonObject &body)
{
    auto ids = publicZone();
    if (!ids)
        return ids.error();
    const qint64 zoneId = ids->zoneId;
    if (operation == QLatin1String("me")) {
        JsonReader reader(body, {}, operation);
        if (reader.failed())
            return reader.error();
        auto admin = isAdministrator(m_db, session.accountId);
        if (!admin)
            return admin.error();
        auto profile = loadPublicRecord(m_db, zoneId, profileRecordName(session.userRecordName));
        if (!profile)
            return profile.error();
        QJsonObject answer{{QStringLiteral("userRecordName"), profileRecordName(session.userRecordName)},
                           {QStringLiteral("isAdmin"), *admin},
                           {QStringLiteral("hasProfile"), bool(*profile)}};
        if (*profile)
            answer.insert(QStringLiteral("status"), intField(fieldsOf(**profile), "snstatus"));
        return compactJson(answer);
    }
    if (operation == QLatin1String("admins/check")) {
        JsonReader reader(body, {"userRecordName"}, operation);
        const QString user = accountOfProfile(reader.string("userRecordName"));
        if (reader.failed())
            return reader.error();
        auto rows = m_db.run("SELECT 1 FROM community_admins c JOIN accounts a ON a.id = c.account_id WHERE a.user_record_name = $1", {user});
        if (!rows)
            return rows.error();
        return compactJson(QJsonObject{{QStringLiteral("isAdmin"), !rows->isEmpty()}});
    }
    if (operation == QLatin1String("searches/top")) {
        JsonReader reader(body, {"resultsLimit"}, operation);
        const qint64 limit = reader.integer("resultsLimit", 1, 100).value_or(10);
        if (reader.failed())
            return reader.error();
        auto rows = m_db.run("SELECT term, COUNT(*) FROM community_search_users GROUP BY term HAVING COUNT(*) >= $1 "
                             "ORDER BY COUNT(*) DESC, term LIMIT $2",
                             {qint64(kTopSearchMinimumSearchers), limit});
        if (!rows)
            return rows.error();
        QJsonArray terms;
        for (const SqlRow &row : *rows)
            terms.append(QJsonObject{{QStringLiteral("term"), row.text(0)}, {QStringLiteral("count"), row.integer(1)}});
        return compactJson(QJsonObject{{QStringLiteral("terms"), terms}});
    }
    if (operation == QLatin1String("feed")) {
        JsonReader reader(body, {"resultsLimit", "cursor", "editorsChoice"}, operation);
        const qint64 limit = reader.integer("resultsLimit", 1, 100).value_or(5);
        const QString cursor = reader.string("cursor", false);
        const bool editorsChoice = reader.boolean("editorsChoice").value_or(false);
        if (reader.failed())
            return reader.error();
        static const QByteArray feedTie = cursorTie(QStringLiteral("feed"));
        static const QByteArray choiceTie = cursorTie(QStringLiteral("feed.choice"));
        const QByteArray &tie = editorsChoice ? choiceTie : feedTie;
        const std::optional<qint64> start = cursorOffset(tie, cursor);
        if (!start)
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("the cursor belongs to another feed"));
        const qint64 offset = *start;
        // One statement, so it reads one state of the store without a transaction around it.
        const char *sql = editorsChoice                                  ? kChoiceFeedPage
            : !std::strcmp(m_db.engineName(), "postgres") ? kPostgresFeedPage
                                                          : kFeedPage;
        return recordPage(m_db, sql, {zoneId, limit + 1, offset}, limit, [&](const QByteArray &) { return pageCursor(tie, offset + limit); });
    }
    if (operation == QLatin1String("note/records")) {
        JsonReader reader(body, {"noteRecordName", "cursor", "resultsLimit"}, operation);
        const QString noteName = reader.string("noteRecordName");
        const QString cursor = reader.string("cursor", false);
        const qint64 limit = reader.integer("resultsLimit", 1, 400).value_or(200);
        if (reader.failed())
            return reader.error();
        const std::optional<QString> after = downloadCursorPosition(noteName, cursor);
        if (!after)
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("the cursor belongs to another note"));
        ReadTransaction transaction(m_db);
        if (!transaction.status())
            return transaction.status().error();
        auto note = loadPublicRecord(m_db, zoneId, noteName);
        if (!note)
            return note.error();
        if (!*note || (*note)->recordType != QLatin1String("Note")
            || (intField(fieldsOf(**note), "snstatus") != 0 && (*note)->createdBy != session.userRecordName))
            return makeError(ErrorCode::UnknownItem, QStringLiteral("no published note \"%1\"").arg(noteName));
        // The note and its tree (NoteDownload.h), a page on from the last name of the page before.
        return recordPage(m_db, kNoteDownloadPage, {zoneId, noteName, *after, limit + 1}, limit,
                          [&](const QByteArray &lastName) { return downloadCursor(noteName, lastName); });
    }
    return makeError(ErrorCode::InvalidArguments, QStringLiteral("unknown endpoint"));
}

Status CommunityStore::checkGenericModify(const ModifyRecordsRequest &request)
{
    for (const RecordInput &save : request.saves) {
        if (isCommunityType(save.recordType))
            return makeError(ErrorCode::PermissionFailure, QStringLiteral("%1 records are written through /v1/community").arg(save.recordType));
    }
    if (request.deletes.isEmpty())
        return success();
    auto ids = publicZone();
    if (!ids)
        return ids.error();
    for (const RecordName &id : request.deletes) {
        auto rows = m_db.run("SELECT record_type FROM records WHERE zone_id = $1 AND record_name = $2", {ids->zoneId, id.recordName});
        if (!rows)
            return rows.error();
        if (!rows->isEmpty() && isCommunityType(rows->first().text(0)))
            return makeError(ErrorCode::PermissionFailure, QStringLiteral("community records are deleted through /v1/community"));
    }
    return success();
}

Status createCommunitySchema(SqlConnection &connection)
{
    QString sql = QString::fromUtf8(kTables);
    sql.replace(QStringLiteral("{INT}"), QLatin1String(!std::strcmp(connection.engineName(), "postgres") ? "BIGINT" : "INTEGER"));
    if (Status status = connection.beginWrite(); !status)
        return status;
    TransactionGuard guard(connection);
    if (!std::strcmp(connection.engineName(), "postgres")) {
        if (auto locked = connection.run("SELECT pg_advisory_xact_lock(5176)"); !locked)
            return locked.error();
    }
    if (Status status = connection.script(sql); !status)
        return status;
    if (!std::strcmp(connection.engineName(), "postgres")) {
        if (Status status = connection.script(QString::fromUtf8(kPostgresFunctions)); !status)
            return status;
        if (Status status = connection.script(QString::fromUtf8(LikeStatement::schemaSql())); !status)
            return status;
    }
    if (Status status = fillUserNames(connection); !status)
        return status;
    auto ids = readPublicZoneIds(connection);
    if (!ids)
        return ids.error();
    if (Status status = addPublishedNoteColumn(connection, ids->zoneId); !status)
        return status;
    return guard.commit();
}

Status setAdministrator(SqlConnection &connection, const QString &userName, bool administrator)
{
    auto account = connection.run("SELECT id FROM accounts WHERE user_name = $1", {userName.toLower()});
    if (!account)
        return account.error();
    if (account->isEmpty())
        return makeError(ErrorCode::UnknownItem, QStringLiteral("no account named \"%1\"").arg(userName));
    if (Status status = connection.beginWrite(); !status)
        return status;
    TransactionGuard guard(connection);
    auto changed = administrator
        ? connection.run("INSERT INTO community_admins (account_id, granted_ms) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                         {account->first().integer(0), QDateTime::currentMSecsSinceEpoch()})
        : connection.run("DELETE FROM community_admins WHERE account_id = $1", {account->first().integer(0)});
    if (!changed)
        return changed.error();
    return guard.commit();
}

}  // namespace recordservice::community
