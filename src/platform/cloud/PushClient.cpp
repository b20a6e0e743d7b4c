#include "platform/cloud/PushClient.h"

#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/SyncTimeline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <cmath>
#include <map>

namespace cloud {

namespace {

std::optional<DatabaseScope> databaseNamed(const QJsonValue &value)
{
    if (value == QJsonValue(QStringLiteral("private")))
        return DatabaseScope::Private;
    if (value == QJsonValue(QStringLiteral("shared")))
        return DatabaseScope::Shared;
    if (value == QJsonValue(QStringLiteral("public")))
        return DatabaseScope::Public;
    return std::nullopt;
}

// The longest message the channel accepts; a hint is a few hundred bytes.
constexpr qint64 kMaximumMessageBytes = 16 * 1024;

}  // namespace

// Everything below runs on the network thread.
struct PushClient::Private {
    PushClient *owner = nullptr;
    QObject *context = nullptr;
    std::unique_ptr<QWebSocket> socket;
    std::unique_ptr<QTimer> reconnectTimer;
    bool running = false;
    int failedAttempts = 0;
    std::chrono::milliseconds firstDelay{500};
    std::chrono::milliseconds longestDelay{30'000};
    std::chrono::milliseconds hintInterval{250};

    struct HintWindow {
        std::unique_ptr<QTimer> timer;
        bool pending = false;
        std::optional<QList<RecordZoneID>> pendingZones;  // of the pending hints; none: not said by one
    };
    // One window per subscription of a database: a hint of one subscription never stands for another's.
    using HintKey = std::pair<DatabaseScope, QString>;
    std::map<HintKey, HintWindow> hintWindows;

    void connect()
    {
        if (!running)
            return;
        const auto &endpoint = owner->m_transport->endpoint();
        if (!endpoint->isSendingAllowed() || !endpoint->hasSession())
            return;  // start() is called again once there is something to connect with
        QUrl url = endpoint->urlFor(QStringLiteral("/v1/push"));
        url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Bearer " + endpoint->sessionToken().toUtf8());
        socket = std::make_unique<QWebSocket>();
        socket->setMaxAllowedIncomingMessageSize(kMaximumMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(kMaximumMessageBytes);
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, context,
                         [this](const QString &message) { received(message); });
        QObject::connect(socket.get(), &QWebSocket::disconnected, context, [this] { closed(); });
        // A refused connection or handshake (a session the service no longer knows) only reports an error.
        QObject::connect(socket.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), context,
                         [this](QAbstractSocket::SocketError) { closed(); });
        socket->open(request);
    }

    void received(const QString &message)
    {
        const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
        const QJsonObject object = document.object();
        const QJsonValue type = object.value(QLatin1String("type"));
        if (type == QJsonValue(QStringLiteral("hello"))) {
            if (owner->m_connected.exchange(true))
                return;
            failedAttempts = 0;
            const int count = owner->m_connectionCount.fetch_add(1) + 1;
            if (owner->connectedBlock)
                owner->connectedBlock(count);
            return;
        }
        if (type != QJsonValue(QStringLiteral("changed")) || !owner->m_connected.load())
            return;
        const auto database = databaseNamed(object.value(QLatin1String("database")));
        const QJsonValue subscriptionID = object.value(QLatin1String("subscriptionID"));
        if (!database || !subscriptionID.isString())
            return;
        hint(*database, subscriptionID.toString(), zonesNamed(object.value(QLatin1String("zoneIDs"))));
    }

    // The zones a hint names; none when it names none or one that cannot be read (the hint then stands
    // for the whole database).
    static std::optional<QList<RecordZoneID>> zonesNamed(const QJsonValue &value)
    {
        if (!value.isArray())
            return std::nullopt;
        QList<RecordZoneID> zones;
        for (const QJsonValue &each : value.toArray()) {
            const std::optional<RecordZoneID> zone = zoneIDFromJson(each);
            if (!zone)
                return std::nullopt;
            if (!zones.contains(*zone))
                zones.append(*zone);
        }
        if (zones.isEmpty())
            return std::nullopt;
        return zones;
    }

