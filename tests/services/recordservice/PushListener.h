/*
 * The socket's signals fill a listener's fields while an event loop runs, so a test opens a
 * listener and then spins waitFor until the fields show what it expects.
 */
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QWebSocket>

#include <functional>

// A push-channel socket for the record service's tests, and a wait that keeps the event loop turning.
namespace rstest {

// The condition is tested before the clock, so one that already holds returns at once. A condition
// that is always false makes this a plain pause of timeoutMs.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        // Ends each turn after 10 ms; without it exec would not return and done would not be
        // tested again.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

struct PushListener {
    QWebSocket socket;
    QStringList messages;
    bool closed = false;

    void open(quint16 port, const QString &token)
    {
        // Connected before the socket opens, so the first message is not missed. The handlers keep
        // this pointer, so the listener must stay where it is.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString &message) { messages.append(message); });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/push").arg(port)));
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        socket.open(request);
    }
    // Matches the word with its quotes, so the hello message is not counted.
    int hints() const { return int(messages.filter(QStringLiteral("\"changed\"")).size()); }
};

}  // namespace rstest
