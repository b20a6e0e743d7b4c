#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace app {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that the process ends
// through the normal quit path (windows close, stores finish their saves) instead of dying where it
// stands. The handler only writes the signal number into a socket pair; a socket notifier reads it
// in the event loop, where anything may be done.
//
// One instance at a time, made on the main thread after the application object. While it lives the
// three signals no longer end the process by themselves; its destructor puts the previous handlers
// back. Signals that arrive before the event loop runs wait in the socket and are reported once it does.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // "SIGTERM", "SIGINT", "SIGHUP", or "signal <n>" for any other number.
    static QString signalName(int signalNumber);

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    std::array<int, 2> m_sockets{-1, -1};  // [0] read in the event loop, [1] written by the handler
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, 3> m_previousActions{};  // of SIGTERM, SIGINT, SIGHUP
};

}  // namespace app
