#include "HttpService.h"

#include "Names.h"
#include "community/CommunityRules.h"
#include "RecordEncoder.h"
#include "RequestDecoder.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <sodium.h>

namespace recordservice {

namespace {

QByteArray errorBody(const ServiceError &error)
{
    QJsonObject object{{QStringLiteral("code"), int(error.code)}, {QStringLiteral("reason"), error.reason}};
    if (error.retryAfterSeconds)
        object.insert(QStringLiteral("retryAfter"), *error.retryAfterSeconds);
    return compactJson(QJsonObject{{QStringLiteral("error"), object}});
}

// What an idempotency key is checked against: a retry must repeat the path and the body. BLAKE2b
// rather than SHA-256 here: a 200-record body is hashed on every modify, and it is several times faster.
QByteArray requestHash(const QHttpServerRequest &request)
{
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, size_t(digest.size()));
    const QByteArray path = request.url().path().toUtf8();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(path.constData()), size_t(path.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>("\n"), 1);
    const QByteArray &body = request.body();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(body.constData()), size_t(body.size()));
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));
    return digest;
}

ServiceError unknownEndpoint() { return makeError(ErrorCode::InvalidArguments, QStringLiteral("unknown endpoint")); }

}  // namespace

HttpService::HttpService(Engine engine, Settings settings, QObject *parent)
    : QAbstractHttpServer(parent),
      m_engine(std::move(engine)),
      m_settings(settings),
      m_store(m_engine, settings.store),
      m_community(m_engine, m_store),
      m_shares(m_engine, {}),
      m_accounts(*m_engine.connection, settings.sessionLifetimeMs),
      m_conversions(*m_engine.connection, settings.conversions),
      m_requestLimiter(settings.requestsPerSecond, settings.requestsPerSecond * 2),
      m_signInLimiter(10.0 / 60.0, 10)
{
    m_push = new PushHub(m_store, this);
    m_community.setNotifier([push = m_push](qint64 accountId, const QString &subscriptionID, const QJsonObject &info) {
        push->notifyAccount(accountId, subscriptionID, info);
    });
    connect(m_engine.fanout.get(), &ChangeFanout::changed, m_push, &PushHub::onChanged);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &HttpService::acceptPushSocket);
    m_pruneTimer = new QTimer(this);
    m_pruneTimer->setInterval(int(std::min<qint64>(settings.pruneIntervalMs, 24LL * 3600 * 1000)));
    connect(m_pruneTimer, &QTimer::timeout, this, &HttpService::prune);
    m_pruneTimer->start();
    prune();
    if (!settings.requestLogPath.isEmpty()) {
        m_requestLog = std::make_unique<QFile>(settings.requestLogPath);
        if (!m_requestLog->open(QIODevice::Append | QIODevice::Text))
            m_requestLog.reset();
    }
}

HttpService::~HttpService() = default;

void HttpService::prune()
{
    (void)m_store.prune(QDateTime::currentMSecsSinceEpoch());
    m_conversions.prune(QDateTime::currentMSecsSinceEpoch());
    m_requestLimiter.sweep(QDateTime::currentMSecsSinceEpoch());
    m_signInLimiter.sweep(QDateTime::currentMSecsSinceEpoch());
}

void HttpService::logRequest(const QHttpServerRequest &request, int status)
{
    if (!m_requestLog)
        return;
    // Method, path and status only: never bodies, tokens or passwords.
    const QByteArray method = request.method() == QHttpServerRequest::Method::Get   ? "GET"
                              : request.method() == QHttpServerRequest::Method::Put ? "PUT"
                              : request.method() == QHttpServerRequest::Method::Post ? "POST"
                                                                                     : "OTHER";
    m_requestLog->write(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' + method + ' '
                        + request.url().path().toUtf8().left(200) + ' ' + QByteArray::number(status) + '\n');
    m_requestLog->flush();
}

