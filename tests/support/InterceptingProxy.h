#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

// A loopback TCP relay in front of the record service that runs a test's step once, just before the
// first request naming `pattern` goes on (what "another machine acted between two requests of this
// upload" needs, without timing), or swallows the first such request (or the first after a number of
// them) and everything after it on that connection, so its sender waits for an answer that never comes
// (a service that stalls). Lives on the thread that made it, whose event loop must run (the tests spin
// it while the upload works on another thread).
class InterceptingProxy {
public:
    explicit InterceptingProxy(quint16 servicePort) : m_servicePort(servicePort)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                relay(client);
        });
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool isListening() const { return m_listening; }
    quint16 port() const { return m_server.serverPort(); }

    // `step` runs once, before the first request naming `pattern` reaches the service.
    void beforeFirst(QByteArray pattern, std::function<void()> step)
    {
        m_pattern = std::move(pattern);
        m_step = std::move(step);
    }
    bool stepRan() const { return m_ran; }
    // The first request naming `pattern` after the `skipped` first ones is never answered.
    void swallowFirst(QByteArray pattern, int skipped = 0)
    {
        m_swallowPattern = std::move(pattern);
        m_swallowSkips = skipped;
        m_swallowed = false;
    }
    bool swallowed() const { return m_swallowed; }

private:
    struct Pair {
        std::unique_ptr<QTcpSocket> client;
        std::unique_ptr<QTcpSocket> service;
        QByteArray waiting;  // what the client sent before the service's connection was up
        bool blackHole = false;  // a swallowed request: nothing more of this client goes on
        ~Pair()
        {
            client->disconnect();  // neither socket's last signals reach the other, half gone
            service->disconnect();
        }
    };

    void relay(QTcpSocket *accepted)
    {
        auto pair = std::make_unique<Pair>();
        pair->client.reset(accepted);
        pair->client->setParent(nullptr);
        pair->service = std::make_unique<QTcpSocket>();
        QTcpSocket *client = pair->client.get();
        QTcpSocket *service = pair->service.get();
        Pair *raw = pair.get();  // the pair owns the sockets, and so outlives their connections
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, raw, client, service] {
            const QByteArray bytes = client->readAll();
            if (!m_swallowPattern.isEmpty() && !m_swallowed && bytes.contains(m_swallowPattern) && m_swallowSkips-- <= 0) {
                m_swallowed = true;
                raw->blackHole = true;
            }
            if (raw->blackHole)
                return;
            if (m_step && !m_ran && bytes.contains(m_pattern)) {
                m_ran = true;
                m_step();
            }
            if (service->state() == QAbstractSocket::ConnectedState)
                service->write(bytes);
            else
                raw->waiting += bytes;
        });
        QObject::connect(service, &QTcpSocket::connected, service, [raw, service] {
            service->write(raw->waiting);
            raw->waiting.clear();
        });
        QObject::connect(service, &QTcpSocket::readyRead, service, [client, service] { client->write(service->readAll()); });
        QObject::connect(client, &QTcpSocket::disconnected, client, [service] { service->disconnectFromHost(); });
        QObject::connect(service, &QTcpSocket::disconnected, service, [client] { client->disconnectFromHost(); });
        service->connectToHost(QHostAddress::LocalHost, m_servicePort);
        m_pairs.push_back(std::move(pair));
    }

    quint16 m_servicePort;
    QTcpServer m_server;
    bool m_listening = false;
    QByteArray m_pattern;
    std::function<void()> m_step;
    bool m_ran = false;
    QByteArray m_swallowPattern;
    int m_swallowSkips = 0;
    bool m_swallowed = false;
    std::vector<std::unique_ptr<Pair>> m_pairs;
};

}  // namespace testsupport
