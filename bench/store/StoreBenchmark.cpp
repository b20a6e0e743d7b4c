// Object-store figures against hand-written SQLite doing the same work in the same run.
#include "BenchSupport.h"
#include "Figures.h"
#include "InsertBenchmark.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace store;
using namespace storebench;

namespace {

// `bench_store --first-insert ours|ref FILE`: one insert run into a new file, the milliseconds on stdout.
int firstInsert(const char *side, const QString &file)
{
    const InsertInput input;
    double elapsed = 0;
    if (std::strcmp(side, "ours") == 0) {
        auto coordinator = openStore(file);
        if (!coordinator)
            return 1;
        elapsed = oursInsert(coordinator, input);
    } else {
        Reference reference(file);
        elapsed = referenceInsert(reference, input);
    }
    std::printf("%.3f\n", elapsed);
    return 0;
}

// The first insert of one side in a process of its own, so that it finds no heap pages touched before.
double firstInsertInFreshProcess(const char *side, const QString &file)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-insert"), QString::fromLatin1(side), file});
    if (!process.waitForFinished(600'000) || process.exitCode() != 0) {
        std::fprintf(stderr, "insert_100k_first_run: the %s run failed: %s\n", side,
                     process.readAllStandardError().constData());
        return 0;
    }
    return process.readAllStandardOutput().trimmed().toDouble();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--first-insert") == 0)
        return firstInsert(argv[2], QString::fromLocal8Bit(argv[3]));
    QTemporaryDir dir;

    // Five pairs of fresh processes, alternating which side starts; the medians.
    std::vector<double> firstOurs;
    std::vector<double> firstReference;
    for (int run = 0; run < 5; ++run) {
        const QString ours = dir.filePath(QStringLiteral("first-store-%1.sqlite").arg(run));
        const QString reference = dir.filePath(QStringLiteral("first-reference-%1.sqlite").arg(run));
        if (run % 2 == 0) {
            firstOurs.push_back(firstInsertInFreshProcess("ours", ours));
            firstReference.push_back(firstInsertInFreshProcess("ref", reference));
        } else {
            firstReference.push_back(firstInsertInFreshProcess("ref", reference));
            firstOurs.push_back(firstInsertInFreshProcess("ours", ours));
        }
    }
    report("insert_100k_first_run", medianOf(firstOurs), medianOf(firstReference));

    // After one untimed run of each, runs alternate which side goes first, each into new, empty files;
    // the figure is the median. The last run's files serve the other figures.
    const InsertInput input;
    std::unique_ptr<Reference> reference;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    int file = 0;
    auto nextFiles = [&] {
        reference = std::make_unique<Reference>(dir.filePath(QStringLiteral("reference-%1.sqlite").arg(file)));
        coordinator = openStore(dir.filePath(QStringLiteral("store-%1.sqlite").arg(file)));
        ++file;
    };
    std::vector<double> oursTimes;
    std::vector<double> referenceTimes;
    constexpr int kInsertRuns = 5;
    for (int run = -1; run < kInsertRuns; ++run) {
        nextFiles();
        if (!coordinator)
            return 1;
        double ours = 0;
        double referenceTime = 0;
        if (run % 2 == 0) {
            ours = oursInsert(coordinator, input);
            referenceTime = referenceInsert(*reference, input);
        } else {
            referenceTime = referenceInsert(*reference, input);
            ours = oursInsert(coordinator, input);
        }
        if (run >= 0) {
            oursTimes.push_back(ours);
            referenceTimes.push_back(referenceTime);
        }
    }
    report("insert_100k", medianOf(oursTimes), medianOf(referenceTimes));
    if (qEnvironmentVariableIsSet("STORE_BENCH_INSERT_ONLY"))
        return 0;

    fetchFigures(coordinator, *reference);
    shortContext(coordinator);
    sliceFetch(dir.path());
    return 0;
}
