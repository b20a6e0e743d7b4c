/*
 * Runs the real service program for tests and benchmarks, if wanted against a throw-away
 * PostgreSQL cluster, and talks to it over HTTP. A caller takes a connection string from the
 * shared cluster or names a data folder for SQLite, starts a ServiceProcess with it, and gives the
 * port found in the program's output to an HttpClient. The client's send() and receive() share one
 * socket and one buffer of unread bytes: request() calls them in turn, and calling them apart lets
 * several requests wait for their answers. Failures come back as false, null or status 0.
 */
#include "ServiceHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <libpq-fe.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rsharness {

namespace {

// start() looks for initdb here, so a PostgreSQL installed elsewhere counts as not installed.
const char *const kPostgresBin = "/usr/lib/postgresql/15/bin";
// Written at most once, while shared() makes its static; empty before that and when the cluster
// started.
QString g_unavailable;

// Port 0 lets the system choose. The port is released again when `server` goes out of scope, so
// another program can take it before PostgreSQL binds it; PostgresCluster::start() therefore tries
// several ports.
quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Runs a PostgreSQL tool, as the postgres user when we are root (the server refuses to run as root).
bool runTool(bool asPostgres, const QString &tool, const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = QString::fromLatin1(kPostgresBin) + u'/' + tool;
    if (asPostgres)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    // The limit is above the 60 seconds pg_ctl is given to wait, so pg_ctl reports its own timeout
    // first. After kill() the second wait reaps the process before the QProcess is destroyed.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        output = QStringLiteral("timed out");
        return false;
    }
    output = QString::fromLocal8Bit(process.readAll());
    // The exit code means something only after a normal exit, so a tool ended by a signal counts
    // as failed whatever its code.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Request bodies up to this size are sent behind their head in one write.
constexpr qsizetype kOneWriteBodyBytes = 4 * 1024 * 1024;

}  // namespace

// The macro comes from the build and must expand to a string literal, which QStringLiteral needs.
QString binaryPath() { return QStringLiteral(RECORDSERVICE_BINARY); }

PostgresCluster *PostgresCluster::shared()
{
    // A function-local static is initialised once, even with several threads calling. A failed
    // start is remembered too: later calls return null at once instead of running initdb again.
    static PostgresCluster *cluster = [] {
        auto *made = new PostgresCluster;
        QString why;
        if (!made->start(why)) {
            g_unavailable = why;
            delete made;
            return static_cast<PostgresCluster *>(nullptr);
        }
        // Stopped when the program ends.
        static std::unique_ptr<PostgresCluster> owner(made);
        return made;
    }();
    return cluster;
}

// Meaningful after shared() has returned null.
QString PostgresCluster::unavailableReason() { return g_unavailable; }

bool PostgresCluster::start(QString &why)
{
    if (!QFile::exists(QString::fromLatin1(kPostgresBin) + QStringLiteral("/initdb"))) {
        why = QStringLiteral("PostgreSQL 15 is not installed (no %1/initdb): the PostgreSQL rows are skipped").arg(kPostgresBin);
        return false;
    }
    // m_folder made its directory when this object was constructed; here its success is checked.
    if (!m_folder.isValid()) {
        why = QStringLiteral("no temporary folder");
        return false;
    }
    // Kept in a member because the destructor must run pg_ctl as the same user that owns the data.
    m_asPostgresUser = geteuid() == 0;
    if (m_asPostgresUser) {
        const passwd *user = getpwnam("postgres");
        if (!user) {
            why = QStringLiteral("running as root and there is no postgres user");
            return false;
        }
        // The temporary folder belongs to root and is closed to other users, so without this
        // initdb, running as postgres, could not create the data folder inside it.
        if (chown(QFile::encodeName(m_folder.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            why = QStringLiteral("cannot hand the cluster folder to postgres");
            return false;
        }
    }
    const QString data = m_folder.path() + QStringLiteral("/data");
    QString output;
    // With "trust" the server asks for no password, which is why conninfo() carries none.
    // "--no-sync" skips flushing to disk, as the data need not outlive the program.
    if (!runTool(m_asPostgresUser, QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"), QStringLiteral("postgres"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
                 output)) {
        // The end of the output is kept, where a tool prints its last error.
        why = QStringLiteral("initdb failed: ") + output.right(500);
        return false;
    }
    // Each attempt takes a fresh port, in case the one before was taken between freePort() and the
    // server's start.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        // The Unix socket is put in the cluster's own folder with -k, so the server does not
        // depend on write access to the system's socket directory.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c max_connections=200 -c shared_buffers=32MB")
                                    .arg(m_port)
                                    .arg(m_folder.path());
        // With -w pg_ctl returns once the server accepts connections, so newDatabase() can connect
        // right after a successful start.
        if (runTool(m_asPostgresUser, QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), data, QStringLiteral("-l"), m_folder.path() + QStringLiteral("/log"), QStringLiteral("-w"),
                     QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
                    output))
            return true;
    }
    why = QStringLiteral("pg_ctl start failed: ") + output.right(500);
    return false;
}

