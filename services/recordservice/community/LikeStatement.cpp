#include "LikeStatement.h"

#include "CommunityOperations.h"
#include "CommunityRules.h"
#include "PostgresChangeFanout.h"
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <QDateTime>

#include <mutex>
#include <vector>

namespace recordservice::community {

namespace {

// What the function's first row says; the rows after it name the note owner's "likes" subscriptions.
enum LikeOutcome : int {
    kNotTaken = 0,  // nothing changed: the operation runs as usual
    kLiked = 1,     // a new like, counted
    kAnsweredBefore = 2,
    kSubscriber = 3,
    kLikedBefore = 4,  // answered with the count as it is
};

// Its writes are those of the `like` operation (PublicWriter's put and updateFields, finishWrite,
// remember), in the same order of change numbers: the like's record takes the first, the note the
// second. Record names it writes into JSON must need no escaping, and the note's count must be the one
// member `{"type":"int64","value":"N"}` its text holds, as the service writes it; then the note's new
// fields are its text with that member's number replaced, which is what writing the parsed fields
// again gives. A status is active as the operations read it: missing, or the int64 "0".
const char *const kLikeFunction = R"SQL(
CREATE OR REPLACE FUNCTION community_is_active(in_fields BYTEA) RETURNS BOOLEAN LANGUAGE plpgsql IMMUTABLE AS $body$
DECLARE
  v_status JSON := convert_from(in_fields, 'UTF8')::json -> 'snstatus';
BEGIN
  RETURN v_status IS NULL OR (json_typeof(v_status) = 'object' AND v_status ->> 'type' = 'int64' AND v_status ->> 'value' = '0');
END
$body$;
CREATE OR REPLACE FUNCTION community_like(in_database BIGINT, in_zone BIGINT, in_account BIGINT, in_key TEXT, in_hash BYTEA,
                                          in_user TEXT, in_profile TEXT, in_note TEXT, in_like TEXT, in_now BIGINT, in_channel TEXT,
                                          in_hint TEXT)
RETURNS TABLE (outcome INT, answer_status BIGINT, answer BYTEA, subscriber_account BIGINT, subscription TEXT)
LANGUAGE plpgsql AS $body$
DECLARE
  v_seq BIGINT;
  v_prior RECORD;
  v_profile_fields BYTEA;
  v_note RECORD;
  v_text TEXT;
  v_count JSON;
  v_member TEXT;
  v_old BIGINT;
  v_new BIGINT;
  v_owner_profile TEXT;
  v_fields TEXT;
BEGIN
  outcome := 0;
  -- The database's row lock, as every writer takes it, and then the key: an earlier request with it
  -- that held the lock has committed by now.
  UPDATE databases SET change_seq = change_seq WHERE id = in_database RETURNING change_seq INTO v_seq;
  IF NOT FOUND THEN RETURN NEXT; RETURN; END IF;
  SELECT i.request_hash, i.status, i.response INTO v_prior FROM idempotency i WHERE i.account_id = in_account AND i.request_key = in_key;
  IF FOUND THEN
    IF v_prior.request_hash = in_hash THEN
      outcome := 2; answer_status := v_prior.status; answer := v_prior.response;
    END IF;
    RETURN NEXT; RETURN;
  END IF;
  SELECT r.fields INTO v_profile_fields FROM records r WHERE r.zone_id = in_zone AND r.record_name = in_profile;
  IF NOT FOUND OR NOT community_is_active(v_profile_fields) THEN RETURN NEXT; RETURN; END IF;
  SELECT r.record_type, r.fields, r.created_by INTO v_note FROM records r WHERE r.zone_id = in_zone AND r.record_name = in_note;
  IF NOT FOUND OR v_note.record_type <> 'Note' OR v_note.created_by !~ '^_[0-9a-f]{32}$' OR in_note !~ '^[A-Za-z0-9._-]+$'
     OR in_profile !~ '^[A-Za-z0-9._-]+$' OR NOT community_is_active(v_note.fields) THEN
    RETURN NEXT; RETURN;
  END IF;
  v_text := convert_from(v_note.fields, 'UTF8');
  v_count := v_text::json -> 'snlikescount';
  IF v_count IS NULL OR json_typeof(v_count) <> 'object' OR v_count ->> 'type' IS DISTINCT FROM 'int64'
     OR json_typeof(v_count -> 'value') <> 'string' OR (v_count ->> 'value') !~ '^[0-9]{1,18}$' OR (SELECT count(*) FROM json_object_keys(v_count)) <> 2 THEN
    RETURN NEXT; RETURN;
  END IF;
  v_old := (v_count ->> 'value')::BIGINT;
  IF EXISTS (SELECT 1 FROM records r WHERE r.zone_id = in_zone AND r.record_name = in_like) THEN
    -- Liked before: one like, nothing written but the answer.
    answer := convert_to('{"liked":true,"likesCount":' || v_old || '}', 'UTF8');
    outcome := 4;
  ELSE
    v_member := '"snlikescount":{"type":"int64","value":"' || (v_count ->> 'value') || '"}';
    IF (length(v_text) - length(replace(v_text, v_member, ''))) <> length(v_member) THEN RETURN NEXT; RETURN; END IF;
    v_new := v_old + 1;
    v_owner_profile := 'FolderGroup.' || upper(substr(v_note.created_by, 2, 8) || '-' || substr(v_note.created_by, 10, 4) || '-'
                       || substr(v_note.created_by, 14, 4) || '-' || substr(v_note.created_by, 18, 4) || '-' || substr(v_note.created_by, 22, 12));
    v_fields := '{"snnoteid":{"type":"string","value":"' || in_note || '"},"snnoteuserid":{"type":"string","value":"' || v_owner_profile
                || '"},"snstatus":{"type":"int64","value":"0"},"snuserid":{"type":"string","value":"' || in_profile || '"}}';
    INSERT INTO records (zone_id, record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms,
                         modified_by, modified_ms)
      VALUES (in_zone, in_like, 'Likes', convert_to(v_fields, 'UTF8'), in_note, 1, v_seq + 1, in_user, in_now, in_user, in_now);
    DELETE FROM record_tombstones t WHERE t.zone_id = in_zone AND t.record_name = in_like;
    INSERT INTO record_links (zone_id, record_name, target_name) VALUES (in_zone, in_like, in_note) ON CONFLICT DO NOTHING;
    UPDATE records r SET fields = convert_to(replace(v_text, v_member, '"snlikescount":{"type":"int64","value":"' || v_new || '"}'), 'UTF8'),
                         change_seq = v_seq + 2, modified_by = in_user, modified_ms = in_now
      WHERE r.zone_id = in_zone AND r.record_name = in_note;
    UPDATE databases SET change_seq = v_seq + 2 WHERE id = in_database;
    UPDATE zones z SET change_seq = v_seq + 2 WHERE z.id = in_zone AND z.change_seq < v_seq + 2;
    PERFORM pg_notify(in_channel, in_hint);
    answer := convert_to('{"liked":true,"likesCount":' || v_new || '}', 'UTF8');
    outcome := 1;
  END IF;
  INSERT INTO idempotency (account_id, request_key, request_hash, status, response, created_ms)
    VALUES (in_account, in_key, in_hash, 200, answer, in_now);
  answer_status := 200;
  RETURN NEXT;
  IF v_new IS NOT NULL THEN
    outcome := 3; answer_status := NULL; answer := NULL;
    FOR subscriber_account, subscription IN
      SELECT s.account_id, s.subscription_id FROM community_subscriptions s JOIN accounts a ON a.id = s.account_id
      WHERE a.user_record_name = v_note.created_by AND s.kind = 'likes'
    LOOP
      RETURN NEXT;
    END LOOP;
  END IF;
END
$body$;
)SQL";

const char *const kLikeCall = "SELECT outcome, answer_status, answer, subscriber_account, subscription FROM community_like($1, $2, $3, $4, $5, $6, $7, $8, "
                              "$9, $10, $11, $12)";

}  // namespace

