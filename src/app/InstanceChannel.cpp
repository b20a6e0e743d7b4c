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

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace app {

namespace {

// The longest path a local socket can be bound to, with room for its closing zero.
constexpr qsizetype kLongestSocketPath = qsizetype(sizeof(sockaddr_un::sun_path)) - 1;

// Whether the folder holding the socket `name` is the user's alone: owned by them, and no one else may
// add or replace what is in it.
bool inPrivateFolder(const QString &name)
{
    struct stat folder {};
    if (::lstat(QFile::encodeName(QFileInfo(name).absolutePath()).constData(), &folder) != 0)
        return false;
    return S_ISDIR(folder.st_mode) && folder.st_uid == ::getuid() && (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

QString instanceServerName(const QString &runtimeFolder, const QString &executableName,
                           const QString &dataFolder)
{
    const QString canonical = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256).toHex().left(16);
    const QString file = QStringLiteral("%1-%2-%3.socket")
                             .arg(executableName)
                             .arg(::getuid())
                             .arg(QString::fromLatin1(digest));
    const QString inRuntime = QDir(runtimeFolder).filePath(file);
    if (QFile::encodeName(inRuntime).size() <= kLongestSocketPath)
        return inRuntime;
    // A runtime folder this deep leaves no room for the socket's name: a folder of the user's own under
    // /tmp holds it instead (made private by the instance that listens).
    return QStringLiteral("/tmp/%1-%2/%3").arg(executableName).arg(::getuid()).arg(file);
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
    m_folderError.clear();
    const QString folder = QFileInfo(name).absolutePath();
    if (!QFileInfo::exists(folder))
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    // Someone else's folder could hand the files of a second start to whoever listens there.
    if (!inPrivateFolder(name)) {
        m_folderError = QStringLiteral("the folder %1 is not the user's own").arg(folder);
        return false;
    }
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

QString HandOverServer::errorString() const
{
    return m_folderError.isEmpty() ? m_server->errorString() : m_folderError;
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
    if (!inPrivateFolder(serverName))
        return HandOverResult::NoAnswer;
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
