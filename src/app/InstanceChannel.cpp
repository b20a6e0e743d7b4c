#include "app/InstanceChannel.h"

#include "app/HandOverMessage.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

namespace app {

QString instanceServerName(const QString &runtimeFolder, const QString &executableName,
                           const QString &dataFolder)
{
    const QString canonical = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(16);
    return QDir(runtimeFolder)
        .filePath(QStringLiteral("%1-%2-%3.socket")
                      .arg(executableName)
                      .arg(::getuid())
                      .arg(QString::fromLatin1(digest)));
}

QString instanceServerName(const QString &executableName, const QString &dataFolder)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    return instanceServerName(runtime, executableName, dataFolder);
}

HandOverServer::HandOverServer(std::chrono::milliseconds peerTimeout, QObject *parent)
    : QObject(parent), m_server(new QLocalServer(this)), m_peerTimeout(peerTimeout)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::accept);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::listen(const QString &name)
{
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

QString HandOverServer::errorString() const
{
    return m_server->errorString();
}

void HandOverServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    for (const QStringList &paths : std::exchange(m_waiting, {}))
        m_handler(paths);
}

void HandOverServer::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Each connection gets one reader and one deadline; both go with the socket.
        auto reader = std::make_shared<HandOverReader>();
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader] {
            switch (reader->feed(socket->readAll())) {
            case HandOverReader::State::NeedMore:
                return;
            case HandOverReader::State::Invalid:
                qWarning("Ignored a malformed message on the instance socket");
                socket->abort();
                return;
            case HandOverReader::State::Complete:
                break;
            }
            socket->write(&handover::kAcknowledgement, 1);
            socket->flush();
            socket->disconnectFromServer();
            if (m_handler)
                m_handler(reader->paths());
            else
                m_waiting.append(reader->paths());
        });
        QTimer::singleShot(m_peerTimeout, socket, [socket, reader] {
            if (reader->state() == HandOverReader::State::NeedMore)
                socket->abort();
        });
    }
}

HandOverResult handOverFiles(const QString &serverName, const QStringList &paths,
                             std::chrono::milliseconds timeout)
{
    const QByteArray frame = handover::encode(paths);
    if (frame.isEmpty())
        return HandOverResult::Unsendable;
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    // The running instance may hold the lock but not listen yet.
    for (;;) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return HandOverResult::NoAnswer;
        QThread::msleep(50);
    }
    socket.write(frame);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return HandOverResult::NoAnswer;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return HandOverResult::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == handover::kAcknowledgement ? HandOverResult::Delivered : HandOverResult::NoAnswer;
}

}  // namespace app
