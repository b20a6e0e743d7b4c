/*
 * Answers the service's HTTP requests and hands authenticated push sockets to the PushHub.
 * HttpConnections reads whole requests and OrderedAnswers passes them to route, which checks the
 * session and the rate limit and calls the store, community, shares, accounts or conversions.
 * render then turns the outcome into bytes, which are held until the connection reports them
 * durable. A session's push sockets are closed both when it signs out here and when the fanout
 * reports its end from another process.
 */
#include "HttpService.h"

#include "Names.h"
#include "community/CommunityRules.h"
#include "RecordEncoder.h"
#include "RequestDecoder.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <sodium.h>

#include <algorithm>

namespace recordservice {

namespace {

// An unknown endpoint gives {"error":{"code":12,"reason":"unknown endpoint"}}; "retryAfter" is
// there only when the error carries a wait.
QByteArray errorBody(const ServiceError &error)
{
    QJsonObject object{{QStringLiteral("code"), int(error.code)}, {QStringLiteral("reason"), error.reason}};
    if (error.retryAfterSeconds)
        object.insert(QStringLiteral("retryAfter"), *error.retryAfterSeconds);
    return compactJson(QJsonObject{{QStringLiteral("error"), object}});
}

// What an idempotency key is checked against: a retry must repeat the path and the body. BLAKE2b
// rather than SHA-256 here: a 200-record body is hashed on every modify, and it is several times faster.
QByteArray requestHash(const IncomingRequest &request)
{
    // Left uninitialized because crypto_generichash_final fills it completely; init and final must
    // be given the same length.
    QByteArray digest(crypto_generichash_BYTES, Qt::Uninitialized);
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, size_t(digest.size()));
    const QByteArray path = request.path.toUtf8();
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(path.constData()), size_t(path.size()));
    // The separator keeps the boundary between path and body in the hash: "/a" with "bc" and "/ab"
    // with "c" would otherwise hash alike.
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>("\n"), 1);
    const QByteArray &body = request.body;
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(body.constData()), size_t(body.size()));
    crypto_generichash_final(&state, reinterpret_cast<unsigned char *>(digest.data()), size_t(digest.size()));
    return digest;
}

ServiceError unknownEndpoint() { return makeError(ErrorCode::InvalidArguments, QStringLiteral("unknown endpoint")); }

// The views point at string literals, so they stay valid after the return. A status not listed
// gets the phrase "Status"; clients go by the number.
QByteArrayView reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 207: return "Multi-Status";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    }
    return "Status";
}

// Half the ideal thread count, kept within 2 to 4: 1 gives 2, 6 gives 3 and 16 gives 4.
int defaultWorkerThreads() { return std::clamp(QThread::idealThreadCount() / 2, 2, 4); }

}  // namespace

