/*
 * Resolves and lists zones, makes and deletes them, answers repeated requests from stored replies,
 * prunes expired rows and finds whom to notify. A write goes through beginModify or
 * beginLockedModify, counts change numbers up from the locked database row, stores them with
 * finishWrite, stores its reply with remember and then commits; modifyZones shows the whole path.
 * All of that shares one transaction on m_db, held by a guard in the caller, so a return before
 * commit must not be taken for a finished write.
 */
#include "RecordStore.h"

#include "Names.h"
#include "RecordEncoder.h"
#include "RecordRows.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace recordservice {

// The public database is the row with account 0 and scope 2; a private one has the session's
// account and scope 0. A missing row is reported as an internal error, not as something the client
// failed to find.
Outcome<qint64> RecordStore::databaseIdOf(const Session &session, Scope scope)
{
    if (scope == Scope::Shared)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("the shared database has no database of its own"));
    const qint64 account = scope == Scope::Public ? 0 : session.accountId;
    const qint64 scopeNumber = scope == Scope::Public ? 2 : 0;
    auto rows = m_db.run("SELECT id FROM databases WHERE account_id = $1 AND scope = $2", {account, scopeNumber});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return makeError(ErrorCode::InternalError, QStringLiteral("the account has no database"));
    return rows->first().integer(0);
}

// Turns a zone name as the session sees it into ids and change numbers. One private zone can be
// reached two ways: by its owner under Private, with the owner name left out or their own, and by
// a participant under Shared, with the owner's name. modifyZones relies on the ZoneNotFound code
// to tell a free name from a real failure.
Outcome<ZoneRow> RecordStore::resolveZone(const Session &session, Scope scope, const ZoneName &zone)
{
    ZoneRow row;
    row.scope = scope;
    row.zoneName = zone.zoneName;
    // Starts as a success without rows, so a scope matching no case would end as "zone not found".
    Outcome<SqlRows> rows = SqlRows{};
    switch (scope) {
    case Scope::Private:
        // Another account's private zone is refused the same way whether or not it exists.
        if (!zone.ownerName.isEmpty() && zone.ownerName != session.userRecordName)
            return makeError(ErrorCode::PermissionFailure, QStringLiteral("a private database holds only the account's own zones"));
        rows = m_db.run("SELECT z.id, z.database_id, z.change_seq, z.pruned_seq FROM zones z JOIN databases d ON d.id = z.database_id "
                        "WHERE d.account_id = $1 AND d.scope = 0 AND z.zone_name = $2",
                        {session.accountId, zone.zoneName});
        row.ownerRecordName = session.userRecordName;
        row.ownedBySession = true;
        break;
    case Scope::Public:
        // An owner name is accepted here only if it is the caller's own; another one is answered
        // as not found, without a query.
        if (zone.zoneName != QLatin1String(kPublicZoneName) || (!zone.ownerName.isEmpty() && zone.ownerName != session.userRecordName))
            return makeError(ErrorCode::ZoneNotFound, QStringLiteral("the public database has only the default zone"));
        rows = m_db.run("SELECT z.id, z.database_id, z.change_seq, z.pruned_seq FROM zones z JOIN databases d ON d.id = z.database_id "
                        "WHERE d.account_id = 0 AND d.scope = 2 AND z.zone_name = $1",
                        {zone.zoneName});
        break;
    case Scope::Shared:
        if (zone.ownerName.isEmpty() || zone.ownerName == session.userRecordName)
            return makeError(ErrorCode::ZoneNotFound, QStringLiteral("the shared database holds other accounts' zones"));
        // The join on zone_participants is the access check. The zone is looked up in its owner's
        // private database (scope 0), and without a participant row for this account nothing comes
        // back, so an unshared zone looks the same as one that does not exist.
        rows = m_db.run("SELECT z.id, z.database_id, z.change_seq, z.pruned_seq FROM zones z JOIN databases d ON d.id = z.database_id "
                        "JOIN accounts a ON a.id = d.account_id JOIN zone_participants p ON p.zone_id = z.id "
                        "WHERE a.user_record_name = $1 AND d.scope = 0 AND z.zone_name = $2 AND p.account_id = $3",
                        {zone.ownerName, zone.zoneName, session.accountId});
        row.ownerRecordName = zone.ownerName;
        break;
    }
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return makeError(ErrorCode::ZoneNotFound, QStringLiteral("zone not found"));
    const SqlRow &found = rows->first();
    // Columns are read by position, so the three queries above must keep the same column order.
    row.id = found.integer(0);
    row.databaseId = found.integer(1);
    row.changeSeq = found.integer(2);
    row.prunedSeq = found.integer(3);
    return row;
}

