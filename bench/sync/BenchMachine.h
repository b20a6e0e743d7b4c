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

namespace syncbench {

using namespace std::chrono_literals;
using benchsync::kPassword;
using benchsync::spin;
using benchsync::waitFor;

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
};

}  // namespace syncbench
