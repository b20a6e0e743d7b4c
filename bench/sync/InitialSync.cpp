// initial_sync_1000: a library onto a fresh client until it is idle, against rsync -a of the data folder
// the library lives in (the same bytes moved by the strongest plain copy, in its own process as ours
// runs in its own).
#include "SyncFigures.h"

#include "BenchMachine.h"
#include "StoreFloor.h"
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"
#include "sync/download/PagedZoneDownload.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

namespace syncbench {

namespace {

// Whether A has nothing left to send: its queue idle and no save waiting for the packager, twice over
// a quiet moment (a round may queue the next).
bool uploaded(Machine &a)
{
    for (int settled = 0; settled < 2;) {
        if (!waitFor([&] { return a.isIdle() && a.session->pipeline().packager().pendingCount() == 0; }, 600s))
            return false;
        idle(500ms);
        settled = a.isIdle() && a.session->pipeline().packager().pendingCount() == 0 ? settled + 1 : 0;
    }
    return true;
}

// What no initial sync through the service goes under: a client of the account that keeps no token
// fetches every page of the library's zone, as the download does (the same operation, pages of the same
// size, the assets downloaded), decodes each and drops its records. Milliseconds, or a negative number
// when the fetch failed or brought fewer than `wanted` records.
double fetchFloor(quint16 port, const QString &user, qsizetype wanted)
{
    Machine reader;
    if (!reader.open(QStringLiteral("machine-floor"), port, user, false, false))
        return -1;
    store::PersistentStore *library = reader.persistence->cloudPersistentStore();
    cloudsync::FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{reader.manager->transport(),
                                                                                &reader.persistence->coordinator(),
                                                                                library,
                                                                                reader.manager->accountScope(),
                                                                                0,
                                                                                reader.assets.path()};
    fetching.zone = cloud::RecordZoneID::libraryMirror();
    fetching.deviceID = reader.manager->deviceID();
    fetching.handPagesFromScratch = true;
    qsizetype records = 0;
    fetching.pageReached = [&records](cloudsync::FetchedZone page) { records += page.changes.size(); };
    cloudsync::FetchRecordChangesForCloudKitZoneOperation fetch(std::move(fetching), cloud::DatabaseScope::Private);
    QElapsedTimer timer;
    timer.start();
    fetch.start();
    fetch.waitUntilFinished();
    const double took = double(timer.nsecsElapsed()) / 1e6;
    const cloudsync::FetchedChanges fetched = fetch.result();
    for (const cloudsync::FetchedZone &zone : fetched.zones)
        records += zone.changes.size();
    if (fetched.error || records < wanted) {
        std::fprintf(stderr, "bench sync: the floor's fetch brought %lld of %lld records%s\n", (long long)records, (long long)wanted,
                     fetched.error ? qPrintable(QStringLiteral(": ") + fetched.error->message) : "");
        return -1;
    }
    return took;
}

}  // namespace

bool measureInitialSync(Machine &a, Machine &fresh, quint16 port, const QString &user, int notes, int strokes)
{
    const int kNotesPerSave = 50;
    for (int first = 0; first < notes; first += kNotesPerSave) {
        a.write([&](store::ManagedObjectContext &context) {
            auto &factories = a.persistence->factories();
            for (int n = first; n < std::min(notes, first + kNotesPerSave); ++n) {
                const QString name = a.makeNoteIn(context, nullptr);
                auto note = std::dynamic_pointer_cast<persistence::Note>(
                    persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {name}), context).value(0));
                factories.createPDFSlice(factories.availablePDFSliceGroup(note, context, false, false), context, false);
                for (int s = 0; s < strokes; ++s)
                    a.addStrokeIn(context, note, s);
            }
        }, 120s);
    }
    if (!uploaded(a)) {
        std::fprintf(stderr, "bench sync: A did not finish uploading the library\n");
        return false;
    }
    const int wantedNotes = a.count(QStringLiteral("Note"));
    const int wantedStrokes = a.count(QStringLiteral("Annotation"));

    if (!fresh.open(QStringLiteral("machine-fresh"), port, user, false, false))
        return false;
    QElapsedTimer timer;
    timer.start();
    fresh.manager->checkAccountStatus([&fresh] { fresh.session->start(); });
    const bool complete = waitFor([&] {
        return fresh.isIdle() && fresh.manager->syncDone_Private.load() && fresh.count(QStringLiteral("Note")) >= wantedNotes &&
               fresh.count(QStringLiteral("Annotation")) >= wantedStrokes;
    }, 900s);
    const double ours = double(timer.nsecsElapsed()) / 1e6;
    if (!complete) {
        std::fprintf(stderr, "bench sync: the fresh client has %d of %d notes and %d of %d annotations\n",
                     fresh.count(QStringLiteral("Note")), wantedNotes, fresh.count(QStringLiteral("Annotation")), wantedStrokes);
        return false;
    }

    const QString rsync = QStandardPaths::findExecutable(QStringLiteral("rsync"));
    if (rsync.isEmpty()) {
        std::printf("initial_sync_1000: ours=%.0fms ref=unavailable (rsync is not installed)\n", ours);
        return true;
    }
    QTemporaryDir target;
    QProcess copy;
    timer.restart();
    copy.start(rsync, {QStringLiteral("-a"), a.data.path() + u'/', target.path() + u'/'});
    const bool copied = copy.waitForFinished(600000) && copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0;
    const double ref = double(timer.nsecsElapsed()) / 1e6;
    if (!copied) {
        std::fprintf(stderr, "bench sync: rsync failed: %s\n", copy.readAllStandardError().constData());
        return false;
    }
    std::printf("initial_sync_1000: ours=%.0fms ref=%.0fms ratio=%.2f\n", ours, ref, ours / ref);
    std::fflush(stdout);
    const double floor = fetchFloor(port, user, wantedNotes + wantedStrokes);
    if (floor < 0)
        return false;
    std::printf("initial_sync_1000_floor: ours=%.0fms ref=%.0fms ratio=%.2f\n", floor, ref, floor / ref);
    std::fflush(stdout);
    // The other floor: the rows the fresh client's store holds once it is done, written by nothing but
    // SQLite's own statements, in commits as large as the download's largest.
    const double storeFloor = storeWriteFloor(fresh.persistence->cloudPersistentStore()->filePath(),
                                              2 * cloudsync::PagedZoneDownload::kRecordsPerSave, 5);
    if (storeFloor < 0)
        return false;
    std::printf("initial_sync_1000_floor_store: ours=%.0fms ref=%.0fms ratio=%.2f\n", storeFloor, ref, storeFloor / ref);
    std::fflush(stdout);
    return true;
}

}  // namespace syncbench
