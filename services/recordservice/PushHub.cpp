/*
 * Turns committed changes into small hint messages on the web sockets of the accounts that watch
 * them. onChanged and notifyAccount build a hint and give it, for each matching connection, to
 * send, which writes it at once or parks it in that connection's pending map. The first parked
 * hint starts a timer whose flushPending puts the parked ones through send again and stops the
 * timer when none is left. All of this works on one table keyed by session token hash, from which
 * closeSession, remove and two standing timers take connections out.
 */
#include "PushHub.h"

#include "Limits.h"
#include "Names.h"
#include "RecordEncoder.h"
#include "RequestDecoder.h"
#include "platform/foundation/SyncTimeline.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QWebSocket>

namespace recordservice {

namespace {
// Both the least gap between two hints of one subscription on a connection and the interval at
// which parked hints are tried again.
constexpr qint64 kCoalesceMs = 100;
constexpr int kMaxHintsPerSecond = 20;
constexpr int kEndedCheckMs = 1000;

const QLatin1String kZoneIDsKey("zoneIDs");

// Two hints of one subscription made one: every zone either named, or none when either named none
// (or when more than one zone-changes request could read).
QJsonObject coalesced(const QJsonObject &waiting, QJsonObject next)
{
    const QJsonValue earlier = waiting.value(kZoneIDsKey);
    const QJsonValue later = next.value(kZoneIDsKey);
    // A hint without the key says that something changed but not where; a union with it would name
    // too few zones, so the result names none. The other fields come from the newer hint.
    if (!earlier.isArray() || !later.isArray()) {
        next.remove(kZoneIDsKey);
        return next;
    }
    // With [A, B] waiting and [B, C] arriving, the result is [A, B, C].
    QJsonArray zones = earlier.toArray();
    for (const QJsonValue &zone : later.toArray())
        if (!zones.contains(zone))
            zones.append(zone);
    if (zones.size() > kMaxZonesPerChangesRequest)
        next.remove(kZoneIDsKey);
    else
        next.insert(kZoneIDsKey, zones);
    return next;
}

}  // namespace

PushHub::PushHub(RecordStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    // Left stopped here: send starts it when a hint has to wait.
    m_flushTimer = new QTimer(this);
    m_flushTimer->setInterval(int(kCoalesceMs));
    connect(m_flushTimer, &QTimer::timeout, this, &PushHub::flushPending);
    m_expiryTimer = new QTimer(this);
    m_expiryTimer->setInterval(30000);
    connect(m_expiryTimer, &QTimer::timeout, this, &PushHub::closeExpired);
    m_expiryTimer->start();
    m_endedTimer = new QTimer(this);
    m_endedTimer->setInterval(kEndedCheckMs);
    connect(m_endedTimer, &QTimer::timeout, this, &PushHub::closeEnded);
    m_endedTimer->start();
}

PushHub::~PushHub()
{
    for (Connection &connection : m_connections) {
        // Cut off first, because abort can emit disconnected at once, and remove would then erase
        // from the table this loop walks.
        connection.socket->disconnect(this);
        connection.socket->abort();
        delete connection.socket;
    }
}

void PushHub::add(std::unique_ptr<QWebSocket> socket, const Session &session)
{
    // Before the insert below, which would otherwise overwrite the entry of the same hash and lose
    // the pointer to its open socket.
    closeSession(session.tokenHash);
    QWebSocket *raw = socket.release();
    raw->setParent(this);
    connect(raw, &QWebSocket::disconnected, this, [this, raw] { remove(raw); });
    // Clients send nothing but pings; anything else is dropped unread.
    Connection connection;
    connection.socket = raw;
    connection.session = session;
    m_connections.insert(session.tokenHash, connection);
    raw->sendTextMessage(QStringLiteral("{\"type\":\"hello\"}"));
}

void PushHub::remove(QWebSocket *socket)
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->socket == socket) {
            m_connections.erase(it);
            break;
        }
    }
    // Not deleted on the spot, since this runs inside the socket's own disconnected signal.
    socket->deleteLater();
}

void PushHub::closeSession(const QByteArray &tokenHash)
{
    auto found = m_connections.find(tokenHash);
    if (found == m_connections.end())
        return;
    QWebSocket *socket = found->socket;
    m_connections.erase(found);
    // Without this, the close would bring the socket to remove as well once it disconnects. Its
    // entry is already gone, so no later hint can reach it.
    socket->disconnect(this);
    socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("session ended"));
    socket->deleteLater();
}

void PushHub::closeExpired()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Gathered first, since closeSession erases from the table being walked.
    QList<QByteArray> expired;
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->session.expiresMs <= now)
            expired.append(it.key());
    }
    for (const QByteArray &hash : expired)
        closeSession(hash);
}