// Also runs after a failed start, when shared() deletes the object, so the result of the stop is
// ignored. The members go after this body: the server is stopped before m_folder removes its
// files. Immediate mode skips the clean shutdown, as the data is thrown away anyway.
PostgresCluster::~PostgresCluster()
{
    QString output;
    runTool(m_asPostgresUser, QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_folder.path() + QStringLiteral("/data"), QStringLiteral("-m"), QStringLiteral("immediate"),
             QStringLiteral("-w"), QStringLiteral("stop")},
            output);
}

QString PostgresCluster::conninfo(const QString &database) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=%2").arg(m_port).arg(database);
}

QString PostgresCluster::newDatabase()
{
    // Process id and counter keep the names apart: in process 4242 the first two calls give
    // rs_4242_1 and rs_4242_2.
    const QString name = QStringLiteral("rs_%1_%2").arg(getpid()).arg(++m_databases);
    // CREATE DATABASE has to be sent from an existing database, here the one named postgres that
    // initdb makes.
    PGconn *conn = PQconnectdb(conninfo(QStringLiteral("postgres")).toUtf8().constData());
    // A creation refused because the template was in use for a moment (a database just made or
    // dropped) is tried again.
    for (int attempt = 0; attempt < 5 && PQstatus(conn) == CONNECTION_OK; ++attempt) {
        // The name is made here from numbers only.
        PGresult *result = PQexec(conn, ("CREATE DATABASE " + name).toUtf8().constData());
        const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!made)
            std::fprintf(stderr, "CREATE DATABASE %s: %s", qPrintable(name), PQresultErrorMessage(result));
        PQclear(result);
        if (made)
            break;
        QThread::msleep(200);
    }
    // libpq wants PQfinish even for a connection that failed, or its memory leaks.
    PQfinish(conn);
    return conninfo(name);
}

ServiceProcess::ServiceProcess(EngineKind engine, QString dataFolder, QString conninfo, QStringList extraArguments)
    : m_engine(engine), m_dataFolder(std::move(dataFolder)), m_conninfo(std::move(conninfo)), m_extra(std::move(extraArguments))
{
}

ServiceProcess::~ServiceProcess() { stop(); }