bool HttpService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // An upgrade to a WebSocket is answered by the socket server (acceptPushSocket); answering it here
    // too would put an HTTP response in front of the handshake.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    QByteArray contentType = "application/json";
    std::optional<Session> session;
    Outcome<Reply> reply = route(request, contentType, session);
    QHttpServerResponder responder = makeResponder(request, socket);
    int status = 200;
    QByteArray body;
    QByteArray retryAfter;
    QByteArray commitTime;
    if (reply) {
        status = reply->status;
        body = reply->body;
        if (reply->commitTimeMicros)
            commitTime = QByteArray::number(*reply->commitTimeMicros);
    } else {
        status = reply.error().code == ErrorCode::InvalidArguments && reply.error().reason == QLatin1String("unknown endpoint")
            ? 404
            : httpStatusFor(reply.error().code);
        body = errorBody(reply.error());
        contentType = "application/json";
        if (reply.error().retryAfterSeconds)
            retryAfter = QByteArray::number(*reply.error().retryAfterSeconds);
    }
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(status));
    responder.writeHeader("Content-Type", contentType);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    if (!retryAfter.isEmpty())
        responder.writeHeader("Retry-After", retryAfter);
    if (!commitTime.isEmpty())
        responder.writeHeader("Commit-Time", commitTime);
    responder.writeBody(body);
    logRequest(request, status);
    return true;
}

void HttpService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return;
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.write(errorBody(unknownEndpoint()), "application/json", QHttpServerResponder::StatusCode::NotFound);
}

Outcome<Reply> HttpService::route(const QHttpServerRequest &request, QByteArray &contentType, std::optional<Session> &session)
{
    const QString path = request.url().path();
    const auto method = request.method();
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts[0] != QLatin1String("v1"))
        return unknownEndpoint();
    const bool post = method == QHttpServerRequest::Method::Post;
    const bool get = method == QHttpServerRequest::Method::Get;
    if (parts.size() == 2 && parts[1] == QLatin1String("health") && get)
        return Reply{200, "{\"status\":\"ok\",\"api\":1}"};
    if (parts.size() == 3 && parts[1] == QLatin1String("accounts") && post
        && (parts[2] == QLatin1String("signup") || parts[2] == QLatin1String("signin"))) {
        auto credentials = decodeCredentials(request.body());
        if (!credentials)
            return credentials.error();
        // Guessing passwords is slowed per user name; sign-up shares the budget so it cannot be used
        // to probe names quickly either.
        if (auto wait = m_signInLimiter.take(credentials->userName, QDateTime::currentMSecsSinceEpoch()))
            return makeError(ErrorCode::RequestRateLimited, QStringLiteral("too many attempts for this user name"), *wait);
        auto answer = parts[2] == QLatin1String("signup") ? m_accounts.signUp(*credentials) : m_accounts.signIn(*credentials);
        if (!answer)
            return answer.error();
        return Reply{200, compactJson(*answer)};
    }

    auto authenticated = m_accounts.authenticate(request.value("Authorization"));
    if (!authenticated)
        return authenticated.error();
    session = *authenticated;
    if (auto wait = m_requestLimiter.take(QString::number(session->accountId), QDateTime::currentMSecsSinceEpoch()))
        return makeError(ErrorCode::RequestRateLimited, QStringLiteral("too many requests"), *wait);

    if (parts[1] == QLatin1String("accounts") && parts.size() == 3) {
        if (parts[2] == QLatin1String("signout") && post) {
            if (Status status = decodeEmpty(request.body()); !status)
                return status.error();
            if (Status status = m_accounts.signOut(*session); !status)
                return status.error();
            m_push->closeSession(session->tokenHash);
            return Reply{200, "{}"};
        }
        if (parts[2] == QLatin1String("current") && get) {
            return Reply{200, compactJson(QJsonObject{{QStringLiteral("userRecordName"), session->userRecordName},
                                                      {QStringLiteral("userName"), session->userName},
                                                      {QStringLiteral("status"), QStringLiteral("available")}})};
        }
        return unknownEndpoint();
    }
    if (parts[1] == QLatin1String("conversions"))
        return m_conversions.handle(*session, parts.mid(2), request, contentType);
    if (parts[1] == QLatin1String("assets") && parts.size() == 3) {
        if (method == QHttpServerRequest::Method::Put)
            return m_store.putAsset(*session, parts[2], request.body());
        if (get) {
            auto bytes = m_store.getAsset(*session, parts[2]);
            if (!bytes)
                return bytes.error();
            contentType = "application/octet-stream";
            return Reply{200, *bytes};
        }
        return unknownEndpoint();
    }
    if (parts[1] == QLatin1String("community") && parts.size() >= 3 && post)
        return m_community.handle(*session, parts.mid(2).join(u'/'), request.body(), requestHash(request));
    if (parts[1] == QLatin1String("shares") && parts.size() == 3 && post)
        return m_shares.handle(*session, parts[2], request.body());
    const auto scope = scopeFromName(parts[1]);
    if (!scope || parts.size() != 4 || !post)
        return unknownEndpoint();
    return routeDatabase(*session, *scope, parts[2] + u'/' + parts[3], request);
}

