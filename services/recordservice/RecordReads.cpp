// RecordStore's reads: records by ID, queries, and the change feeds of databases and zones.
#include "RecordStore.h"

#include "ChangeTokens.h"
#include "FieldValues.h"
#include "Limits.h"
#include "RecordEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <limits>

namespace recordservice {

namespace {

// Without a waiting time, retryAfter is left out and not written as null.
QByteArray errorObject(const ServiceError &error)
{
    QJsonObject object{{QStringLiteral("code"), int(error.code)}, {QStringLiteral("reason"), error.reason}};
    if (error.retryAfterSeconds)
        object.insert(QStringLiteral("retryAfter"), *error.retryAfterSeconds);
    return compactJson(object);
}

// The value a query filter or sort key reads from a record: a field's VALUE or a system key's.
QJsonValue queryValue(const StoredRecord &record, const QJsonObject &fields, const QString &name)
{
    // Gives a system value the same type and value shape as a stored field, so that filters and
    // sort keys need no second path for it.
    auto typed = [](const char *type, const QJsonValue &value) {
        return QJsonObject{{QStringLiteral("type"), QLatin1String(type)}, {QStringLiteral("value"), value}};
    };
    if (name == QLatin1String("___recordName"))
        return typed("string", record.recordName);
    if (name == QLatin1String("___createdBy"))
        return typed("string", record.createdBy);
    if (name == QLatin1String("___createTime"))
        return typed("date", double(record.createdMs));
    if (name == QLatin1String("___modTime"))
        return typed("date", double(record.modifiedMs));
    // A field the record lacks comes back undefined, which matches() recognises because it is not
    // an object.
    return fields.value(name);
}

// compareValues may give no result, and the cases depend on how an empty optional compares. It is
// unequal to 0, so Equals fails and NotEquals holds. It also counts as less than any number, so
// the ordering cases ask for a result first; otherwise LessThan would match values that have no
// order.
bool matches(const QueryFilter &filter, const QJsonValue &value)
{
    // A record without the field is different from whatever the filter names, so it passes
    // NotEquals and fails the rest.
    if (!value.isObject())
        return filter.comparator == Comparator::NotEquals;
    switch (filter.comparator) {
    case Comparator::Equals: return compareValues(value, filter.value) == 0;
    case Comparator::NotEquals: return compareValues(value, filter.value) != 0;
    case Comparator::LessThan: { auto c = compareValues(value, filter.value); return c && *c < 0; }
    case Comparator::LessThanOrEquals: { auto c = compareValues(value, filter.value); return c && *c <= 0; }
    case Comparator::GreaterThan: { auto c = compareValues(value, filter.value); return c && *c > 0; }
    case Comparator::GreaterThanOrEquals: { auto c = compareValues(value, filter.value); return c && *c >= 0; }
    case Comparator::BeginsWith: {
        const QJsonObject field = value.toObject();
        // Both types are checked because toString() turns a value that is not a string into an
        // empty one, and a string begins with the empty string: a number in the filter would match
        // all strings.
        return field.value(QLatin1String("type")).toString() == QLatin1String("string")
            && filter.value.value(QLatin1String("type")).toString() == QLatin1String("string")
            && field.value(QLatin1String("value")).toString().startsWith(filter.value.value(QLatin1String("value")).toString());
    }
    case Comparator::In:
        // The candidates are typed values themselves, compared one by one. An empty list matches
        // nothing.
        for (const QJsonValue &candidate : filter.value.value(QLatin1String("value")).toArray()) {
            if (compareValues(value, candidate) == 0)
                return true;
        }
        return false;
    case Comparator::ListContains: {
        const QJsonObject field = value.toObject();
        if (field.value(QLatin1String("type")).toString() != QLatin1String("list"))
            return false;
        // The elements carry their own type and value, so each is compared with the whole filter
        // value.
        for (const QJsonValue &element : field.value(QLatin1String("value")).toArray()) {
            if (compareValues(element, filter.value) == 0)
                return true;
        }
        return false;
    }
    }
    return false;
}

// Pages run to megabytes: room for the rest of one is made once, from the size of its first record
// and how many may follow, rather than by doubling, which copies everything written so far each time.
void reserveForPage(QByteArray &body, qint64 firstRecordBytes, qint64 recordsAtMost)
{
    // With a first record of 800 bytes and at most 100 to come, this is 800 * 100 * 9 / 8 = 90000
    // bytes, an eighth more than the plain product for records that are larger. An unusually big
    // first record cannot ask for more than the page limit.
    const qint64 expected = std::min(kZoneChangesPageBytes, firstRecordBytes * std::max<qint64>(recordsAtMost, 1) * 9 / 8);
    // Nothing is done while the free room suffices. The extra record's worth is there because the
    // page limit is tested before a record is written, so the last one may run over it.
    if (expected > body.capacity() - body.size())
        body.reserve(body.size() + qsizetype(expected) + firstRecordBytes);
}

}  // namespace

// Gives one result per ID in the order asked, with an error in the place of a record that cannot
// be given, so the client can match them by position. An ID asked twice is answered twice. A
// failed database call ends the whole lookup.
Outcome<Reply> RecordStore::lookup(const Session &session, Scope scope, const LookupRequest &request)
{
    ReadTransaction transaction(m_db);
    if (!transaction.status())
        return transaction.status().error();
    QByteArray body = "{\"results\":[";
    QHash<QString, Outcome<ZoneRow>> zones;
    for (qsizetype i = 0; i < request.ids.size(); ++i) {
        const RecordName &id = request.ids[i];
        if (i)
            body += ',';
        // Each distinct zone is resolved once, and its error is kept like a result. The line break
        // keeps "ab" + "c" apart from "a" + "bc".
        const QString key = id.zone.ownerName + u'\n' + id.zone.zoneName;
        if (!zones.contains(key))
            zones.insert(key, resolveZone(session, scope, id.zone));
        const Outcome<ZoneRow> &zone = zones.find(key).value();
        auto itemError = [&](const ServiceError &error, const ZoneRow &row) {
            return "{\"recordID\":" + compactJson(recordIDJson(row, id.recordName)) + ",\"error\":" + errorObject(error) + '}';
        };
        if (!zone) {
            // An internal error says nothing about this zone, so it ends the request; other errors
            // concern this ID and leave the rest to be answered.
            if (zone.error().code == ErrorCode::InternalError)
                return zone.error();
            body += itemError(zone.error(), zoneAsNamed(id.zone));
            continue;
        }
        auto record = loadRecord(zone->id, id.recordName);
        if (!record)
            return record.error();
        bool found = record->has_value();
        if (found && scope == Scope::Shared) {
            // Outside the account's shares a record is not there, the same answer as a missing one.
            auto readable = m_shares.canRead(zone->id, session.accountId, id.recordName);
            if (!readable)
                return readable.error();
            found = *readable;
        }
        if (!found) {
            body += itemError(makeError(ErrorCode::UnknownItem, QStringLiteral("record not found")), *zone);
            continue;
        }
        body += "{\"record\":" + recordJson(*zone, **record, request.desiredKeys) + '}';
    }
    return Reply{200, body + "]}"};
}

// SQL narrows the rows to one zone and type; filters, sorting and paging happen in memory, since
// the fields are JSON text. Each page repeats that work, and the cursor carries nothing but a
// position in the sorted list.
Outcome<Reply> RecordStore::query(const Session &session, Scope scope, const QueryRequest &request)
{
    qint64 offset = 0;
    if (!request.cursor.isEmpty()) {
        // A cursor is the first 32 hex digits of the request's fingerprint, a dot, and the
        // position to go on from. ok stays false unless there are exactly two parts and the second
        // is a number, so "12" and "a.1.2" are both refused.
        const QStringList parts = request.cursor.split(u'.');
        bool ok = false;
        if (parts.size() == 2)
            offset = parts[1].toLongLong(&ok);
        if (!ok || offset < 0 || parts[0] != QString::fromLatin1(request.fingerprint.toHex().left(32)))
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("the cursor belongs to another query"));
    }
    ReadTransaction transaction(m_db);
    if (!transaction.status())
        return transaction.status().error();
    auto zone = resolveZone(session, scope, request.zone);
    if (!zone)
        return zone.error();
    // storedRecordFromRow reads the columns by position, so their order here has to stay the one
    // it expects.
    auto rows = m_db.run("SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, "
                         "modified_by, modified_ms FROM records WHERE zone_id = $1 AND record_type = $2",
                         {zone->id, request.recordType});
    if (!rows)
        return rows.error();
    // No set means that nothing is hidden, while an empty set hides everything; the two must not
    // be mixed up.
    std::optional<QSet<QString>> visible;
    if (scope == Scope::Shared) {
        auto reach = m_shares.reach(zone->id, session.accountId);
        if (!reach)
            return reach.error();
        visible = reach->visible;
    }
    struct Candidate {
        StoredRecord record;
        QJsonObject fields;
    };
    QList<Candidate> matching;
    for (const SqlRow &row : *rows) {
        // Asked before the fields are parsed, so hidden rows cost little and cannot influence the
        // positions that cursors count.
        if (visible && !visible->contains(row.text(0)))
            continue;
        Candidate candidate{storedRecordFromRow(row), {}};
        candidate.fields = QJsonDocument::fromJson(candidate.record.fieldsJson).object();
        // Filters are joined by "and". With no filters this is true, and all records of the type
        // match.
        const bool all = std::all_of(request.filters.begin(), request.filters.end(), [&](const QueryFilter &filter) {
            return matches(filter, queryValue(candidate.record, candidate.fields, filter.fieldName));
        });
        if (all)
            matching.append(std::move(candidate));
    }
    // The first sort key that tells two records apart decides, and equal ones pass on to the next.
    // Creation time and then the name settle what is left, so that over unchanged data the pages
    // of a query cut the same list at the same places.
    std::stable_sort(matching.begin(), matching.end(), [&](const Candidate &a, const Candidate &b) {
        for (const QuerySort &key : request.sort) {
            const auto c = compareValues(queryValue(a.record, a.fields, key.fieldName), queryValue(b.record, b.fields, key.fieldName));
            if (c && *c != 0)
                return key.ascending ? *c < 0 : *c > 0;
        }
        if (a.record.createdMs != b.record.createdMs)
            return a.record.createdMs < b.record.createdMs;
        return a.record.recordName < b.record.recordName;
    });
    QByteArray body = "{\"records\":[";
    // If the position lies past the end, because records went away since the last page, the loop
    // does not run and the cursor is null.
    const qint64 end = std::min<qint64>(matching.size(), offset + request.resultsLimit);
    for (qint64 i = offset; i < end; ++i) {
        if (i > offset)
            body += ',';
        body += recordJson(*zone, matching[i].record, request.desiredKeys);
    }
    body += "],\"cursor\":";
    // The next position is given only while records remain. With 250 matches and a limit of 100
    // the cursors end in .100 and .200, and the third page has null.
    if (end < matching.size())
        body += jsonString(QString::fromLatin1(request.fingerprint.toHex().left(32)) + u'.' + QString::number(end));
    else
        body += "null";
    return Reply{200, body + '}'};
}

