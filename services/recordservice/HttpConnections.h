#pragma once

#include "HttpRequestHead.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;

namespace recordservice {

class OrderedAnswers;

// Reads HTTP/1.1 requests off the client connections of the servers it is bound to, and hands each
// whole request to OrderedAnswers as soon as its last byte is read: pipelined requests that arrive
// together are all handed over in the same turn of the event loop, in their order. Heads are looked
// at where the socket keeps them and bodies are read once, straight into the request. Nothing is kept
// beyond the limits: a head over kMaxRequestHeadBytes or a body over `maxBodyBytes` is refused in its
// turn (code 27) and ends the connection, as does a head that cannot be read (code 12). A request that
// asks for the connection's end ("Connection: close", or HTTP/1.0) is its last one. An upgrade to a
// WebSocket goes to `webSockets()` with its handshake still unread.
class HttpConnections : public QObject {
    Q_OBJECT
public:
    HttpConnections(OrderedAnswers &answers, qint64 maxBodyBytes, QObject *parent = nullptr);
    ~HttpConnections() override;

    void bind(QTcpServer *server);
    // Takes no new connections; those open are still read and answered.
    void stopListening();
    // Emits newConnection for each push socket once its handshake is done.
    QWebSocketServer &webSockets() { return *m_webSockets; }

private:
    struct Connection {
        bool inBody = false;  // `head` is read; `body` is being read
        bool ended = false;   // its last request is read: whatever comes after is dropped
        HttpRequestHead head;
        QByteArray body;
    };
    void accept(QTcpServer *server);
    void read(QTcpSocket *socket);
    // The head at the start of what the socket holds, unread; 0 while it is incomplete.
    qsizetype peekHead(QTcpSocket *socket, qint64 available);
    void refuse(QTcpSocket *socket, Connection &connection, ServiceError error);
    void upgrade(QTcpSocket *socket);

    OrderedAnswers &m_answers;
    qint64 m_maxBodyBytes;
    QList<QPointer<QTcpServer>> m_servers;
    QWebSocketServer *m_webSockets = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    QByteArray m_peeked;  // the head being looked at; kept to reuse its allocation
};

}  // namespace recordservice
