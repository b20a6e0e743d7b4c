#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace storetest {

// A child process started with posix_spawn, its standard output and error on pipes.
//
// The tests do not use QProcess here: Qt starts children with vfork semantics (a raw clone that shares
// this process's memory until exec), and the child's calls before exec corrupt the bookkeeping of the
// thread checker, which then reports races in unrelated code. posix_spawn runs only C library code in
// the child and is understood by the checker.
class SpawnedProcess {
public:
    SpawnedProcess(const QString &program, const QStringList &arguments);
    // Kills and reaps the child if it still runs.
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess &) = delete;
    SpawnedProcess &operator=(const SpawnedProcess &) = delete;

    bool isStarted() const { return m_pid > 0; }
    // Why the start failed.
    QString startError() const { return m_startError; }

    // Reads standard output until it contains `marker`, the child closes it or `timeoutMs` pass.
    bool waitForOutput(const QByteArray &marker, int timeoutMs);
    QByteArray standardOutput() const { return m_output; }
    // What the child wrote to standard error so far (everything, once it has been reaped).
    QByteArray readStandardError();

    void kill();
    // Reaps the child; the signal that ended it, or 0 when it exited normally (or was not started).
    int waitForTermination();

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_stderr = -1;
    QByteArray m_output;
    QByteArray m_error;
    QString m_startError;
    bool m_reaped = false;
    int m_signal = 0;
};

}  // namespace storetest
