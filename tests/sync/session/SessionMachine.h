/*
 * Builds a complete sync client inside the test process and drives it through the event loop.
 * openIn makes the parts in order of dependence and signs in; open adds the session's start and
 * waits for the first sync. After that, saveNotes makes local changes, settle waits for their
 * traffic to end, and count reads the result from the store. The waits spin and report a timeout
 * as false, so callers have to check the results. The destructor takes the parts down in reverse
 * order.
 */
#pragma once

// One installation for the session's tests: its own data folder, settings and keyring, a sync session
// signed in to the service, as the window's sync setup makes them.
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/WaitHelpers.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QTemporaryDir>

#include <memory>

namespace sessiontest {

// Shared by all machines and raw HTTP clients of a test, since they sign in to the same account.
inline const QString kPassword = QStringLiteral("correct horse battery");

// The manager, account and session hold nothing until openIn has made them, and the other methods
// use them unchecked, so a failed open must end the test.
struct SessionMachine {
    // Used only by open. A test that starts twice on the same data passes openIn a folder of its
    // own, which outlives the machine.
    QTemporaryDir data;
    QTemporaryDir assets;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::shared_ptr<persistence::PersistenceManager> persistence;
    // New with each machine and kept apart from the folder, so a second machine on the same folder
    // signs in with the password again.
    credentials::MemorySecretStore secrets;
    std::unique_ptr<cloudsync::CloudKitManager> manager;
    std::unique_ptr<cloudsync::RecordServiceAccount> account;
    std::unique_ptr<cloudsync::SyncSession> session;

    // Opens the store, signs in (or up) and, with `start`, starts the session and waits for its first
    // full sync and the push channel.
    bool open(const QString &name, quint16 port, const QString &user, bool signUp, bool start = true)
    {
        if (!openIn(data.path(), name, port, user, kPassword, signUp))
            return false;
        if (!start)
            return true;
        // The session starts from the callback, after the account check has reported.
        manager->checkAccountStatus([this] { session->start(); });
        return test::spinUntil([&] { return session->isPushConnected() && manager->syncDone_Private.load() && isIdle(); });
    }

    // The store and settings in `folder`, signed in; the session not started.
    bool openIn(const QString &folder, const QString &name, quint16 port, const QString &user, const QString &password,
                bool signUp = false)
    {
        // Each part below is built from references to earlier ones, so this order is fixed: the
        // account needs the manager, defaults and secrets, and the session needs the store,
        // manager and defaults.
        defaults = std::make_unique<foundation::UserDefaults>(name, folder);
        auto created = persistence::PersistenceManager::create(folder, {});
        if (!created.ok())
            return false;
        persistence = created.value();
        manager = std::make_unique<cloudsync::CloudKitManager>(*defaults);
        account = std::make_unique<cloudsync::RecordServiceAccount>(*manager, *defaults, secrets);
        session = std::make_unique<cloudsync::SyncSession>(*persistence, *manager, *defaults, assets.path(), nullptr);
        session->pipeline().packager().setTickInterval(std::chrono::milliseconds(20));
        bool restored = false;
        account->restoreSession([&] { restored = true; });
        // The restore reports back before the address is set and the sign-in begins, so the two do
        // not overlap.
        test::spinUntil([&] { return restored; });
        account->setAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
        if (signUp)
            account->signUp(user, password);
        else
            account->signIn(user, password);
        // A refused sign-in is not told apart from a slow one: both show as false once the wait
        // runs out.
        return test::spinUntil([&] { return account->isSignedIn(); });
    }

    // Sees only the manager's operation queue. Uploads the packager still holds are not in it,
    // which is why settle also asks for pendingCount.
    bool isIdle() const { return manager->operationQueue().operationCount() == 0; }

    // Saves into `target` a folder "Kept" with `notes` notes of `strokesPerNote` strokes each.
    bool saveNotes(store::PersistentStore *target, int notes, int strokesPerNote)
    {
        auto context = persistence->newWritingContext();
        bool saved = false;
        context->performAndWait([&] {
            auto &factories = persistence->factories();
            // The folder is assigned to the target store before any note is made, and the group
            // lookup below is given the same store.
            auto folder = factories.createFolder(nullptr, QStringLiteral("Kept"), *context, false, QStringLiteral("folder"), 1, 2);
            (void)context->assignObject(folder, target);
            for (int n = 0; n < notes; ++n) {
                auto note = factories.createNote(factories.availableFolderGroup(folder, *context, false, target), *context, false);
                for (int s = 0; s < strokesPerNote; ++s) {
                    auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, *context, false, false, false), *context, false);
                    stroke->setType(QStringLiteral("/BeautyInk"));
                    // Strokes of one note differ by this value: 40 strokes get 0 to 39.
                    stroke->setBoundx1(float(s));
                }
            }
            persistence->saveContext(context, [&](const persistence::Result<void> &) { saved = true; });
        });
        // The save reports through a callback, so the method spins until it has come.
        return test::spinUntil([&] { return saved; });
    }

    // Until what the last change started is done: idle, and still idle past the push channel's hint window.
    bool settle()
    {
        // Takes at least 800 ms: two rounds of waiting for idle, then 400 ms, then looking again.
        // With work found after the second pause, quiet falls from 1 to 0 and both rounds are
        // repeated. Each wait for idle may last 120 s before the method gives up.
        for (int quiet = 0; quiet < 2;) {
            if (!test::spinUntil([&] { return isIdle() && session->pipeline().packager().pendingCount() == 0; }, std::chrono::seconds(120)))
                return false;
            test::spinFor(std::chrono::milliseconds(400));
            quiet = isIdle() ? quiet + 1 : 0;
        }
        return true;
    }

    // How many objects of `entity` the store holds.
    int count(const QString &entity, store::PersistentStore *in)
    {
        // Stays -1 if the count fails, so a failure cannot pass for an empty store, which gives 0.
        int found = -1;
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            store::FetchRequest<store::ManagedObject> request(entity);
            // Without this the request would cover the coordinator's other stores as well.
            request.affectedStores = {in};
            if (auto counted = context->count(request))
                found = counted.value();
        });
        return found;
    }

    // The session goes first because it refers to the manager and the store. Resetting a part that
    // is already gone, or was never made, does nothing, so a test may end the session early. The
    // last spin runs while the defaults, secrets and folders still exist.
    ~SessionMachine()
    {
        session.reset();
        account.reset();
        manager.reset();
        persistence.reset();
        test::spinOnce();
    }
};

}  // namespace sessiontest
