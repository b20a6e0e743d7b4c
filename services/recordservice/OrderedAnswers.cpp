#include "OrderedAnswers.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <sys/uio.h>

namespace recordservice {

namespace {

// How long a connection that has had its last answer waits for the client to close its side.
constexpr int kClientCloseWaitMs = 2000;

// Writes the parts in order: straight to the connection while nothing of it waits in the socket's
// buffer (the usual case: the whole answer leaves in this call, with no copy into the buffer and no
// write notifier set up and taken down again), and what the connection cannot take now through the
// socket, which sends it after anything before it.
void writeOut(QTcpSocket *socket, QByteArrayView first, QByteArrayView second)
{
    QByteArrayView parts[2] = {first, second};
    int part = 0;
    if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState) {
        const int descriptor = int(socket->socketDescriptor());
        while (part < 2) {
            if (parts[part].isEmpty()) {
                ++part;
                continue;
            }
            iovec pieces[2];
            int count = 0;
            for (int i = part; i < 2; ++i)
                pieces[count++] = iovec{const_cast<char *>(parts[i].data()), size_t(parts[i].size())};
            msghdr message{};
            message.msg_iov = pieces;
            message.msg_iovlen = size_t(count);
            const ssize_t sent = ::sendmsg(descriptor, &message, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                break;  // the socket takes the rest, and reports a broken connection itself
            for (qsizetype left = qsizetype(sent); left > 0 && part < 2;) {
                const qsizetype taken = std::min(left, parts[part].size());
                parts[part] = parts[part].sliced(taken);
                left -= taken;
                if (parts[part].isEmpty())
                    ++part;
            }
        }
    }
    for (; part < 2; ++part) {
        if (!parts[part].isEmpty())
            socket->write(parts[part].data(), parts[part].size());
    }
}

// Ends the connection once what is written has gone out: the sending side is shut first and the
// client's own close awaited (what it still sends is dropped unread), as closing a socket that has
// unread bytes would reset the connection, and the client could lose the answer it has not read yet.
void endAfterWriting(QTcpSocket *socket)
{
    auto shutSending = [socket] { (void)::shutdown(int(socket->socketDescriptor()), SHUT_WR); };
    if (socket->bytesToWrite() == 0) {
        shutSending();
    } else {
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, shutSending] {
            if (socket->bytesToWrite() == 0)
                shutSending();
        });
    }
    QTimer::singleShot(kClientCloseWaitMs, socket, [socket] { socket->abort(); });
}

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
                send(held->socket, rendered, request.closeAfter);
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
    send(found->socket, m_render(request, reply), request.closeAfter);
    return true;
}

void OrderedAnswers::send(QTcpSocket *socket, const Rendered &rendered, bool closeAfter)
{
    if (!socket)
        return;
    // Head and body in one write: written apart, the head leaves as a segment of its own (the socket
    // sends without delay) and wakes the client once more. Neither is copied for it.
    writeOut(socket, rendered.head, rendered.body);
    if (closeAfter)
        endAfterWriting(socket);
}

bool OrderedAnswers::hasUnsent(QTcpSocket *socket) const
{
    const auto found = m_connections.constFind(socket);
    return found != m_connections.cend() && (found->busy || !found->waiting.empty());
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
