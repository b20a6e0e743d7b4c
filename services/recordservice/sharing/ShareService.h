#pragma once

#include "Engine.h"
#include "RecordStore.h"
#include "ServiceError.h"
#include "Session.h"

#include <QByteArray>
#include <QJsonObject>

namespace recordservice {

// The /v1/shares/ endpoints: an owner shares a tree of a private zone (or the whole zone), invites
// accounts by user name with a single-use, expiring token bound to the invited account, sets each
// participant's permission (read-only unless chosen otherwise), turns a read-only public link on or
// off, and stops sharing; a participant accepts and leaves. Every change of who may read a zone is
// announced to the accounts concerned through the push channel, and shows in their shared database's
// change feed.
class ShareService {
public:
    struct Settings {
        qint64 defaultInvitationMs = 7LL * 24 * 3600 * 1000;
        qint64 maxInvitationMs = 30LL * 24 * 3600 * 1000;
    };
    ShareService(Engine &engine, Settings settings) : m_engine(engine), m_db(*engine.connection), m_settings(settings) {}

    // `operation` is the path after /v1/shares/; `body` the request's JSON.
    Outcome<Reply> handle(const Session &session, const QString &operation, const QByteArray &body);

private:
    struct ShareRow {
        qint64 id = 0;
        qint64 zoneId = 0;
        qint64 databaseId = 0;
        qint64 ownerAccountId = 0;
        QString ownerRecordName;
        QString ownerUserName;
        QString zoneName;
        QString rootName;
        QString shareName;
        bool linkOn = false;
    };
    Outcome<Reply> create(const Session &session, const QJsonObject &body);
    Outcome<Reply> list(const Session &session);
    Outcome<Reply> get(const Session &session, const QJsonObject &body);
    Outcome<Reply> invite(const Session &session, const QJsonObject &body);
    Outcome<Reply> accept(const Session &session, const QJsonObject &body);
    Outcome<Reply> setParticipant(const Session &session, const QJsonObject &body);
    Outcome<Reply> setLink(const Session &session, const QJsonObject &body);
    Outcome<Reply> stop(const Session &session, const QJsonObject &body);
    Outcome<Reply> leave(const Session &session, const QJsonObject &body);

    Outcome<std::optional<ShareRow>> loadShare(const QString &shareName);
    // The share as the session may see it: its owner, or a participant who accepted. 11 otherwise, the
    // same answer as for a share that does not exist.
    Outcome<ShareRow> visibleShare(const Session &session, const QString &shareName);
    Outcome<ShareRow> ownedShare(const Session &session, const QString &shareName);
    enum class ShareReach { Owner, Member };
    // Opens the write transaction that `guard` rolls back unless committed, and finds the share as
    // the session may change it: as its owner, or as its owner or a participant who accepted.
    Outcome<ShareRow> shareToChange(TransactionGuard &guard, const Session &session, const QString &shareName, ShareReach reach);
    Outcome<QJsonObject> shareJson(const Session &session, const ShareRow &share);
    // Takes an account's access to a share; when it was the last of its shares in the zone, the zone
    // leaves its shared database.
    Status dropParticipant(const ShareRow &share, qint64 accountId);
    Status grantZone(const ShareRow &share, qint64 accountId);
    // Commits the transaction and tells the push channel that who may read the zone changed.
    Outcome<Reply> commitAnnounced(TransactionGuard &guard, const ShareRow &share, Reply reply);

    Engine &m_engine;
    SqlConnection &m_db;
    Settings m_settings;
};

}  // namespace recordservice
