/*
 * Writes one fixed tree of notes, groups and annotations in two ways, through the object store and
 * through prepared SQLite statements, and returns the milliseconds each way took. Both sides draw
 * on the same InsertInput and the same boundy(), so they store equal values. openStore() pairs
 * benchmarkModel() with a file for oursInsert(), while the Reference constructor creates the
 * matching tables for referenceInsert(). The reference numbers its rows from 1 on each run, so it
 * needs a file with empty tables.
 */
#include "InsertBenchmark.h"

#include "BenchSupport.h"

#include "platform/store/ManagedObjectContext.h"

#include <sqlite3.h>

#include <cstdio>

using namespace store;

namespace storebench {

// The reference tables repeat this model by hand. An attribute or index added here also belongs in
// the Reference constructor and in both insert functions, or the two sides no longer do equal
// work. Each relationship names its inverse, so the two ends have to agree: groups on Note points
// to parent on AnnotationGroup, and back.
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

// Pads the number with zeros to eight digits, so that text order equals numeric order: 42 gives
// Annotation.00000042.
QString annotationName(int i)
{
    return QStringLiteral("Annotation.%1").arg(i, 8, 10, QLatin1Char('0'));
}

// Stacks annotations 8 apart within a group and groups 800 apart within a note. For i = 1234 the
// place in the group is 34 and the group is 12 % 10 = 2, giving 272 + 1600 = 1872. Values run from
// 0 to 7992 and start over with each note, every 1,000 annotations.
double boundy(int i)
{
    return (i % kAnnotationsPerGroup) * 8.0 + (i / kAnnotationsPerGroup % kGroupsPerNote) * 800.0;
}

Reference::Reference(const QString &file)
{
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec(store::PersistentStore::kCacheSizePragma);  // the store's page cache
    exec("CREATE TABLE Note (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER NOT NULL DEFAULT 1, recordName TEXT)");
    // The indexes exist before any row does, so the timed insert pays for keeping them up to date,
    // row by row.
    exec("CREATE INDEX Note_recordName ON Note (recordName)");
    exec("CREATE TABLE AnnotationGroup (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER NOT NULL DEFAULT 1, recordName TEXT, parent INTEGER)");
    exec("CREATE INDEX AnnotationGroup_recordName ON AnnotationGroup (recordName)");
    exec("CREATE INDEX AnnotationGroup_parent ON AnnotationGroup (parent)");
    // ORDER is an SQL keyword, hence the quotes around that column here and in the insert
    // statement. lastUpdate holds milliseconds since the epoch as an integer.
    exec("CREATE TABLE Annotation (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER NOT NULL DEFAULT 1, recordName TEXT, type TEXT, "
         "boundx1 REAL, boundy1 REAL, boundw REAL, boundh REAL, \"order\" REAL, lastUpdate INTEGER, parent INTEGER)");
    exec("CREATE INDEX Annotation_recordName ON Annotation (recordName)");
    exec("CREATE INDEX Annotation_parent ON Annotation (parent)");
    exec("CREATE TABLE Z_CHANGELOG (token INTEGER PRIMARY KEY, kind INTEGER NOT NULL, entity TEXT NOT NULL, "
         "pk INTEGER NOT NULL, recordName TEXT)");
}

Reference::~Reference()
{
    // SQLite refuses to close a connection that still has statements, so whatever prepare()
    // returned must be finalized before this runs.
    sqlite3_close(db);
}

void Reference::exec(const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The caller owns the statement and finalizes it. The result is null when the SQL does not
// compile, for instance because a table is absent.
sqlite3_stmt *Reference::prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    return statement;
}

void Reference::bindText(sqlite3_stmt *statement, int position, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this
    // function returns.
    sqlite3_bind_text(statement, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

InsertInput::InsertInput() : now(QDateTime::currentDateTimeUtc())
{
    for (int n = 0; n < kNotes; ++n)
        noteNames.push_back(QStringLiteral("Note.%1").arg(n));
    for (int g = 0; g < kNotes * kGroupsPerNote; ++g)
        groupNames.push_back(QStringLiteral("AnnotationGroup.%1").arg(g));
    for (int i = 0; i < kAnnotations; ++i)
        annotationNames.push_back(annotationName(i));
    // The pairs hold pointers so that the loop fills the members themselves. Each UTF-8 list keeps
    // the order of its QString list, so one index finds the same name in both.
    for (const auto &[from, to] : {std::pair{&noteNames, &noteNamesUtf8}, std::pair{&groupNames, &groupNamesUtf8},
                                   std::pair{&annotationNames, &annotationNamesUtf8}}) {
        for (const QString &name : *from)
            to->push_back(name.toUtf8());
    }
}

namespace {

// Binds without a copy: the bytes must stay alive and unchanged until the parameter is bound again
// or the statement is finalized. The callers pass arrays from the InsertInput or a static one,
// which outlive the statements.
void bindUtf8(sqlite3_stmt *statement, int position, const QByteArray &utf8)
{
    sqlite3_bind_text(statement, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}

}  // namespace

double referenceInsert(Reference &reference, const InsertInput &input)
{
    QElapsedTimer timer;
    timer.start();
    // Takes the write lock at once and puts all rows in one transaction, so there is a single
    // commit instead of one per row. Preparing the statements and the commit both fall within the
    // measured time.
    reference.exec("BEGIN IMMEDIATE");
    sqlite3_stmt *note = reference.prepare("INSERT INTO Note (Z_PK, Z_OPT, recordName) VALUES (?, 1, ?)");
    sqlite3_stmt *group = reference.prepare("INSERT INTO AnnotationGroup (Z_PK, Z_OPT, recordName, parent) VALUES (?, 1, ?, ?)");
    sqlite3_stmt *annotation = reference.prepare(
        "INSERT INTO Annotation (Z_PK, Z_OPT, recordName, type, boundx1, boundy1, boundw, boundh, \"order\", lastUpdate, parent) "
        "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    sqlite3_stmt *log = reference.prepare("INSERT INTO Z_CHANGELOG (token, kind, entity, pk, recordName) VALUES (?, 1, ?, ?, ?)");
    qint64 token = 0;
    // Adds one change log row per inserted row. The token counts across all three tables, from 1
    // to 101,100 (100 + 1,000 + 100,000).
    auto logInsert = [log, &token](const char *entity, qint64 key, const QByteArray &recordName) {
        sqlite3_bind_int64(log, 1, ++token);
        sqlite3_bind_text(log, 2, entity, -1, SQLITE_STATIC);
        sqlite3_bind_int64(log, 3, key);
        bindUtf8(log, 4, recordName);
        sqlite3_step(log);
        sqlite3_reset(log);
    };
    static const QByteArray ink("/Ink");
    const qint64 now = input.now.toMSecsSinceEpoch();
    for (int n = 0; n < kNotes; ++n) {
        sqlite3_bind_int64(note, 1, n + 1);
        bindUtf8(note, 2, input.noteNamesUtf8[n]);
        sqlite3_step(note);
        // A statement must be reset before it can be bound and stepped again. Reset keeps the old
        // bindings, which the next round overwrites.
        sqlite3_reset(note);
        logInsert("Note", n + 1, input.noteNamesUtf8[n]);
        for (int g = 0; g < kGroupsPerNote; ++g) {
            // Numbers groups across all notes: n = 2, g = 3 gives index 23, stored under key 24
            // with parent key 3.
            const int groupIndex = n * kGroupsPerNote + g;
            sqlite3_bind_int64(group, 1, groupIndex + 1);
            bindUtf8(group, 2, input.groupNamesUtf8[groupIndex]);
            sqlite3_bind_int64(group, 3, n + 1);
            sqlite3_step(group);
            sqlite3_reset(group);
            logInsert("AnnotationGroup", groupIndex + 1, input.groupNamesUtf8[groupIndex]);
        }
    }
    for (int i = 0; i < kAnnotations; ++i) {
        sqlite3_bind_int64(annotation, 1, i + 1);
        bindUtf8(annotation, 2, input.annotationNamesUtf8[i]);
        bindUtf8(annotation, 3, ink);
        sqlite3_bind_double(annotation, 4, 10.0);
        sqlite3_bind_double(annotation, 5, boundy(i));
        sqlite3_bind_double(annotation, 6, 20.0);
        sqlite3_bind_double(annotation, 7, 4.0);
        sqlite3_bind_double(annotation, 8, i);
        sqlite3_bind_int64(annotation, 9, now);
        // Finds the parent's key from the numbering above: annotation 250 falls in group index 2,
        // whose key is 3.
        sqlite3_bind_int64(annotation, 10, i / kAnnotationsPerGroup + 1);
        sqlite3_step(annotation);
        sqlite3_reset(annotation);
        logInsert("Annotation", i + 1, input.annotationNamesUtf8[i]);
    }
    sqlite3_finalize(note);
    sqlite3_finalize(group);
    sqlite3_finalize(annotation);
    sqlite3_finalize(log);
    reference.exec("COMMIT");
    return elapsedMs(timer);
}

// The clock also covers creating the context and the save. performAndWait() blocks until the block
// has run, which is why the block can use locals by reference.
double oursInsert(const std::shared_ptr<PersistentStoreCoordinator> &coordinator, const InsertInput &input)
{
    QElapsedTimer timer;
    timer.start();
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    int failures = 0;
    context->performAndWait([&] {
        // Filled in the same flat order as input.groupNames, so that i / kAnnotationsPerGroup
        // picks the parent below: annotation 250 gets groups[2].
        std::vector<std::shared_ptr<ManagedObject>> groups;
        groups.reserve(kNotes * kGroupsPerNote);
        for (int n = 0; n < kNotes; ++n) {
            auto note = context->insertNewObject(QStringLiteral("Note")).value();
            // ok() is negated and added as 0 or 1, so failures counts the refused values and a
            // refusal does not stop the run.
            failures += !note->setValue(QStringLiteral("recordName"), input.noteNames[n]).ok();
            for (int g = 0; g < kGroupsPerNote; ++g) {
                auto group = context->insertNewObject(QStringLiteral("AnnotationGroup")).value();
                failures += !group->setValue(QStringLiteral("recordName"), input.groupNames[n * kGroupsPerNote + g]).ok();
                failures += !group->setRelated(QStringLiteral("parent"), note).ok();
                groups.push_back(group);
            }
        }
        const QString ink = QStringLiteral("/Ink");
        for (int i = 0; i < kAnnotations; ++i) {
            auto annotation = context->insertNewObject(QStringLiteral("Annotation")).value();
            failures += !annotation->setValue(QStringLiteral("recordName"), input.annotationNames[i]).ok();
            failures += !annotation->setValue(QStringLiteral("type"), ink).ok();
            failures += !annotation->setValue(QStringLiteral("boundx1"), 10.0).ok();
            failures += !annotation->setValue(QStringLiteral("boundy1"), boundy(i)).ok();
            failures += !annotation->setValue(QStringLiteral("boundw"), 20.0).ok();
            failures += !annotation->setValue(QStringLiteral("boundh"), 4.0).ok();
            failures += !annotation->setValue(QStringLiteral("order"), double(i)).ok();
            failures += !annotation->setValue(QStringLiteral("lastUpdate"), input.now).ok();
            failures += !annotation->setRelated(QStringLiteral("parent"), groups[i / kAnnotationsPerGroup]).ok();
        }
        auto saved = context->save();
        if (!saved)
            std::fprintf(stderr, "save failed: %s\n", qPrintable(saved.error().message));
    });
    // Read before the refusals are printed, so that this output does not count towards the figure.
    const double elapsed = elapsedMs(timer);
    if (failures > 0)
        std::fprintf(stderr, "insert: %d values were refused\n", failures);
    return elapsed;
}

// Returns null when the file cannot be opened as a store; callers must check before inserting.
std::shared_ptr<PersistentStoreCoordinator> openStore(const QString &file)
{
    auto coordinator = std::make_shared<PersistentStoreCoordinator>(benchmarkModel());
    if (!coordinator->addPersistentStore(QStringLiteral("Default"), file)) {
        std::fprintf(stderr, "cannot open the store %s\n", qPrintable(file));
        return nullptr;
    }
    return coordinator;
}

}  // namespace storebench
