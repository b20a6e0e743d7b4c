#pragma once

#include "ServiceHarness.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace cloud {
class ServiceEndpoint;
class ServiceTransport;
}

// The record service as the application's tests use it: the real program on a free loopback port over
// a temporary data folder of its own (SQLite), started again on the same folder (and port) after a
// kill or stop, with accounts signed up over plain HTTP and client transports made for their sessions.
namespace cloudtest {

inline const QString kTestPassword = QStringLiteral("correct horse battery");

// A user name no other test of the run takes.
QString uniqueUserName(const QString &prefix = QStringLiteral("u"));

struct ServiceAccount {
    QString userName;
    QString token;
    QString userRecordName;
};

class LocalRecordService {
public:
    struct Options {
        QStringList arguments;    // extra options of the service program
        bool requestLog = false;  // `--request-log` into the data folder
    };
    LocalRecordService();
    explicit LocalRecordService(Options options);
    ~LocalRecordService();

    // Starts the program on the data folder, on `port` when given (the port of an earlier run, so
    // clients find it again), else on a free one.
    bool start(quint16 port = 0);
    void stop();  // SIGTERM, then waits
    void kill();  // SIGKILL, then waits
    bool running() const;
    quint16 port() const;
    qint64 pid() const;
    QString output() const;
    QUrl address() const;
    QString dataPath() const { return m_data.path(); }

    QString requestLogPath() const;
    // The lines of the request log so far (empty without one).
    QStringList requestLog() const;

    // A new account (its user name unique unless given); its token empty when sign-up failed.
    ServiceAccount signUp(const QString &userName = {});
    // A new session of an existing account, as another device signs in; empty on failure.
    QString signIn(const QString &userName, const QString &password = kTestPassword);

    // An endpoint at this service, sending allowed, with that session.
    std::shared_ptr<cloud::ServiceEndpoint> endpoint(const QString &token) const;
    std::shared_ptr<cloud::ServiceTransport> transport(const QString &token) const;

private:
    Options m_options;
    QTemporaryDir m_data;
    std::unique_ptr<rsharness::ServiceProcess> m_process;
};

}  // namespace cloudtest
