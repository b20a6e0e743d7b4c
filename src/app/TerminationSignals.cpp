/*
 * Carries termination signals from a signal handler into the Qt event loop through a socket pair.
 * The handler writes one byte per signal to the end published in handlerSocket; the notifier on
 * the other end calls readSignals, which emits terminationRequested for each byte. The constructor
 * builds this path before installing the handlers, and the destructor takes it down in the
 * opposite order.
 */
#include "app/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

constexpr std::array kHandledSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the socket pair, for the signal handler, which can reach nothing else.
std::atomic<int> handlerSocket{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

// Runs in signal context, so it keeps to an atomic load and write(), which are allowed there;
// allocating, locking or calling Qt here could deadlock the interrupted thread.
extern "C" void writeSignalNumber(int signalNumber)
{
    // write() may change errno, and the interrupted code may be about to read it.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: when the socket is full, the signals already in it quit anyway.
    [[maybe_unused]] const ssize_t written = ::write(handlerSocket.load(), &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    static_assert(kHandledSignals.size() == std::tuple_size_v<decltype(m_previousActions)>);
    Q_ASSERT(handlerSocket.load() == -1);  // one instance at a time
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets.data()) != 0) {
        qWarning("Cannot catch termination signals: socketpair failed (%s)", strerror(errno));
        // The value -1 tells the destructor that no handler was installed and there is nothing to
        // undo.
        m_sockets = {-1, -1};
        return;
    }
    // Published before sigaction below, so a signal arriving right after installation already
    // finds a valid descriptor.
    handlerSocket.store(m_sockets[1]);
    m_notifier = new QSocketNotifier(m_sockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);

    struct sigaction action {};
    action.sa_handler = writeSignalNumber;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by a signal are restarted where the kernel supports it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i)
        ::sigaction(kHandledSignals[i], &action, &m_previousActions[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (m_sockets[0] == -1)
        return;
    // The previous handlers come back first, so that later signals no longer lead to the
    // descriptors closed below.
    for (std::size_t i = 0; i < kHandledSignals.size(); ++i)
        ::sigaction(kHandledSignals[i], &m_previousActions[i], nullptr);
    handlerSocket.store(-1);
    // The notifier goes before its descriptor is closed, because it must not watch a closed one.
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

QString TerminationSignals::signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void TerminationSignals::readSignals()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    // The socket is non-blocking, so the loop drains it and ends when read() returns -1 for lack
    // of data. Two signals that arrived together, say 15 and 2, are reported one by one in that
    // order.
    while ((count = ::read(m_sockets[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(bytes[i]);
    }
}

}  // namespace app
