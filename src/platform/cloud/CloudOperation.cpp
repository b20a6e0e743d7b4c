/*
 * Sends an operation's requests through the transport, sends them again when the service asks for
 * a wait, and settles one outcome for the whole. The queue calls main, which calls the subclass's
 * begin; the request helpers go through send, which gives its request to keep so that a cancel can
 * reach it. Answers arrive on the network thread while a cancel may come from another, so the
 * atomic m_done picks the one outcome that counts and m_mutex guards the error and the request
 * list.
 */
#include "platform/cloud/CloudOperation.h"

#include "platform/foundation/Uuid.h"

#include <QObject>
#include <QThread>

namespace cloud {

QString newIdempotencyKey()
{
    // The service takes 16 to 128 of A–Z a–z 0–9 _ -.
    return foundation::newUuidString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

QString databasePathName(DatabaseScope database)
{
    switch (database) {
    case DatabaseScope::Private:
        return QStringLiteral("private");
    case DatabaseScope::Shared:
        return QStringLiteral("shared");
    case DatabaseScope::Public:
        return QStringLiteral("public");
    }
    // Reached only by a value outside the three enumerators; those have returned above.
    return QStringLiteral("private");
}

CloudOperation::CloudOperation(std::shared_ptr<ServiceTransport> transport) : m_transport(std::move(transport))
{
}

CloudOperation::~CloudOperation() = default;

std::optional<CloudError> CloudOperation::error() const
{
    // The lock pairs with the one in finishWith, so the optional error is not copied while it is
    // being assigned.
    std::lock_guard lock(m_mutex);
    // Cancelled before it started, the queue finished it without running it.
    if (!m_error && !m_done.load() && isCancelled())
        return CloudError{ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}};
    return m_error;
}

void CloudOperation::main()
{
    if (isCancelled()) {
        finishWith(CloudError{ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}});
        return;
    }
    begin();
}

void CloudOperation::cancelled()
{
    std::vector<std::shared_ptr<ServiceTransport::Request>> requests;
    {
        // The list is emptied under the lock but cancelled outside it: the mutex is not recursive,
        // so a cancel that led back into keep or finishWith would deadlock.
        std::lock_guard lock(m_mutex);
        requests.swap(m_requests);
    }
    for (const auto &request : requests)
        request->cancel();
    // A pending operation is finished by the queue when it starts; one executing is finished here.
    if (isExecuting())
        finishWith(CloudError{ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}});
    // Queued even when cancelled on the network thread: a handler that cancels its own operation is
    // still running, and what it holds is let go of once it has returned.
    if (auto self = std::static_pointer_cast<CloudOperation>(weak_from_this().lock()))
        QMetaObject::invokeMethod(
            m_transport->networkContext(),
            [self] {
                self->removeHeldDownloadedFiles();
                self->afterCancel();
            },
            Qt::QueuedConnection);
}

void CloudOperation::finishWith(std::optional<CloudError> error)
{
    // The exchange lets one caller through even when an answer and a cancel finish the operation
    // at the same moment; the later outcome is dropped.
    if (m_done.exchange(true))
        return;
    {
        // The error is stored before finish() is called, so whoever is woken by the end of the
        // operation can already read it.
        std::lock_guard lock(m_mutex);
        m_error = std::move(error);
        m_requests.clear();
    }
    // No answer is handed on from now: a record whose assets were downloaded in part never completes.
    removeHeldDownloadedFiles();
    finish();
}

void CloudOperation::keep(std::shared_ptr<ServiceTransport::Request> request)
{
    bool cancelNow = false;
    {
        std::lock_guard lock(m_mutex);
        // Checked under the lock that guards the list: once cancelled or finishWith has emptied
        // it, a request added now would stay there with nobody left to cancel it.
        if (m_done.load() || isCancelled())
            cancelNow = true;
        else
            m_requests.push_back(request);
    }
    if (cancelNow)
        request->cancel();
}

