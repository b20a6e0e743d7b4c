#include "QuickAckTcpServer.h"

#include <QTcpSocket>

#if defined(Q_OS_LINUX)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace recordservice {

namespace {

// Acknowledges what arrived at once (an acknowledgement held back is sent now). The kernel falls back
// to delaying them after a while, so this is asked again at every read.
void acknowledgeAtOnce(qintptr descriptor)
{
#if defined(Q_OS_LINUX) && defined(TCP_QUICKACK)
    const int on = 1;
    (void)::setsockopt(int(descriptor), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
#else
    (void)descriptor;
#endif
}

}  // namespace

void QuickAckTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    acknowledgeAtOnce(descriptor);
    connect(socket, &QTcpSocket::readyRead, socket, [descriptor] { acknowledgeAtOnce(descriptor); });
    addPendingConnection(socket);
}

}  // namespace recordservice
