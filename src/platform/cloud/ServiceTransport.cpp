#include "platform/cloud/ServiceTransport.h"

#include "platform/cloud/HttpConnectionPool.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/RecordTextCoding.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/http/HttpSyntax.h"
#include "platform/foundation/DispatchQueue.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace cloud {

namespace {

// Longest answer read into memory: a zone-changes page ends near 8 MiB.
constexpr qint64 kMaximumAnswerBytes = 64ll * 1024 * 1024;
// A request with no progress for this long fails with NetworkFailure.
constexpr std::chrono::milliseconds kStallTimeout{60'000};

CloudError localError(int code, QString message)
{
    CloudError error;
    error.code = code;
    error.message = std::move(message);
    return error;
}

}  // namespace

// One request or timer. Lives on the network thread; `cancel` may come from any thread.
class PendingRequest final : public ServiceTransport::Request,
                             public std::enable_shared_from_this<PendingRequest> {
public:
    PendingRequest(QObject *context, ServiceTransport::Completion completion)
        : m_context(context), m_completion(std::move(completion))
    {
    }

    void cancel() override
    {
        if (m_cancelled.exchange(true))
            return;
        auto self = shared_from_this();
        QMetaObject::invokeMethod(m_context, [self] {
            // Completed before the abort, whose own "finished" (a network failure) then comes too late:
            // a cancelled request is told it was cancelled, whenever it was.
            const QPointer<QNetworkReply> reply = self->m_reply;
            auto stop = std::move(self->m_stop);
            if (self->m_timer)
                self->m_timer->stop();
            self->complete({{}, localError(ErrorCode::OperationCancelled, QStringLiteral("cancelled"))});
            if (reply)
                reply->abort();
            if (stop)
                stop();
        });
    }

    bool isCancelled() const { return m_cancelled.load(); }

    // Network thread only.
    void complete(ServiceTransport::Reply reply)
    {
        if (m_completed.exchange(true))
            return;
        if (m_reply)
            m_reply->deleteLater();
        if (m_timer)
            m_timer->deleteLater();
        m_stop = nullptr;
        auto completion = std::move(m_completion);
        m_completion = nullptr;
        if (completion)
            completion(std::move(reply));
    }

    QPointer<QNetworkReply> m_reply;
    QPointer<QTimer> m_timer;
    std::function<void()> m_stop;  // ends an exchange of the pool's

private:
    QObject *m_context;
    ServiceTransport::Completion m_completion;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_completed{false};
};

namespace {

ServiceTransport::Reply unreadable(int status)
{
    return {{}, localError(ErrorCode::InternalError, QStringLiteral("The service's answer could not be read (HTTP %1).").arg(status))};
}

ServiceTransport::Reply tooLong()
{
    return {{}, localError(ErrorCode::InternalError, QStringLiteral("The service's answer is too long."))};
}

ServiceTransport::Reply assetTooLarge()
{
    return {{}, localError(ErrorCode::LimitExceeded, QStringLiteral("The asset is larger than expected.")), {}};
}

ServiceTransport::Reply readDocument(const QByteArray &bytes, int status)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return unreadable(status);
    ServiceTransport::Reply out{document.object(), std::nullopt};
    const QJsonValue error = out.body.value(QLatin1String("error"));
    if (!error.isUndefined()) {
        out.error = errorFromJson(error);
        if (!out.error)
            out.error = localError(ErrorCode::InternalError, QStringLiteral("The service's error could not be read."));
    }
    return out;
}

// The answer as text, unread but for an error of the whole answer (then read as a document: it is short).
ServiceTransport::Reply readText(QByteArray bytes, int status)
{
    QByteArrayView error;
    bool hasError = false;
    if (!topLevelMember(bytes, "error", error, hasError))
        return unreadable(status);
    if (hasError)
        return readDocument(bytes, status);
    return {{}, std::nullopt, std::move(bytes)};
}

// A whole answer of at most the length its kind takes, handed over as the caller asked.
ServiceTransport::Reply readAnswer(ServiceTransport::Answer answer, int status, const QByteArray &contentType,
                                   QByteArray bytes)
{
    switch (answer) {
    case ServiceTransport::Answer::Document: return readDocument(bytes, status);
    case ServiceTransport::Answer::Text: return readText(std::move(bytes), status);
    case ServiceTransport::Answer::Bytes:
        // A download: the bytes when the service sent them, its JSON error otherwise.
        if (contentType.startsWith("application/octet-stream"))
            return {{}, std::nullopt, std::move(bytes)};
        return readDocument(bytes, status);
    }
    return unreadable(status);
}

// An answer through Qt's network access (https).
ServiceTransport::Reply readNetworkReply(QNetworkReply &reply, ServiceTransport::Answer answer, qint64 limit)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No HTTP answer at all: refused, reset, timed out, or the service went away.
        return {{}, localError(ErrorCode::NetworkFailure, reply.errorString())};
    }
    QByteArray bytes = reply.read(limit + 1);
    if (bytes.size() > limit)
        return answer == ServiceTransport::Answer::Bytes ? assetTooLarge() : tooLong();
    return readAnswer(answer, status.toInt(), reply.header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                      std::move(bytes));
}

