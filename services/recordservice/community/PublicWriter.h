#pragma once

#include "RecordStore.h"
#include "Session.h"
#include "StoredRecord.h"

#include <QHash>
#include <QJsonObject>

#include <functional>

#include <optional>

namespace recordservice::community {

// The public database and its one zone, made with the schema and never moved: read once.
struct PublicZoneIds {
    qint64 databaseId = 0;
    qint64 zoneId = 0;
};
Outcome<PublicZoneIds> readPublicZoneIds(SqlConnection &db);

// One write transaction on the public database's zone for the community operations: records are
// saved and deleted as the service's own act (the caller has checked the rights), with change
// numbers, delete-self links, asset references and tombstones kept as a records/modify keeps them,
// and the answer remembered under the request's idempotency key in the same transaction.
class PublicWriter {
public:
    using Notifier = std::function<void(qint64 accountId, const QString &subscriptionID, const QJsonObject &notificationInfo)>;
    PublicWriter(Engine &engine, RecordStore &store, const Session &session, PublicZoneIds ids, Notifier notifier = {});

    // Names the records the operation reads first (with `loadAll`, in this order), so that they are
    // read with the transaction's start. Before `begin`.
    void readAhead(const QStringList &recordNames) { m_aheadNames = recordNames; }
    // Opens the transaction. Returns the answer to give at once (a failure, or the answer an earlier
    // request with this key got), or none when the operation goes on.
    std::optional<Outcome<Reply>> begin(const QString &idempotencyKey, const QByteArray &requestHash);

    const Session &session() const { return m_session; }
    qint64 zoneId() const { return m_zoneId; }
    SqlConnection &db() { return m_db; }

    Outcome<std::optional<StoredRecord>> load(const QString &recordName);
    // Whether the session may put this asset into a record: its own upload, or one it can read.
    Outcome<bool> canUseAsset(const QString &sha256) { return m_store.canReadAsset(m_session, sha256); }
    // Several records in one statement, by name; a name not there is left out, so that `value` reads it
    // as none.
    Outcome<QHash<QString, std::optional<StoredRecord>>> loadAll(const QStringList &recordNames);
    // Saves a record of this type and name with these fields. A new record is created by the session's
    // account unless `creator` names another user record name; an existing one keeps its creator.
    Status put(const QString &recordType, const QString &recordName, const QJsonObject &fields,
               const std::optional<Link> &parent = std::nullopt, const QString &creator = {});
    // The same, for a record this transaction has just read as `existing` (none: not there).
    Status put(const std::optional<StoredRecord> &existing, const QString &recordType, const QString &recordName, const QJsonObject &fields,
               const std::optional<Link> &parent = std::nullopt, const QString &creator = {});
    // Takes `count` change numbers for records written by a statement of the caller's own; returns the
    // first (the others follow it).
    qint64 reserveSeqs(qint64 count);
    // Writes new fields over a record that is there, when they change no reference and no asset (counters,
    // statuses): the record's links stay as they are.
    Status updateFields(const StoredRecord &record, const QJsonObject &fields);
    // Deletes the record and, down the zone, every record whose parent or delete-self reference
    // points at it. Returns the names deleted.
    Outcome<QStringList> remove(const QString &recordName);

    // Tells the user (a profile record name) of a new like, comment or follower ("likes", "comments",
    // "followers") once the transaction has committed, through their subscriptions of that kind.
    void announce(const QString &profileRecordName, const QString &kind);

    // Commits, remembering `answer` under the idempotency key; pushes go out after the commit.
    Outcome<Reply> commit(const QJsonObject &answer);

private:
    Outcome<qint64> nextSeq();
    // The statement of `loadAll` and its parameters.
    QList<SqlValue> loadAllParams(const QStringList &recordNames) const;
    static QHash<QString, std::optional<StoredRecord>> recordsByName(const SqlRows &rows);

    Engine &m_engine;
    RecordStore &m_store;
    SqlConnection &m_db;
    Session m_session;
    QString m_key;
    QByteArray m_requestHash;
    std::optional<TransactionGuard> m_guard;
    qint64 m_databaseId = 0;
    qint64 m_zoneId = 0;
    qint64 m_seq = 0;
    bool m_changed = false;
    Notifier m_notifier;
    QList<std::pair<QString, QString>> m_announcements;  // profile record name, kind
    QStringList m_aheadNames;
    std::optional<SqlRows> m_ahead;  // their rows, once read
};

// What a subscriber of this kind ("likes", "comments", "followers") is told of a new one.
QJsonObject announcementInfo(const QString &kind);

// Field values as API.md writes them.
QJsonObject intValue(qint64 number);
QJsonObject stringValue(const QString &text);
QJsonObject referenceValue(const QString &recordName, bool deleteSelf);
// A field of stored fields: its integer (0 when missing or not a number) or text (empty).
qint64 intField(const QJsonObject &fields, const char *key);
QString stringField(const QJsonObject &fields, const char *key);
QJsonObject fieldsOf(const StoredRecord &record);
// A record of the public zone by name, for reads outside a PublicWriter.
Outcome<std::optional<StoredRecord>> loadPublicRecord(SqlConnection &db, qint64 zoneId, const QString &recordName);

}  // namespace recordservice::community
