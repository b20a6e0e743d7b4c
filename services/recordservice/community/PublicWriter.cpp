/*
 * Runs a community write as one locked transaction on the public zone, and builds and reads the
 * typed field values such records carry. A caller may name records to read ahead; begin then hands
 * the guard and the change counter to the store, and put, updateFields and remove draw their
 * numbers from that shared counter. Commit writes the counter back, remembers the reply and looks
 * up subscribers inside the transaction, and sends pushes once it has committed. A flag set
 * whenever numbers are drawn decides whether the counter is stored and the fan-out told, so an
 * operation that changed nothing still commits and has its answer remembered.
 */
#include "PublicWriter.h"

#include "CommunityRules.h"
#include "FieldValues.h"
#include "Names.h"
#include "RecordEncoder.h"
#include "RecordRows.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace recordservice::community {

QJsonObject intValue(qint64 number)
{
    // The number travels as decimal text because JSON readers that hold numbers as doubles lose
    // integers above 2^53: 9007199254740993 would become 9007199254740992.
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("int64")}, {QStringLiteral("value"), QString::number(number)}};
}

QJsonObject stringValue(const QString &text)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), text}};
}

QJsonObject referenceValue(const QString &recordName, bool deleteSelf)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("reference")},
                       {QStringLiteral("value"), QJsonObject{{QStringLiteral("recordName"), recordName},
                                                             {QStringLiteral("action"), deleteSelf ? QStringLiteral("deleteSelf") : QStringLiteral("none")}}}};
}

qint64 intField(const QJsonObject &fields, const char *key)
{
    // A missing key or a value that is no object gives an empty object here, so its type matches
    // neither case below and the result is 0.
    const QJsonObject value = fields.value(QLatin1String(key)).toObject();
    const QString type = value.value(QLatin1String("type")).toString();
    if (type == QLatin1String("int64"))
        return value.value(QLatin1String("value")).toString().toLongLong();
    // The conversion drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    if (type == QLatin1String("double"))
        return qint64(value.value(QLatin1String("value")).toDouble());
    return 0;
}

QString stringField(const QJsonObject &fields, const char *key)
{
    const QJsonObject value = fields.value(QLatin1String(key)).toObject();
    // The type is checked because an int64 also keeps its value as text; without the check a
    // stored 5 would come back as the string "5".
    return value.value(QLatin1String("type")).toString() == QLatin1String("string") ? value.value(QLatin1String("value")).toString() : QString();
}

// Stored bytes that do not parse as a JSON object give an empty object, so intField and
// stringField then answer 0 and empty text.
QJsonObject fieldsOf(const StoredRecord &record) { return QJsonDocument::fromJson(record.fieldsJson).object(); }

Outcome<std::optional<StoredRecord>> loadPublicRecord(SqlConnection &db, qint64 zoneId, const QString &recordName)
{
    return loadStoredRecord(db, zoneId, recordName);
}

QJsonObject announcementInfo(const QString &kind)
{
    // A kind other than "likes" or "comments" gets the follower text, so a new kind needs its own
    // case here.
    const QString body = kind == QLatin1String("likes")      ? QStringLiteral("Your shared note is liked.")
                         : kind == QLatin1String("comments") ? QStringLiteral("A new comment was added to your shared note.")
                                                             : QStringLiteral("Anyone followed you.");
    return QJsonObject{{QStringLiteral("alertBody"), body}, {QStringLiteral("soundName"), QStringLiteral("default")}};
}

Outcome<PublicZoneIds> readPublicZoneIds(SqlConnection &db)
{
    auto ids = db.run("SELECT d.id, z.id FROM databases d JOIN zones z ON z.database_id = d.id WHERE d.account_id = 0 AND d.scope = 2 "
                      "AND z.zone_name = $1",
                      {QString::fromLatin1(kPublicZoneName)});
    if (!ids)
        return ids.error();
    // An empty result has to stop here, since first() needs a row.
    if (ids->isEmpty())
        return makeError(ErrorCode::InternalError, QStringLiteral("no public database"));
    return PublicZoneIds{ids->first().integer(0), ids->first().integer(1)};
}

namespace {

// Rows come back in no promised order, hence the lookup by name in recordsByName. A name repeated
// in the IN list still matches its row once, which lets loadAllParams pad short lists.
const char *const kLoadAll = "SELECT record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, created_ms, "
                             "modified_by, modified_ms FROM records WHERE zone_id = $1 AND record_name IN ($2, $3, $4)";

}  // namespace

