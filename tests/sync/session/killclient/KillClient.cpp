// A client for the kill test: one installation on a data folder, signed in to the service with the
// password read from its standard input (never its arguments), its session started. It prints
// "started" once the session starts, and once the library is in and nothing is left to do
// "synced notes=N annotations=M distinct=K" (K: distinct record names of the annotations), then exits.
// The test kills it with SIGKILL in between, and starts it again on the same folder.
//   sync_kill_client DATA_FOLDER PORT USER < password
#include "SessionMachine.h"

#include "persistence/entities/CoreObject.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

struct Counts {
    int notes = 0;
    int annotations = 0;
    int distinct = 0;
};

Counts countLibrary(persistence::PersistenceManager &persistence)
{
    Counts counts;
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       persistence.coordinator().shared_from_this());
    context->performAndWait([&] {
        if (auto notes = context->count(store::FetchRequest<store::ManagedObject>(QStringLiteral("Note"))))
            counts.notes = notes.value();
        auto annotations = context->executeFetch(store::FetchRequest<store::ManagedObject>(QStringLiteral("Annotation")));
        if (!annotations)
            return;
        QSet<QString> names;
        for (const auto &object : annotations.value())
            if (auto core = std::dynamic_pointer_cast<persistence::CoreObject>(object); core && core->recordName())
                names.insert(*core->recordName());
        counts.annotations = int(annotations.value().size());
        counts.distinct = int(names.size());
    });
    return counts;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: sync_kill_client DATA_FOLDER PORT USER < password\n");
        return 2;
    }
    QTextStream input(stdin);
    const QString password = input.readLine();
    sessiontest::SessionMachine machine;
    const QString folder = arguments[1];
    const quint16 port = quint16(arguments[2].toUInt());
    if (!machine.openIn(folder, QStringLiteral("kill-client"), port, arguments[3], password)) {
        std::fprintf(stderr, "sync_kill_client: the sign-in failed\n");
        return 1;
    }
    machine.manager->checkAccountStatus([&machine] { machine.session->start(); });
    std::printf("started\n");
    std::fflush(stdout);
    const bool synced = test::spinUntil([&] {
        return machine.session->isPushConnected() && machine.manager->syncDone_Private.load() && machine.isIdle() &&
               machine.session->pipeline().packager().pendingCount() == 0;
    }, std::chrono::seconds(300));
    if (!synced) {
        std::fprintf(stderr, "sync_kill_client: the sync did not finish\n");
        return 1;
    }
    // What a last round queued is done too.
    test::spinFor(std::chrono::milliseconds(300));
    test::spinUntil([&] { return machine.isIdle(); });
    const Counts counts = countLibrary(*machine.persistence);
    std::printf("synced notes=%d annotations=%d distinct=%d\n", counts.notes, counts.annotations, counts.distinct);
    std::fflush(stdout);
    return 0;
}
