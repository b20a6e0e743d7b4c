#pragma once

// What the benchmarks of sync and sharing share: the record service on a temporary folder, and an
// installation (data folder, settings, keyring, account, sync session, and a share session when asked)
// signed in to it as the window's sync setup makes them. Needs the sync libraries and the service's
// harness linked.
#include "ServiceHarness.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/ShareSession.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace benchsync {

using namespace std::chrono_literals;

inline const QString kPassword = QStringLiteral("correct horse battery");

inline void spin() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

// Runs the main thread's events until `done` holds; false when `most` passed first.
inline bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds most = 60s)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > most.count())
            return false;
        spin();
        QThread::usleep(200);
    }
    return true;
}

// The record service (SQLite) on a temporary folder and a free loopback port.
class BenchService {
public:
    // False, with the service's output on standard error, when it did not start.
    bool start(const char *bench)
    {
        if (m_process.start())
            return true;
        std::fprintf(stderr, "bench %s: the record service did not start\n%s\n", bench, qPrintable(m_process.output()));
        return false;
    }
    quint16 port() const { return m_process.port(); }

private:
    QTemporaryDir m_data;
    rsharness::ServiceProcess m_process{rsharness::EngineKind::Sqlite, m_data.path(), QString()};
};

struct SyncedInstallation {
    QTemporaryDir data;
    QTemporaryDir assets;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::shared_ptr<persistence::PersistenceManager> persistence;
    credentials::MemorySecretStore secrets;
    std::unique_ptr<cloudsync::CloudKitManager> manager;
    std::unique_ptr<cloudsync::RecordServiceAccount> account;
    std::unique_ptr<cloudsync::SyncSession> session;
    std::unique_ptr<cloudsync::ShareSession> shares;
    bool withShares = false;
    // The packager's quiet time before it asks for an upload.
    std::chrono::milliseconds tickInterval = 1ms;

    // Signs `user` up (or in) at the service on `port`. With `startSync` the session starts too, and the
    // call returns true once the push channel is open and the start-up sync is done.
    bool open(const QString &name, quint16 port, const QString &user, bool signUp, bool startSync = true)
    {
        defaults = std::make_unique<foundation::UserDefaults>(name, data.path());
        auto created = persistence::PersistenceManager::create(data.path(), {});
        if (!created.ok())
            return false;
        persistence = created.value();
        manager = std::make_unique<cloudsync::CloudKitManager>(*defaults);
        account = std::make_unique<cloudsync::RecordServiceAccount>(*manager, *defaults, secrets);
        session = std::make_unique<cloudsync::SyncSession>(*persistence, *manager, *defaults, assets.path(), nullptr);
        session->pipeline().packager().setTickInterval(tickInterval);
        if (withShares)
            shares = std::make_unique<cloudsync::ShareSession>(*manager, *session);
        bool restored = false;
        account->restoreSession([&] { restored = true; });
        waitFor([&] { return restored; });
        account->setAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
        if (signUp)
            account->signUp(user, kPassword);
        else
            account->signIn(user, kPassword);
        if (!waitFor([&] { return account->isSignedIn(); }, 30s))
            return false;
        return !startSync || start();
    }

    // Starts the session; true once the push channel is open and the start-up sync is done.
    bool start(std::chrono::milliseconds most = 60s)
    {
        manager->checkAccountStatus([this] { session->start(); });
        return waitFor([&] { return session->isPushConnected() && manager->syncDone_Private.load() && idle(); }, most);
    }

    bool idle() { return manager->operationQueue().operationCount() == 0 && session->pipeline().packager().pendingCount() == 0; }

    // Runs `build` in a new writing context and saves it, waiting for the save.
    void write(const std::function<void(store::ManagedObjectContext &)> &build, std::chrono::milliseconds most = 60s)
    {
        auto context = persistence->newWritingContext();
        bool done = false;
        context->performAndWait([&] {
            build(*context);
            persistence->saveContext(context, [&](const persistence::Result<void> &) { done = true; });
        });
        waitFor([&] { return done; }, most);
    }

    ~SyncedInstallation()
    {
        shares.reset();
        session.reset();
        account.reset();
        manager.reset();
        persistence.reset();
        spin();
    }
};

}  // namespace benchsync