// May be called again to restart the service on the same data: the old process is stopped first,
// so two never share the folder. After false the process may still be running until stop() or the
// destructor ends it; output() then holds what it printed.
bool ServiceProcess::start()
{
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"), m_dataFolder};
    if (m_engine == EngineKind::Postgres)
        arguments << QStringLiteral("--postgres") << m_conninfo;
    m_process->start(binaryPath(), arguments + m_extra);
    if (!m_process->waitForStarted(10000))
        return false;
    static const QRegularExpression listening(QStringLiteral("listening on [^ ]+:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    m_output.clear();
    while (timer.elapsed() < 30000) {
        // A wait that merely ran out while the program is still starting goes round again; the
        // loop breaks when nothing came and the process is gone.
        if (!m_process->waitForReadyRead(500) && m_process->state() != QProcess::Running)
            break;
        m_output += QString::fromLocal8Bit(m_process->readAll());
        const auto match = listening.match(m_output);
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    // Collects the last words of a program that gave up, such as its error message.
    m_output += QString::fromLocal8Bit(m_process->readAll());
    return false;
}

QString ServiceProcess::readOutput()
{
    if (m_process)
        m_output += QString::fromLocal8Bit(m_process->readAll());
    return m_output;
}

bool ServiceProcess::running() const { return m_process && m_process->state() == QProcess::Running; }

qint64 ServiceProcess::pid() const { return m_process ? m_process->processId() : 0; }

// The system call is written ::kill because the plain name would find this method. Waiting
// afterwards makes sure the process is gone, so start() can follow on the same data folder.
void ServiceProcess::kill()
{
    if (!running())
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(10000);
}

// Takes up to 15 seconds: 10 for the program to finish after SIGTERM, then SIGKILL and 5 more.
// Does nothing when no process runs, so start() and the destructor can call it freely.
void ServiceProcess::stop()
{
    terminate();
    if (running() && !waitForExit(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

void ServiceProcess::terminate()
{
    if (running())
        m_process->terminate();
}

bool ServiceProcess::waitForExit(int timeoutMs)
{
    if (!m_process)
        return false;
    // The state is looked at first because waitForFinished() returns false for a process that has
    // already ended.
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(timeoutMs))
        return false;
    m_output += QString::fromLocal8Bit(m_process->readAll());
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

// A body that is not a JSON object gives an empty object, so errorCode() is then 0 and looked-up
// values are empty.
QJsonObject HttpResponse::json() const { return QJsonDocument::fromJson(body).object(); }

int HttpResponse::errorCode() const { return json().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(); }

HttpClient::HttpClient(quint16 port) : m_port(port) {}

HttpClient::~HttpClient() = default;

// The socket may still count as connected when the server has just closed it; request() covers
// that case with its second attempt.
bool HttpClient::ensureConnected()
{
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        return true;
    m_socket = std::make_unique<QTcpSocket>();
    // Bytes left from the old connection would be parsed as the start of the first answer on the
    // new one.
    m_received.clear();
    m_socket->connectToHost(QHostAddress::LocalHost, m_port);
    return m_socket->waitForConnected(5000);
}

// True means the bytes were handed to the system, not that the service has read them. The length
// is sent for empty bodies too, as 0.
bool HttpClient::send(const QByteArray &method, const QString &path, const QByteArray &body, const QString &token)
{
    if (!ensureConnected())
        return false;
    QByteArray head = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n";
    if (!token.isEmpty())
        head += "Authorization: Bearer " + token.toLatin1() + "\r\n";
    head += "\r\n";
    // Head and body in one write, as HTTP clients send them: written apart, the body's last segment
    // waits for the head's acknowledgement (Nagle's algorithm), and the service reads the request in
    // more pieces. Very large bodies (uploads) go on their own rather than copied behind the head.
    if (body.size() <= kOneWriteBodyBytes) {
        head += body;
        m_socket->write(head);
    } else {
        m_socket->write(head);
        m_socket->write(body);
    }
    // Written at once where the socket takes it all, as a client's send() does, without first asking
    // the socket whether it can write.
    m_socket->flush();
    // The 5 seconds apply to each wait, so a large upload may take longer in all as long as bytes
    // keep moving.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(5000))
            return false;
    }
    return true;
}

// Sends at most twice. A timeout or a partly received answer is not retried and comes back as
// status 0.
HttpResponse HttpClient::request(const QByteArray &method, const QString &path, const QByteArray &body, const QString &token, int timeoutMs)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!send(method, path, body, token)) {
            m_socket.reset();
            continue;
        }
        bool closedUnanswered = false;
        HttpResponse response = receive(timeoutMs, &closedUnanswered);
        // The server closed a kept-alive connection before this request: try once on a new one.
        if (response.status != 0 || !closedUnanswered)
            return response;
    }
    return HttpResponse{};
}

// Returns the next complete answer and keeps the bytes behind it for the following call.
// Completeness is judged by Content-Length alone. Without a socket it returns at once and leaves
// `closedUnanswered` as the caller set it.
HttpResponse HttpClient::receive(int timeoutMs, bool *closedUnanswered)
{
    if (!m_socket)
        return HttpResponse{};
    QByteArray &buffer = m_received;
    qsizetype headerEnd = -1;
    qint64 contentLength = -1;
    HttpResponse response;
    QElapsedTimer timer;
    timer.start();
    bool closed = false;
    while (timer.elapsed() < timeoutMs) {
        // The head is parsed once; headerEnd then stays set while the body comes in over further
        // rounds.
        if (headerEnd < 0) {
            headerEnd = buffer.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                response.headers = buffer.left(headerEnd);
                const QList<QByteArray> lines = response.headers.split('\n');
                // "HTTP/1.1 200 OK" splits into three parts, and the second gives status 200.
                const QList<QByteArray> statusLine = lines.value(0).split(' ');
                response.status = statusLine.value(1).toInt();
                for (const QByteArray &line : lines) {
                    if (line.toLower().startsWith("content-length:"))
                        contentLength = line.mid(15).trimmed().toLongLong();
                }
            }
        }
        // With headerEnd 120 and a length of 50 the answer takes 120 + 4 + 50 = 174 bytes, the 4
        // being the blank line's "\r\n\r\n". If 200 bytes are there, 26 stay for the next answer.
        if (headerEnd >= 0 && contentLength >= 0 && buffer.size() >= headerEnd + 4 + contentLength) {
            const qsizetype total = headerEnd + 4 + contentLength;
            // With nothing behind the answer the buffer itself becomes the body, which spares
            // copying a large one.
            if (buffer.size() == total) {
                buffer.remove(0, headerEnd + 4);
                response.body = std::move(buffer);
                buffer = QByteArray();
            } else {
                // What follows is the answer to the next request sent on this connection.
                response.body = buffer.mid(headerEnd + 4, contentLength);
                buffer.remove(0, total);
            }
            return response;
        }
        // Checked after the parsing above and only with nothing left to read, so an answer sent
        // just before the server closed is still returned.
        if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0) {
            closed = true;
            break;
        }
        // Long answers (change feeds run to megabytes) are read straight into one buffer.
        if (headerEnd >= 0 && contentLength >= 0)
            buffer.reserve(headerEnd + 4 + contentLength);
        // Short waits let the loop look at the overall timeout about every 200 ms.
        if (m_socket->bytesAvailable() == 0)
            m_socket->waitForReadyRead(200);
        const qint64 available = m_socket->bytesAvailable();
        if (available > 0) {
            const qsizetype before = buffer.size();
            buffer.resize(before + available);
            const qint64 read = m_socket->read(buffer.data() + before, available);
            // Cuts the buffer back to what was really read; a failed read returns -1 and adds
            // nothing.
            buffer.resize(before + std::max<qint64>(0, read));
        }
    }
    if (closedUnanswered)
        *closedUnanswered = closed && buffer.isEmpty();
    // After a timeout the answer could still arrive and be taken for that of a later request, so
    // the connection is dropped with its bytes.
    m_socket.reset();
    buffer.clear();
    return HttpResponse{};
}