void CloudOperation::post(const QString &path, const QJsonObject &body, Handler handler)
{
    send(Call{Call::Kind::Post, path, body, {}, 0}, std::move(handler), std::chrono::milliseconds(0));
}

void CloudOperation::post(const QString &path, const QByteArray &jsonBody, Handler handler)
{
    send(Call{Call::Kind::PostJson, path, {}, jsonBody, 0}, std::move(handler), std::chrono::milliseconds(0));
}

void CloudOperation::postForText(const QString &path, const QJsonObject &body, Handler handler)
{
    send(Call{Call::Kind::PostForText, path, body, {}, 0}, std::move(handler), std::chrono::milliseconds(0));
}

void CloudOperation::get(const QString &path, Handler handler)
{
    send(Call{Call::Kind::Get, path, {}, {}, 0}, std::move(handler), std::chrono::milliseconds(0));
}

void CloudOperation::putBytes(const QString &path, const QByteArray &bytes, Handler handler)
{
    send(Call{Call::Kind::PutBytes, path, {}, bytes, 0}, std::move(handler), std::chrono::milliseconds(0));
}

void CloudOperation::getBytes(const QString &path, qint64 maximumBytes, Handler handler)
{
    send(Call{Call::Kind::GetBytes, path, {}, {}, maximumBytes}, std::move(handler), std::chrono::milliseconds(0));
}

// The waits are added up for this one call, not for the operation, so two requests of one
// operation can each use the full retry budget.
void CloudOperation::send(const Call &call, Handler handler, std::chrono::milliseconds waitedSoFar)
{
    auto self = std::static_pointer_cast<CloudOperation>(shared_from_this());
    // The answer function holds the operation, the call and the handler, so all three outlive this
    // method and the same request can be sent again from them.
    auto answered = [self, call, handler, waitedSoFar](ServiceTransport::Reply reply) {
        if (self->isCancelled() || self->m_done.load())
            return;
        // isRetryable is true only when retryAfterSeconds has a value, which is what allows the
        // dereference below. A negative wait counts as zero, and 1.5 seconds become 1500 ms.
        if (reply.error && reply.error->isRetryable()) {
            const auto wait = std::chrono::milliseconds(
                static_cast<qint64>(std::max(0.0, *reply.error->retryAfterSeconds) * 1000.0));
            // With a budget of 120 s and waits of 50, 50 and 30 s, the totals 50 and 100 fit and
            // the request is sent again twice; the third would make 130, so that error goes to the
            // handler.
            if (waitedSoFar + wait <= self->m_retryBudget) {
                self->m_retries.fetch_add(1);
                // The timer is kept like a request, so cancelling the operation also ends a wait
                // in progress.
                self->keep(self->m_transport->after(wait, [self, call, handler, waitedSoFar,
                                                           wait](ServiceTransport::Reply timer) {
                    if (timer.error || self->isCancelled())
                        return;
                    self->send(call, handler, waitedSoFar + wait);
                }));
                return;
            }
        }
        handler(std::move(reply));
    };
    switch (call.kind) {
    case Call::Kind::Get: keep(m_transport->get(call.path, std::move(answered))); break;
    case Call::Kind::Post: keep(m_transport->post(call.path, call.body, std::move(answered))); break;
    case Call::Kind::PostJson: keep(m_transport->post(call.path, call.bytes, std::move(answered))); break;
    case Call::Kind::PostForText: keep(m_transport->postForText(call.path, call.body, std::move(answered))); break;
    case Call::Kind::PutBytes: keep(m_transport->putBytes(call.path, call.bytes, std::move(answered))); break;
    case Call::Kind::GetBytes: keep(m_transport->getBytes(call.path, call.maximumBytes, std::move(answered))); break;
    }
}

void CloudOperation::onNetworkThread(std::function<void()> work)
{
    QObject *context = m_transport->networkContext();
    // On the network thread the work runs inside this call; from another thread it is queued, and
    // this method returns without waiting for it.
    if (QThread::currentThread() == context->thread())
        work();
    else
        QMetaObject::invokeMethod(context, std::move(work));
}

}  // namespace cloud
