// The cost of saving one new annotation through the whole save path, against inserting the same row
// with hand-written SQLite into a table of the same schema, in the same run.
#include "Timing.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

using namespace persistence;

namespace {

// These first rounds run in full but their times are dropped, so caches and first-use work do not
// weigh on the medians.
constexpr int kWarmUp = 20;
constexpr int kRuns = 300;
// One stroke of 100 samples of 8 floats, as the pen writes them.
const QByteArray kDrawPoints(100 * 8 * 4, '\x11');

// Counts the inserted records that the saves report for the private side. The count is atomic, so
// it can be raised on another thread than the one that reads it.
class CountingCollector : public SavedChangesCollector {
public:
    void addSavedChanges(const SavedChanges &changes) override { inserted += changes.privateInserted.size(); }
    std::atomic<int> inserted{0};
};

using benchtiming::median;

// Saves `context` through the common entry and runs the event loop until its completion.
bool saveAndWait(PersistenceManager &manager, const std::shared_ptr<store::ManagedObjectContext> &context)
{
    // The callback writes to `loop` and `ok` by reference, which works because this function does
    // not return before the callback has quit the loop. It must not arrive before exec() starts: a
    // quit() on a loop that is not running yet is lost, and the wait would not end.
    QEventLoop loop;
    bool ok = false;
    manager.saveBackgroundManagedObjectContext(context, false, {}, {}, [&](const Result<void> &result) {
        ok = result.ok();
        loop.quit();
    });
    loop.exec();
    return ok;
}

// One annotation drawn in a child of the draw context, then the draw context saved into the stores.
double saveOneAnnotation(PersistenceManager &manager, const store::ObjectID &groupID, int serial)
{
    // The clock starts before the child context is made, so the figure includes creating it,
    // filling the annotation and both saves.
    QElapsedTimer timer;
    timer.start();
    auto stroke = manager.newWritingContext(manager.drawContext());
    stroke->performAndWait([&] {
        // The group was made in another context, so it is looked up by its ID to get the object
        // that belongs to this one.
        auto group = std::static_pointer_cast<AnnotationGroup>(stroke->objectWithID(groupID));
        auto annotation = manager.factories().createAnnotation(group, *stroke, false);
        annotation->setType(QStringLiteral("/BeautyInk"));
        annotation->setBoundx1(10);
        // The serial varies the row from round to round; insertOne binds the same number to
        // boundy1.
        annotation->setBoundy1(float(serial));
        annotation->setBoundw(100);
        annotation->setBoundh(20);
        annotation->setLinewidth(2.5f);
        annotation->setDrawpoints(kDrawPoints);
    });
    // The order matters: the first save moves the annotation up into the draw context, and the
    // second writes it to the stores. Swapped, the draw context would be saved before it held the
    // annotation.
    if (!saveAndWait(manager, stroke) || !saveAndWait(manager, manager.drawContext()))
        qFatal("save failed");
    return timer.nsecsElapsed() / 1.0e6;
}

// Holds one connection and one prepared statement for all rounds, so opening the file and parsing
// the SQL stay out of the timings.
struct Reference {
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    explicit Reference(const QString &file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        // In WAL mode, FULL makes SQLite sync the log at each commit, so the reference pays for
        // durable commits too.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // The literals repeat what saveOneAnnotation sets (x 10, width 100, height 20, line width
        // 2.5), which leaves nine values to bind. The numbers in insertOne count the question
        // marks from left to right, so a change to the column list must be carried over there.
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Annotation (Z_PK, Z_OPT, added, lastUpdate, recordName, recordID, ownername, "
            "type, \"order\", boundx1, boundy1, boundw, boundh, linewidth, drawpoints, parent) "
            "VALUES (?, 1, ?, ?, ?, ?, ?, '/BeautyInk', ?, 10, ?, 100, 20, 2.5, ?, 1)",
            -1, &insert, nullptr);
    }
    ~Reference()
    {
        // The statement goes first, because sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    double insertOne(int serial)
    {
        QElapsedTimer timer;
        timer.start();
        // The dates and the record name are made inside the timed part, as part of the cost of a
        // new row.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QByteArray name = foundation::newRecordName(QStringLiteral("Annotation")).toUtf8();
        const QByteArray owner = QByteArray(cloud::kCurrentUserOwnerName);
        const QByteArray recordID(120, '\x22');
        // Takes the write lock at once instead of at the first write.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Each serial gives its own key, 1000005 for serial 5, so the rounds do not collide.
        sqlite3_bind_int64(insert, 1, 1000000 + serial);
        sqlite3_bind_int64(insert, 2, now.toMSecsSinceEpoch());
        sqlite3_bind_int64(insert, 3, now.toMSecsSinceEpoch());
        sqlite3_bind_text(insert, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 5, recordID.constData(), int(recordID.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, owner.constData(), int(owner.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 7, serial / 1000.0);
        sqlite3_bind_double(insert, 8, serial);
        sqlite3_bind_blob(insert, 9, kDrawPoints.constData(), int(kDrawPoints.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("reference insert failed: %s", sqlite3_errmsg(db));
        // Without the reset, the next round's binds would be refused, since the statement has been
        // stepped.
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return timer.nsecsElapsed() / 1.0e6;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Prints critical and fatal messages and drops the rest, so warnings do not mix with the
    // result. A qFatal still ends the process after its text is written.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    // On Linux /dev/shm is held in memory, which keeps disk speed out of both sides; elsewhere the
    // temporary directory serves.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir ours(base + QStringLiteral("/inkwarden-bench-XXXXXX"));
    QTemporaryDir reference(base + QStringLiteral("/inkwarden-bench-XXXXXX"));

    // Handed over as a bare pointer, so it is declared before the manager and thus destroyed after
    // it.
    CountingCollector collector;
    PersistenceManager::Dependencies dependencies;
    dependencies.collector = &collector;
    dependencies.isUndoEnabled = [] { return false; };
    auto created = PersistenceManager::create(ours.path(), dependencies);
    if (!created)
        qFatal("%s", qPrintable(created.error().message));
    auto manager = created.value();
    {
        // The reference file gets the same tables and indexes, then is used with SQLite alone.
        auto schema = PersistenceManager::create(reference.path(), {});
        if (!schema)
            qFatal("%s", qPrintable(schema.error().message));
    }

    // A shared note of the user with one annotation group: its annotations are handed over.
    store::ObjectID groupID;
    auto setup = manager->newWritingContext();
    setup->performAndWait([&] {
        // The group is placed in the shared store, the counterpart of the shared.sqlite file that
        // Reference writes to.
        auto group = manager->factories().availableFolderGroup(nullptr, *setup, false,
                                                               manager->sharedPersistentStore());
        auto note = manager->factories().createNote(group, *setup, false);
        auto annotations = manager->factories().availableAnnotationGroup(note, *setup, false, false, false);
        (void)setup->obtainPermanentIDs({annotations});
        // Read after permanent IDs were asked for, so that it still names the group in the
        // contexts opened later, once this one is saved.
        groupID = annotations->objectID();
    });
    if (!saveAndWait(*manager, setup))
        qFatal("setup failed");

    Reference sqlite(QDir(reference.path()).filePath(QStringLiteral("shared.sqlite")));
    std::vector<double> oursTimes;
    std::vector<double> referenceTimes;
    for (int i = 0; i < kWarmUp + kRuns; ++i) {
        // Alternate which side goes first.
        double a = 0, b = 0;
        if (i % 2 == 0) {
            a = saveOneAnnotation(*manager, groupID, i);
            b = sqlite.insertOne(i);
        } else {
            b = sqlite.insertOne(i);
            a = saveOneAnnotation(*manager, groupID, i);
        }
        // Rounds 20 to 319 are kept: 300 samples a side, 150 of them with each side going first.
        if (i >= kWarmUp) {
            oursTimes.push_back(a);
            referenceTimes.push_back(b);
        }
    }
    // Each annotation is handed over by both saves it passes through.
    if (collector.inserted.load() < kWarmUp + kRuns)
        std::fprintf(stderr, "annotations missing from the hand-off: %d\n", collector.inserted.load());

    const double oursMedian = median(oursTimes);
    const double referenceMedian = median(referenceTimes);
    std::printf("save_annotation: ours=%.3fms ref=%.3fms ratio=%.2f median=%.3fms\n", oursMedian,
                referenceMedian, oursMedian / referenceMedian, oursMedian);
    return 0;
}
