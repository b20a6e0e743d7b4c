#pragma once

#include "Answer.h"
#include "Engine.h"
#include "Requests.h"
#include "ServiceError.h"
#include "Session.h"
#include "StoredRecord.h"
#include "sharing/ShareAccess.h"

#include <QByteArray>
#include <QHash>

#include <optional>

namespace recordservice {

namespace community {
class PublicWriter;
}

// One subscription a change reaches: whose, which, and its notification info.
struct PushTarget {
    qint64 accountId = 0;
    Scope scope = Scope::Private;
    QString subscriptionID;
    QJsonObject notificationInfo;
};

// The databases, zones, records, change feeds, subscriptions and assets of every account, on one
// engine. Every call takes the session it acts for and reaches only what that session may: its own
// private database, zones shared with it, and the public database.
class RecordStore {
public:
    struct Settings {
        qint64 tombstoneRetentionMs = 30LL * 24 * 3600 * 1000;
        qint64 idempotencyRetentionMs = 24LL * 3600 * 1000;
        qint64 maxAssetBytes = 0;
    };
    RecordStore(Engine &engine, Settings settings) : m_engine(engine), m_db(*engine.connection), m_settings(settings) {}

    Outcome<Reply> listZones(const Session &session, Scope scope);
    Outcome<Reply> modifyZones(const Session &session, Scope scope, const ModifyZonesRequest &request, const QByteArray &requestHash);
    Outcome<Reply> modifyRecords(const Session &session, Scope scope, const ModifyRecordsRequest &request, const QByteArray &requestHash);
    Outcome<Reply> lookup(const Session &session, Scope scope, const LookupRequest &request);
    Outcome<Reply> query(const Session &session, Scope scope, const QueryRequest &request);
    Outcome<Reply> databaseChanges(const Session &session, Scope scope, const DatabaseChangesRequest &request);
    Outcome<Reply> zoneChanges(const Session &session, Scope scope, const ZoneChangesRequest &request);
    Outcome<Reply> listSubscriptions(const Session &session, Scope scope);
    Outcome<Reply> modifySubscriptions(const Session &session, Scope scope, const ModifySubscriptionsRequest &request,
                                       const QByteArray &requestHash);
    Outcome<Reply> putAsset(const Session &session, const QString &sha256, const QByteArray &bytes);
    Outcome<QByteArray> getAsset(const Session &session, const QString &sha256);

    // Removes tombstones older than the retention (feeds older than them then answer 21), idempotency
    // keys older than theirs.
    Status prune(qint64 nowMs);
    // The subscriptions a committed change of these zones reaches.
    Outcome<QList<PushTarget>> pushTargets(qint64 databaseId, const QList<qint64> &zoneIds);
    // The names of these zones of an account's private database, as its owner names them; none when
    // the database is no private one or a zone is gone (deleted: its hint names no zone).
    Outcome<std::optional<QStringList>> privateZoneNames(qint64 databaseId, const QList<qint64> &zoneIds);

private:
    // The community's writes share the transaction, idempotency and change-number steps below.
    friend class community::PublicWriter;

    // Zone lookups: 10 for a private zone of another owner, 26 for a zone the session cannot see.
    Outcome<qint64> databaseIdOf(const Session &session, Scope scope);
    Outcome<ZoneRow> resolveZone(const Session &session, Scope scope, const ZoneName &zone);
    Outcome<std::optional<StoredRecord>> loadRecord(qint64 zoneId, const QString &recordName);
    Outcome<bool> canReadAsset(const Session &session, const QString &sha256);
    // The shared database's feed: the zones other accounts share with this one (sharing/).
    Outcome<Reply> sharedDatabaseChanges(const Session &session, const DatabaseChangesRequest &request);

    // The start every modify shares: opens the write transaction (held by `guard`, which rolls it back
    // unless committed) and looks for an earlier answer to the same idempotency key. Returns the answer
    // to give at once (a failure, or the earlier answer), or none when the modify goes on.
    std::optional<Outcome<Reply>> beginModify(const Session &session, const QString &key, const QByteArray &requestHash,
                                              std::optional<TransactionGuard> &guard);
    // The same start for a write of one database, with its row lock taken (`seq`: its change number).
    // `readsUnderLock`, when given, queues the reads the write begins with, sent with the lock.
    std::optional<Outcome<Reply>> beginLockedModify(const Session &session, const QString &key, const QByteArray &requestHash,
                                                    std::optional<TransactionGuard> &guard, qint64 databaseId, qint64 &seq,
                                                    const std::function<Status()> &readsUnderLock = {});
    // Idempotency: the stored answer of an earlier request with this key, or none; 12 when the key was
    // used for another body.
    Outcome<std::optional<Reply>> replayed(const Session &session, const QString &key, const QByteArray &requestHash);
    Status remember(const Session &session, const QString &key, const QByteArray &requestHash, const Reply &reply);
    // Takes the database's row lock and its next change number.
    Outcome<qint64> lockDatabase(qint64 databaseId);
    Status finishWrite(qint64 databaseId, qint64 lastSeq, const QHash<qint64, qint64> &zoneSeqs);

    Engine &m_engine;
    SqlConnection &m_db;
    Settings m_settings;
    ShareAccess m_shares{m_db};
};

}  // namespace recordservice
