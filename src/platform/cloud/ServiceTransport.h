#pragma once

#include "platform/cloud/CloudError.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace cloud {

class ServiceEndpoint;

// The HTTP side of the record service client: requests go out and answers come back on a network
// thread of the transport's own, so no caller ever waits for the network. Completions run on that
// thread. Plain http goes over keep-alive connections of the transport's own; https through Qt's
// network access. Redirects are not followed: a redirect is the answer.
//
// An answer's success is read from its body, as the service's API says: `{"error": …}` marks a failure
// (a partial failure carries the items that succeeded too). A request that got no answer fails with
// NetworkFailure; a cancelled one with OperationCancelled; one made while sending is not allowed with
// SyncDisabled and one that needs a session while signed out with NotAuthenticated, both without
// touching the network.
class ServiceTransport {
public:
    struct Reply {
        QJsonObject body;
        std::optional<CloudError> error;
        QByteArray bytes = {};  // the raw answer of a download (getBytes), the text of postForText's
    };
    using Completion = std::function<void(Reply)>;
    enum class Authentication { Session, None };

    // A request (or a timer) on its way; cancelling it calls its completion with OperationCancelled
    // unless it completed already. A completion is called exactly once.
    class Request {
    public:
        virtual ~Request() = default;
        virtual void cancel() = 0;
    };

    explicit ServiceTransport(std::shared_ptr<ServiceEndpoint> endpoint);
    // Cancels what is on its way and stops the network thread.
    ~ServiceTransport();
    ServiceTransport(const ServiceTransport &) = delete;
    ServiceTransport &operator=(const ServiceTransport &) = delete;

    const std::shared_ptr<ServiceEndpoint> &endpoint() const { return m_endpoint; }

    std::shared_ptr<Request> post(const QString &path, const QJsonObject &body, Completion completion,
                                  Authentication authentication = Authentication::Session);
    // The same with a body already written out as a JSON object (a large one, made off this thread).
    std::shared_ptr<Request> post(const QString &path, const QByteArray &jsonBody, Completion completion);
    // The same for an answer that runs long (a change feed's page): its JSON text comes unread in
    // `Reply::bytes`, for the caller to read off the network thread. Only an error of the whole answer
    // is read here (into `error`, and `body` then holds the answer), and text that is not one JSON
    // object fails as with post.
    std::shared_ptr<Request> postForText(const QString &path, const QJsonObject &body, Completion completion);
    std::shared_ptr<Request> get(const QString &path, Completion completion,
                                 Authentication authentication = Authentication::Session);
    // Asset bodies: raw bytes up, raw bytes down. An upload's answer is JSON as any other; a download's
    // bytes arrive in `Reply::bytes`, and one longer than `maximumBytes` fails with LimitExceeded
    // without being read whole.
    std::shared_ptr<Request> putBytes(const QString &path, const QByteArray &bytes, Completion completion);
    std::shared_ptr<Request> getBytes(const QString &path, qint64 maximumBytes, Completion completion);
    // Runs `work` on the network thread after `delay` unless cancelled first (its completion then gets
    // OperationCancelled; `work` gets a reply without error).
    std::shared_ptr<Request> after(std::chrono::milliseconds delay, Completion work);

    // An object living on the network thread: work posted to it (QMetaObject::invokeMethod) runs there.
    QObject *networkContext() const;
    // Runs `work` on one of the transport's reading threads, then `done` on the network thread, which
    // meanwhile goes on sending and receiving: for reading long answers. Items may finish in another
    // order than they were given.
    // Neither may hold what owns the transport (an operation) but weakly: an item still waiting when
    // the transport goes is dropped, `done` with it.
    void offNetworkThread(std::function<void()> work, std::function<void()> done);

    // How long a request may go without any progress (connecting, sending or receiving) before it fails
    // with NetworkFailure: a minute unless changed (tests shorten it). Applies to requests sent after.
    void setStallTimeout(std::chrono::milliseconds timeout);

    // How an answer is handed over: read as a document, as JSON text, or as raw bytes.
    enum class Answer { Document, Text, Bytes };
    struct Private;

private:
    enum class Method { Get, Post, Put };
    // `Answer::Bytes`: raw bytes of at most `rawAnswerLimit`.
    std::shared_ptr<Request> send(Method method, const QString &path, const QByteArray &body, Completion completion,
                                  Authentication authentication, Answer answer = Answer::Document, qint64 rawAnswerLimit = 0);

    std::shared_ptr<ServiceEndpoint> m_endpoint;
    std::unique_ptr<Private> d;
};

}  // namespace cloud
