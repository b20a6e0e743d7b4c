// fetch_note_band, fetch_in_1000, save_one_change and release_100k.
#include "BenchSupport.h"
#include "Figures.h"
#include "InsertBenchmark.h"

#include "platform/store/ManagedObjectContext.h"

#include <sqlite3.h>

#include <malloc.h>

#include <cstdio>

using namespace store;

namespace storebench {

namespace {

// What a reference fetch reads of each row.
struct AnnotationRow {
    // The fields follow the column order that readAnnotations() expects.
    qint64 pk;
    QString recordName;
    QString type;
    double boundx1, boundy1, boundw, boundh, order;
    QDateTime lastUpdate;
    qint64 parent;
};

// Every SELECT passed here must list the same eleven columns in the same order. Column 1, Z_OPT,
// is selected but not read. Texts are copied into a QString at once, because SQLite's pointer is
// good only until the next step.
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
    // Makes the statement ready to be bound and run again; a reset keeps the earlier bindings.
    sqlite3_reset(statement);
    return rows;
}

// Unlike interleavedMedians(), this times one side on its own, without a warm-up turn, and hands
// the work its run number from 0.
template <typename Work>
double median(int runs, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeMs([&] { work(i); }));
    return medianOf(std::move(times));
}

}  // namespace

void fetchFigures(const std::shared_ptr<PersistentStoreCoordinator> &coordinator, Reference &reference)
{
    // One note's annotations in a band of its page strip.
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    // The two joins climb from annotation to group to note, the same path as parent.parent in the
    // predicate below.
    sqlite3_stmt *band = reference.prepare(
        "SELECT a.Z_PK, a.Z_OPT, a.recordName, a.type, a.boundx1, a.boundy1, a.boundw, a.boundh, a.\"order\", a.lastUpdate, a.parent "
        "FROM Annotation a JOIN AnnotationGroup g ON g.Z_PK = a.parent JOIN Note n ON n.Z_PK = g.parent "
        "WHERE n.recordName = ? AND a.boundy1 >= ? AND a.boundy1 < ?");
    constexpr int kRuns = 200;
    size_t referenceRows = 0;
    size_t ourRows = 0;
    const double referenceBand = median(kRuns, [&](int run) {
        // Both sides derive the note from the run number, so run k asks for the same note on each
        // side, with the same band from 800 up to but not including 2400.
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
    // Each run overwrites the row counts, so this compares the last run of each side.
    if (ourRows != referenceRows)
        std::fprintf(stderr, "fetch_note_band: %zu rows, reference %zu\n", ourRows, referenceRows);

    // 1,000 objects by record name.
    QString placeholders;
    // Builds one placeholder per name, with a comma before each but the first, since SQLite cannot
    // bind a list to a single one.
    for (int i = 0; i < 1000; ++i)
        placeholders += i ? QStringLiteral(",?") : QStringLiteral("?");
    sqlite3_stmt *in = reference.prepare(
        QStringLiteral("SELECT Z_PK, Z_OPT, recordName, type, boundx1, boundy1, boundw, boundh, \"order\", lastUpdate, parent "
                       "FROM Annotation WHERE recordName IN (%1)").arg(placeholders).toUtf8().constData());
    // The same run number gives both sides the same names. Run 1 begins at 7919 and goes on with
    // 8016, 8113 and so on, wrapping at the number of annotations, so the names are spread over
    // the table and shift from run to run.
    auto namesFor = [](int run) {
        QStringList names;
        for (int i = 0; i < 1000; ++i)
            names << annotationName((run * 7919 + i * 97) % kAnnotations);
        return names;
    };
    const double referenceIn = median(50, [&](int run) {
        const QStringList names = namesFor(run);
        // SQLite numbers its parameters from 1, while the list starts at 0.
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
    // Fetched outside the timing and kept in target, so that the runs below measure only the
    // change and its save.
    context->performAndWait([&] {
        FetchRequest<> request(QStringLiteral("Annotation"));
        request.predicate = *Predicate::parse(QStringLiteral("recordName = %@"), {annotationName(kAnnotations / 2)});
        target = context->executeFetch(request).value().first();
    });
    sqlite3_stmt *update = reference.prepare("UPDATE Annotation SET boundx1 = ?, Z_OPT = Z_OPT + 1 WHERE Z_PK = ?");
    // The next token is one above the highest so far, or 1 while the table is empty.
    sqlite3_stmt *log = reference.prepare(
        "INSERT INTO Z_CHANGELOG (token, kind, entity, pk, recordName) VALUES ((SELECT IFNULL(MAX(token), 0) + 1 FROM Z_CHANGELOG), "
        "2, 'Annotation', ?, ?)");
    const QByteArray targetName = annotationName(kAnnotations / 2).toUtf8();
    const double referenceSave = median(200, [&](int run) {
        // Takes the write lock at the start, and the changed row and its log entry are then
        // committed together.
        reference.exec("BEGIN IMMEDIATE");
        sqlite3_bind_double(update, 1, run);
        sqlite3_bind_int64(update, 2, kAnnotations / 2);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_bind_int64(log, 1, kAnnotations / 2);
        // SQLITE_STATIC means that SQLite keeps the pointer without copying, so targetName is
        // declared outside the lambda and outlives every step.
        sqlite3_bind_text(log, 2, targetName.constData(), static_cast<int>(targetName.size()), SQLITE_STATIC);
        sqlite3_step(log);
        sqlite3_reset(log);
        reference.exec("COMMIT");
    });
    const double oursSave = median(200, [&](int run) {
        context->performAndWait([&] {
            // The run number is the new value, so each run after the first differs from the one
            // before it and there is something to save. If the change fails, the save is skipped
            // and the change's error is the one printed.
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
    // The figure is read while the full result is still in scope. Resetting target lets go of the
    // one object this function held, so that it does not keep an annotation alive after the block.
    context->performAndWait([&] {
        auto all = context->executeFetch(FetchRequest<>(QStringLiteral("Annotation"))).value();
        holding = residentKilobytes();
        target.reset();
    });
    // Freed memory can stay with the allocator and still count as resident, so the heap is trimmed
    // before reading what remains.
    malloc_trim(0);
    const long after = residentKilobytes();
    std::printf("release_100k: rss_before=%ldkB rss_holding=%ldkB rss_after=%ldkB registered_after=%d\n", before, holding,
                after, context->registeredObjectCount());
    // What holding them costs per object, against the same rows read into plain structs.
    sqlite3_stmt *all = reference.prepare(
        "SELECT Z_PK, Z_OPT, recordName, type, boundx1, boundy1, boundw, boundh, \"order\", lastUpdate, parent FROM Annotation");
    // Trimmed again, so the reference starts from its own baseline and not from what the object
    // fetch left behind.
    malloc_trim(0);
    const long referenceBefore = residentKilobytes();
    long referenceHolding = 0;
    {
        // The rows live only in this block, and the resident size has to be read before it ends.
        const std::vector<AnnotationRow> rows = readAnnotations(all);
        referenceHolding = residentKilobytes();
        if (rows.size() != static_cast<size_t>(kAnnotations))
            std::fprintf(stderr, "release_100k: the reference read %zu rows\n", rows.size());
    }
    sqlite3_finalize(all);
    // The growth is in kilobytes, so 50,000 kB over 100,000 objects would be 512 bytes each.
    const double oursBytes = (holding - before) * 1024.0 / kAnnotations;
    const double referenceBytes = (referenceHolding - referenceBefore) * 1024.0 / kAnnotations;
    std::printf("release_100k_bytes_per_object: ours=%.0fB ref=%.0fB ratio=%.2f goal<=1.3\n", oursBytes, referenceBytes,
                oursBytes / referenceBytes);

    // These statements were reused by all the runs above, so they are released only here, while
    // the reference's connection is still open.
    sqlite3_finalize(band);
    sqlite3_finalize(in);
    sqlite3_finalize(update);
    sqlite3_finalize(log);
}

}  // namespace storebench
