/*
 * Shares out requests over a small set of connections per host and queues the rest. send(),
 * cancel() and connectionEnded() change a host's queue or connections and then call dispatch(),
 * which starts as many waiting exchanges as it can. A connection reports back through
 * connectionEnded(), which puts an exchange to be resent at the front of the queue, or calls its
 * completion after the pool's own state is settled.
 */
#include "platform/cloud/HttpConnectionPool.h"

#include <algorithm>

namespace cloud {

HttpConnectionPool::HttpConnectionPool(QObject *parent) : QObject(parent) {}

HttpConnectionPool::~HttpConnectionPool()
{
    // abandon() does not call back, so the vector stays unchanged while it is walked.
    for (auto &[key, host] : m_hosts) {
        for (HttpClientConnection *connection : host.connections) {
            connection->abandon();
            delete connection;
        }
    }
}

void HttpConnectionPool::send(const QString &host, quint16 port, std::shared_ptr<HttpExchange> exchange)
{
    // Host names differ only by case share one entry: "Api.Local" with port 80 gives
    // "api.local:80". The first spelling is the one used to connect.
    const QString key = host.toLower() + QLatin1Char(':') + QString::number(port);
    auto [found, made] = m_hosts.try_emplace(key);
    if (made) {
        found->second.name = host;
        found->second.port = port;
    }
    exchange->hostKey = key;
    found->second.waiting.push_back(std::move(exchange));
    dispatch(found->second);
}

void HttpConnectionPool::cancel(const std::shared_ptr<HttpExchange> &exchange)
{
    // Cleared first, so no later path can call the completion, and dispatch() drops the exchange
    // if it is still queued.
    exchange->done = nullptr;
    const auto found = m_hosts.find(exchange->hostKey);
    if (found == m_hosts.end())
        return;
    Host &host = found->second;
    if (HttpClientConnection *connection = exchange->connection) {
        connection->abandon();
        remove(host, *connection);
    } else {
        std::erase(host.waiting, exchange);
    }
    // Closing a connection may have freed a place for a waiting exchange.
    dispatch(host);
}

void HttpConnectionPool::dispatch(Host &host)
{
    std::erase_if(host.waiting, [](const auto &exchange) { return !exchange->done; });
    while (!host.waiting.empty()) {
        const std::shared_ptr<HttpExchange> exchange = host.waiting.front();
        HttpClientConnection *connection = nullptr;
        if (!exchange->resent) {
            // The one used last is the likeliest to be still open.
            for (auto it = host.connections.rbegin(); it != host.connections.rend() && !connection; ++it)
                if ((*it)->isIdle())
                    connection = *it;
        }
        if (!connection) {
            if (int(host.connections.size()) >= kConnectionsPerHost) {
                // A request going again needs a new connection: an idle one makes room for it.
                const auto idle = std::find_if(host.connections.begin(), host.connections.end(),
                                               [](HttpClientConnection *c) { return c->isIdle(); });
                // With six busy connections a resent exchange stays at the front. When one of them
                // finishes reusable, it is idle on the next pass, gets closed here, and a new one
                // takes its place.
                if (idle == host.connections.end())
                    return;  // every connection is busy: the next to finish takes it
                HttpClientConnection *closing = *idle;
                closing->abandon();
                remove(host, *closing);
            }
            connection = new HttpClientConnection(
                host.name, host.port,
                [this](HttpClientConnection &ended, HttpClientConnection::Ending ending) {
                    connectionEnded(ended, std::move(ending));
                },
                this);
            host.connections.push_back(connection);
        }
        // Taken off the queue before it starts; the local shared pointer keeps it alive in
        // between.
        host.waiting.pop_front();
        connection->start(exchange);
    }
}

void HttpConnectionPool::remove(Host &host, HttpClientConnection &connection)
{
    std::erase(host.connections, &connection);
    // Not at once: it may be telling of its end right now.
    connection.deleteLater();
}

void HttpConnectionPool::connectionEnded(HttpClientConnection &connection, HttpClientConnection::Ending ending)
{
    // A connection does not know its host entry, so it is looked up by address.
    const auto found = std::find_if(m_hosts.begin(), m_hosts.end(), [&connection](const auto &entry) {
        return std::ranges::find(entry.second.connections, &connection) != entry.second.connections.end();
    });
    if (found == m_hosts.end())
        return;
    Host &host = found->second;
    if (!ending.reusable)
        remove(host, connection);
    std::shared_ptr<HttpExchange> exchange = std::move(ending.exchange);
    if (exchange && !ending.outcome) {
        // Marks the one repeat as used: the connection reads this flag and reports an error the
        // next time instead.
        exchange->resent = true;
        host.waiting.push_front(exchange);
        exchange.reset();
    }
    dispatch(host);
    if (!exchange)
        return;
    // Told last, once the pool is in order again: the completion may send the next request at once.
    if (auto done = std::move(exchange->done)) {
        // Moved out and cleared before the call, so the completion cannot run twice.
        exchange->done = nullptr;
        done(std::move(*ending.outcome));
    }
}

}  // namespace cloud