// An answer through the transport's own connections (http).
ServiceTransport::Reply readOutcome(HttpOutcome outcome, ServiceTransport::Answer answer)
{
    switch (outcome.kind) {
    case HttpOutcome::Kind::NoAnswer: return {{}, localError(ErrorCode::NetworkFailure, outcome.error)};
    case HttpOutcome::Kind::TooLong: return answer == ServiceTransport::Answer::Bytes ? assetTooLarge() : tooLong();
    case HttpOutcome::Kind::Answered: break;
    }
    return readAnswer(answer, outcome.status, outcome.contentType, std::move(outcome.body));
}

// The Host header of an address: its host (IPv6 in brackets) and any port but HTTP's own.
QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != 80)
        host += ':' + QByteArray::number(url.port());
    return host;
}

QByteArray requestTarget(const QUrl &url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

}  // namespace

struct ServiceTransport::Private {
    // On the heap: a transport let go on this thread itself (its last owner a completion) cannot wait
    // for the thread, which then outlives the transport until its loop has ended.
    QThread *thread = new QThread;
    QObject *context = nullptr;          // lives on `thread`
    QNetworkAccessManager *network = nullptr;  // https; child of `context`, made on `thread`
    HttpConnectionPool *pool = nullptr;        // http; child of `context`, made on `thread`
    std::atomic<std::chrono::milliseconds::rep> stallTimeout{kStallTimeout.count()};
    // Long answers are read here, off the network thread: on a few threads, as a feed's pages come
    // quicker than one thread reads them (each page is read whole by one). Made at the first long
    // answer: most transports (a conversion's, the community's) never read one.
    static constexpr int kReadingThreads = 6;
    std::once_flag readingMade;
    std::vector<std::unique_ptr<foundation::DispatchQueue>> reading;
    std::atomic<unsigned> nextReading{0};
    std::mutex mutex;
    std::vector<std::weak_ptr<PendingRequest>> pending;

    void track(const std::shared_ptr<PendingRequest> &request)
    {
        std::lock_guard lock(mutex);
        std::erase_if(pending, [](const auto &weak) { return weak.expired(); });
        pending.push_back(request);
    }
};

ServiceTransport::ServiceTransport(std::shared_ptr<ServiceEndpoint> endpoint)
    : m_endpoint(std::move(endpoint)), d(std::make_unique<Private>())
{
    d->thread->setObjectName(QStringLiteral("RecordServiceNetwork"));
    d->context = new QObject;
    d->context->moveToThread(d->thread);
    d->thread->start();
    QMetaObject::invokeMethod(
        d->context,
        [this] {
            d->network = new QNetworkAccessManager(d->context);
            d->network->setAutoDeleteReplies(false);
            d->pool = new HttpConnectionPool(d->context);
        },
        Qt::BlockingQueuedConnection);
}

