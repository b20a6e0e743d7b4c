#pragma once

#include "platform/cloud/HttpClientConnection.h"

#include <QObject>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace cloud {

// Keep-alive HTTP connections, a few per host and port, on the thread that made the pool. A request
// takes an idle connection, else a new one while the host has fewer than kConnectionsPerHost, else
// waits its turn. One sent on a connection that had served before and ended before any byte of its
// answer (the service closed it while idle) goes again once, on a new connection; never after a byte
// of its answer came.
class HttpConnectionPool final : public QObject {
public:
    static constexpr int kConnectionsPerHost = 6;

    explicit HttpConnectionPool(QObject *parent);
    // Closes every connection; requests still on their way are dropped untold.
    ~HttpConnectionPool() override;

    // `exchange.done` is called exactly once, on this thread, unless the exchange is cancelled first.
    void send(const QString &host, quint16 port, std::shared_ptr<HttpExchange> exchange);
    // Drops the exchange untold. One on a connection closes it: a connection cannot carry another
    // request after half an answer.
    void cancel(const std::shared_ptr<HttpExchange> &exchange);

private:
    struct Host {
        QString name;
        quint16 port = 0;
        std::vector<HttpClientConnection *> connections;
        std::deque<std::shared_ptr<HttpExchange>> waiting;
    };

    void dispatch(Host &host);
    void connectionEnded(HttpClientConnection &connection, HttpClientConnection::Ending ending);
    void remove(Host &host, HttpClientConnection &connection);

    std::map<QString, Host> m_hosts;
};

}  // namespace cloud