PublicWriter::PublicWriter(Engine &engine, RecordStore &store, const Session &session, PublicZoneIds ids, Notifier notifier)
    : m_engine(engine), m_store(store), m_db(*engine.connection), m_session(session), m_databaseId(ids.databaseId), m_zoneId(ids.zoneId),
      m_notifier(std::move(notifier))
{
}

// Only queues the pair; commit does the lookup. Announcing the same pair twice notifies each
// subscriber twice.
void PublicWriter::announce(const QString &profileRecordName, const QString &kind) { m_announcements.append({profileRecordName, kind}); }

std::optional<Outcome<Reply>> PublicWriter::begin(const QString &idempotencyKey, const QByteArray &requestHash)
{
    // Checked before the store is called, so a malformed key opens no transaction.
    if (!isValidIdempotencyKey(idempotencyKey))
        return Outcome<Reply>(makeError(ErrorCode::InvalidArguments, QStringLiteral("an idempotency key has 16 to 128 characters A-Z a-z 0-9 _ -")));
    m_key = idempotencyKey;
    m_requestHash = requestHash;
    // The database's row lock, as every writer takes it: change numbers stay in commit order. The
    // records read ahead are read under it.
    std::function<Status()> readAhead;
    if (!m_aheadNames.isEmpty()) {
        // The optional is filled first because the queued statement gets a pointer to the rows
        // inside it.
        m_ahead.emplace();
        readAhead = [this] { return m_db.queue(kLoadAll, loadAllParams(m_aheadNames), &*m_ahead); };
    }
    return m_store.beginLockedModify(m_session, idempotencyKey, requestHash, m_guard, m_databaseId, m_seq, readAhead);
}

Outcome<qint64> PublicWriter::nextSeq()
{
    // Set together with the increment so that commit stores the new counter. The counter holds the
    // last number taken: at 41, the next record gets 42.
    m_changed = true;
    return ++m_seq;
}

qint64 PublicWriter::reserveSeqs(qint64 count)
{
    // With the counter at 41 and a count of 3, this returns 42 and leaves 44, so the caller owns
    // 42 to 44. A count of 0 takes nothing and does not mark a change.
    const qint64 first = m_seq + 1;
    m_seq += count;
    m_changed = m_changed || count > 0;
    return first;
}

Outcome<std::optional<StoredRecord>> PublicWriter::load(const QString &recordName) { return m_store.loadRecord(m_zoneId, recordName); }

QList<SqlValue> PublicWriter::loadAllParams(const QStringList &recordNames) const
{
    // A fixed text of three names (repeated to fill it), so that the statement stays prepared.
    Q_ASSERT(!recordNames.isEmpty() && recordNames.size() <= 3);
    QList<SqlValue> params{m_zoneId};
    // The index is held at the last name, so A, B becomes A, B, B. An empty list would give an
    // index of -1, hence the assertion above.
    for (int i = 0; i < 3; ++i)
        params.append(recordNames.at(std::min<qsizetype>(i, recordNames.size() - 1)));
    return params;
}

QHash<QString, std::optional<StoredRecord>> PublicWriter::recordsByName(const SqlRows &rows)
{
    QHash<QString, std::optional<StoredRecord>> found;
    for (const SqlRow &row : rows) {
        StoredRecord record = storedRecordFromRow(row);
        // The name is copied out first, because moving the record in the same call could empty the
        // key before it is used.
        const QString name = record.recordName;
        found.insert(name, std::move(record));
    }
    return found;
}

Outcome<QHash<QString, std::optional<StoredRecord>>> PublicWriter::loadAll(const QStringList &recordNames)
{
    // The rows read ahead serve one call with the same names in the same order. They are dropped
    // afterwards, so a later call queries again and sees what this transaction has written since.
    if (m_ahead && recordNames == m_aheadNames) {
        const SqlRows rows = std::move(*m_ahead);
        m_ahead.reset();
        return recordsByName(rows);
    }
    auto rows = m_db.run(kLoadAll, loadAllParams(recordNames));
    if (!rows)
        return rows.error();
    return recordsByName(*rows);
}

Status PublicWriter::put(const QString &recordType, const QString &recordName, const QJsonObject &fields, const std::optional<Link> &parent,
                         const QString &creator)
{
    auto existing = load(recordName);
    if (!existing)
        return existing.error();
    return put(*existing, recordType, recordName, fields, parent, creator);
}

