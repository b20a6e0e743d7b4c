#include "HttpConnections.h"

#include "IncomingRequest.h"
#include "OrderedAnswers.h"
#include "QuickAckTcpServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocketServer>

#include <algorithm>

namespace recordservice {

namespace {

// Most heads are whole within the first look; a longer one is looked at again up to the limit.
constexpr qint64 kFirstLookBytes = 4096;
// A body's buffer is made this large at most before its bytes arrive; a longer one grows as they do.
constexpr qint64 kBodyReservationBytes = 4 * 1024 * 1024;

}  // namespace

HttpConnections::HttpConnections(OrderedAnswers &answers, qint64 maxBodyBytes, QObject *parent)
    : QObject(parent), m_answers(answers), m_maxBodyBytes(maxBodyBytes),
      m_webSockets(new QWebSocketServer(QStringLiteral("inkwarden-recordservice"),
                                        QWebSocketServer::NonSecureMode, this))
{
}

HttpConnections::~HttpConnections() = default;

void HttpConnections::bind(QTcpServer *server)
{
    m_servers.append(server);
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    accept(server);
}

void HttpConnections::stopListening()
{
    for (const QPointer<QTcpServer> &server : std::as_const(m_servers)) {
        if (server)
            server->close();
    }
}

void HttpConnections::accept(QTcpServer *server)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        m_connections.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
        connect(socket, &QObject::destroyed, this, [this, socket] { m_connections.remove(socket); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

qsizetype HttpConnections::peekHead(QTcpSocket *socket, qint64 available)
{
    // Looked at in place rather than read: an upgrade's handshake must still be unread when the push
    // socket server takes the connection over.
    for (qint64 look = std::min(available, kFirstLookBytes);;
         look = std::min<qint64>(available, kMaxRequestHeadBytes + 4)) {
        m_peeked.resize(qsizetype(look));
        m_peeked.resize(qsizetype(socket->peek(m_peeked.data(), look)));
        if (const qsizetype length = requestHeadLength(m_peeked))
            return length;
        if (look == available || look > kMaxRequestHeadBytes)
            return 0;
    }
}

void HttpConnections::read(QTcpSocket *socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    while (!found->ended) {
        Connection &connection = *found;
        if (!connection.inBody) {
            const qint64 available = socket->bytesAvailable();
            if (available <= 0)
                break;
            const qsizetype length = peekHead(socket, available);
            if (length == 0) {
                if (available > kMaxRequestHeadBytes)
                    refuse(socket, connection, requestHeadTooLong());
                break;
            }
            auto head = decodeRequestHead(QByteArrayView(m_peeked.constData(), length));
            if (!head) {
                refuse(socket, connection, head.error());
                break;
            }
            if (head->upgradeToWebSocket) {
                upgrade(socket);
                return;
            }
            socket->skip(length);
            if (head->contentLength > m_maxBodyBytes) {
                refuse(socket, connection,
                       makeError(ErrorCode::LimitExceeded,
                                 QStringLiteral("the request's body is over %1 bytes").arg(m_maxBodyBytes)));
                break;
            }
            connection.head = std::move(*head);
            connection.body = QByteArray();
            connection.body.reserve(
                qsizetype(std::min(connection.head.contentLength, kBodyReservationBytes)));
            connection.inBody = true;
        }
        const qint64 missing = connection.head.contentLength - connection.body.size();
        if (missing > 0) {
            const qint64 taken = std::min(missing, socket->bytesAvailable());
            if (taken <= 0)
                break;
            const qsizetype had = connection.body.size();
            connection.body.resize(had + qsizetype(taken));
            connection.body.resize(
                had + qsizetype(std::max<qint64>(0, socket->read(connection.body.data() + had, taken))));
            if (connection.body.size() < connection.head.contentLength)
                break;
        }
        connection.inBody = false;
        connection.ended = !connection.head.keepAlive;
        m_answers.receive(socket,
                          IncomingRequest::from(std::move(connection.head), std::move(connection.body)));
        // Answering may have changed the table (never this socket's entry: it goes only when the socket does,
        // later in the event loop).
        found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
    }
    if (found->ended) {
        // Nothing after a connection's last request is read.
        socket->skip(socket->bytesAvailable());
        return;
    }
    // An answer carries the acknowledgement of its request with it. Only what waits (a request not
    // all here, or an answer not sent yet) is acknowledged at once, so that a client that holds the
    // rest of its bytes back until then is not kept waiting.
    if (found->inBody || socket->bytesAvailable() > 0 || m_answers.hasUnsent(socket))
        QuickAckTcpServer::acknowledgeAtOnce(socket);
}

void HttpConnections::refuse(QTcpSocket *socket, Connection &connection, ServiceError error)
{
    connection.ended = true;
    connection.inBody = false;
    m_answers.receive(socket, IncomingRequest::refused(std::move(error)));
}

void HttpConnections::upgrade(QTcpSocket *socket)
{
    // The push socket server reads the handshake and owns the socket from here on.
    m_connections.remove(socket);
    disconnect(socket, nullptr, this, nullptr);
    m_webSockets->handleConnection(socket);
    // Its bytes are in the socket's buffer already: no new ones come before the handshake's answer.
    emit socket->readyRead();
}

}  // namespace recordservice
