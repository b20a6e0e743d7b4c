#pragma once

#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// A loopback HTTP server on the test's own thread that answers each request as a test case says:
// rightly, wrongly, partly or not at all. It counts connections and requests.
namespace cloudtest {

class HostileServer {
public:
    struct Request {
        QTcpSocket *socket;
        int connection;    // 0-based, in order of acceptance
        int onConnection;  // 0-based index of the request on its connection
        int overall;       // 0-based index among all requests
        QByteArray head;
        QByteArray path;
        QByteArray body;
    };
    using Behaviour = std::function<void(const Request &)>;

    explicit HostileServer(Behaviour behaviour) : m_behaviour(std::move(behaviour))
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                const int connection = m_connections++;
                auto state = std::make_shared<Peer>();
                m_sockets.push_back(socket);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this] { ++m_disconnects; });
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, connection, state] {
                    state->buffer += socket->readAll();
                    // Requests without bodies or with a Content-Length, one after the other.
                    for (;;) {
                        const qsizetype end = state->buffer.indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        const QByteArray head = state->buffer.first(end + 4);
                        qsizetype length = 0;
                        const qsizetype at = head.toLower().indexOf("content-length: ");
                        if (at >= 0)
                            length = head.mid(at + 16, head.indexOf('\r', at) - at - 16).toLongLong();
                        if (state->buffer.size() < head.size() + length)
                            return;
                        const QByteArray body = state->buffer.mid(head.size(), length);
                        state->buffer.remove(0, head.size() + length);
                        const QByteArray line = head.first(head.indexOf('\r'));
                        const QByteArray path = line.split(' ').value(1);
                        m_paths.push_back(path);
                        m_behaviour({socket, connection, state->requests++, m_requests++, head, path, body});
                        if (socket->state() != QAbstractSocket::ConnectedState)
                            return;
                    }
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    int requests() const { return m_requests; }
    int disconnects() const { return m_disconnects; }
    const std::vector<QByteArray> &paths() const { return m_paths; }

    // Writes `bytes` one at a time, each in its own turn of the event loop.
    static void dribble(QTcpSocket *socket, const QByteArray &bytes, std::function<void()> then = {})
    {
        auto timer = new QTimer(socket);
        auto at = std::make_shared<qsizetype>(0);
        QPointer<QTcpSocket> guarded(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [guarded, timer, bytes, at, then] {
            if (*at < bytes.size()) {
                guarded->write(bytes.sliced((*at)++, 1));
                guarded->flush();
                return;
            }
            timer->stop();
            timer->deleteLater();
            if (then)
                then();
        });
        timer->start(1);
    }

    static QByteArray answer(const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + extraHeaders + "Content-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

private:
    struct Peer {
        QByteArray buffer;
        int requests = 0;
    };

    Behaviour m_behaviour;
    std::vector<QPointer<QTcpSocket>> m_sockets;
    std::vector<QByteArray> m_paths;
    int m_connections = 0;
    int m_requests = 0;
    int m_disconnects = 0;
    QTcpServer m_server;  // last: its connections go first, while what they count is still there
};

// Runs the test thread's events (the server's) until `done` holds or `ms` passed; whether it holds.
inline bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return done();
}

// A transport to the server over plain http, with a session and sending allowed.
inline std::shared_ptr<cloud::ServiceTransport> signedInTransportTo(const HostileServer &server)
{
    auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
    endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port())));
    endpoint->setSessionToken(QStringLiteral("token"));
    endpoint->setSendingAllowed(true);
    return std::make_shared<cloud::ServiceTransport>(endpoint);
}

}  // namespace cloudtest
