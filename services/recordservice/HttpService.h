#pragma once

#include "Accounts.h"
#include "Conversions.h"
#include "HttpConnections.h"
#include "IncomingRequest.h"
#include "OrderedAnswers.h"
#include "PushHub.h"
#include "RateLimiter.h"
#include "RecordStore.h"
#include "community/CommunityStore.h"
#include "sharing/ShareService.h"

#include <QFile>
#include <QObject>

#include <memory>

class QTcpServer;
class QTimer;

namespace recordservice {

// The HTTP side of the service: routes each /v1/ request to its decoder and to the store, answers in
// JSON, takes push sockets, and prunes on a timer. The store is used on this thread alone (it is also
// the embedded engine's one writer); slow work (password hashes, conversions) runs on worker threads
// meanwhile, and each connection's answers go out in the order of its requests (OrderedAnswers).
class HttpService : public QObject {
    Q_OBJECT
public:
    struct Settings {
        qint64 sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
        qint64 pruneIntervalMs = 3600LL * 1000;
        double requestsPerSecond = 300;
        QString requestLogPath;
        int workerThreads = 0;  // for slow work; 0: from the machine's cores, 2 to 4
        RecordStore::Settings store;
        Conversions::Settings conversions;
    };
    HttpService(Engine engine, Settings settings, QObject *parent = nullptr);
    ~HttpService() override;

    // Serves the connections `server` takes.
    void bind(QTcpServer *server);
    // Stops taking connections, lets the slow work in flight finish and be answered, then calls
    // `done`. Connections already open are still answered meanwhile.
    void shutDown(std::function<void()> done);

private:
    Answer route(const IncomingRequest &request);
    Outcome<Reply> routeDatabase(const Session &session, Scope scope, const QString &operation, const IncomingRequest &request);
    // The bytes of an answer: status line and headers, and body.
    OrderedAnswers::Rendered render(const IncomingRequest &request, const Outcome<Reply> &reply);
    void acceptPushSocket();
    void prune();
    void logRequest(const IncomingRequest &request, int status);

    Engine m_engine;
    Settings m_settings;
    RecordStore m_store;
    community::CommunityStore m_community;
    ShareService m_shares;
    Accounts m_accounts;
    Conversions m_conversions;
    PushHub *m_push = nullptr;
    RateLimiter m_requestLimiter;
    RateLimiter m_signInLimiter;
    QTimer *m_pruneTimer = nullptr;
    std::unique_ptr<QFile> m_requestLog;
    // Last, so they go first: no slow work outlives what its finishing step uses.
    std::unique_ptr<OrderedAnswers> m_answers;
    std::unique_ptr<HttpConnections> m_connections;
};

}  // namespace recordservice
