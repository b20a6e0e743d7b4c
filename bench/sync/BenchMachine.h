#pragma once

// One installation of the sync benchmark: its data folder, settings, keyring, account and sync session,
// as the window's sync setup makes them, and the few store operations the figures need.
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace syncbench {

using namespace std::chrono_literals;

inline const QString kPassword = QStringLiteral("correct horse battery");

inline void spin() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

inline bool waitFor(const std::function<bool()> &done, std::chrono::milliseconds most = 30s)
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

// Lets the event loop run for `span` without polling (what an idle program does).
inline void idle(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Machine {
    QTemporaryDir data;
    QTemporaryDir assets;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::shared_ptr<persistence::PersistenceManager> persistence;
    credentials::MemorySecretStore secrets;
    std::unique_ptr<cloudsync::CloudKitManager> manager;
    std::unique_ptr<cloudsync::RecordServiceAccount> account;
    std::unique_ptr<cloudsync::SyncSession> session;

    // Opens the store and signs in; with `startSync` the session starts and the call returns once the
    // first full sync is done and the push channel is open.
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
        // The packager's quiet time set to nothing: the upload is asked for as soon as the event loop runs.
        session->pipeline().packager().setTickInterval(0ms);
        bool restored = false;
        account->restoreSession([&] { restored = true; });
        waitFor([&] { return restored; });
        account->setAddress(QStringLiteral("http://127.0.0.1:%1").arg(port));
        if (signUp)
            account->signUp(user, kPassword);
        else
            account->signIn(user, kPassword);
        if (!waitFor([&] { return account->isSignedIn(); }))
            return false;
        return !startSync || start();
    }

    bool start(std::chrono::milliseconds most = 60s)
    {
        manager->checkAccountStatus([this] { session->start(); });
        return waitFor([&] { return session->isPushConnected() && manager->syncDone_Private.load() && isIdle(); }, most);
    }

    bool isIdle() const { return manager->operationQueue().operationCount() == 0; }

    ~Machine()
    {
        session.reset();
        account.reset();
        manager.reset();
        persistence.reset();
        spin();
    }

    // A note in a folder of `store` (the "Cloud" store when none), whose annotation group takes the strokes.
    QString makeNote(store::PersistentStore *store = nullptr)
    {
        QString name;
        write([&](store::ManagedObjectContext &context) { name = makeNoteIn(context, store); });
        return name;
    }
    QString makeNoteIn(store::ManagedObjectContext &context, store::PersistentStore *store)
    {
        auto &factories = persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Bench"), context, false, QStringLiteral("folder"), 1, 2);
        if (store)
            (void)context.assignObject(folder, store);
        auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, store), context, false);
        return *note->recordName();
    }
    QString addStroke(const QString &note)
    {
        QString name;
        write([&](store::ManagedObjectContext &context) {
            auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {note}),
                                                   context);
            auto target = std::dynamic_pointer_cast<persistence::Note>(found.value(0));
            name = addStrokeIn(context, target, 0);
        });
        return name;
    }
    QString addStrokeIn(store::ManagedObjectContext &context, const std::shared_ptr<persistence::Note> &note, int index)
    {
        auto &factories = persistence->factories();
        auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(note, context, false, false, false), context, false);
        stroke->setType(QStringLiteral("/BeautyInk"));
        stroke->setColor(QStringLiteral("0.100@@0.200@@0.300@@1.000"));
        stroke->setBoundx1(12.5f + float(index));
        return *stroke->recordName();
    }
    bool has(const QString &entity, const QString &recordName)
    {
        bool there = false;
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            there = !persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}), *context)
                         .isEmpty();
        });
        return there;
    }
    int count(const QString &entity)
    {
        int found = 0;
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            store::FetchRequest<store::ManagedObject> request(entity);
            if (auto counted = context->count(request))
                found = counted.value();
        });
        return found;
    }
    void write(const std::function<void(store::ManagedObjectContext &)> &build)
    {
        auto context = persistence->newWritingContext();
        bool done = false;
        context->performAndWait([&] {
            build(*context);
            persistence->saveContext(context, [&](const persistence::Result<void> &) { done = true; });
        });
        waitFor([&] { return done; }, 120s);
    }
};

}  // namespace syncbench