Status PublicWriter::put(const std::optional<StoredRecord> &existing, const QString &recordType, const QString &recordName, const QJsonObject &fields,
                         const std::optional<Link> &parent, const QString &creator)
{
    // Refused before a change number is drawn, so the counter stays as it was.
    if (existing && existing->recordType != recordType)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("a record keeps its type"));
    auto seq = nextSeq();
    if (!seq)
        return seq.error();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // An existing record's creator wins over the argument, and the session's user is the last
    // choice.
    const QString createdBy = existing ? existing->createdBy : (creator.isEmpty() ? m_session.userRecordName : creator);
    const qint64 createdMs = existing ? existing->createdMs : now;
    StoredRecord record;
    record.recordName = recordName;
    record.recordType = recordType;
    record.fieldsJson = compactJson(fields);
    record.parent = parent;
    record.changeSeq = *seq;
    record.createdBy = createdBy;
    record.createdMs = createdMs;
    record.modifiedBy = m_session.userRecordName;
    record.modifiedMs = now;
    const FieldLinks links = linksOf(fields);
    // A set, so a parent that a delete-self reference also names is passed on once.
    QSet<QString> targets;
    if (parent && parent->deleteSelf)
        targets.insert(parent->recordName);
    for (const Link &link : links.references) {
        if (link.deleteSelf)
            targets.insert(link.recordName);
    }
    return writeStoredRecord(m_db, m_zoneId, record, existing.has_value(), true, targets, links.assetHashes);
}

Status PublicWriter::updateFields(const StoredRecord &record, const QJsonObject &fields)
{
    auto seq = nextSeq();
    if (!seq)
        return seq.error();
    // The given fields replace the stored document whole, so a caller changing one counter must
    // pass the other fields too.
    return m_db.queue("UPDATE records SET fields = $3, change_seq = $4, modified_by = $5, modified_ms = $6 WHERE zone_id = $1 AND record_name = $2",
                      {m_zoneId, record.recordName, compactJson(fields), *seq, m_session.userRecordName, QDateTime::currentMSecsSinceEpoch()});
}

Outcome<QStringList> PublicWriter::remove(const QString &recordName)
{
    // Children by their record parent too: a published tree keeps the parents its records had.
    return deleteWithCascade(m_db, m_zoneId, recordName, true, [this] { return nextSeq(); }, QDateTime::currentMSecsSinceEpoch());
}

Outcome<Reply> PublicWriter::commit(const QJsonObject &answer)
{
    // The counter now holds the last number drawn, so this must follow every write of the
    // transaction.
    if (m_changed) {
        if (Status status = m_store.finishWrite(m_databaseId, m_seq, {{m_zoneId, m_seq}}); !status)
            return status.error();
    }
    Reply reply{200, compactJson(answer)};
    if (Status status = m_store.remember(m_session, m_key, m_requestHash, reply); !status)
        return status.error();
    // Whom to tell, read inside the transaction (the rows arrive with the commit); told only after it
    // committed.
    QList<SqlRows> subscribers(m_announcements.size());
    for (qsizetype i = 0; i < m_announcements.size(); ++i) {
        const auto &[profile, kind] = m_announcements.at(i);
        // The rows arrive later through this pointer, so the list has its full size from the
        // start: growing it could move the elements.
        if (Status read = m_db.queue("SELECT s.account_id, s.subscription_id FROM community_subscriptions s JOIN accounts a ON a.id = s.account_id "
                                     "WHERE a.user_record_name = $1 AND s.kind = $2",
                                     {accountOfProfile(profile), kind}, &subscribers[i]);
            !read)
            return read.error();
    }
    if (m_changed) {
        if (Status status = m_engine.fanout->beforeCommit(m_db, m_databaseId, {m_zoneId}); !status)
            return status.error();
    }
    // A failed commit returns here, so neither the fan-out's second step nor a push reports a
    // write that did not happen.
    if (Status status = m_guard->commit(); !status)
        return status.error();
    if (m_changed)
        m_engine.fanout->afterCommit(m_databaseId, {m_zoneId});
    // The notifier is empty by default, and calling an empty std::function throws.
    if (m_notifier) {
        for (qsizetype i = 0; i < m_announcements.size(); ++i) {
            const QJsonObject info = announcementInfo(m_announcements.at(i).second);
            for (const SqlRow &row : std::as_const(subscribers[i]))
                m_notifier(row.integer(0), row.text(1), info);
        }
    }
    return reply;
}

}  // namespace recordservice::community
