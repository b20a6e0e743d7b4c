#pragma once

#include "Accounts.h"
#include "Conversions.h"
#include "PushHub.h"
#include "RateLimiter.h"
#include "RecordStore.h"
#include "community/CommunityStore.h"
#include "sharing/ShareService.h"

#include <QAbstractHttpServer>
#include <QFile>

#include <memory>

class QTimer;

namespace recordservice {

// The HTTP side of the service: routes each /v1/ request to its decoder and to the store, answers in
// JSON, takes push sockets, and prunes on a timer. Requests are handled one at a time on this thread,
// which is also the embedded engine's one writer.
class HttpService : public QAbstractHttpServer {
    Q_OBJECT
public:
    struct Settings {
        qint64 sessionLifetimeMs = 30LL * 24 * 3600 * 1000;
        qint64 pruneIntervalMs = 3600LL * 1000;
        double requestsPerSecond = 300;
        QString requestLogPath;
        RecordStore::Settings store;
        Conversions::Settings conversions;
    };
    HttpService(Engine engine, Settings settings, QObject *parent = nullptr);
    ~HttpService() override;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Outcome<Reply> route(const QHttpServerRequest &request, QByteArray &contentType, std::optional<Session> &session);
    Outcome<Reply> routeDatabase(const Session &session, Scope scope, const QString &operation, const QHttpServerRequest &request);
    void acceptPushSocket();
    void prune();
    void logRequest(const QHttpServerRequest &request, int status);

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
};

}  // namespace recordservice