bool HttpClient::answerArrived()
{
    if (!m_socket)
        return false;
    // A wait of zero lets the socket take in what has arrived without blocking. m_received counts
    // as well, since receive() may already have read the start of the next answer.
    m_socket->waitForReadyRead(0);
    return !m_received.isEmpty() || m_socket->bytesAvailable() > 0;
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    // The colon is part of the match, so asking for "content" does not find "Content-Type". The
    // first matching line wins, and trimming removes the '\r' left by the split.
    const QByteArray wanted = name.toLower() + ':';
    for (const QByteArray &line : headers.split('\n')) {
        if (line.toLower().startsWith(wanted))
            return line.mid(wanted.size()).trimmed();
    }
    return {};
}

HttpResponse HttpClient::post(const QString &path, const QJsonObject &body, const QString &token)
{
    return request("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
}

// When sign-up is refused or unanswered the fields are missing, so both the token and
// `userRecordName` become empty.
QString signUp(HttpClient &client, const QString &userName, QString *userRecordName)
{
    const HttpResponse response = client.post(QStringLiteral("/v1/accounts/signup"),
                                              QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), QStringLiteral("correct horse battery")}});
    const QJsonObject json = response.json();
    if (userRecordName)
        *userRecordName = json.value(QLatin1String("userRecordName")).toString();
    return json.value(QLatin1String("sessionToken")).toString();
}

}  // namespace rsharness