Outcome<Reply> HttpService::routeDatabase(const Session &session, Scope scope, const QString &operation, const QHttpServerRequest &request)
{
    const QByteArray &body = request.body();
    if (operation == QLatin1String("records/modify")) {
        auto decoded = decodeModifyRecords(body);
        if (!decoded)
            return decoded.error();
        if (scope == Scope::Public) {
            if (Status allowed = m_community.checkGenericModify(*decoded); !allowed)
                return allowed.error();
        }
        return m_store.modifyRecords(session, scope, *decoded, requestHash(request));
    }
    if (operation == QLatin1String("records/lookup")) {
        auto decoded = decodeLookup(body);
        if (!decoded)
            return decoded.error();
        return m_store.lookup(session, scope, *decoded);
    }
    if (operation == QLatin1String("records/query")) {
        auto decoded = decodeQuery(body);
        if (!decoded)
            return decoded.error();
        if (scope == Scope::Public) {
            if (Status allowed = community::checkPublicQuery(*decoded); !allowed)
                return allowed.error();
        }
        return m_store.query(session, scope, *decoded);
    }
    if (operation == QLatin1String("changes/database")) {
        auto decoded = decodeDatabaseChanges(body);
        if (!decoded)
            return decoded.error();
        return m_store.databaseChanges(session, scope, *decoded);
    }
    if (operation == QLatin1String("changes/zone")) {
        auto decoded = decodeZoneChanges(body);
        if (!decoded)
            return decoded.error();
        return m_store.zoneChanges(session, scope, *decoded);
    }
    if (operation == QLatin1String("zones/list")) {
        if (Status status = decodeEmpty(body); !status)
            return status.error();
        return m_store.listZones(session, scope);
    }
    if (operation == QLatin1String("zones/modify")) {
        auto decoded = decodeModifyZones(body);
        if (!decoded)
            return decoded.error();
        return m_store.modifyZones(session, scope, *decoded, requestHash(request));
    }
    if (operation == QLatin1String("subscriptions/list")) {
        if (Status status = decodeEmpty(body); !status)
            return status.error();
        return m_store.listSubscriptions(session, scope);
    }
    if (operation == QLatin1String("subscriptions/modify")) {
        auto decoded = decodeModifySubscriptions(body);
        if (!decoded)
            return decoded.error();
        return m_store.modifySubscriptions(session, scope, *decoded, requestHash(request));
    }
    return unknownEndpoint();
}

void HttpService::acceptPushSocket()
{
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket)
            continue;
        const QUrl url = socket->requestUrl();
        auto session = m_accounts.authenticate(socket->request().rawHeader("Authorization"));
        if (url.path() != QLatin1String("/v1/push") || !session) {
            // The upgrade has happened by now; the socket is closed before anything is sent on it.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          url.path() != QLatin1String("/v1/push") ? QStringLiteral("unknown endpoint") : QStringLiteral("not authenticated"));
            QWebSocket *raw = socket.release();
            connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
            QTimer::singleShot(5000, raw, &QObject::deleteLater);
            continue;
        }
        m_push->add(std::move(socket), *session);
    }
}

}  // namespace recordservice
