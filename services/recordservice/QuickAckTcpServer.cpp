/*
 * Wraps each accepted descriptor in a socket that sends without delay, acknowledges at once, and
 * queues it as a pending connection.
 */
#include "QuickAckTcpServer.h"

#include <QTcpSocket>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace recordservice {

void QuickAckTcpServer::acknowledgeAtOnce(QTcpSocket *socket)
{
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
    const int on = 1;
    (void)::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
    (void)socket;
#endif
}

void QuickAckTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    // A socket that could not adopt the descriptor is useless to callers, so it is not queued.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    acknowledgeAtOnce(socket);
    addPendingConnection(socket);
}

}  // namespace recordservice
