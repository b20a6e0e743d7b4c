// scripts/bench sync: installations of one account on the record service on loopback. Prints
// "NAME: ours=… ref=… ratio=…" (see README.md). `--quick`: fewer runs, a smaller library, a shorter idle.
#include "BenchMachine.h"
#include "ServiceHarness.h"
#include "SyncFigures.h"

#include "platform/foundation/HeapGrowth.h"

#include <QUuid>

#include <cstdio>

int main(int argc, char **argv)
{
    // The clients are the app's own sync at work: their allocator set as the app sets it.
    foundation::growHeapsInLargeSteps();
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    // `--only NAME` (edit_round_trip, initial_sync or idle_cpu): that figure alone, with what it needs.
    const qsizetype only = app.arguments().indexOf(QStringLiteral("--only"));
    const QString wanted = only >= 0 ? app.arguments().value(only + 1) : QString();
    auto runs = [&wanted](const char *figure) { return wanted.isEmpty() || wanted == QLatin1String(figure); };
    // `--timeline`: where the edit round trip spends its time, step by step (Timeline.h).
    if (app.arguments().contains(QStringLiteral("--timeline")))
        syncbench::enableTimeline();
    QTemporaryDir serviceData;
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, serviceData.path(), QString());
    if (!service.start()) {
        std::fprintf(stderr, "bench sync: the record service did not start\n%s\n", qPrintable(service.output()));
        return 1;
    }
    const QString user = QStringLiteral("bench") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto a = std::make_unique<syncbench::Machine>();
    if (!a->open(QStringLiteral("machine-a"), service.port(), user, true)) {
        std::fprintf(stderr, "bench sync: a machine did not sign in and sync\n");
        return 1;
    }
    if (runs("edit_round_trip")) {
        syncbench::Machine b;
        if (!b.open(QStringLiteral("machine-b"), service.port(), user, false)) {
            std::fprintf(stderr, "bench sync: a machine did not sign in and sync\n");
            return 1;
        }
        std::vector<syncbench::Trip> trips;
        if (!syncbench::measureEditRoundTrip(*a, b, service.port(), user, quick ? 10 : 40, &trips))
            return 1;
        if (syncbench::timelineEnabled()) {
            syncbench::takeTimelineText(service.readOutput());
            syncbench::printTimeline(trips);
        }
    }
    // The idle figure reads the fresh client the initial sync leaves signed in.
    syncbench::Machine fresh;
    if ((runs("initial_sync") || runs("idle_cpu")) &&
        !syncbench::measureInitialSync(*a, fresh, service.port(), user, quick ? 100 : 1000, 20))
        return 1;
    a.reset();
    return !runs("idle_cpu") || syncbench::measureIdleCpu(quick ? 10 : 60) ? 0 : 1;
}