// `engine` is moved into `m_engine`, so the other members are built from `m_engine` and not from
// the emptied parameter.
HttpService::HttpService(Engine engine, Settings settings, QObject *parent)
    : QObject(parent),
      m_engine(std::move(engine)),
      m_settings(settings),
      m_store(m_engine, settings.store),
      m_community(m_engine, m_store),
      m_shares(m_engine, {}),
      m_accounts(*m_engine.connection, settings.sessionLifetimeMs, m_engine.fanout.get()),
      m_conversions(*m_engine.connection, settings.conversions),
      m_requestLimiter(settings.requestsPerSecond, settings.requestsPerSecond * 2),
      m_signInLimiter(10.0 / 60.0, 10)
{
    m_push = new PushHub(m_store, this);
    m_push->endedSessions = [this](const QList<QByteArray> &tokenHashes) { return m_accounts.endedElsewhere(tokenHashes); };
    // The lambda copies the pointer's value at this moment, so the hub must have been created
    // already.
    m_community.setNotifier([push = m_push](qint64 accountId, const QString &subscriptionID, const QJsonObject &info) {
        push->notifyAccount(accountId, subscriptionID, info);
    });
    connect(m_engine.fanout.get(), &ChangeFanout::changed, m_push, &PushHub::onChanged);
    // A session ended by another process sharing the store.
    connect(m_engine.fanout.get(), &ChangeFanout::sessionEnded, this, [this](const QByteArray &tokenHash) {
        m_accounts.sessionEnded(tokenHash);
        m_push->closeSession(tokenHash);
    });
    m_pruneTimer = new QTimer(this);
    // setInterval takes an int. The cap of 24 hours is 86,400,000 ms, well under the int limit of
    // 2,147,483,647, so the conversion cannot overflow.
    m_pruneTimer->setInterval(int(std::min<qint64>(settings.pruneIntervalMs, 24LL * 3600 * 1000)));
    connect(m_pruneTimer, &QTimer::timeout, this, &HttpService::prune);
    m_pruneTimer->start();
    // The timer first fires after a whole interval, so one run is made at the start.
    prune();
    if (!settings.requestLogPath.isEmpty()) {
        m_requestLog = std::make_unique<QFile>(settings.requestLogPath);
        // A log that cannot be opened does not stop the service: the pointer is cleared, and
        // logRequest then does nothing.
        if (!m_requestLog->open(QIODevice::Append | QIODevice::Text))
            m_requestLog.reset();
    }
    // A thread count of 0 or less selects the default. The callbacks capture `this`, so the object
    // must not outlive the members they use; the destructor sees to that.
    m_answers = std::make_unique<OrderedAnswers>(
        settings.workerThreads > 0 ? settings.workerThreads : defaultWorkerThreads(),
        [this](const IncomingRequest &request) { return route(request); },
        [this](const IncomingRequest &request, const Outcome<Reply> &reply) { return render(request, reply); },
        // No answer goes out before what it read or wrote is on disk.
        [this](std::function<void()> release) { return m_engine.connection->holdUntilDurable(std::move(release)); });
    // route passes the same connection number to authenticate, so the accounts are told when that
    // number is finished with.
    connect(m_answers.get(), &OrderedAnswers::connectionClosed, this, [this](quint64 connection) { m_accounts.forgetConnection(connection); });
    // No request body is kept that no route could take.
    const qint64 maxBodyBytes = std::max({kMaxJsonBodyBytes, settings.store.maxAssetBytes, settings.conversions.maxPdfBytes});
    // Built after `m_answers`, which it keeps a reference to.
    m_connections = std::make_unique<HttpConnections>(*m_answers, maxBodyBytes);
    connect(&m_connections->webSockets(), &QWebSocketServer::newConnection, this, &HttpService::acceptPushSocket);
}

HttpService::~HttpService()
{
    // The order matters: the connections refer to the answers, and the answers' callbacks use the
    // store, the accounts and the other members. Both are therefore gone before those members are
    // destroyed.
    m_connections.reset();
    m_answers.reset();
}

void HttpService::bind(QTcpServer *server) { m_connections->bind(server); }

// Connections already open are still served while the answers run down. `done` is called from the
// whenIdle callback and not by the return of this method, so the service must stay alive until
// then.
void HttpService::shutDown(std::function<void()> done)
{
    m_connections->stopListening();
    m_pruneTimer->stop();
    m_answers->whenIdle([this, done = std::move(done)] {
        m_answers->flush(2000);
        done();
    });
}

// The store's result is dropped, so a failed run neither reports anything nor holds up the steps
// after it; the timer comes round again.
void HttpService::prune()
{
    (void)m_store.prune(QDateTime::currentMSecsSinceEpoch());
    m_conversions.prune(QDateTime::currentMSecsSinceEpoch());
    m_requestLimiter.sweep(QDateTime::currentMSecsSinceEpoch());
    m_signInLimiter.sweep(QDateTime::currentMSecsSinceEpoch());
}

void HttpService::logRequest(const IncomingRequest &request, int status)
{
    if (!m_requestLog)
        return;
    // Method, path and status only: never bodies, tokens or passwords.
    const QByteArray method = request.isGet() ? "GET" : request.isPut() ? "PUT" : request.isPost() ? "POST" : "OTHER";
    // The path is cut to 200 bytes of UTF-8, which bounds the length of a log line.
    m_requestLog->write(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + ' ' + method + ' '
                        + request.path.toUtf8().left(200) + ' ' + QByteArray::number(status) + '\n');
    // Flushed for every request, so lines already written are not lost in a buffer if the process
    // ends abruptly.
    m_requestLog->flush();
}