// Connections of the like's own, each used by one worker at a time and given back after, so that a
// like waits for no other connection's round trips. Made as they are first needed: at most one for
// each worker thread.
class LikeStatement::Connections {
public:
    explicit Connections(QString conninfo) : m_conninfo(std::move(conninfo)) {}

    Outcome<std::unique_ptr<PostgresConnection>> take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                std::unique_ptr<PostgresConnection> connection = std::move(m_idle.back());
                m_idle.pop_back();
                return connection;
            }
        }
        // The worker waits for its commit's flush (commitAndWaitForFlush), not the service's thread.
        return PostgresConnection::open(m_conninfo, Durability::EachCommit);
    }

    void giveBack(std::unique_ptr<PostgresConnection> connection)
    {
        std::lock_guard lock(m_mutex);
        m_idle.push_back(std::move(connection));
    }

private:
    const QString m_conninfo;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<PostgresConnection>> m_idle;
};

const char *LikeStatement::schemaSql() { return kLikeFunction; }

std::shared_ptr<LikeStatement> LikeStatement::forEngine(Engine &engine)
{
    auto *postgres = dynamic_cast<PostgresConnection *>(engine.connection.get());
    if (!postgres)
        return nullptr;
    return std::shared_ptr<LikeStatement>(new LikeStatement(std::make_shared<Connections>(postgres->conninfo())));
}

