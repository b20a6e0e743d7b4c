#pragma once

#include <QTcpServer>

class QTcpSocket;

namespace recordservice {

// The service's listening socket: each connection sends its answers without delay. Clients that
// write a request body in pieces without turning off Nagle's algorithm (Qt's own HTTP client among
// them) hold each last piece back until the service has acknowledged the bytes before it; a delayed
// acknowledgement then costs every upload some 40 ms. So whoever reads a connection acknowledges at
// once what is left waiting after a read (`acknowledgeAtOnce`); a request answered in the same turn
// has its acknowledgement carried by the answer.
class QuickAckTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

    // Acknowledges what the connection has received (an acknowledgement held back is sent now). The
    // kernel falls back to delaying them after a while, so this is asked again at every read.
    static void acknowledgeAtOnce(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr descriptor) override;
};

}  // namespace recordservice
