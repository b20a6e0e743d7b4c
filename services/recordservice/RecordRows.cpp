/*
 * Reads, writes and deletes the rows that make up one record, spread over records, record_links,
 * asset_refs and record_tombstones. The two tree operations share one breadth-first walker and
 * differ in what their visitor does with a name before handing back the next ones. No transaction
 * is opened or committed here, so after an error the statements already carried out are left for
 * the caller's transaction to undo.
 */
#include "RecordRows.h"

#include "RecordEncoder.h"

namespace recordservice {

namespace {

// Visits `root` and then, breadth first, every name `visit` returns for a visited one, each once.
Status walkRecords(const QString &root, const std::function<Outcome<QStringList>(const QString &name)> &visit)
{
    QStringList queue{root};
    QSet<QString> seen;
    while (!queue.isEmpty()) {
        const QString name = queue.takeFirst();
        // Names are marked when taken from the queue, not when added, so the queue may hold
        // duplicates and this check drops them. It also ends cycles: if A and B are each other's
        // parent, the queue yields A, B, A and the second A is skipped.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        auto next = visit(name);
        if (!next)
            return next.error();
        queue.append(*next);
    }
    return success();
}

// Expects a query taking the zone as $1 and a record name as $2, and gathers its first column. No
// rows gives an empty list, which the walk treats as a leaf.
Outcome<QStringList> names(SqlConnection &db, const char *sql, qint64 zoneId, const QString &name)
{
    auto rows = db.run(sql, {zoneId, name});
    if (!rows)
        return rows.error();
    QStringList found;
    for (const SqlRow &row : *rows)
        found.append(row.text(0));
    return found;
}

const char *const kChildrenByParent = "SELECT record_name FROM records WHERE zone_id = $1 AND parent_name = $2";
// Read from record_links_to_target alone: without statistics SQLite would otherwise take the table's
// own key by its zone, which reads every link of the zone for each record a cascade removes.
const char *const kDeleteSelfReferrers = "SELECT record_name FROM record_links WHERE zone_id = $1 AND target_name = $2";

}  // namespace

// There are two layers to test: an error means the query failed, while a success with an empty
// optional means the zone has no such record. One row at most can match, as zone and name together
// are the table's conflict key.
Outcome<std::optional<StoredRecord>> loadStoredRecord(SqlConnection &db, qint64 zoneId, const QString &recordName)
{
    auto rows = db.run("SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, "
                       "modified_by, modified_ms FROM records WHERE zone_id = $1 AND record_name = $2",
                       {zoneId, recordName});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return std::optional<StoredRecord>{};
    return std::optional<StoredRecord>{storedRecordFromRow(rows->first())};
}

// On a conflict the update leaves record_type, created_by and created_ms as first inserted, so
// changed values for these in `record` are not stored. `existed` has to be right: false for a
// record that had links would leave the old ones beside the new.
Status writeStoredRecord(SqlConnection &db, qint64 zoneId, const StoredRecord &record, bool existed, bool zoneHasTombstones,
                         const QSet<QString> &deleteSelfTargets, const QSet<QString> &assetHashes)
{
    // Without a parent a default SqlValue is bound in place of a name, and the delete-self flag
    // becomes 0 because the && stops before the parent is read.
    const SqlValue parentName = record.parent ? SqlValue{record.parent->recordName} : SqlValue{};
    // Nothing is read back: the writes go together with what follows (SqlConnection::queue).
    if (Status written = db.queue(
        "INSERT INTO records (zone_id, record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, "
        "created_ms, modified_by, modified_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
        "ON CONFLICT (zone_id, record_name) DO UPDATE SET fields = excluded.fields, parent_name = excluded.parent_name, "
        "parent_delete_self = excluded.parent_delete_self, change_seq = excluded.change_seq, modified_by = excluded.modified_by, "
        "modified_ms = excluded.modified_ms",
        {zoneId, record.recordName, record.recordType, record.fieldsJson, parentName, qint64(record.parent && record.parent->deleteSelf),
         record.changeSeq, record.createdBy, record.createdMs, record.modifiedBy, record.modifiedMs});
        !written)
        return written;
    // A record that was there may have links and asset references (but no tombstone); one that was
    // not, a tombstone.
    QList<const char *> stale;
    if (existed)
        stale = {"DELETE FROM record_links WHERE zone_id = $1 AND record_name = $2", "DELETE FROM asset_refs WHERE zone_id = $1 AND record_name = $2"};
    else if (zoneHasTombstones)
        stale = {"DELETE FROM record_tombstones WHERE zone_id = $1 AND record_name = $2"};
    // These deletes must be queued before the inserts below, or they would remove the links and
    // asset references just added.
    for (const char *sql : stale) {
        if (Status done = db.queue(sql, {zoneId, record.recordName}); !done)
            return done;
    }
    for (const QString &target : deleteSelfTargets) {
        if (Status linked = db.queue("INSERT INTO record_links (zone_id, record_name, target_name) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                                     {zoneId, record.recordName, target});
            !linked)
            return linked;
    }
    for (const QString &hash : assetHashes) {
        if (Status referred = db.queue("INSERT INTO asset_refs (zone_id, record_name, sha256) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING",
                                       {zoneId, record.recordName, hash});
            !referred)
            return referred;
    }
    return success();
}

// The root comes first and is not checked for existence, so an unknown name without children
// returns just itself. With B and C under A, and D under B, the result is A, B, C, D, though the
// order of siblings is left to the engine.
Outcome<QStringList> descendantsByParent(SqlConnection &db, qint64 zoneId, const QString &root)
{
    QStringList found;
    Status walked = walkRecords(root, [&](const QString &name) {
        found.append(name);
        return names(db, kChildrenByParent, zoneId, name);
    });
    if (!walked)
        return walked.error();
    return found;
}

Outcome<QStringList> deleteWithCascade(SqlConnection &db, qint64 zoneId, const QString &root, bool alongParents,
                                       const std::function<Outcome<qint64>()> &nextSeq, qint64 nowMs)
{
    QStringList removed;
    Status walked = walkRecords(root, [&](const QString &name) -> Outcome<QStringList> {
        auto rows = db.run("SELECT record_type FROM records WHERE zone_id = $1 AND record_name = $2", {zoneId, name});
        if (!rows)
            return rows.error();
        // A missing name takes no change number, leaves no tombstone and has its referrers left
        // alone.
        if (rows->isEmpty())
            return QStringList{};
        auto seq = nextSeq();
        if (!seq)
            return seq.error();
        QStringList next;
        if (alongParents) {
            auto children = names(db, kChildrenByParent, zoneId, name);
            if (!children)
                return children.error();
            next = *children;
        }
        // Only links going out from this record are removed. Those pointing at it stay for the
        // referrer query below to find, and each goes when its own record is visited.
        for (const char *sql : {"DELETE FROM records WHERE zone_id = $1 AND record_name = $2",
                                "DELETE FROM record_links WHERE zone_id = $1 AND record_name = $2",
                                "DELETE FROM asset_refs WHERE zone_id = $1 AND record_name = $2"}) {
            if (auto done = db.run(sql, {zoneId, name}); !done)
                return done.error();
        }
        // The record's type was read before its row was deleted, since the tombstone needs it. A
        // tombstone already there under this name is brought up to the new number and time.
        auto tomb = db.run("INSERT INTO record_tombstones (zone_id, record_name, record_type, change_seq, deleted_ms) VALUES ($1, $2, $3, $4, $5) "
                           "ON CONFLICT (zone_id, record_name) DO UPDATE SET record_type = excluded.record_type, "
                           "change_seq = excluded.change_seq, deleted_ms = excluded.deleted_ms",
                           {zoneId, name, rows->first().text(0), *seq, nowMs});
        if (!tomb)
            return tomb.error();
        removed.append(name);
        auto referrers = names(db, kDeleteSelfReferrers, zoneId, name);
        if (!referrers)
            return referrers.error();
        // A record that is both a child and a referrer is queued twice here; the walker visits it
        // once.
        next.append(*referrers);
        return next;
    });
    if (!walked)
        return walked.error();
    return removed;
}

}  // namespace recordservice
