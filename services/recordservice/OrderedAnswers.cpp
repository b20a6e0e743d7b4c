#include "OrderedAnswers.h"

#include <QTcpSocket>

#include <algorithm>

namespace recordservice {

namespace {

// Answers up to this size are sent behind their head in one write.
constexpr qsizetype kOneWriteBodyBytes = 256 * 1024;

}  // namespace

OrderedAnswers::OrderedAnswers(int workerThreads, Handler answer, Render render, Hold hold, QObject *parent)
    : QObject(parent), m_answer(std::move(answer)), m_render(std::move(render)), m_hold(std::move(hold))
{
    m_workers.setMaxThreadCount(std::max(1, workerThreads));
}

OrderedAnswers::~OrderedAnswers()
{
    // The finishing steps posted back to this object go with it, unrun.
    m_workers.waitForDone();
}

void OrderedAnswers::receive(QTcpSocket *socket, IncomingRequest request)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end()) {
        const quint64 serial = m_nextSerial++;
        found = m_connections.insert(socket, Connection{serial, socket, {}, false});
        connect(socket, &QObject::destroyed, this, [this, socket, serial] {
            m_connections.remove(socket);
            emit connectionClosed(serial);
        });
    }
    request.connection = found->serial;
    found->waiting.push_back(std::move(request));
    if (!found->busy)
        drain(socket);
}

void OrderedAnswers::drain(QTcpSocket *socket)
{
    for (;;) {
        auto found = m_connections.find(socket);
        if (found == m_connections.end() || found->busy || found->waiting.empty())
            return;
        IncomingRequest request = std::move(found->waiting.front());
        found->waiting.pop_front();
        const quint64 serial = found->serial;
        Answer answer = m_answer(request);
        if (!answer.isLater()) {
            if (!deliver(socket, serial, request, answer.now()))
                return;  // held: the later requests wait behind it
            continue;
        }
        found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        found->busy = true;
        ++m_inFlight;
        m_workers.start([this, socket, serial, request = std::move(request),
                         work = answer.takeLater()]() mutable {
            Finish finish = work();
            QMetaObject::invokeMethod(
                this,
                [this, socket, serial, request = std::move(request), finish = std::move(finish)] {
                    finished(socket, serial, request, finish);
                },
                Qt::QueuedConnection);
        });
        return;
    }
}

void OrderedAnswers::finished(QTcpSocket *socket, quint64 serial, const IncomingRequest &request,
                              const Finish &finish)
{
    --m_inFlight;
    // Finished whether or not the connection is still there: what the slow work began is completed in
    // the store either way.
    const Outcome<Reply> reply = finish();
    auto found = m_connections.find(socket);
    const bool connected = found != m_connections.end() && found->serial == serial;
    if (connected)
        found->busy = false;
    if (deliver(socket, serial, request, reply) && connected)
        drain(socket);
    checkIdle();
}

bool OrderedAnswers::deliver(QTcpSocket *socket, quint64 serial, const IncomingRequest &request, const Outcome<Reply> &reply)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end() || found->serial != serial) {
        m_render(request, reply);  // no one to send it to; rendered for the log
        return true;
    }
    if (m_hold) {
        found->busy = true;
        ++m_inFlight;
        QPointer<OrderedAnswers> self(this);
        auto release = [self, socket, serial, request, reply] {
            if (!self)
                return;
            --self->m_inFlight;
            const Rendered rendered = self->m_render(request, reply);
            auto held = self->m_connections.find(socket);
            if (held != self->m_connections.end() && held->serial == serial) {
                held->busy = false;
                send(held->socket, rendered);
                self->drain(socket);
            }
            self->checkIdle();
        };
        if (m_hold(std::move(release)))
            return false;
        found = m_connections.find(socket);
        found->busy = false;
        --m_inFlight;
    }
    send(found->socket, m_render(request, reply));
    return true;
}

void OrderedAnswers::send(QTcpSocket *socket, const Rendered &rendered)
{
    if (!socket)
        return;
    // An answer of modest size goes out in one write: written apart, the head leaves as a segment of
    // its own (the socket sends without delay) and wakes the client once more. Long bodies are not
    // copied for that.
    if (rendered.body.size() <= kOneWriteBodyBytes) {
        socket->write(rendered.head + rendered.body);
    } else {
        socket->write(rendered.head);
        socket->write(rendered.body);
    }
    // Sent now rather than when the event loop next finds the socket writable: that is one more turn
    // of the loop before the client has its answer. What the socket cannot take yet is sent later.
    socket->flush();
}

void OrderedAnswers::whenIdle(std::function<void()> done)
{
    m_idleWaiters.push_back(std::move(done));
    checkIdle();
}

void OrderedAnswers::flush(int timeoutMs)
{
    for (const Connection &connection : std::as_const(m_connections)) {
        QTcpSocket *socket = connection.socket;
        while (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
            if (!socket->waitForBytesWritten(timeoutMs))
                break;
        }
    }
}

void OrderedAnswers::checkIdle()
{
    // A connection's waiting requests are only ever behind slow work in flight.
    if (m_inFlight > 0)
        return;
    std::vector<std::function<void()>> waiters;
    waiters.swap(m_idleWaiters);
    for (const auto &done : waiters)
        done();
}

}  // namespace recordservice