LikeStatement::LikeStatement(std::shared_ptr<Connections> connections) : m_connections(std::move(connections)) {}

LikeStatement::~LikeStatement() = default;

SlowWork LikeStatement::slowWork(Engine &engine, const Session &session, PublicZoneIds ids, const QString &idempotencyKey, const QByteArray &requestHash,
                                 const QString &noteName, Notifier notifier, std::function<Outcome<Reply>()> otherwise)
{
    const QList<SqlValue> params{ids.databaseId,
                                 ids.zoneId,
                                 session.accountId,
                                 idempotencyKey,
                                 requestHash,
                                 session.userRecordName,
                                 profileRecordName(session.userRecordName),
                                 noteName,
                                 likeRecordName(session, noteName),
                                 QDateTime::currentMSecsSinceEpoch(),
                                 QString::fromLatin1(PostgresChangeFanout::changeChannel()),
                                 QString::fromLatin1(encodeChangePayload(ids.databaseId, {ids.zoneId}))};
    ChangeFanout *fanout = engine.fanout.get();
    return [connections = m_connections, params, ids, fanout, notifier = std::move(notifier), otherwise = std::move(otherwise)]() -> Finish {
        // On the worker: the transaction in one round trip, its commit on disk when it returns.
        auto taken = connections->take();
        if (!taken)
            return [error = taken.error()]() -> Outcome<Reply> { return error; };
        std::unique_ptr<PostgresConnection> connection = std::move(*taken);
        SqlRows rows;
        Status done = connection->beginWriteCommittingUnflushed();
        if (done) {
            done = connection->queue(kLikeCall, params, &rows);
            if (done)
                done = connection->commitAndWaitForFlush();
            if (!done)
                connection->rollback();
        }
        // A connection that is lost is dropped; the next like opens another.
        if (PQstatus(connection->handle()) == CONNECTION_OK)
            connections->giveBack(std::move(connection));
        // Back on the service's thread.
        return [done, rows = std::move(rows), ids, fanout, notifier, otherwise]() -> Outcome<Reply> {
            if (!done)
                return done.error();
            const int outcome = rows.isEmpty() ? kNotTaken : int(rows.first().integer(0));
            if (outcome == kAnsweredBefore)
                return Reply{int(rows.first().integer(1)), rows.first().blob(2)};
            if (outcome == kLikedBefore)
                return Reply{200, rows.first().blob(2)};
            if (outcome != kLiked)
                return otherwise();
            fanout->afterCommit(ids.databaseId, {ids.zoneId});
            if (notifier) {
                const QJsonObject info = announcementInfo(QStringLiteral("likes"));
                for (qsizetype i = 1; i < rows.size(); ++i) {
                    if (rows.at(i).integer(0) == kSubscriber)
                        notifier(rows.at(i).integer(3), rows.at(i).text(4), info);
                }
            }
            return Reply{200, rows.first().blob(2)};
        };
    };
}

}  // namespace recordservice::community
