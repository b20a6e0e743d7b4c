// RecordStore::modifyRecords: saves and deletions of one request, in one transaction.
#include "RecordStore.h"

#include "FieldValues.h"
#include "Limits.h"
#include "RecordEncoder.h"
#include "RecordRows.h"
#include "platform/foundation/SyncTimeline.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

#include <chrono>

namespace recordservice {

namespace {

// One refused item, kept apart from an error that ends the request: a refusal travels as this
// inside an Outcome's value, while a failed database call is the Outcome's own error.
struct ItemFailure {
    bool isDelete = false;
    // Position in request.deletes when isDelete is set, otherwise in request.saves. Both lists
    // count from 0, so the index means nothing without the flag.
    qsizetype index = 0;
    ServiceError error;
    QByteArray serverRecord;  // JSON of the server's record for code 14
};

// A saved record whose references are checked once the whole batch is written.
struct PendingCheck {
    // Position in request.saves, since deletions leave no references to check.
    qsizetype index = 0;
    qint64 zoneId = 0;
    // Names of the parent and of delete-self references. A name may stand here twice, which costs
    // a second lookup and changes nothing.
    QStringList targets;
};

}  // namespace

// Runs the saves in order, then the deletions, then the reference checks put off by an atomic
// request, all in one transaction, and builds the answer from the flags and failures they leave
// behind. A refused item does not stop the run; an error from a step's Outcome leaves at once,
// before the commit. The change numbers, the remembered answer and the fanout's first step go in
// before the commit, so that they stand or fall with the records.
Outcome<Reply> RecordStore::modifyRecords(const Session &session, Scope scope, const ModifyRecordsRequest &request,
                                          const QByteArray &requestHash)
{
    foundation::markSyncStep("service.modify");
    std::optional<TransactionGuard> guard;
    // Either there is an answer already, and then no item is touched, or guard now holds the
    // transaction, which has to stay open until the commit at the end.
    if (auto answered = beginModify(session, request.idempotencyKey, requestHash, guard))
        return *answered;

    QHash<qint64, qint64> lastSeq;                 // database id -> last change number taken
    QHash<qint64, QHash<qint64, qint64>> zoneSeqs;  // database id -> zone id -> last change number
    // Hands out the next change number of the zone's database. The first call for a database locks
    // it and reads its number, later calls count on in memory, and finishWrite is given the result
    // once at the end. With the database at 41, the first save gets 42 and the next 43; zoneSeqs
    // keeps the highest number given in each zone.
    auto takeSeq = [&](const ZoneRow &zone) -> Outcome<qint64> {
        auto found = lastSeq.find(zone.databaseId);
        if (found == lastSeq.end()) {
            auto current = lockDatabase(zone.databaseId);
            if (!current)
                return current.error();
            found = lastSeq.insert(zone.databaseId, *current);
        }
        const qint64 seq = ++found.value();
        zoneSeqs[zone.databaseId][zone.id] = seq;
        return seq;
    };
    // The database's lock comes before any zone is looked at, so a zone deleted by another process
    // cannot disappear between the lookup and the write.
    if (scope != Scope::Shared) {
        // In the shared scope the database is known only from the resolved zone, so there takeSeq
        // locks it at the first write instead.
        auto databaseId = databaseIdOf(session, scope);
        if (!databaseId)
            return databaseId.error();
        auto current = lockDatabase(*databaseId);
        if (!current)
            return current.error();
        // Entered even if no item gets written: takeSeq finds it and does not lock again, and the
        // last loop hands it to finishWrite with its number unchanged.
        lastSeq.insert(*databaseId, *current);
    }
    // Failed lookups are kept as well, so ten items in an unknown zone cost one lookup and get the
    // same error.
    QHash<QString, Outcome<ZoneRow>> zones;
    auto zoneOf = [&](const ZoneName &zone) -> const Outcome<ZoneRow> & {
        // Without the line break, owner "ab" with zone "c" and owner "a" with zone "bc" would
        // share one entry.
        const QString key = zone.ownerName + u'\n' + zone.zoneName;
        auto found = zones.find(key);
        if (found == zones.end())
            found = zones.insert(key, resolveZone(session, scope, zone));
        // The reference points into the hash and holds until another zone is inserted, so a caller
        // must not keep it across a call for a different zone.
        return found.value();
    };

    // Taken once, so that the whole batch carries one time: as modification time of its saves, as
    // creation time of new records, and for its deletions.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QList<ItemFailure> failures;
    // Sized in advance and filled by request index. An entry counts only where savedOk is true,
    // because a save refused after its write has left its record here too.
    QList<std::pair<ZoneRow, StoredRecord>> saved(request.saves.size());
    QList<bool> savedOk(request.saves.size(), false);
    QList<bool> deletedOk(request.deletes.size(), false);
    QList<PendingCheck> checks;
    const bool perItem = !request.atomic;

    // Whether a zone has any tombstone, asked once per zone: most saves then need not look for one.
    QHash<qint64, bool> tombstonesIn;
    auto zoneHasTombstones = [&](qint64 zoneId) -> Outcome<bool> {
        auto known = tombstonesIn.constFind(zoneId);
        if (known != tombstonesIn.cend())
            return *known;
        auto rows = m_db.run("SELECT 1 FROM record_tombstones WHERE zone_id = $1 LIMIT 1", {zoneId});
        if (!rows)
            return rows.error();
        tombstonesIn.insert(zoneId, !rows->isEmpty());
        return !rows->isEmpty();
    };

    // Runs inside the transaction, so it sees records this request has written and misses those it
    // has deleted.
    auto recordExists = [&](qint64 zoneId, const QString &name) -> Outcome<bool> {
        auto rows = m_db.run("SELECT 1 FROM records WHERE zone_id = $1 AND record_name = $2", {zoneId, name});
        if (!rows)
            return rows.error();
        return !rows->isEmpty();
    };

    // One save; an item failure is returned as a ServiceError inside the outcome's value.
    auto saveOne = [&](qsizetype index) -> Outcome<std::optional<ItemFailure>> {
        const RecordInput &input = request.saves[index];
        auto fail = [&](ErrorCode code, const QString &reason, QByteArray serverRecord = {}) {
            return std::optional<ItemFailure>{ItemFailure{false, index, makeError(code, reason), std::move(serverRecord)}};
        };
        const Outcome<ZoneRow> &zone = zoneOf(input.id.zone);
        if (!zone)
            return std::optional<ItemFailure>{ItemFailure{false, index, zone.error(), {}}};
        // Read anew for each save: a second save of the same record in one request meets the
        // result of the first, with the change tag that one gave it.
        auto existing = loadRecord(zone->id, input.id.recordName);
        if (!existing)
            return existing.error();
        const std::optional<StoredRecord> &server = *existing;
        if (scope == Scope::Public && server && server->createdBy != session.userRecordName)
            return fail(ErrorCode::PermissionFailure, QStringLiteral("only its creator changes a public record"));
        // A tag names the version the client last saw: without the record it was deleted since, and a
        // save must not bring it back (with only the fields the client changed) under any merging policy.
        if (input.changeTag && !server && request.savePolicy != SavePolicy::AllKeys)
            return fail(ErrorCode::UnknownItem, QStringLiteral("the record is no longer on the server"));
        if (request.savePolicy == SavePolicy::IfUnchanged) {
            // A save without a tag claims the record is new, so an existing record refuses it just
            // as a different tag does. The answer carries the server's record with no key filter,
            // for the client to merge with. If there is neither a record nor a tag, the save goes
            // on and creates it.
            if (server && (!input.changeTag || *input.changeTag != changeTagOf(server->changeSeq)))
                return fail(ErrorCode::ServerRecordChanged, QStringLiteral("the record changed on the server"),
                            recordJson(*zone, *server, std::nullopt));
        }
        if (server && server->recordType != input.recordType)
            return fail(ErrorCode::InvalidArguments, QStringLiteral("a record keeps its type"));
        // Merged over the server's fields, or the client's as they came (without removals): a new
        // record's fields are not rebuilt value by value.
        const bool merge = server && request.savePolicy != SavePolicy::AllKeys;
        QJsonObject fields = merge ? QJsonDocument::fromJson(server->fieldsJson).object() : input.fields;
        // Walks the client's fields and not the copy being changed, so removals do not disturb the
        // iteration. Null means removal: stored {a, b} and sent {a: null, c: 1} give {b, c}. Where
        // nothing is merged, the null keys are just dropped.
        for (auto it = input.fields.begin(); it != input.fields.end(); ++it) {
            if (it.value().isNull())
                fields.remove(it.key());
            else if (merge)
                fields.insert(it.key(), it.value());
        }
        // Counted after the merge, because a few new fields can push a stored record over the
        // limit though the request itself is small.
        if (fields.size() > kMaxFieldsPerRecord)
            return fail(ErrorCode::LimitExceeded, QStringLiteral("the record would have too many fields"));
        // A new record (or one replaced whole) is as large as the client's; a merge is counted again.
        qint64 bytes = input.contentBytes;
        if (merge) {
            // checkFieldValue adds the size of each value to bytes, and just that sum is wanted
            // here. It has to start from 0: on top of contentBytes the client's fields would count
            // twice.
            bytes = 0;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                (void)checkFieldValue(it.value(), bytes);
        }
        if (bytes > kMaxRecordContentBytes)
            return fail(ErrorCode::LimitExceeded, QStringLiteral("the record would be over %1 bytes").arg(kMaxRecordContentBytes));
        // A merging save that does not mention the parent keeps the stored one, and one that gives
        // an empty parent takes it away. A new record or a whole replacement takes the input's
        // parent, even when there is none.
        const std::optional<Link> parent =
            input.parentGiven || request.savePolicy == SavePolicy::AllKeys || !server ? input.parent : server->parent;
        if (scope == Scope::Shared) {
            // A participant writes only inside a share it may write; the owner's word alone decides.
            auto refusal = m_shares.checkSave(zone->id, session.accountId, input.id.recordName, server, parent);
            if (!refusal)
                return refusal.error();
            if (*refusal)
                return std::optional<ItemFailure>{ItemFailure{false, index, **refusal, {}}};
        }
        // Looks at the hashes the client sent. Assets that a merge keeps from the stored record
        // are not asked about again.
        for (const QString &hash : linksOf(input.fields).assetHashes) {
            auto readable = canReadAsset(session, hash);
            if (!readable)
                return readable.error();
            if (!*readable)
                return fail(ErrorCode::AssetFileNotFound, QStringLiteral("an asset of the record was not uploaded"));
        }
        // Taken from the merged fields, because the write is given the full set of the record's
        // links: from the input alone, those of untouched fields would be missing.
        const FieldLinks links = linksOf(fields);
        QSet<QString> deleteSelfTargets;
        // The parent and the delete-self references have to exist; a plain reference may point to
        // a record the zone lacks.
        QStringList mustExist;
        if (parent) {
            mustExist.append(parent->recordName);
            if (parent->deleteSelf)
                deleteSelfTargets.insert(parent->recordName);
        }
        for (const Link &link : links.references) {
            if (link.deleteSelf) {
                deleteSelfTargets.insert(link.recordName);
                mustExist.append(link.recordName);
            }
        }
        // A record given another parent may leave or enter the trees of shares: those are looked up
        // before the write and compared after it.
        const bool parentChanged = server && (parent ? parent->recordName : QString()) != (server->parent ? server->parent->recordName : QString());
        // Stays empty unless the parent's name changed. A change of deleteSelf alone is no move,
        // and neither is the first save of a record.
        QList<qint64> holdingBefore;
        if (parentChanged) {
            auto holding = m_shares.sharesHolding(zone->id, input.id.recordName);
            if (!holding)
                return holding.error();
            holdingBefore = *holding;
        }
        // Taken after the refusals above, so those use up no number. A save refused later for a
        // missing reference does not give its number back: if it took 42, the next item gets 43
        // and 42 stays a gap.
        auto seq = takeSeq(*zone);
        if (!seq)
            return seq.error();
        StoredRecord record;
        record.recordName = input.id.recordName;
        record.recordType = input.recordType;
        record.fieldsJson = compactJson(fields);
        record.parent = parent;
        record.changeSeq = *seq;
        // Creator and creation time outlast even a whole replacement. The public scope's rule that
        // a record is changed by its creator rests on this.
        record.createdBy = server ? server->createdBy : session.userRecordName;
        record.createdMs = server ? server->createdMs : now;
        record.modifiedBy = session.userRecordName;
        record.modifiedMs = now;
        // A record that was not there may have a tombstone, asked once per zone.
        bool mayHaveTombstone = false;
        if (!server) {
            auto tombstones = zoneHasTombstones(zone->id);
            if (!tombstones)
                return tombstones.error();
            mayHaveTombstone = *tombstones;
        }
        if (Status written = writeStoredRecord(m_db, zone->id, record, server.has_value(), mayHaveTombstone, deleteSelfTargets, links.assetHashes);
            !written)
            return written.error();
        auto moved = parentChanged ? m_shares.rememberMove(zone->id, record.recordName, holdingBefore) : Outcome<QStringList>{QStringList{}};
        if (!moved)
            return moved.error();
        // What went with it is listed in the feed again, where the participants who lost it read it as
        // gone and those who gained it as new (unchanged records they never had).
        for (const QString &below : *moved) {
            // Each record gets a number of its own, so a page of the feed can end between two of
            // them: a record moved at 42 with two below it uses 43 and 44. The new number also
            // changes their tags, though their content is the same.
            auto belowSeq = takeSeq(*zone);
            if (!belowSeq)
                return belowSeq.error();
            if (auto done = m_db.run("UPDATE records SET change_seq = $3 WHERE zone_id = $1 AND record_name = $2", {zone->id, below, *belowSeq}); !done)
                return done.error();
        }
        saved[index] = {*zone, record};
        if (perItem) {
            // Without atomicity a reference must already be there, or be saved earlier in the request.
            for (const QString &target : mustExist) {
                // The record itself is already written, so it may refer to itself. A failure
                // returned from here has runItem take that write back to the savepoint.
                auto exists = recordExists(zone->id, target);
                if (!exists)
                    return exists.error();
                if (!*exists)
                    return fail(ErrorCode::ReferenceViolation, QStringLiteral("the record refers to \"%1\", which the zone lacks").arg(target));
            }
        } else if (!mustExist.isEmpty()) {
            // Put off until all items have run, so the records of an atomic batch may refer to
            // each other in either order, or in a circle.
            checks.append(PendingCheck{index, zone->id, mustExist});
        }
        return std::optional<ItemFailure>{};
    };

    // One deletion with its delete-self cascade down the zone.
    auto deleteOne = [&](qsizetype index) -> Outcome<std::optional<ItemFailure>> {
        const RecordName &id = request.deletes[index];
        const Outcome<ZoneRow> &zone = zoneOf(id.zone);
        if (!zone)
            return std::optional<ItemFailure>{ItemFailure{true, index, zone.error(), {}}};
        // Ownership is asked of an existing record only; a name that is not there goes on to the
        // cascade.
        if (scope == Scope::Public) {
            auto existing = loadRecord(zone->id, id.recordName);
            if (!existing)
                return existing.error();
            if (*existing && (*existing)->createdBy != session.userRecordName)
                return std::optional<ItemFailure>{
                    ItemFailure{true, index, makeError(ErrorCode::PermissionFailure, QStringLiteral("only its creator deletes a public record")), {}}};
        }
        if (scope == Scope::Shared) {
            auto refusal = m_shares.checkDelete(zone->id, session.accountId, id.recordName);
            if (!refusal)
                return refusal.error();
            if (*refusal)
                return std::optional<ItemFailure>{ItemFailure{true, index, **refusal, {}}};
        }
        // The shares whose trees held the record hear of its deletion and of what cascades from it.
        auto holding = m_shares.sharesHolding(zone->id, id.recordName);
        if (!holding)
            return holding.error();
        // The cascade draws its change numbers through the callback and so continues the count of
        // the saves. An empty list of names is no failure: the item is still answered as deleted.
        auto removedNames = deleteWithCascade(m_db, zone->id, id.recordName, false, [&] { return takeSeq(*zone); }, now);
        if (!removedNames)
            return removedNames.error();
        if (!removedNames->isEmpty())
            tombstonesIn.insert(zone->id, true);
        if (Status status = m_shares.rememberDeleted(*holding, *removedNames); !status)
            return status.error();
        return std::optional<ItemFailure>{};
    };

    // Runs one item and tells two kinds of trouble apart. An error goes up and ends the request; a
    // refusal is noted and the run goes on, in an atomic batch too, so that the client hears of
    // more than the first one. Without atomicity a savepoint around the item undoes what a refused
    // save had already written.
    auto runItem = [&](auto &&step, qsizetype index, QList<bool> &okList) -> Status {
        if (perItem) {
            if (auto mark = m_db.run("SAVEPOINT item"); !mark)
                return mark.error();
        }
        auto outcome = step(index);
        if (!outcome)
            return outcome.error();
        if (*outcome) {
            failures.append(**outcome);
            if (perItem) {
                if (auto undo = m_db.run("ROLLBACK TO SAVEPOINT item"); !undo)
                    return undo.error();
            }
        } else {
            okList[index] = true;
        }
        if (perItem) {
            // Needed after a rollback as well: ROLLBACK TO leaves the savepoint in place, and
            // without the release a long batch would pile them up.
            if (auto release = m_db.run("RELEASE SAVEPOINT item"); !release)
                return release.error();
        }
        return success();
    };
    // Saves come first, so a record that the request both saves and deletes ends up deleted.
    for (qsizetype i = 0; i < request.saves.size(); ++i) {
        if (Status status = runItem(saveOne, i, savedOk); !status)
            return status.error();
    }
    for (qsizetype i = 0; i < request.deletes.size(); ++i) {
        if (Status status = runItem(deleteOne, i, deletedOk); !status)
            return status.error();
    }
    // Empty unless the request is atomic. It runs after the deletions, so a target deleted by this
    // request counts as missing, and so does a new record whose own save was refused.
    for (const PendingCheck &check : checks) {
        for (const QString &target : check.targets) {
            auto exists = recordExists(check.zoneId, target);
            if (!exists)
                return exists.error();
            if (!*exists) {
                failures.append(ItemFailure{false, check.index,
                                            makeError(ErrorCode::ReferenceViolation,
                                                      QStringLiteral("the record refers to \"%1\", which the zone lacks").arg(target)),
                                            {}});
                // The first missing target is enough: each item is to appear once in the error's
                // list.
                break;
            }
        }
    }

    auto itemIDJson = [&](const ItemFailure &failure) {
        // The zone comes from the cache filled while the items ran. If it was not found, the ID
        // repeats the names the client used.
        const RecordName &id = failure.isDelete ? request.deletes[failure.index] : request.saves[failure.index].id;
        const Outcome<ZoneRow> &zone = zoneOf(id.zone);
        return compactJson(recordIDJson(zone ? *zone : zoneAsNamed(id.zone), id.recordName));
    };
    auto failureJson = [&](const ItemFailure &failure) {
        QByteArray out = "{\"recordID\":" + itemIDJson(failure) + ",\"code\":" + QByteArray::number(int(failure.error.code))
            + ",\"reason\":" + jsonString(failure.error.reason);
        // Already JSON text, so it is spliced in and not quoted.
        if (!failure.serverRecord.isEmpty())
            out += ",\"serverRecord\":" + failure.serverRecord;
        return out + '}';
    };
    auto errorJson = [&](const QList<ItemFailure> &items) {
        QByteArray out = "{\"code\":2,\"reason\":\"some records failed\",\"items\":[";
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i)
                out += ',';
            out += failureJson(items[i]);
        }
        return out + "]}";
    };

    if (request.atomic && !failures.isEmpty()) {
        // Nothing is written; every other item of the batch gets "batch request failed".
        QList<ItemFailure> items = failures;
        // Keyed by kind and index, because save 1 and deletion 1 are different items: by index
        // alone, the failure of one would keep the other out of the list.
        QSet<std::pair<bool, qsizetype>> failed;
        for (const ItemFailure &failure : failures)
            failed.insert({failure.isDelete, failure.index});
        for (qsizetype i = 0; i < request.saves.size(); ++i) {
            if (!failed.contains({false, i}))
                items.append(ItemFailure{false, i, makeError(ErrorCode::BatchRequestFailed, QStringLiteral("another record of the batch failed")), {}});
        }
        for (qsizetype i = 0; i < request.deletes.size(); ++i) {
            if (!failed.contains({true, i}))
                items.append(ItemFailure{true, i, makeError(ErrorCode::BatchRequestFailed, QStringLiteral("another record of the batch failed")), {}});
        }
        // Leaves before remember() and the commit, so this answer is not stored under the
        // idempotency key.
        return Reply{httpStatusFor(ErrorCode::PartialFailure), "{\"saved\":[],\"deleted\":[],\"error\":" + errorJson(items) + '}'};
    }

    // Once per database, with the last number taken and those of its zones. The map is empty for a
    // database whose items were all refused before taking a number.
    for (auto it = lastSeq.begin(); it != lastSeq.end(); ++it) {
        if (Status status = finishWrite(it.key(), it.value(), zoneSeqs.value(it.key())); !status)
            return status.error();
    }
    QByteArray body = "{\"saved\":[";
    bool first = true;
    QHash<qint64, QByteArray> zoneIDTexts;  // zone id -> its ID's JSON, written once per zone
    for (qsizetype i = 0; i < request.saves.size(); ++i) {
        if (!savedOk[i])
            continue;
        if (!first)
            body += ',';
        first = false;
        auto zoneText = zoneIDTexts.find(saved[i].first.id);
        if (zoneText == zoneIDTexts.end())
            zoneText = zoneIDTexts.insert(saved[i].first.id, compactJson(zoneIDJson(saved[i].first)));
        appendRecordJson(body, *zoneText, saved[i].second, std::nullopt, false);
    }
    body += "],\"deleted\":[";
    first = true;
    for (qsizetype i = 0; i < request.deletes.size(); ++i) {
        if (!deletedOk[i])
            continue;
        if (!first)
            body += ',';
        first = false;
        // The zone can be used unchecked, since deletedOk is set only for an item whose zone was
        // found.
        body += compactJson(recordIDJson(*zoneOf(request.deletes[i].zone), request.deletes[i].recordName));
    }
    body += ']';
    Reply reply{200, {}};
    if (!failures.isEmpty()) {
        // Failures that get this far belong to a request without atomicity, which is told both
        // what was done and what was refused.
        body += ",\"error\":" + errorJson(failures);
        reply.status = httpStatusFor(ErrorCode::PartialFailure);
    }
    reply.body = body + '}';
    // Stored in the same transaction as the records, so a repeated request cannot find one without
    // the other. The body has to be complete by now; commitTimeMicros is set later and is not part
    // of what is remembered.
    if (Status status = remember(session, request.idempotencyKey, requestHash, reply); !status)
        return status.error();
    for (auto it = zoneSeqs.begin(); it != zoneSeqs.end(); ++it) {
        // This step still has the transaction's database and can stop the commit with an error.
        // Its counterpart afterCommit runs when the records are already committed, and nothing it
        // does can undo them.
        if (Status status = m_engine.fanout->beforeCommit(m_db, it.key(), it.value().keys(), session.tokenHash); !status)
            return status.error();
    }
    if (Status status = guard->commit(); !status)
        return status.error();
    foundation::markSyncStep("service.committed");
    // Read after the commit has succeeded, so it does not lie before the moment the records became
    // visible.
    reply.commitTimeMicros = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (auto it = zoneSeqs.begin(); it != zoneSeqs.end(); ++it)
        m_engine.fanout->afterCommit(it.key(), it.value().keys(), session.tokenHash);
    return reply;
}

}  // namespace recordservice