Outcome<std::optional<StoredRecord>> RecordStore::loadRecord(qint64 zoneId, const QString &recordName)
{
    return loadStoredRecord(m_db, zoneId, recordName);
}

// An empty return means the caller should go on with the work; a value is the final answer, either
// an error or the reply stored for an earlier request with this key. The guard is the caller's,
// because the transaction has to last beyond this call.
std::optional<Outcome<Reply>> RecordStore::beginModify(const Session &session, const QString &key, const QByteArray &requestHash,
                                                       std::optional<TransactionGuard> &guard)
{
    if (Status status = m_db.beginWrite(); !status)
        return Outcome<Reply>(status.error());
    // Set only after beginWrite has succeeded, so a failed start leaves the caller's guard empty.
    guard.emplace(m_db);
    auto prior = replayed(session, key, requestHash);
    if (!prior)
        return Outcome<Reply>(prior.error());
    if (*prior)
        return Outcome<Reply>(**prior);
    return std::nullopt;
}

// Keys are looked up per account, so two accounts may use the same one. An empty optional means
// the key is new; the same key with the same hash gives back the stored status and body.
Outcome<std::optional<Reply>> RecordStore::replayed(const Session &session, const QString &key, const QByteArray &requestHash)
{
    auto rows = m_db.run("SELECT request_hash, status, response FROM idempotency WHERE account_id = $1 AND request_key = $2",
                         {session.accountId, key});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return std::optional<Reply>{};
    // Checked before the reply is handed out, so a key reused for a different request gets an
    // error and not the answer to the first one.
    if (rows->first().blob(0) != requestHash)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("this idempotency key was used for another request"));
    return std::optional<Reply>{Reply{int(rows->first().integer(1)), rows->first().blob(2)}};
}

// The insert has no conflict clause: it relies on replayed having found the key unused earlier in
// the transaction. Since it is committed together with the changes, a stored reply exists only if
// they do. The time saved here is what prune later goes by.
Status RecordStore::remember(const Session &session, const QString &key, const QByteArray &requestHash, const Reply &reply)
{
    return m_db.queue(
        "INSERT INTO idempotency (account_id, request_key, request_hash, status, response, created_ms) VALUES ($1, $2, $3, $4, $5, $6)",
        {session.accountId, key, requestHash, qint64(reply.status), reply.body, QDateTime::currentMSecsSinceEpoch()});
}

namespace {

// On PostgreSQL the update holds the row until commit: writers of one database take their change
// numbers one after the other, so no reader ever sees number n+1 before n.
const char *const kLockDatabase = "UPDATE databases SET change_seq = change_seq WHERE id = $1 RETURNING change_seq";

// The locking update touches no row when the id is unknown, so an empty result means that the
// database row does not exist.
Outcome<qint64> lockedSeq(const SqlRows &rows)
{
    if (rows.isEmpty())
        return makeError(ErrorCode::InternalError, QStringLiteral("database row missing"));
    return rows.first().integer(0);
}

}  // namespace

// Needs an open write transaction, as the lock lasts only until commit. The result is the last
// number already used: with 41 returned, the caller's first ++seq gives 42.
Outcome<qint64> RecordStore::lockDatabase(qint64 databaseId)
{
    auto rows = m_db.run(kLockDatabase, {databaseId});
    if (!rows)
        return rows.error();
    return lockedSeq(*rows);
}