// Lists the zones changed and deleted since the token by merging two lists ordered by change
// number. The new token names the last number dealt with, so the next call goes on right behind
// it.
Outcome<Reply> RecordStore::databaseChanges(const Session &session, Scope scope, const DatabaseChangesRequest &request)
{
    ReadTransaction transaction(m_db);
    if (!transaction.status())
        return transaction.status().error();
    // The shared feed is built elsewhere, but inside the read transaction opened here.
    if (scope == Scope::Shared)
        return sharedDatabaseChanges(session, request);
    auto databaseId = databaseIdOf(session, scope);
    if (!databaseId)
        return databaseId.error();
    auto database = m_db.run("SELECT change_seq, pruned_seq FROM databases WHERE id = $1", {*databaseId});
    if (!database || database->isEmpty())
        return database ? makeError(ErrorCode::InternalError, QStringLiteral("database row missing")) : database.error();
    const qint64 current = database->first().integer(0);
    const qint64 pruned = database->first().integer(1);
    qint64 since = 0;
    if (!request.changeToken.isEmpty()) {
        const auto token = parseDatabaseChangeToken(request.changeToken);
        // A number above the database's own cannot have been given out by it, so it is refused
        // like a token of another database.
        if (!token || token->feedId != *databaseId || token->seq > current)
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("the token belongs to another database"));
        // The bound itself is still good: with pruned at 50, a token at 50 goes on and one at 49
        // has expired.
        if (token->seq < pruned)
            return makeError(ErrorCode::ChangeTokenExpired, QStringLiteral("the change token expired; fetch from the start"));
        since = token->seq;
    }
    const qint64 limit = request.resultsLimit;
    // One row over the limit is read, here and from the tombstones, to learn whether more is left.
    // Either list may have to fill the page alone, so each is read that far.
    auto changed = m_db.run("SELECT zone_name, change_seq FROM zones WHERE database_id = $1 AND change_seq > $2 ORDER BY change_seq LIMIT $3",
                            {*databaseId, since, limit + 1});
    if (!changed)
        return changed.error();
    // Deletions are news to a holder of any token, also one taken before the database's first change
    // (number 0); a fetch from the start lists what there is.
    Outcome<SqlRows> deleted = SqlRows{};
    if (!request.changeToken.isEmpty()) {
        deleted = m_db.run("SELECT zone_name, change_seq FROM zone_tombstones WHERE database_id = $1 AND change_seq > $2 ORDER BY change_seq "
                           "LIMIT $3",
                           {*databaseId, since, limit + 1});
        if (!deleted)
            return deleted.error();
    }
    // Merge both by change number and cut at the limit.
    QJsonArray changedZones;
    QJsonArray deletedZones;
    qsizetype c = 0;
    qsizetype d = 0;
    qint64 last = since;
    qint64 taken = 0;
    // With changes at 5 and 9, a deletion at 7 and a limit of 2, this takes 5 and 7 and leaves 9.
    // The token is then 7, and the next call starts with 9.
    while (taken < limit && (c < changed->size() || d < deleted->size())) {
        // The lower number goes first, and a list that has run out leaves the rest to the other.
        // Taking all changes before the deletions would let the token pass deletions that were not
        // listed.
        const bool takeChanged = d >= deleted->size() || (c < changed->size() && changed->at(c).integer(1) < deleted->at(d).integer(1));
        const SqlRow &row = takeChanged ? changed->at(c++) : deleted->at(d++);
        ZoneRow zone;
        zone.scope = scope;
        zone.zoneName = row.text(0);
        zone.ownedBySession = scope == Scope::Private;
        (takeChanged ? changedZones : deletedZones).append(zoneIDJson(zone));
        last = row.integer(1);
        ++taken;
    }
    const bool more = c < changed->size() || d < deleted->size();
    // With more to come, the token must stop at the last zone listed, or the rest would be
    // skipped. Otherwise it moves up to the database's number, even when nothing was listed, but
    // not behind a row already given.
    const qint64 tokenSeq = more ? last : std::max(last, current);
    const QJsonObject body{{QStringLiteral("changedZoneIDs"), changedZones},
                           {QStringLiteral("deletedZoneIDs"), deletedZones},
                           {QStringLiteral("changeToken"), databaseChangeToken(*databaseId, tokenSeq)},
                           {QStringLiteral("moreComing"), more}};
    return Reply{200, compactJson(body)};
}

