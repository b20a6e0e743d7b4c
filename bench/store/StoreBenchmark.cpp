// Object-store figures against hand-written SQLite doing the same work in the same run.
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

using namespace store;

namespace {

constexpr int kNotes = 100;
constexpr int kGroupsPerNote = 10;
constexpr int kAnnotationsPerGroup = 100;
constexpr int kAnnotations = kNotes * kGroupsPerNote * kAnnotationsPerGroup;

std::shared_ptr<const Model> benchmarkModel()
{
    ModelBuilder builder;
    builder.entity(QStringLiteral("Note"))
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .toMany(QStringLiteral("groups"), QStringLiteral("AnnotationGroup"), QStringLiteral("parent"));
    builder.entity(QStringLiteral("AnnotationGroup"))
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .toOne(QStringLiteral("parent"), QStringLiteral("Note"), QStringLiteral("groups"))
        .toMany(QStringLiteral("annotations"), QStringLiteral("Annotation"), QStringLiteral("parent"));
    builder.entity(QStringLiteral("Annotation"))
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .attribute(QStringLiteral("type"), AttributeType::String)
        .attribute(QStringLiteral("boundx1"), AttributeType::Double)
        .attribute(QStringLiteral("boundy1"), AttributeType::Double)
        .attribute(QStringLiteral("boundw"), AttributeType::Double)
        .attribute(QStringLiteral("boundh"), AttributeType::Double)
        .attribute(QStringLiteral("order"), AttributeType::Double)
        .attribute(QStringLiteral("lastUpdate"), AttributeType::Date)
        .toOne(QStringLiteral("parent"), QStringLiteral("AnnotationGroup"), QStringLiteral("annotations"));
    return builder.build().value();
}

QString annotationName(int i)
{
    return QStringLiteral("Annotation.%1").arg(i, 8, 10, QLatin1Char('0'));
}

double boundy(int i)
{
    return (i % kAnnotationsPerGroup) * 8.0 + (i / kAnnotationsPerGroup % kGroupsPerNote) * 800.0;
}

// ---- The hand-written reference: same tables and indexes as the store makes ----

struct Reference {
    sqlite3 *db = nullptr;
    explicit Reference(const QString &file)
    {
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE Note (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER NOT NULL DEFAULT 1, recordName TEXT)");
        exec("CREATE INDEX Note_recordName ON Note (recordName)");
        exec("CREATE TABLE AnnotationGroup (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER NOT NULL DEFAULT 1, recordName TEXT, parent INTEGER)");
        exec("CREATE INDEX AnnotationGroup_recordName ON AnnotationGroup (recordName)");
        exec("CREATE INDEX AnnotationGroup_parent ON AnnotationGroup (parent)");
        exec("CREATE TABLE Annotation (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER NOT NULL DEFAULT 1, recordName TEXT, type TEXT, "
             "boundx1 REAL, boundy1 REAL, boundw REAL, boundh REAL, \"order\" REAL, lastUpdate INTEGER, parent INTEGER)");
        exec("CREATE INDEX Annotation_recordName ON Annotation (recordName)");
        exec("CREATE INDEX Annotation_parent ON Annotation (parent)");
    }
    ~Reference() { sqlite3_close(db); }
    void exec(const char *sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
    static void bindText(sqlite3_stmt *statement, int position, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(statement, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
};

// What a reference fetch reads of each row.
struct AnnotationRow {
    qint64 pk;
    QString recordName;
    QString type;
    double boundx1, boundy1, boundw, boundh, order;
    QDateTime lastUpdate;
    qint64 parent;
};

std::vector<AnnotationRow> readAnnotations(sqlite3_stmt *statement)
{
    std::vector<AnnotationRow> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto text = [statement](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                     sqlite3_column_bytes(statement, column));
        };
        rows.push_back({sqlite3_column_int64(statement, 0), text(2), text(3), sqlite3_column_double(statement, 4),
                        sqlite3_column_double(statement, 5), sqlite3_column_double(statement, 6),
                        sqlite3_column_double(statement, 7), sqlite3_column_double(statement, 8),
                        QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(statement, 9), Qt::UTC),
                        sqlite3_column_int64(statement, 10)});
    }
    sqlite3_reset(statement);
    return rows;
}

double referenceInsert(Reference &reference, const QDateTime &now)
{
    QElapsedTimer timer;
    timer.start();
    reference.exec("BEGIN IMMEDIATE");
    sqlite3_stmt *note = reference.prepare("INSERT INTO Note (Z_PK, Z_OPT, recordName) VALUES (?, 1, ?)");
    sqlite3_stmt *group = reference.prepare("INSERT INTO AnnotationGroup (Z_PK, Z_OPT, recordName, parent) VALUES (?, 1, ?, ?)");
    sqlite3_stmt *annotation = reference.prepare(
        "INSERT INTO Annotation (Z_PK, Z_OPT, recordName, type, boundx1, boundy1, boundw, boundh, \"order\", lastUpdate, parent) "
        "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int n = 0; n < kNotes; ++n) {
        sqlite3_bind_int64(note, 1, n + 1);
        Reference::bindText(note, 2, QStringLiteral("Note.%1").arg(n));
        sqlite3_step(note);
        sqlite3_reset(note);
        for (int g = 0; g < kGroupsPerNote; ++g) {
            const int groupIndex = n * kGroupsPerNote + g;
            sqlite3_bind_int64(group, 1, groupIndex + 1);
            Reference::bindText(group, 2, QStringLiteral("AnnotationGroup.%1").arg(groupIndex));
            sqlite3_bind_int64(group, 3, n + 1);
            sqlite3_step(group);
            sqlite3_reset(group);
        }
    }
    for (int i = 0; i < kAnnotations; ++i) {
        sqlite3_bind_int64(annotation, 1, i + 1);
        Reference::bindText(annotation, 2, annotationName(i));
        Reference::bindText(annotation, 3, QStringLiteral("/Ink"));
        sqlite3_bind_double(annotation, 4, 10.0);
        sqlite3_bind_double(annotation, 5, boundy(i));
        sqlite3_bind_double(annotation, 6, 20.0);
        sqlite3_bind_double(annotation, 7, 4.0);
        sqlite3_bind_double(annotation, 8, i);
        sqlite3_bind_int64(annotation, 9, now.toMSecsSinceEpoch());
        sqlite3_bind_int64(annotation, 10, i / kAnnotationsPerGroup + 1);
        sqlite3_step(annotation);
        sqlite3_reset(annotation);
    }
    sqlite3_finalize(note);
    sqlite3_finalize(group);
    sqlite3_finalize(annotation);
    reference.exec("COMMIT");
    return timer.nsecsElapsed() / 1e6;
}

double oursInsert(const std::shared_ptr<PersistentStoreCoordinator> &coordinator, const QDateTime &now)
{
    QElapsedTimer timer;
    timer.start();
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    int failures = 0;
    context->performAndWait([&] {
        std::vector<std::shared_ptr<ManagedObject>> groups;
        groups.reserve(kNotes * kGroupsPerNote);
        for (int n = 0; n < kNotes; ++n) {
            auto note = context->insertNewObject(QStringLiteral("Note")).value();
            failures += !note->setValue(QStringLiteral("recordName"), QStringLiteral("Note.%1").arg(n)).ok();
            for (int g = 0; g < kGroupsPerNote; ++g) {
                auto group = context->insertNewObject(QStringLiteral("AnnotationGroup")).value();
                failures += !group->setValue(QStringLiteral("recordName"), QStringLiteral("AnnotationGroup.%1").arg(n * kGroupsPerNote + g)).ok();
                failures += !group->setRelated(QStringLiteral("parent"), note).ok();
                groups.push_back(group);
            }
        }
        for (int i = 0; i < kAnnotations; ++i) {
            auto annotation = context->insertNewObject(QStringLiteral("Annotation")).value();
            failures += !annotation->setValue(QStringLiteral("recordName"), annotationName(i)).ok();
            failures += !annotation->setValue(QStringLiteral("type"), QStringLiteral("/Ink")).ok();
            failures += !annotation->setValue(QStringLiteral("boundx1"), 10.0).ok();
            failures += !annotation->setValue(QStringLiteral("boundy1"), boundy(i)).ok();
            failures += !annotation->setValue(QStringLiteral("boundw"), 20.0).ok();
            failures += !annotation->setValue(QStringLiteral("boundh"), 4.0).ok();
            failures += !annotation->setValue(QStringLiteral("order"), double(i)).ok();
            failures += !annotation->setValue(QStringLiteral("lastUpdate"), now).ok();
            failures += !annotation->setRelated(QStringLiteral("parent"), groups[i / kAnnotationsPerGroup]).ok();
        }
        auto saved = context->save();
        if (!saved)
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.error().message));
    });
    if (failures > 0)
        std::fprintf(stderr, "insert: %d values were refused\n", failures);
    return timer.nsecsElapsed() / 1e6;
}

