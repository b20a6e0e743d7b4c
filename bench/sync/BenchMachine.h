#pragma once

// One installation of the sync benchmark: its data folder, settings, keyring, account and sync session,
// as the window's sync setup makes them, and the few store operations the figures need.
#include "SyncedInstallation.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTimer>

#include <sqlite3.h>

namespace syncbench {

using namespace std::chrono_literals;
using benchsync::kPassword;
using benchsync::spin;
using benchsync::waitFor;

// Runs the main thread's events as a program's event loop does, asleep until something arrives (or a
// millisecond has passed), until `done` holds; false when `most` passed first. Work posted to the main
// thread runs as soon as it is posted, as it would in the program.
inline bool waitForEvents(const std::function<bool()> &done, std::chrono::milliseconds most = 30s)
{
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > most.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Tells whether a store file took a commit since the last call, through a connection of its own: it
// reads no rows and takes no lock of the program's, so asking often slows none of the program's saves.
// Used on one thread.
class StoreCommits {
public:
    explicit StoreCommits(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
            sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &m_version, nullptr);
        (void)committed();
    }
    ~StoreCommits()
    {
        sqlite3_finalize(m_version);
        sqlite3_close(m_db);
    }
    StoreCommits(const StoreCommits &) = delete;
    StoreCommits &operator=(const StoreCommits &) = delete;

    // Whether the file's version can be read; when not, committed() is always true.
    bool known() const { return m_version != nullptr; }
    // True at the first call, and whenever another connection committed since the last one (true
    // too when the version cannot be read, so a caller then looks every time).
    bool committed()
    {
        if (!m_version)
            return true;
        sqlite3_int64 version = -1;
        if (sqlite3_step(m_version) == SQLITE_ROW)
            version = sqlite3_column_int64(m_version, 0);
        sqlite3_reset(m_version);
        const bool changed = version != m_last || version < 0;
        m_last = version;
        return changed;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_version = nullptr;
    sqlite3_int64 m_last = -2;
};

// Lets the event loop run for `span` without polling (what an idle program does).
inline void idle(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// A signed-in installation with the few store operations the figures need.
struct Machine : benchsync::SyncedInstallation {
    // The upload is asked for as soon as the event loop runs.
    Machine() { tickInterval = 0ms; }

    bool isIdle() const { return manager->operationQueue().operationCount() == 0; }

    // A note in a folder of `store` (the "Cloud" store when none), whose annotation group takes the strokes.
    QString makeNote(store::PersistentStore *store = nullptr)
    {
        QString name;
        write([&](store::ManagedObjectContext &context) { name = makeNoteIn(context, store); }, 120s);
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
    // A stroke added to the note and saved as the editor saves it; returns once the save is done, the
    // event loop running meanwhile as the program's does.
    // `found` runs once the note is found in the new context: where an editor, which holds its note,
    // starts making the stroke.
    QString addStroke(const QString &note, const std::function<void()> &found = {})
    {
        QString name;
        auto context = persistence->newWritingContext();
        bool done = false;
        context->performAndWait([&] {
            auto notes = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {note}),
                                                   *context);
            auto target = std::dynamic_pointer_cast<persistence::Note>(notes.value(0));
            if (found)
                found();
            name = addStrokeIn(*context, target, 0);
            persistence->saveContext(context, [&](const persistence::Result<void> &) { done = true; });
        });
        waitForEvents([&] { return done; }, 60s);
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
};

}  // namespace syncbench
