#pragma once

#include <QTcpServer>

namespace recordservice {

// The service's listening socket. Clients that write a request body in pieces without turning off
// Nagle's algorithm (Qt's own HTTP client among them) hold each last piece back until the service has
// acknowledged the bytes before it; a delayed acknowledgement then costs every upload some 40 ms. So
// each connection acknowledges what it reads at once, and sends its answers without delay.
class QuickAckTcpServer : public QTcpServer {
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override;
};

}  // namespace recordservice