// Does the work of beginModify and lockDatabase together. `seq` is set only when the return is
// empty; on an error or a repeated request it keeps its old value.
std::optional<Outcome<Reply>> RecordStore::beginLockedModify(const Session &session, const QString &key, const QByteArray &requestHash,
                                                             std::optional<TransactionGuard> &guard, qint64 databaseId, qint64 &seq,
                                                             const std::function<Status()> &readsUnderLock)
{
    if (Status status = m_db.beginWrite(); !status)
        return Outcome<Reply>(status.error());
    guard.emplace(m_db);
    // The lock first, then the key: an earlier request with this key that held the lock has
    // committed by the time the key is looked up. Both go to the engine together.
    SqlRows locked;
    if (Status queued = m_db.queue(kLockDatabase, {databaseId}, &locked); !queued)
        return Outcome<Reply>(queued.error());
    // The caller's reads are queued behind the lock, and are made even if the request then turns
    // out to be a repeat. The function may be empty.
    if (readsUnderLock) {
        if (Status queued = readsUnderLock(); !queued)
            return Outcome<Reply>(queued.error());
    }
    // `locked` is filled by the queued statement, so it must not be read before this query has
    // run.
    auto prior = replayed(session, key, requestHash);
    if (!prior)
        return Outcome<Reply>(prior.error());
    if (*prior)
        return Outcome<Reply>(**prior);
    // Looked at only after the key, so a repeated request still gets its stored reply when the
    // database row is gone.
    auto current = lockedSeq(locked);
    if (!current)
        return Outcome<Reply>(current.error());
    seq = *current;
    return std::nullopt;
}

// `zoneSeqs` maps a zone id to its newest change number. A zone's number can only rise: a zone at
// 42 given 40 stays at 42. The database row has no such check, so `lastSeq` must have been counted
// up from the number read under the lock.
Status RecordStore::finishWrite(qint64 databaseId, qint64 lastSeq, const QHash<qint64, qint64> &zoneSeqs)
{
    if (Status updated = m_db.queue("UPDATE databases SET change_seq = $2 WHERE id = $1", {databaseId, lastSeq}); !updated)
        return updated;
    for (auto it = zoneSeqs.begin(); it != zoneSeqs.end(); ++it) {
        if (Status updated = m_db.queue("UPDATE zones SET change_seq = $2 WHERE id = $1 AND change_seq < $2", {it.key(), it.value()}); !updated)
            return updated;
    }
    return success();
}

Outcome<Reply> RecordStore::listZones(const Session &session, Scope scope)
{
    Outcome<SqlRows> rows = SqlRows{};
    if (scope == Scope::Private) {
        // The constant second column stands in for the owner's name, so the loop below can read
        // two columns whatever the scope. Only the shared query fills it from accounts.
        rows = m_db.run("SELECT z.zone_name, '' FROM zones z JOIN databases d ON d.id = z.database_id WHERE d.account_id = $1 AND d.scope = 0 "
                        "ORDER BY z.zone_name",
                        {session.accountId});
    } else if (scope == Scope::Public) {
        rows = m_db.run("SELECT z.zone_name, '' FROM zones z JOIN databases d ON d.id = z.database_id WHERE d.account_id = 0 AND d.scope = 2");
    } else {
        rows = m_db.run("SELECT z.zone_name, a.user_record_name FROM zones z JOIN zone_participants p ON p.zone_id = z.id "
                        "JOIN databases d ON d.id = z.database_id JOIN accounts a ON a.id = d.account_id WHERE p.account_id = $1 "
                        "ORDER BY a.user_record_name, z.zone_name",
                        {session.accountId});
    }
    if (!rows)
        return rows.error();
    QJsonArray zones;
    for (const SqlRow &row : *rows) {
        ZoneRow zone;
        zone.scope = scope;
        zone.zoneName = row.text(0);
        zone.ownerRecordName = row.text(1);
        zone.ownedBySession = scope == Scope::Private;
        zones.append(QJsonObject{{QStringLiteral("zoneID"), zoneIDJson(zone)}});
    }
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("zones"), zones}})};
}

