/*
 * Runs a child process with its standard output and error on pipes, of which the parent keeps the
 * read ends. Output is gathered by waiting for a marker under a deadline, while errors are read
 * without blocking. The child is reaped once; from then on its process ID is no longer signalled
 * or waited for, and its ending signal is remembered.
 */
#include "SpawnedProcess.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program.
extern char **environ;

namespace storetest {

namespace {

// Resets the caller's variable to -1, so closing it again does nothing.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const QString &program, const QStringList &arguments)
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // Close-on-exec keeps the pipe ends themselves out of the child; the duplicates made by dup2
    // do not carry the flag and stay open.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        m_startError = QString::fromLocal8Bit(std::strerror(errno));
        for (int fd : {out[0], out[1], err[0], err[1]})
            closeFd(fd);
        return;
    }

    // argv points into these byte arrays, so they must live until the spawn call returns.
    QList<QByteArray> encoded{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        encoded << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The program is a path, not searched for in PATH. Errors come back as the result, not in
    // errno.
    const int spawned = ::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With a write end left open here, reading would never reach the end of the output.
    closeFd(out[1]);
    closeFd(err[1]);
    m_stdout = out[0];
    m_stderr = err[0];
    if (spawned != 0) {
        m_pid = -1;
        m_startError = QString::fromLocal8Bit(std::strerror(spawned));
        return;
    }
    ::fcntl(m_stderr, F_SETFL, ::fcntl(m_stderr, F_GETFL) | O_NONBLOCK);
}

SpawnedProcess::~SpawnedProcess()
{
    if (m_pid > 0 && !m_reaped) {
        kill();
        waitForTermination();
    }
    closeFd(m_stdout);
    closeFd(m_stderr);
}

bool SpawnedProcess::waitForOutput(const QByteArray &marker, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // Searches all output so far, so a marker split between two reads is found.
    while (!m_output.contains(marker) && m_stdout >= 0) {
        // The time limit covers the whole call: of 1000 ms, 700 remain after 300.
        const qint64 left = timeoutMs - waited.elapsed();
        if (left <= 0)
            break;
        pollfd descriptor{m_stdout, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(m_stdout, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            closeFd(m_stdout);  // the child closed its end
            break;
        }
        m_output.append(buffer, got);
    }
    return m_output.contains(marker);
}

QByteArray SpawnedProcess::readStandardError()
{
    char buffer[4096];
    while (m_stderr >= 0) {
        const ssize_t got = ::read(m_stderr, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Ends on end of file and also when the non-blocking pipe is empty for now.
        if (got <= 0)
            break;
        m_error.append(buffer, got);
    }
    return m_error;
}

void SpawnedProcess::kill()
{
    // Once reaped, the number may belong to another process.
    if (m_pid > 0 && !m_reaped)
        ::kill(m_pid, SIGKILL);
}

int SpawnedProcess::waitForTermination()
{
    if (m_pid <= 0 || m_reaped)
        return m_signal;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR)
            return 0;
    }
    m_reaped = true;
    m_signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return m_signal;
}

}  // namespace storetest
