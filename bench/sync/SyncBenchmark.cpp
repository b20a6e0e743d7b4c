// scripts/bench sync: two installations of one account on the record service on loopback. Prints
// "NAME: ours=… ref=… ratio=…" (see README.md).
//   edit_round_trip  a stroke saved on A until it is in B's store (upload, push, download, reconciled
//                    save), p50 and p95, edits spaced past the push hint window | a PUT and a GET of the
//                    same record bytes on the same service
//   sync_round_trip  that p95 | the 500 ms goal
#include "SyncedInstallation.h"
#include "Timing.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <functional>

using namespace std::chrono_literals;

namespace {

using benchsync::waitFor;

// One installation of the account, with the notes and strokes the measure writes.
struct Machine : benchsync::SyncedInstallation {
    // A note in a folder, whose annotation group takes the strokes.
    QString makeNote()
    {
        QString name;
        write([&](store::ManagedObjectContext &context) {
            auto &factories = persistence->factories();
            auto folder = factories.createFolder(nullptr, QStringLiteral("Bench"), context, false, QStringLiteral("folder"), 1, 2);
            (void)context.assignObject(folder, persistence->sharedPersistentStore());
            auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, persistence->sharedPersistentStore()),
                                             context, false);
            name = *note->recordName();
        });
        return name;
    }
    QString addStroke(const QString &note)
    {
        QString name;
        write([&](store::ManagedObjectContext &context) {
            auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {note}),
                                                   context, persistence->sharedPersistentStore());
            auto target = std::dynamic_pointer_cast<persistence::Note>(found.value(0));
            auto &factories = persistence->factories();
            auto stroke = factories.createAnnotation(factories.availableAnnotationGroup(target, context, false, false, false), context, false);
            stroke->setType(QStringLiteral("/BeautyInk"));
            stroke->setColor(QStringLiteral("0.100@@0.200@@0.300@@1.000"));
            stroke->setBoundx1(12.5f);
            name = *stroke->recordName();
        });
        return name;
    }
    bool has(const QString &entity, const QString &recordName)
    {
        bool there = false;
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            there = !persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}), *context,
                                               persistence->sharedPersistentStore())
                         .isEmpty();
        });
        return there;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = app.arguments().contains(QStringLiteral("--quick")) ? 10 : 40;
    benchsync::BenchService service;
    if (!service.start("sync"))
        return 1;
    const QString user = QStringLiteral("bench") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    Machine a;
    Machine b;
    if (!a.open(QStringLiteral("machine-a"), service.port(), user, true) || !b.open(QStringLiteral("machine-b"), service.port(), user, false)) {
        std::fprintf(stderr, "bench sync: a machine did not sign in and sync\n");
        return 1;
    }
    const QString note = a.makeNote();
    if (!waitFor([&] { return b.has(QStringLiteral("Note"), note); }, 60s)) {
        std::fprintf(stderr, "bench sync: the note did not reach B\n");
        return 1;
    }

    std::vector<double> ours;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QString stroke = a.addStroke(note);
        if (!waitFor([&] { return b.has(QStringLiteral("Annotation"), stroke); }, 30s)) {
            std::fprintf(stderr, "bench sync: a stroke did not reach B\n");
            return 1;
        }
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        waitFor([&] { return a.manager->operationQueue().operationCount() == 0 && b.manager->operationQueue().operationCount() == 0; });
        // Spaced past the push channel's hint window (one hint per database per 250 ms, later ones
        // held to its end), as edits a person makes are.
        QElapsedTimer pause;
        pause.start();
        waitFor([&] { return pause.elapsed() > 300; });
    }

    // The reference: the same record's bytes put as an asset and got back, by one client on the same
    // service (the raw round trip of the transport, without stores, reconciliation or push).
    rsharness::HttpClient http(service.port());
    const QString token = rsharness::signUp(http, user + QStringLiteral("r"));
    const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("/BeautyInk")},
                                                       {QStringLiteral("color"), QStringLiteral("0.100@@0.200@@0.300@@1.000")},
                                                       {QStringLiteral("boundx1"), 12.5}})
                                 .toJson(QJsonDocument::Compact);
    std::vector<double> ref;
    for (int run = 0; run < runs; ++run) {
        QByteArray payload = bytes;
        payload += QByteArray::number(run);
        const QByteArray hash = QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex();
        ref.push_back(benchtiming::millis([&] {
            http.request("PUT", QStringLiteral("/v1/assets/%1").arg(QString::fromLatin1(hash)), payload, token);
            http.request("GET", QStringLiteral("/v1/assets/%1").arg(QString::fromLatin1(hash)), {}, token);
        }));
    }
    const double p50 = benchtiming::median(ours), p95 = benchtiming::percentile(ours, 0.95);
    const double r50 = benchtiming::median(ref), r95 = benchtiming::percentile(ref, 0.95);
    std::printf("edit_round_trip_p50: ours=%.2fms ref=%.2fms ratio=%.2f\n", p50, r50, p50 / r50);
    std::printf("edit_round_trip_p95: ours=%.2fms ref=%.2fms ratio=%.2f\n", p95, r95, p95 / r95);
    std::printf("sync_round_trip: ours=%.2fms ref=500.00ms ratio=%.2f\n", p95, p95 / 500.0);
    std::fflush(stdout);
    return 0;
}