// A problem with a single zone goes into itemErrors and the rest carry on, while an error that
// returns early leaves everything uncommitted. Saves come before deletes, so a new zone named in
// both lists is made, then deleted, and reported under both.
Outcome<Reply> RecordStore::modifyZones(const Session &session, Scope scope, const ModifyZonesRequest &request, const QByteArray &requestHash)
{
    if (scope != Scope::Private)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("zones are made and deleted in the private database only"));
    std::optional<TransactionGuard> guard;
    if (auto answered = beginModify(session, request.idempotencyKey, requestHash, guard))
        return *answered;
    auto databaseId = databaseIdOf(session, scope);
    if (!databaseId)
        return databaseId.error();
    auto current = lockDatabase(*databaseId);
    if (!current)
        return current.error();
    // Goes up by one for each zone made or deleted. From 41, two new zones and one deletion take
    // 42, 43 and 44, and finishWrite stores 44.
    qint64 seq = *current;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QJsonArray saved;
    QJsonArray deleted;
    QJsonArray itemErrors;
    QList<qint64> touchedZones;
    // The id is built from the request because a failed zone may have no row to take it from. An
    // empty owner name counts as the session's own.
    auto itemError = [&](const ZoneName &zone, const ServiceError &error) {
        ZoneRow row;
        row.zoneName = zone.zoneName;
        row.ownedBySession = zone.ownerName.isEmpty();
        row.ownerRecordName = zone.ownerName;
        itemErrors.append(QJsonObject{{QStringLiteral("zoneID"), zoneIDJson(row)},
                                      {QStringLiteral("code"), int(error.code)},
                                      {QStringLiteral("reason"), error.reason}});
    };
    for (const ZoneName &zone : request.saves) {
        if (!zone.ownerName.isEmpty() && zone.ownerName != session.userRecordName) {
            itemError(zone, makeError(ErrorCode::PermissionFailure, QStringLiteral("zones are made in one's own database")));
            continue;
        }
        if (zone.zoneName == QLatin1String(kPublicZoneName)) {
            itemError(zone, makeError(ErrorCode::InvalidArguments, QStringLiteral("the default zone cannot be made")));
            continue;
        }
        // Saving a zone that exists is no error: it is listed as saved but takes no change number
        // and is not announced. A name given twice is made once, as the second round finds the
        // first one's row. Only ZoneNotFound leads to an insert; other errors end the request.
        auto existing = resolveZone(session, scope, zone);
        if (!existing) {
            if (existing.error().code != ErrorCode::ZoneNotFound)
                return existing.error();
            auto made = m_db.run("INSERT INTO zones (database_id, zone_name, change_seq) VALUES ($1, $2, $3) RETURNING id",
                                 {*databaseId, zone.zoneName, ++seq});
            if (!made)
                return made.error();
            touchedZones.append(made->first().integer(0));
        }
        ZoneRow row;
        row.zoneName = zone.zoneName;
        row.ownedBySession = true;
        saved.append(zoneIDJson(row));
    }
    for (const ZoneName &zone : request.deletes) {
        auto existing = resolveZone(session, scope, zone);
        if (!existing) {
            itemError(zone, existing.error());
            continue;
        }
        const qint64 zoneId = existing->id;
        // The zone's own row goes last, after the rows that carry its id. Its record tombstones go
        // too, as the single zone tombstone written below now stands for the whole zone.
        for (const char *sql : {"DELETE FROM records WHERE zone_id = $1", "DELETE FROM record_tombstones WHERE zone_id = $1",
                                "DELETE FROM record_links WHERE zone_id = $1", "DELETE FROM asset_refs WHERE zone_id = $1",
                                "DELETE FROM subscriptions WHERE zone_id = $1", "DELETE FROM zone_participants WHERE zone_id = $1",
                                "DELETE FROM zones WHERE id = $1"}) {
            if (auto done = m_db.run(sql, {zoneId}); !done)
                return done.error();
        }
        // Keeps the old id and name under a number from the database's sequence, which is why
        // prune handles these tombstones per database and not per zone.
        auto tomb = m_db.run("INSERT INTO zone_tombstones (database_id, zone_id, zone_name, change_seq, deleted_ms) VALUES ($1, $2, $3, $4, $5)",
                             {*databaseId, zoneId, zone.zoneName, ++seq, now});
        if (!tomb)
            return tomb.error();
        touchedZones.append(zoneId);
        deleted.append(zoneIDJson(*existing));
    }
    // No zone numbers are passed: a new zone got its number in the insert, and a deleted one has
    // no row left to update.
    if (Status status = finishWrite(*databaseId, seq, {}); !status)
        return status.error();
    QJsonObject body{{QStringLiteral("saved"), saved}, {QStringLiteral("deleted"), deleted}};
    Reply reply{200, {}};
    // A partial failure still commits the zones that worked, and the error object sits beside the
    // saved and deleted lists.
    if (!itemErrors.isEmpty()) {
        body.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), int(ErrorCode::PartialFailure)},
                                                         {QStringLiteral("reason"), QStringLiteral("some zones failed")},
                                                         {QStringLiteral("items"), itemErrors}});
        reply.status = httpStatusFor(ErrorCode::PartialFailure);
    }
    reply.body = compactJson(body);
    // Stored before the commit, so a retry with this key gets the same answer, its item errors
    // included. A request that returned early stores nothing, and its key stays free.
    if (Status status = remember(session, request.idempotencyKey, requestHash, reply); !status)
        return status.error();
    // Runs inside the transaction and can still stop it by failing. The ids may include zones
    // whose rows have just been deleted.
    if (!touchedZones.isEmpty()) {
        if (Status status = m_engine.fanout->beforeCommit(m_db, *databaseId, touchedZones); !status)
            return status.error();
    }
    if (Status status = guard->commit(); !status)
        return status.error();
    // Called only once the commit has succeeded, so no change is announced that might yet be
    // undone.
    if (!touchedZones.isEmpty())
        m_engine.fanout->afterCommit(*databaseId, touchedZones);
    return reply;
}

