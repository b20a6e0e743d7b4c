#pragma once

#include "RecordStore.h"
#include "Session.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;
class QWebSocket;

namespace recordservice {

// The push channel: one WebSocket per signed-in session. A committed change reaches the sockets of
// the accounts whose subscriptions watch it, as a hint ({"type":"changed", ...}) and never as data.
// A hint of the owner's private database names the zones the commit touched ("zoneIDs"), so the
// owner's client can read those zones' feeds without asking the database feed first; hints coalesced
// into one name every zone of them, or none when one of them named none.
// Hints are coalesced per subscription (at most one per 100 ms) and capped per session. A commit made
// by a session's own records/modify is not hinted to that session, which learnt it from the answer;
// the account's other sessions are told as always.
class PushHub : public QObject {
    Q_OBJECT
public:
    explicit PushHub(RecordStore &store, QObject *parent = nullptr);
    ~PushHub() override;

    // Takes a socket whose session was checked; a second socket of the same session replaces the first.
    void add(std::unique_ptr<QWebSocket> socket, const Session &session);
    // Closes the session's socket (sign-out).
    void closeSession(const QByteArray &tokenHash);
    // A commit of these zones of this database (from this process or, on PostgreSQL, another), made
    // by the session with this token hash (empty: not one to leave out).
    void onChanged(qint64 databaseId, const QList<qint64> &zoneIds, const QByteArray &committedBy = {});
    // A hint of one of the account's own public-database subscriptions (the community's), to the
    // account's sockets on this process.
    void notifyAccount(qint64 accountId, const QString &subscriptionID, const QJsonObject &notificationInfo);

    // Of these sessions, those that ended where this process heard nothing of it (another process on
    // the same SQLite file signed them out). Their sockets are closed before any hint goes out, and
    // within a second or so when none does.
    std::function<QList<QByteArray>(const QList<QByteArray> &tokenHashes)> endedSessions;

private:
    struct Connection {
        QWebSocket *socket = nullptr;
        Session session;
        QHash<QString, qint64> lastSentMs;     // subscription key -> time of the last hint
        QHash<QString, QJsonObject> pending;   // subscription key -> hint waiting for its slot
        qint64 windowStartMs = 0;
        int sentInWindow = 0;
    };
    void send(Connection &connection, const QString &key, const QJsonObject &hint, qint64 nowMs);
    void flushPending();
    void closeExpired();
    void closeEnded();
    void remove(QWebSocket *socket);

    RecordStore &m_store;
    QHash<QByteArray, Connection> m_connections;  // by session token hash
    QTimer *m_flushTimer = nullptr;
    QTimer *m_expiryTimer = nullptr;
    QTimer *m_endedTimer = nullptr;
};

}  // namespace recordservice