ServiceTransport::~ServiceTransport()
{
    std::vector<std::weak_ptr<PendingRequest>> pending;
    {
        std::lock_guard lock(d->mutex);
        pending.swap(d->pending);
    }
    for (const auto &weak : pending)
        if (auto request = weak.lock())
            request->cancel();
    // An item being read finishes; its completion, posted to the context, goes with the context.
    d->reading.clear();
    QObject *context = d->context;
    QThread *thread = d->thread;
    if (QThread::currentThread() == thread) {
        // Let go by a completion on the network thread: the connections go once the completion has
        // returned (a thread's deferred deletions run as its loop ends), and the thread is reaped by a
        // helper, as no thread can wait for itself.
        context->deleteLater();
        thread->quit();
        std::thread([thread] {
            thread->wait();
            delete thread;
        }).detach();
        return;
    }
    QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete thread;
}

void ServiceTransport::setStallTimeout(std::chrono::milliseconds timeout)
{
    d->stallTimeout.store(timeout.count());
}

QObject *ServiceTransport::networkContext() const
{
    return d->context;
}

void ServiceTransport::offNetworkThread(std::function<void()> work, std::function<void()> done)
{
    std::call_once(d->readingMade, [this] {
        for (int i = 0; i < Private::kReadingThreads; ++i)
            d->reading.push_back(std::make_unique<foundation::DispatchQueue>(QStringLiteral("RecordServiceReading")));
    });
    QObject *context = d->context;
    d->reading[d->nextReading.fetch_add(1) % d->reading.size()]->async([context, work = std::move(work), done = std::move(done)]() mutable {
        work();
        QMetaObject::invokeMethod(context, std::move(done));
    });
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::post(const QString &path, const QJsonObject &body,
                                                                  Completion completion,
                                                                  Authentication authentication)
{
    return send(Method::Post, path, QJsonDocument(body).toJson(QJsonDocument::Compact), std::move(completion),
                authentication);
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::post(const QString &path, const QByteArray &jsonBody, Completion completion)
{
    return send(Method::Post, path, jsonBody, std::move(completion), Authentication::Session);
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::postForText(const QString &path, const QJsonObject &body,
                                                                         Completion completion)
{
    return send(Method::Post, path, QJsonDocument(body).toJson(QJsonDocument::Compact), std::move(completion),
                Authentication::Session, Answer::Text);
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::send(Method method, const QString &path,
                                                                  const QByteArray &bytes, Completion completion,
                                                                  Authentication authentication, Answer answer,
                                                                  qint64 rawAnswerLimit)
{
    auto request = std::make_shared<PendingRequest>(d->context, std::move(completion));
    d->track(request);
    const QUrl url = m_endpoint->urlFor(path);
    const QString token = authentication == Authentication::Session ? m_endpoint->sessionToken() : QString();
    const bool allowed = m_endpoint->isSendingAllowed();
    QMetaObject::invokeMethod(d->context, [this, request, bytes, url, token, method, allowed, authentication, answer, rawAnswerLimit] {
        if (request->isCancelled())
            return;  // cancel() completes it
        if (!allowed) {
            request->complete({{}, localError(ErrorCode::SyncDisabled,
                                              QStringLiteral("Synchronization is turned off."))});
            return;
        }
        if (authentication == Authentication::Session && token.isEmpty()) {
            request->complete({{}, localError(ErrorCode::NotAuthenticated, QStringLiteral("Not signed in."))});
            return;
        }
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
            request->complete({{}, localError(ErrorCode::NetworkFailure,
                                              QStringLiteral("The service address is not valid."))});
            return;
        }
        const std::chrono::milliseconds stallTimeout{d->stallTimeout.load()};
        const qint64 answerLimit = answer == Answer::Bytes ? rawAnswerLimit : kMaximumAnswerBytes;
        const QByteArray authorization = token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
        if (!httpsyntax::isFieldText(authorization)) {
            request->complete({{}, localError(ErrorCode::NotAuthenticated, QStringLiteral("The session cannot be sent."))});
            return;
        }
        const QByteArray contentType = method == Method::Get   ? QByteArray()
                                       : method == Method::Put ? QByteArrayLiteral("application/octet-stream")
                                                               : QByteArrayLiteral("application/json");
        if (url.scheme() == QLatin1String("http")) {
            auto exchange = std::make_shared<HttpExchange>();
            const QByteArrayView methodName = method == Method::Get ? "GET" : method == Method::Put ? "PUT" : "POST";
            setHttpRequest(*exchange, methodName, requestTarget(url), hostHeader(url), authorization, contentType,
                           bytes, method != Method::Get);
            exchange->bodyLimit = answerLimit;
            exchange->stallTimeout = stallTimeout;
            exchange->done = [request, answer](HttpOutcome outcome) { request->complete(readOutcome(std::move(outcome), answer)); };
            request->m_stop = [pool = d->pool, weak = std::weak_ptr(exchange)] {
                if (auto exchange = weak.lock())
                    pool->cancel(exchange);
            };
            d->pool->send(url.host(), quint16(url.port(80)), std::move(exchange));
            return;
        }
        QNetworkRequest networkRequest(url);
        networkRequest.setTransferTimeout(int(stallTimeout.count()));
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!authorization.isEmpty())
            networkRequest.setRawHeader("Authorization", authorization);
        if (!contentType.isEmpty())
            networkRequest.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        QNetworkReply *reply = nullptr;
        if (method == Method::Get)
            reply = d->network->get(networkRequest);
        else if (method == Method::Put)
            reply = d->network->put(networkRequest, bytes);
        else
            reply = d->network->post(networkRequest, bytes);
        request->m_reply = reply;
        if (answer == Answer::Bytes) {
            // A download stops as soon as it is longer than the caller takes.
            QObject::connect(reply, &QNetworkReply::downloadProgress, d->context,
                             [request, reply, rawAnswerLimit](qint64 received, qint64 total) {
                                 if (received > rawAnswerLimit || total > rawAnswerLimit) {
                                     request->complete(assetTooLarge());
                                     reply->abort();
                                 }
                             });
        }
        QObject::connect(reply, &QNetworkReply::finished, d->context, [request, reply, answer, answerLimit] {
            request->complete(readNetworkReply(*reply, answer, answerLimit));
        });
    });
    return request;
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::get(const QString &path, Completion completion,
                                                                 Authentication authentication)
{
    return send(Method::Get, path, {}, std::move(completion), authentication);
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::putBytes(const QString &path, const QByteArray &bytes,
                                                                      Completion completion)
{
    return send(Method::Put, path, bytes, std::move(completion), Authentication::Session);
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::getBytes(const QString &path, qint64 maximumBytes,
                                                                      Completion completion)
{
    return send(Method::Get, path, {}, std::move(completion), Authentication::Session, Answer::Bytes,
                std::max<qint64>(1, maximumBytes));
}

std::shared_ptr<ServiceTransport::Request> ServiceTransport::after(std::chrono::milliseconds delay,
                                                                   Completion work)
{
    auto request = std::make_shared<PendingRequest>(d->context, std::move(work));
    d->track(request);
    QMetaObject::invokeMethod(d->context, [this, request, delay] {
        if (request->isCancelled())
            return;
        auto *timer = new QTimer(d->context);
        timer->setSingleShot(true);
        request->m_timer = timer;
        QObject::connect(timer, &QTimer::timeout, d->context, [request] { request->complete({}); });
        timer->start(delay);
    });
    return request;
}

}  // namespace cloud