// Answers each zone with its own changes, deletions, token and moreComing, or with an error in its
// place. Within a zone, changed records and tombstones are walked together by change number, and
// last follows each one dealt with, shown or passed over. The token is made from last, so whatever
// moves it on decides what the client will not see again.
Outcome<Reply> RecordStore::zoneChanges(const Session &session, Scope scope, const ZoneChangesRequest &request)
{
    ReadTransaction transaction(m_db);
    if (!transaction.status())
        return transaction.status().error();
    QByteArray body = "{\"zones\":[";
    // Counted over all zones of the request. Once the limit is reached, a later zone that has
    // changes lists none of them and answers moreComing with a token at the number it came with.
    qint64 pageBytes = 0;
    for (qsizetype z = 0; z < request.zones.size(); ++z) {
        const ZoneChangesItem &item = request.zones[z];
        if (z)
            body += ',';
        auto zone = resolveZone(session, scope, item.zone);
        auto zoneError = [&](const ServiceError &error) {
            return "{\"zoneID\":" + compactJson(zoneIDJson(zone ? *zone : zoneAsNamed(item.zone))) + ",\"error\":" + errorObject(error) + '}';
        };
        if (!zone) {
            if (zone.error().code == ErrorCode::InternalError)
                return zone.error();
            body += zoneError(zone.error());
            continue;
        }
        // A participant sees the trees of its shares; its tokens name the set of shares they were
        // taken under, and a token of another set starts the zone again.
        std::optional<QSet<QString>> visible;
        // Names this participant may be told are gone. It is set only together with visible;
        // without it, tombstones are passed on unfiltered.
        std::optional<QSet<QString>> visibleDeleted;
        QString tokenSuffix;
        QString tokenText = item.changeToken;
        if (scope == Scope::Shared) {
            auto reach = m_shares.reach(zone->id, session.accountId);
            if (!reach)
                return reach.error();
            visible = reach->visible;
            if (visible) {
                auto gone = m_shares.deletedNames(reach->grants);
                if (!gone)
                    return gone.error();
                visibleDeleted = *gone;
            }
            // The suffix goes onto each token given out below, so a token shows which grants it
            // was made under. When a share is added or withdrawn the fingerprint differs and the
            // comparison fails.
            tokenSuffix = u'~' + ShareAccess::fingerprint(reach->grants);
            if (!tokenText.isEmpty()) {
                if (!tokenText.endsWith(tokenSuffix)) {
                    body += zoneError(makeError(ErrorCode::ChangeTokenExpired, QStringLiteral("the zone's shares changed; fetch from the start")));
                    continue;
                }
                // What remains is a plain zone token, read in the same way as in the other scopes.
                tokenText.chop(tokenSuffix.size());
            }
        }
        qint64 since = 0;
        if (!tokenText.isEmpty()) {
            const auto token = parseZoneChangeToken(tokenText);
            if (!token) {
                body += zoneError(makeError(ErrorCode::InvalidArguments, QStringLiteral("not a zone change token")));
                continue;
            }
            // A token of another zone row: the zone was deleted and made again since, or the token is
            // another zone's; either way the holder starts again.
            if (token->feedId != zone->id || token->seq < zone->prunedSeq || token->seq > zone->changeSeq) {
                body += zoneError(makeError(ErrorCode::ChangeTokenExpired, QStringLiteral("the change token expired; fetch from the start")));
                continue;
            }
            // Both bounds are allowed: in a zone pruned to 50 and now at 130, the tokens 50 to 130
            // come this far.
            since = token->seq;
        }
        const qint64 limit = item.resultsLimit;
        // Stays empty when since is 0, and the tombstone steps below then find nothing to do.
        Outcome<SqlRows> deleted = SqlRows{};
        if (since > 0) {
            // A participant's tombstones are filtered after reading: all of them are read, so that none
            // beyond the limit is passed over by the token.
            deleted = m_db.run("SELECT record_name, record_type, change_seq FROM record_tombstones WHERE zone_id = $1 AND change_seq > $2 "
                               "ORDER BY change_seq LIMIT $3",
                               {zone->id, since, visibleDeleted ? std::numeric_limits<qint64>::max() : limit + 1});
            if (!deleted)
                return deleted.error();
        }
        const QByteArray zoneIDText = compactJson(zoneIDJson(*zone));
        body += "{\"zoneID\":";
        body += zoneIDText;
        body += ",\"changed\":[";
        QByteArray deletedJson;
        bool firstChanged = true;
        qsizetype d = 0;
        qint64 last = since;
        qint64 taken = 0;
        bool more = false;
        qint64 rowsRead = 0;
        // Deletions count towards the number of entries but not towards the bytes, which are those
        // of changed records. It is asked before an entry is added, so a page may run over the
        // byte limit by one record.
        auto full = [&] { return taken >= limit || pageBytes >= kZoneChangesPageBytes; };
        auto appendDeleted = [&](QByteArrayView recordName, QByteArrayView recordType) {
            if (!deletedJson.isEmpty())
                deletedJson += ',';
            deletedJson += "{\"recordID\":{\"recordName\":";
            appendJsonUtf8(deletedJson, recordName);
            deletedJson += ",\"zoneID\":" + zoneIDText + "},\"recordType\":";
            appendJsonUtf8(deletedJson, recordType);
            deletedJson += '}';
            ++taken;
        };
        // Tombstones go in change order between the changed records; false when the page filled first.
        auto takeTombstonesBefore = [&](qint64 seq) {
            // d is kept between calls, so each tombstone is looked at once, in step with the
            // records streamed below.
            for (; d < deleted->size() && deleted->at(d).integer(2) < seq; ++d) {
                if (full())
                    return false;
                const SqlRow &row = deleted->at(d);
                if (visibleDeleted && !visibleDeleted->contains(row.text(0))) {
                    // A hidden tombstone still moves last on, or the next page would read it
                    // again; it takes no place on the page.
                    last = row.integer(2);
                    continue;
                }
                appendDeleted(row.blob(0), row.blob(1));
                last = row.integer(2);
            }
            return true;
        };
        // The changed records are written into the answer as they are read: pages run to megabytes,
        // and a copy of every row would cost as much as the query itself.
        Status streamed = m_db.forEachRow(
            "SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, "
            "modified_by, modified_ms FROM records WHERE zone_id = $1 AND change_seq > $2 ORDER BY change_seq LIMIT $3",
            {zone->id, since, limit + 1}, [&](const SqlRowView &row) {
                // Counts hidden rows too, unlike taken. With a limit of 2, three rows are read; if
                // the first is hidden, two are taken and the page never reports itself full, yet a
                // fourth row may exist. The count of 3 shows that.
                ++rowsRead;
                const qint64 seq = row.integer(5);
                // Deletions with lower numbers go first. If the page is full before or after them,
                // this row is left without touching last, so the next page begins with it.
                // Returning false ends the reading.
                if (!takeTombstonesBefore(seq) || full()) {
                    more = true;
                    return false;
                }
                if (visible && !visible->contains(QString::fromUtf8(row.bytes(0)))) {
                    // Moved out of the participant's shares since its token: gone for it.
                    if (since > 0 && visibleDeleted && visibleDeleted->contains(QString::fromUtf8(row.bytes(0))))
                        appendDeleted(row.bytes(0), row.bytes(1));
                    // Passed over, but dealt with: the token may move beyond it.
                    last = seq;
                    return true;
                }
                const bool firstRecord = firstChanged;
                if (!firstChanged)
                    body += ',';
                firstChanged = false;
                const qsizetype sizeBefore = body.size();
                // Choosing keys needs the record taken apart; without a choice the stored text
                // goes from the row into the answer.
                if (item.desiredKeys)
                    appendRecordJson(body, zoneIDText, storedRecordFromRow(row), item.desiredKeys);
                else
                    appendRecordJsonFromRow(body, zoneIDText, row);
                // The separating comma is not counted, as sizeBefore is taken after it.
                pageBytes += body.size() - sizeBefore;
                // Change numbers are not given twice, so a zone cannot have more changed records
                // than numbers since the token: from 100 to 130 there are at most 30, even with a
                // limit of 200.
                if (firstRecord)
                    reserveForPage(body, body.size() - sizeBefore, std::min(limit, zone->changeSeq - since));
                last = seq;
                ++taken;
                return true;
            });
        if (!streamed)
            return streamed.error();
        // Rows passed over for a participant still count towards the page: more may lie beyond them.
        if (!more && rowsRead > limit)
            more = true;
        // Takes the deletions that come after the last changed record. This must wait until no
        // record is left unread: otherwise last would move beyond those records and the token
        // would skip them. Running out of room here also means more to come.
        if (!more && !takeTombstonesBefore(std::numeric_limits<qint64>::max()))
            more = true;
        // A finished zone gets a token at its current number even if its last changes were hidden
        // or there were none; an unfinished one stops at the last entry dealt with.
        const qint64 tokenSeq = more ? last : std::max(last, zone->changeSeq);
        body += "],\"deleted\":[";
        body += deletedJson;
        body += "],\"changeToken\":";
        // The suffix is empty outside the shared scope, so the token is then the plain one.
        body += jsonString(zoneChangeToken(zone->id, tokenSeq) + tokenSuffix);
        body += more ? ",\"moreComing\":true}" : ",\"moreComing\":false}";
    }
    body += "]}";
    return Reply{200, std::move(body)};
}

}  // namespace recordservice