// Runs for successes and errors alike and writes the log line, so each call adds one line when
// logging is on.
OrderedAnswers::Rendered HttpService::render(const IncomingRequest &request, const Outcome<Reply> &reply)
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QByteArray extraHeaders;
    if (reply) {
        status = reply->status;
        body = reply->body;
        // An empty content type stands for JSON, which is why most routes leave it out.
        if (!reply->contentType.isEmpty())
            contentType = reply->contentType;
        if (reply->commitTimeMicros)
            extraHeaders += "Commit-Time: " + QByteArray::number(*reply->commitTimeMicros) + "\r\n";
    } else {
        // The reason text decides between 404 and the usual status for InvalidArguments, so it
        // must stay the same as the text in unknownEndpoint.
        status = reply.error().code == ErrorCode::InvalidArguments && reply.error().reason == QLatin1String("unknown endpoint")
            ? 404
            : httpStatusFor(reply.error().code);
        body = errorBody(reply.error());
        if (reply.error().retryAfterSeconds)
            extraHeaders += "Retry-After: " + QByteArray::number(*reply.error().retryAfterSeconds) + "\r\n";
    }
    logRequest(request, status);
    if (request.closeAfter)
        extraHeaders += "Connection: close\r\n";
    // Written into one buffer made large enough at once: the head goes out with every answer.
    QByteArray head;
    // The fixed text with the longest phrase, "Internal Server Error", and a three-digit status
    // takes 72 bytes; 96 leaves 24 for the digits of the body's length.
    head.reserve(96 + contentType.size() + extraHeaders.size());
    head.append("HTTP/1.1 ").append(QByteArray::number(status)).append(' ').append(reasonPhrase(status));
    head.append("\r\nContent-Type: ").append(contentType);
    head.append("\r\nContent-Length: ").append(QByteArray::number(body.size())).append("\r\n");
    // Each extra header ends with its own line break, so the last "\r\n" forms the empty line that
    // ends the head.
    head.append(extraHeaders).append("\r\n");
    return {head, body};
}