void PushHub::closeEnded()
{
    if (m_connections.isEmpty() || !endedSessions)
        return;
    for (const QByteArray &hash : endedSessions(m_connections.keys()))
        closeSession(hash);
}

void PushHub::onChanged(qint64 databaseId, const QList<qint64> &zoneIds, const QByteArray &committedBy)
{
    // Nothing to look up when the committing session's own socket is the only one here.
    if (m_connections.isEmpty() || (m_connections.size() == 1 && m_connections.contains(committedBy)))
        return;
    closeEnded();
    auto targets = m_store.pushTargets(databaseId, zoneIds);
    if (!targets)
        return;
    // The owner's private-database subscriptions are told which of its zones changed; a zone gone
    // (deleted) names none, and the client reads the database feed, which lists the deletion.
    std::optional<QJsonArray> ownZones;
    // ownZones stays unset for an empty list, for more zones than one request can read, and when
    // the names cannot be had; the hint then goes out without zoneIDs.
    if (!zoneIds.isEmpty() && zoneIds.size() <= kMaxZonesPerChangesRequest) {
        if (auto names = m_store.privateZoneNames(databaseId, zoneIds); names && *names) {
            ownZones.emplace();
            for (const QString &name : **names)
                ownZones->append(QJsonObject{{QStringLiteral("zoneName"), name}, {QStringLiteral("ownerName"), QString::fromLatin1(kCurrentUserMarker)}});
        }
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const PushTarget &target : *targets) {
        QJsonObject hint{{QStringLiteral("type"), QStringLiteral("changed")},
                         {QStringLiteral("database"), scopeName(target.scope)},
                         {QStringLiteral("subscriptionID"), target.subscriptionID}};
        if (!target.notificationInfo.isEmpty())
            hint.insert(QStringLiteral("notificationInfo"), target.notificationInfo);
        if (ownZones && target.scope == Scope::Private)
            hint.insert(kZoneIDsKey, *ownZones);
        // Scope and id together, so that equal ids in two scopes are limited separately.
        const QString key = scopeName(target.scope) + u'/' + target.subscriptionID;
        for (Connection &connection : m_connections) {
            if (connection.session.accountId == target.accountId && connection.session.tokenHash != committedBy)
                send(connection, key, hint, now);
        }
    }
}

void PushHub::notifyAccount(qint64 accountId, const QString &subscriptionID, const QJsonObject &notificationInfo)
{
    QJsonObject hint{{QStringLiteral("type"), QStringLiteral("changed")}, {QStringLiteral("database"), QStringLiteral("public")},
                     {QStringLiteral("subscriptionID"), subscriptionID}};
    if (!notificationInfo.isEmpty())
        hint.insert(QStringLiteral("notificationInfo"), notificationInfo);
    closeEnded();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (Connection &connection : m_connections) {
        if (connection.session.accountId == accountId)
            send(connection, QStringLiteral("public/") + subscriptionID, hint, now);
    }
}

void PushHub::send(Connection &connection, const QString &key, const QJsonObject &hint, qint64 nowMs)
{
    // The count in a window covers all of the connection's subscriptions; a new window opens with
    // the first hint that comes a second or more after the last one opened.
    if (nowMs - connection.windowStartMs >= 1000) {
        connection.windowStartMs = nowMs;
        connection.sentInWindow = 0;
    }
    // A hint sent at 5000 ms makes one of the same key at 5040 wait; the first timer run at 5100
    // or later can let it out. The twenty-first hint in one window waits too, whatever its key.
    const auto last = connection.lastSentMs.constFind(key);
    if ((last != connection.lastSentMs.cend() && nowMs - *last < kCoalesceMs) || connection.sentInWindow >= kMaxHintsPerSecond) {
        const auto waiting = connection.pending.constFind(key);
        connection.pending.insert(key, waiting == connection.pending.cend() ? hint : coalesced(*waiting, hint));
        if (!m_flushTimer->isActive())
            m_flushTimer->start();
        return;
    }
    connection.lastSentMs.insert(key, nowMs);
    ++connection.sentInWindow;
    connection.socket->sendTextMessage(QString::fromUtf8(compactJson(hint)));
    // Out now rather than when the event loop next runs: a hint is sent from inside the commit's
    // request, and would otherwise wait behind that request's answer.
    connection.socket->flush();
    foundation::markSyncStep("service.hinted");
}

void PushHub::flushPending()
{
    closeEnded();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool anyLeft = false;
    for (Connection &connection : m_connections) {
        // Taken out of the connection before the walk, as send puts a hint that must still wait
        // back into connection.pending.
        const auto pending = std::exchange(connection.pending, {});
        for (auto it = pending.begin(); it != pending.end(); ++it)
            send(connection, it.key(), it.value(), now);
        anyLeft = anyLeft || !connection.pending.isEmpty();
    }
    if (!anyLeft)
        m_flushTimer->stop();
}

}  // namespace recordservice
