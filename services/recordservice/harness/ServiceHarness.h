#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QTcpSocket;

// What the record service's tests and benchmarks use to run the real program: a throw-away
// PostgreSQL cluster, the service process on a free loopback port, and a small blocking HTTP client
// (usable from any thread).
namespace rsharness {

// One PostgreSQL 15 cluster for the whole test or benchmark program, in a temporary folder, on a free
// loopback port, run as the `postgres` user when this program runs as root; stopped at exit.
class PostgresCluster {
public:
    // The shared cluster, started on first use; null when PostgreSQL is not installed or did not start
    // (`unavailableReason` says why).
    static PostgresCluster *shared();
    static QString unavailableReason();
    // A new, empty database on the cluster, as a libpq connection string.
    QString newDatabase();
    QString conninfo(const QString &database) const;
    ~PostgresCluster();

private:
    PostgresCluster() = default;
    bool start(QString &why);
    QTemporaryDir m_folder;
    quint16 m_port = 0;
    bool m_asPostgresUser = false;
    int m_databases = 0;
};

enum class EngineKind { Sqlite, Postgres };

// The service program, started with `--listen 127.0.0.1:0` and the port read from its first line.
class ServiceProcess {
public:
    // SQLite in `dataFolder`, or PostgreSQL at `conninfo`.
    ServiceProcess(EngineKind engine, QString dataFolder, QString conninfo, QStringList extraArguments = {});
    ~ServiceProcess();
    bool start();
    void kill();   // SIGKILL, then waits for it
    void stop();   // SIGTERM, then waits
    void terminate();  // SIGTERM, without waiting
    // Waits for the program to end; true when it ended by itself with exit code 0.
    bool waitForExit(int timeoutMs);
    quint16 port() const { return m_port; }
    bool running() const;
    QString output() const { return m_output; }
    // What the program wrote so far, read now (output() holds what was read before).
    QString readOutput();
    qint64 pid() const;

private:
    EngineKind m_engine;
    QString m_dataFolder;
    QString m_conninfo;
    QStringList m_extra;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_output;
};

struct HttpResponse {
    int status = 0;  // 0: no answer (connection failed or closed)
    QByteArray headers;  // the header lines as received
    QByteArray body;
    // The value of a header (name matched without regard to case), empty when absent.
    QByteArray header(const QByteArray &name) const;
    QJsonObject json() const;
    // The error code of the body, 0 when there is none.
    int errorCode() const;
};

// HTTP/1.1 over one kept-alive loopback connection; blocking.
class HttpClient {
public:
    explicit HttpClient(quint16 port);
    ~HttpClient();
    HttpResponse request(const QByteArray &method, const QString &path, const QByteArray &body = {}, const QString &token = {},
                         int timeoutMs = 30000);
    HttpResponse post(const QString &path, const QJsonObject &body, const QString &token = {});
    // Sends a request and returns at once without reading the answer (for the kill tests, and to
    // send several before reading their answers).
    bool send(const QByteArray &method, const QString &path, const QByteArray &body, const QString &token);
    // The next answer on the connection, in the order the requests were sent; status 0 when none came.
    // `closedUnanswered` is set when the server had closed the connection before answering.
    HttpResponse receive(int timeoutMs = 30000, bool *closedUnanswered = nullptr);
    // Whether any byte of an answer has arrived, without waiting for it.
    bool answerArrived();

private:
    bool ensureConnected();
    quint16 m_port;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;  // read from the socket, not yet given out as an answer
};

// Signs up a new account and returns its session token (empty on failure); `userRecordName` is set.
QString signUp(HttpClient &client, const QString &userName, QString *userRecordName = nullptr);

QString binaryPath();

}  // namespace rsharness