// The order of the checks is the access rule: health, sign-up and sign-in are answered without a
// session, and everything below authenticate needs one. An unknown path that gets that far without
// a valid session therefore yields the authentication error, not 404.
Answer HttpService::route(const IncomingRequest &request)
{
    // A request refused while it was being read is answered here, in its turn, before its path is
    // looked at.
    if (request.refusal)
        return *request.refusal;
    // Empty parts are dropped, so "/v1//health/" is routed like "/v1/health".
    const QStringList parts = request.path.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts[0] != QLatin1String("v1"))
        return unknownEndpoint();
    const bool post = request.isPost();
    const bool get = request.isGet();
    if (parts.size() == 2 && parts[1] == QLatin1String("health") && get)
        return Reply{200, "{\"status\":\"ok\",\"api\":1}"};
    if (parts.size() == 3 && parts[1] == QLatin1String("accounts") && post
        && (parts[2] == QLatin1String("signup") || parts[2] == QLatin1String("signin"))) {
        // The limiter is keyed by user name, so the body is decoded first; one that does not
        // decode takes nothing from the budget. The budget is asked before the password is
        // checked.
        auto credentials = decodeCredentials(request.body);
        if (!credentials)
            return credentials.error();
        // Guessing passwords is slowed per user name; sign-up shares the budget so it cannot be used
        // to probe names quickly either.
        if (auto wait = m_signInLimiter.take(credentials->userName, QDateTime::currentMSecsSinceEpoch()))
            return makeError(ErrorCode::RequestRateLimited, QStringLiteral("too many attempts for this user name"), *wait);
        return parts[2] == QLatin1String("signup") ? m_accounts.signUp(*credentials) : m_accounts.signIn(*credentials);
    }

    auto authenticated = m_accounts.authenticate(request.authorization, request.connection);
    if (!authenticated)
        return authenticated.error();
    const Session &session = *authenticated;
    // Keyed by account, so all sessions and connections of one account share a budget.
    if (auto wait = m_requestLimiter.take(QString::number(session.accountId), QDateTime::currentMSecsSinceEpoch()))
        return makeError(ErrorCode::RequestRateLimited, QStringLiteral("too many requests"), *wait);

    if (parts[1] == QLatin1String("accounts") && parts.size() == 3) {
        if (parts[2] == QLatin1String("signout") && post) {
            if (Status status = decodeEmpty(request.body); !status)
                return status.error();
            // Push sockets are closed only after the sign-out has succeeded; if it fails, they
            // stay open along with the session.
            if (Status status = m_accounts.signOut(session); !status)
                return status.error();
            m_push->closeSession(session.tokenHash);
            return Reply{200, "{}"};
        }
        if (parts[2] == QLatin1String("current") && get) {
            return Reply{200, compactJson(QJsonObject{{QStringLiteral("userRecordName"), session.userRecordName},
                                                      {QStringLiteral("userName"), session.userName},
                                                      {QStringLiteral("status"), QStringLiteral("available")}})};
        }
        return unknownEndpoint();
    }
    // Gets the rest of the path and the whole request, whatever its method: "/v1/conversions/a/b"
    // passes on "a" and "b".
    if (parts[1] == QLatin1String("conversions"))
        return m_conversions.handle(session, parts.mid(2), request);
    if (parts[1] == QLatin1String("assets") && parts.size() == 3) {
        if (request.isPut())
            return m_store.putAsset(session, parts[2], request.body);
        if (get) {
            auto bytes = m_store.getAsset(session, parts[2]);
            if (!bytes)
                return bytes.error();
            // Without the explicit type render would label the bytes as JSON. The nullopt leaves
            // out the Commit-Time header.
            return Reply{200, *bytes, std::nullopt, "application/octet-stream"};
        }
        return unknownEndpoint();
    }
    // The hash is passed as a function, so it is computed only if the handler asks for it. The
    // lambda refers to `request` and must not be kept beyond this call.
    if (parts[1] == QLatin1String("community") && parts.size() >= 3 && post)
        return m_community.handle(session, parts.mid(2).join(u'/'), request.body, [&request] { return requestHash(request); });
    if (parts[1] == QLatin1String("shares") && parts.size() == 3 && post)
        return m_shares.handle(session, parts[2], request.body);
    // What matched no fixed name is tried as a scope, with exactly four parts: "/v1/", the scope,
    // "records" and "query" give the operation "records/query".
    const auto scope = scopeFromName(parts[1]);
    if (!scope || parts.size() != 4 || !post)
        return unknownEndpoint();
    return routeDatabase(session, *scope, parts[2] + u'/' + parts[3], request);
}

// Every branch decodes the body before the store is called, so a malformed body changes nothing.
// The three modify operations also pass the request's hash, against which a retry with the same
// idempotency key is compared.
Outcome<Reply> HttpService::routeDatabase(const Session &session, Scope scope, const QString &operation, const IncomingRequest &request)
{
    const QByteArray &body = request.body;
    if (operation == QLatin1String("records/modify")) {
        auto decoded = decodeModifyRecords(body);
        if (!decoded)
            return decoded.error();
        // The public scope has rules of its own, checked on the decoded request before the store
        // can write any of it.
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
        // As with modify, a public query must pass its own check before it runs.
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
    QWebSocketServer &sockets = m_connections->webSockets();
    // Takes all waiting sockets, since several may have been queued by the time this runs.
    while (sockets.hasPendingConnections()) {
        std::unique_ptr<QWebSocket> socket(sockets.nextPendingConnection());
        if (!socket)
            continue;
        const QUrl url = socket->requestUrl();
        auto session = m_accounts.authenticate(socket->request().rawHeader("Authorization"));
        if (url.path() != QLatin1String("/v1/push") || !session) {
            // The upgrade has happened by now; the socket is closed before anything is sent on it.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          url.path() != QLatin1String("/v1/push") ? QStringLiteral("unknown endpoint") : QStringLiteral("not authenticated"));
            // Closing needs the event loop, so the socket must outlive this scope; the unique_ptr
            // gives it up and deleteLater takes over.
            QWebSocket *raw = socket.release();
            connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
            // Covers a peer that never completes the close. With the socket as the timer's
            // context, nothing fires once the socket is gone.
            QTimer::singleShot(5000, raw, &QObject::deleteLater);
            continue;
        }
        // From here the hub owns the socket and has its own copy or view of the session to work
        // with.
        m_push->add(std::move(socket), *session);
    }
}

}  // namespace recordservice
