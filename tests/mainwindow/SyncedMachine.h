#pragma once

// One installation as the application runs it: its own data folder (the three stores), its own settings
// and keyring, and the window's SyncSetup joined to its store (with a ShareSession when asked), signed in
// through the account as the Sync settings do. Tests with two machines on one record service use it.
#include "LocalRecordService.h"
#include "mainwindow/SyncSetup.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/WaitHelpers.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/ShareSession.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace mainwindowtest {

using namespace std::chrono_literals;

struct SyncedMachine {
    QTemporaryDir data;
    QTemporaryDir settings;
    QString userName;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::shared_ptr<persistence::PersistenceManager> persistence;
    std::unique_ptr<mainwindow::SyncSetup> sync;
    std::unique_ptr<cloudsync::ShareSession> shares;
    // Whether the machine makes a ShareSession over its sync.
    bool withShares = false;
    // Where the test's documents live: the user's own library ("Cloud", mirrored into its own zone) or
    // the "Shared" store (the pipeline's).
    bool ownLibrary = false;

    store::PersistentStore *documents() const
    {
        return ownLibrary ? persistence->cloudPersistentStore() : persistence->sharedPersistentStore();
    }

    // Opens the machine for the first time, its settings named after `name`.
    bool open(const QString &name)
    {
        if (!data.isValid() || !settings.isValid())
            return false;
        userName = name;
        defaults = std::make_unique<foundation::UserDefaults>(name, settings.path());
        return reopen();
    }

    // The program quits (whatever its packager still counted down).
    void close()
    {
        shares.reset();
        sync.reset();  // the sync queue drained before the store goes
        persistence.reset();
        test::spinOnce();
    }

    // The program starts again on the same folders.
    bool reopen()
    {
        auto created = persistence::PersistenceManager::create(data.path(), {});
        if (!created.ok())
            return false;
        persistence = created.value();
        sync = std::make_unique<mainwindow::SyncSetup>(*defaults, nullptr, std::make_unique<credentials::MemorySecretStore>());
        sync->attachStore(*persistence);
        sync->session()->pipeline().packager().setTickInterval(50ms);
        sync->session()->setReconnectDelays(100ms, 400ms);
        if (withShares)
            shares = std::make_unique<cloudsync::ShareSession>(sync->manager(), *sync->session());
        return true;
    }

    bool restart()
    {
        close();
        return reopen();
    }

    ~SyncedMachine() { close(); }

    bool idle()
    {
        return sync->manager().operationQueue().operationCount() == 0 && sync->session()->pipeline().packager().pendingCount() == 0;
    }

    // Signs the account up or in at the service, and waits for the push channel and the start-up sync.
    ::testing::AssertionResult signIn(const cloudtest::LocalRecordService &service, const QString &account, bool signUp,
                                      const QString &password = cloudtest::kTestPassword)
    {
        cloudsync::RecordServiceAccount &session = sync->account();
        if (!session.setAddress(service.address().toString()))
            return ::testing::AssertionFailure() << "the address was refused";
        if (signUp)
            session.signUp(account, password);
        else
            session.signIn(account, password);
        const bool settled = test::waitUntil([&] {
            test::spinOnce();
            return session.isSignedIn() && sync->session()->isPushConnected() && sync->manager().syncDone_Private.load() && idle();
        }, 60s);
        if (settled)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "signed in " << session.isSignedIn() << " (" << session.lastError().toStdString()
                                             << "), push " << sync->session()->isPushConnected() << ", synced "
                                             << sync->manager().syncDone_Private.load() << ", idle " << idle();
    }

    void write(const std::function<void(store::ManagedObjectContext &)> &build)
    {
        auto context = persistence->newWritingContext();
        std::atomic<bool> done{false};
        context->performAndWait([&] {
            build(*context);
            persistence->saveContext(context, [&](const persistence::Result<void> &saved) {
                EXPECT_TRUE(saved.ok());
                done.store(true);
            });
        });
        ASSERT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return done.load();
        }));
    }

    // Reads the stores in a context of its own.
    template <class Read> void read(Read &&reading)
    {
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           persistence->coordinator().shared_from_this());
        context->performAndWait([&] { reading(*context); });
    }

    // The object of the documents' store with that record name, if there is exactly one.
    template <class T> std::shared_ptr<T> find(store::ManagedObjectContext &context, const QString &recordName)
    {
        auto found = persistence::fetchObjects(T::entityName(), persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}),
                                               context, documents());
        return found.size() == 1 ? std::dynamic_pointer_cast<T>(found.first()) : nullptr;
    }

    int tombstones()
    {
        int count = 0;
        read([&](store::ManagedObjectContext &context) {
            count = int(persistence::fetchObjects(QStringLiteral("DeletedCloudKitObject"), {}, context, persistence->localPersistentStore()).size());
        });
        return count;
    }
};

}  // namespace mainwindowtest