// Runs as one transaction, so a raised pruned_seq and the removal of the tombstones it stands for
// take effect together or not at all.
Status RecordStore::prune(qint64 nowMs)
{
    // The comparisons with this are strict: a tombstone exactly as old as the retention time is
    // kept.
    const qint64 cutoff = nowMs - m_settings.tombstoneRetentionMs;
    if (Status status = m_db.beginWrite(); !status)
        return status;
    TransactionGuard guard(m_db);
    // A feed whose token predates a removed tombstone can no longer be brought up to date: the zone
    // (or database) remembers the newest change number removed, and older tokens get 21.
    const char *const statements[] = {
        "UPDATE zones SET pruned_seq = (SELECT MAX(t.change_seq) FROM record_tombstones t WHERE t.zone_id = zones.id AND t.deleted_ms < $1) "
        "WHERE EXISTS (SELECT 1 FROM record_tombstones t WHERE t.zone_id = zones.id AND t.deleted_ms < $1)",
        "DELETE FROM record_tombstones WHERE deleted_ms < $1",
        "UPDATE databases SET pruned_seq = (SELECT MAX(t.change_seq) FROM zone_tombstones t WHERE t.database_id = databases.id AND "
        "t.deleted_ms < $1) WHERE EXISTS (SELECT 1 FROM zone_tombstones t WHERE t.database_id = databases.id AND t.deleted_ms < $1)",
        "DELETE FROM zone_tombstones WHERE deleted_ms < $1",
    };
    // The order matters: each update takes its maximum from the rows that the next statement
    // deletes. If old tombstones have numbers 5 and 8 and a newer one has 12, pruned_seq becomes
    // 8, then 5 and 8 go. The EXISTS test keeps zones with nothing to remove from having their
    // number overwritten with null.
    for (const char *sql : statements) {
        if (auto done = m_db.run(sql, {cutoff}); !done)
            return done.error();
    }
    // Once its row is gone a key counts as new, so the same request sent again after this time is
    // carried out again.
    if (auto done = m_db.run("DELETE FROM idempotency WHERE created_ms < $1", {nowMs - m_settings.idempotencyRetentionMs}); !done)
        return done.error();
    // Measured against the present time with no retention added, so a session row goes from the
    // very millisecond it expires.
    if (auto done = m_db.run("DELETE FROM sessions WHERE expires_ms <= $1", {nowMs}); !done)
        return done.error();
    return guard.commit();
}

// All or nothing: a single id that is not a zone of this private database empties the whole
// answer. For ids 3 and 9 with 9 just deleted, no list comes back although 3 has a name. Otherwise
// the names follow the order of the ids, and an empty input gives an empty list without a query.
Outcome<std::optional<QStringList>> RecordStore::privateZoneNames(qint64 databaseId, const QList<qint64> &zoneIds)
{
    QStringList names;
    for (qint64 zoneId : zoneIds) {
        auto rows = m_db.run("SELECT z.zone_name FROM zones z JOIN databases d ON d.id = z.database_id "
                             "WHERE z.id = $1 AND z.database_id = $2 AND d.scope = 0",
                             {zoneId, databaseId});
        if (!rows)
            return rows.error();
        if (rows->isEmpty())
            return std::optional<QStringList>{};
        names.append(rows->first().text(0));
    }
    return std::optional<QStringList>{names};
}