template <typename Work>
double median(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work(i);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *name, double ours, double reference)
{
    std::printf("%s: ours=%.3fms ref=%.3fms ratio=%.2f\n", name, ours, reference, ours / reference);
    std::fflush(stdout);
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QDateTime now = QDateTime::currentDateTimeUtc();

    // Each run inserts into a new, empty reference file and a new, empty store; the runs alternate
    // which side goes first and the figure is the median. The last run's files serve the other figures.
    constexpr int kInsertRuns = 5;
    std::unique_ptr<Reference> reference;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    std::vector<double> referenceInsertTimes;
    std::vector<double> ourInsertTimes;
    for (int run = 0; run < kInsertRuns; ++run) {
        reference = std::make_unique<Reference>(dir.filePath(QStringLiteral("reference-%1.sqlite").arg(run)));
        coordinator = std::make_shared<PersistentStoreCoordinator>(benchmarkModel());
        if (!coordinator->addPersistentStore(QStringLiteral("Default"), dir.filePath(QStringLiteral("store-%1.sqlite").arg(run)))) {
            std::fprintf(stderr, "cannot open the store\n");
            return 1;
        }
        if (run % 2 == 0) {
            referenceInsertTimes.push_back(referenceInsert(*reference, now));
            ourInsertTimes.push_back(oursInsert(coordinator, now));
        } else {
            ourInsertTimes.push_back(oursInsert(coordinator, now));
            referenceInsertTimes.push_back(referenceInsert(*reference, now));
        }
    }
    // The first run also pays for touching fresh heap pages, which later runs reuse.
    report("insert_100k_first_run", ourInsertTimes[0], referenceInsertTimes[0]);
    std::sort(referenceInsertTimes.begin(), referenceInsertTimes.end());
    std::sort(ourInsertTimes.begin(), ourInsertTimes.end());
    report("insert_100k", ourInsertTimes[kInsertRuns / 2], referenceInsertTimes[kInsertRuns / 2]);
    if (qEnvironmentVariableIsSet("STORE_BENCH_INSERT_ONLY"))
        return 0;

    // One note's annotations in a band of its page strip.
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    sqlite3_stmt *band = reference->prepare(
        "SELECT a.Z_PK, a.Z_OPT, a.recordName, a.type, a.boundx1, a.boundy1, a.boundw, a.boundh, a.\"order\", a.lastUpdate, a.parent "
        "FROM Annotation a JOIN AnnotationGroup g ON g.Z_PK = a.parent JOIN Note n ON n.Z_PK = g.parent "
        "WHERE n.recordName = ? AND a.boundy1 >= ? AND a.boundy1 < ?");
    constexpr int kRuns = 200;
    size_t referenceRows = 0;
    size_t ourRows = 0;
    const double referenceBand = median(kRuns, [&](int run) {
        Reference::bindText(band, 1, QStringLiteral("Note.%1").arg(run % kNotes));
        sqlite3_bind_double(band, 2, 800.0);
        sqlite3_bind_double(band, 3, 2400.0);
        referenceRows = readAnnotations(band).size();
    });
    const double oursBand = median(kRuns, [&](int run) {
        context->performAndWait([&] {
            FetchRequest<> request(QStringLiteral("Annotation"));
            request.predicate = *Predicate::parse(QStringLiteral("parent.parent.recordName = %@ AND boundy1 >= %@ AND boundy1 < %@"),
                                                  {QStringLiteral("Note.%1").arg(run % kNotes), 800.0, 2400.0});
            ourRows = context->executeFetch(request).value().size();
        });
    });
    report("fetch_note_band", oursBand, referenceBand);
    if (ourRows != referenceRows)
        std::fprintf(stderr, "fetch_note_band: %zu rows, reference %zu\n", ourRows, referenceRows);

    // 1,000 objects by record name.
    QString placeholders;
    for (int i = 0; i < 1000; ++i)
        placeholders += i ? QStringLiteral(",?") : QStringLiteral("?");
    sqlite3_stmt *in = reference->prepare(
        QStringLiteral("SELECT Z_PK, Z_OPT, recordName, type, boundx1, boundy1, boundw, boundh, \"order\", lastUpdate, parent "
                       "FROM Annotation WHERE recordName IN (%1)").arg(placeholders).toUtf8().constData());
    auto namesFor = [](int run) {
        QStringList names;
        for (int i = 0; i < 1000; ++i)
            names << annotationName((run * 7919 + i * 97) % kAnnotations);
        return names;
    };
    const double referenceIn = median(50, [&](int run) {
        const QStringList names = namesFor(run);
        for (int i = 0; i < names.size(); ++i)
            Reference::bindText(in, i + 1, names[i]);
        referenceRows = readAnnotations(in).size();
    });
    const double oursIn = median(50, [&](int run) {
        const QStringList names = namesFor(run);
        context->performAndWait([&] {
            FetchRequest<> request(QStringLiteral("Annotation"));
            request.predicate = *Predicate::parse(QStringLiteral("recordName IN %@"), {names});
            ourRows = context->executeFetch(request).value().size();
        });
    });
    report("fetch_in_1000", oursIn, referenceIn);
    if (ourRows != referenceRows)
        std::fprintf(stderr, "fetch_in_1000: %zu rows, reference %zu\n", ourRows, referenceRows);

    // One change, one save.
    std::shared_ptr<ManagedObject> target;
    context->performAndWait([&] {
        FetchRequest<> request(QStringLiteral("Annotation"));
        request.predicate = *Predicate::parse(QStringLiteral("recordName = %@"), {annotationName(kAnnotations / 2)});
        target = context->executeFetch(request).value().first();
    });
    sqlite3_stmt *update = reference->prepare("UPDATE Annotation SET boundx1 = ?, Z_OPT = Z_OPT + 1 WHERE Z_PK = ?");
    const double referenceSave = median(200, [&](int run) {
        reference->exec("BEGIN IMMEDIATE");
        sqlite3_bind_double(update, 1, run);
        sqlite3_bind_int64(update, 2, kAnnotations / 2);
        sqlite3_step(update);
        sqlite3_reset(update);
        reference->exec("COMMIT");
    });
    const double oursSave = median(200, [&](int run) {
        context->performAndWait([&] {
            auto changed = target->setValue(QStringLiteral("boundx1"), double(run));
            auto saved = changed ? context->save() : changed;
            if (!saved)
                std::fprintf(stderr, "save_one_change: %s\n", qPrintable(saved.error().message));
        });
    });
    report("save_one_change", oursSave, referenceSave);
    std::printf("save_one_change: median=%.3fms goal<=1ms\n", oursSave);

    // Fetching everything and letting it go (from a trimmed heap, so that the insert runs' freed memory
    // does not hide the growth).
    malloc_trim(0);
    const long before = residentKilobytes();
    long holding = 0;
    context->performAndWait([&] {
        auto all = context->executeFetch(FetchRequest<>(QStringLiteral("Annotation"))).value();
        holding = residentKilobytes();
        target.reset();
    });
    malloc_trim(0);
    const long after = residentKilobytes();
    std::printf("release_100k: rss_before=%ldkB rss_holding=%ldkB rss_after=%ldkB registered_after=%d\n", before, holding,
                after, context->registeredObjectCount());

    sqlite3_finalize(band);
    sqlite3_finalize(in);
    sqlite3_finalize(update);
    return 0;
}
