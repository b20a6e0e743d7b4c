#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace app {

// The local socket through which a second start of a flavour hands its files to the running one. It
// lives in the user's runtime folder (XDG_RUNTIME_DIR) and its name carries the user, the flavour and a
// digest of the data folder, so one instance per data folder answers; only the same user may connect.
// A runtime folder too deep for a local socket's address gives a name in a folder of the user's own
// under /tmp instead ("/tmp/FLAVOUR-UID/").
QString instanceServerName(const QString &runtimeFolder, const QString &executableName,
                           const QString &dataFolder);
// The same, in the runtime folder of the running user.
QString instanceServerName(const QString &executableName, const QString &dataFolder);

// The running instance's end: accepts connections, reads one message from each (HandOverReader) and
// answers it. A peer that sends garbage, too much or nothing in time is cut off and changes nothing.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList &paths)>;

    explicit HandOverServer(std::chrono::milliseconds peerTimeout = std::chrono::seconds(5),
                            QObject *parent = nullptr);
    ~HandOverServer() override;

    // Listens on `name`. Call only while holding the instance lock: a socket file left by a process
    // that died is removed first. Its folder is made (for the user alone) when missing; a folder that
    // is not the user's alone is refused.
    bool listen(const QString &name);
    QString errorString() const;

    // Receives each message's paths, in arrival order. Messages that arrive before a handler is set
    // wait for it.
    void setHandler(Handler handler);

private:
    void accept();
    void read(QLocalSocket *socket);

    QLocalServer *m_server;
    std::chrono::milliseconds m_peerTimeout;
    Handler m_handler;
    QList<QStringList> m_waiting;
    QString m_folderError;
};

enum class HandOverResult { Delivered, NoAnswer, Unsendable };

// The second start's end: connects to the running instance (trying again until `timeout`, since it may
// still be starting), sends the paths and waits for the answer. Blocks; needs no event loop. A socket
// in a folder that is not the user's alone is never connected to (NoAnswer).
HandOverResult handOverFiles(const QString &serverName, const QStringList &paths,
                             std::chrono::milliseconds timeout);

}  // namespace app