// Gathers targets in up to three passes: subscriptions to the database, to each changed zone, and
// to the shared database of those a zone is shared with. The list is not freed of duplicates: if
// two changed zones are shared with one account, its shared-database subscription appears twice.
Outcome<QList<PushTarget>> RecordStore::pushTargets(qint64 databaseId, const QList<qint64> &zoneIds)
{
    auto database = m_db.run("SELECT account_id, scope FROM databases WHERE id = $1", {databaseId});
    if (!database)
        return database.error();
    // An unknown database id gives an empty list and no error.
    if (database->isEmpty())
        return QList<PushTarget>{};
    const qint64 owner = database->first().integer(0);
    const qint64 scope = database->first().integer(1);
    QList<PushTarget> targets;
    // Reads columns by position, so each query passed to it must select account, scope,
    // subscription id and body in that order. The scope number is cast without a check and has to
    // match the Scope values.
    auto collect = [&](const SqlRows &rows) {
        for (const SqlRow &row : rows) {
            PushTarget target;
            target.accountId = row.integer(0);
            target.scope = Scope(row.integer(1));
            target.subscriptionID = row.text(2);
            // A body that is not valid JSON, or lacks this key, gives an empty object here, and
            // the target is still added.
            target.notificationInfo = QJsonDocument::fromJson(row.blob(3)).object().value(QLatin1String("notificationInfo")).toObject();
            targets.append(target);
        }
    };
    // Database subscriptions: the owner's on a private database, everyone's on the public one.
    auto rows = scope == 2 ? m_db.run("SELECT account_id, scope, subscription_id, body FROM subscriptions WHERE scope = 2 AND zone_id IS NULL")
                           : m_db.run("SELECT account_id, scope, subscription_id, body FROM subscriptions WHERE account_id = $1 AND scope = 0 "
                                      "AND zone_id IS NULL",
                                      {owner});
    if (!rows)
        return rows.error();
    collect(*rows);
    // There is no filter on account, so this finds the subscriptions of owner and participants
    // alike.
    for (qint64 zoneId : zoneIds) {
        auto zoneRows = m_db.run("SELECT account_id, scope, subscription_id, body FROM subscriptions WHERE zone_id = $1", {zoneId});
        if (!zoneRows)
            return zoneRows.error();
        collect(*zoneRows);
    }
    // Shared-database subscriptions of the accounts a zone is shared with, and of those that lost it
    // in the last minute (they learn of the loss by the same hint; one who left and came back is a
    // participant, counted once). Read from the zone's participants and departures into each one's
    // database subscriptions by their index (CROSS JOIN keeps that order on SQLite), so the cost follows
    // the zone's participants, not the number of accounts.
    if (scope == 0) {
        // Limited to private databases, because resolveZone looks for shared zones only there.
        for (qint64 zoneId : zoneIds) {
            // The time limit is strict: someone who left 59,999 ms ago is still told, at 60,000 ms
            // no longer. The NOT EXISTS keeps the two halves apart, which UNION ALL would not do
            // by itself.
            auto sharedRows = m_db.run(
                "SELECT s.account_id, s.scope, s.subscription_id, s.body FROM zone_participants p CROSS JOIN subscriptions s "
                "WHERE p.zone_id = $1 AND s.scope = 1 AND s.account_id = p.account_id AND s.zone_id IS NULL "
                "UNION ALL SELECT s.account_id, s.scope, s.subscription_id, s.body FROM zone_departures g CROSS JOIN subscriptions s "
                "WHERE g.zone_id = $1 AND g.departed_ms > $2 AND s.scope = 1 AND s.account_id = g.account_id AND s.zone_id IS NULL "
                "AND NOT EXISTS (SELECT 1 FROM zone_participants p WHERE p.zone_id = $1 AND p.account_id = g.account_id)",
                {zoneId, QDateTime::currentMSecsSinceEpoch() - 60000});
            if (!sharedRows)
                return sharedRows.error();
            collect(*sharedRows);
        }
    }
    return targets;
}

}  // namespace recordservice