    // At most one hint per subscription of a database per interval: the first goes out at once, later
    // ones in the interval become one at its end.
    void hint(DatabaseScope database, const QString &subscriptionID, const std::optional<QList<RecordZoneID>> &zones)
    {
        const HintKey key{database, subscriptionID};
        HintWindow &window = hintWindows[key];
        if (window.timer && window.timer->isActive()) {
            if (!window.pending) {
                window.pendingZones = zones;
            } else if (window.pendingZones && zones) {
                for (const RecordZoneID &zone : *zones)
                    if (!window.pendingZones->contains(zone))
                        window.pendingZones->append(zone);
            } else {
                window.pendingZones.reset();
            }
            window.pending = true;
            return;
        }
        if (!window.timer) {
            window.timer = std::make_unique<QTimer>();
            window.timer->setSingleShot(true);
            QObject::connect(window.timer.get(), &QTimer::timeout, context, [this, key] {
                HintWindow &open = hintWindows[key];
                if (!open.pending || !running)
                    return;
                open.pending = false;
                deliver(key.first, key.second, std::exchange(open.pendingZones, std::nullopt));
                open.timer->start(hintInterval);
            });
        }
        deliver(database, subscriptionID, zones);
        window.timer->start(hintInterval);
    }

    void deliver(DatabaseScope database, const QString &subscriptionID, std::optional<QList<RecordZoneID>> zones)
    {
        foundation::markSyncStep("b.hint");
        if (owner->hintBlock)
            owner->hintBlock(PushHint{database, subscriptionID, std::move(zones)});
    }

    void closed()
    {
        if (!socket)
            return;  // already handled: an error and the disconnection both arrive
        const bool wasConnected = owner->m_connected.exchange(false);
        // Closed for policy before the greeting: the service does not know the session. Trying again
        // with the same token cannot help; the caller signs in again.
        const bool sessionRejected =
            !wasConnected && socket->closeCode() == QWebSocketProtocol::CloseCodePolicyViolated;
        socket->disconnect(context);
        socket.release()->deleteLater();
        if (wasConnected && owner->disconnectedBlock)
            owner->disconnectedBlock();
        if (sessionRejected) {
            running = false;
            if (owner->sessionRejectedBlock)
                owner->sessionRejectedBlock();
            return;
        }
        if (!running)
            return;
        // Growing waits with a little jitter, so that many clients do not come back at one moment.
        const double factor = std::pow(2.0, std::min(failedAttempts, 16));
        ++failedAttempts;
        const double base = std::min(static_cast<double>(longestDelay.count()), firstDelay.count() * factor);
        const double jitter = 0.8 + 0.4 * QRandomGenerator::global()->generateDouble();
        if (!reconnectTimer) {
            reconnectTimer = std::make_unique<QTimer>();
            reconnectTimer->setSingleShot(true);
            QObject::connect(reconnectTimer.get(), &QTimer::timeout, context, [this] { connect(); });
        }
        reconnectTimer->start(static_cast<int>(base * jitter));
    }

    void shutDown()
    {
        running = false;
        if (reconnectTimer)
            reconnectTimer->stop();
        for (auto &[key, window] : hintWindows)
            if (window.timer)
                window.timer->stop();
        if (socket) {
            socket->disconnect(context);
            socket->abort();
            socket.reset();
        }
        const bool wasConnected = owner->m_connected.exchange(false);
        if (wasConnected && owner->disconnectedBlock)
            owner->disconnectedBlock();
    }
};

PushClient::PushClient(std::shared_ptr<ServiceTransport> transport)
    : m_transport(std::move(transport)), d(std::make_shared<Private>())
{
    d->owner = this;
    d->context = m_transport->networkContext();
}

PushClient::~PushClient()
{
    stop();
    // The timers and windows belong to the network thread; drop them there.
    auto keep = d;
    QMetaObject::invokeMethod(
        d->context, [keep] {
            keep->reconnectTimer.reset();
            keep->hintWindows.clear();
        },
        Qt::BlockingQueuedConnection);
}

void PushClient::setReconnectDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    auto keep = d;
    QMetaObject::invokeMethod(d->context, [keep, first, longest] {
        keep->firstDelay = first;
        keep->longestDelay = longest;
    });
}

void PushClient::setHintInterval(std::chrono::milliseconds interval)
{
    auto keep = d;
    QMetaObject::invokeMethod(d->context, [keep, interval] { keep->hintInterval = interval; });
}

void PushClient::start()
{
    auto keep = d;
    QMetaObject::invokeMethod(d->context, [keep] {
        if (keep->running && (keep->socket || (keep->reconnectTimer && keep->reconnectTimer->isActive())))
            return;
        keep->running = true;
        keep->failedAttempts = 0;
        keep->connect();
    });
}

void PushClient::stop()
{
    auto keep = d;
    if (QThread::currentThread() == d->context->thread())
        keep->shutDown();
    else
        QMetaObject::invokeMethod(d->context, [keep] { keep->shutDown(); }, Qt::BlockingQueuedConnection);
}

}  // namespace cloud
