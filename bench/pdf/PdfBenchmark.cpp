// A note's PDF storage, its export and its undo history against qpdf, poppler and a time goal, in one run.
#include "ExportBenchmark.h"
#include "TextPdf.h"
#include "Timing.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/NotePageRenderer.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/store/ManagedObjectContext.h"
#include "LinkImportFigures.h"
#include "ThumbnailFigures.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace persistence;

using benchtiming::median;
using benchtiming::millis;

namespace {

constexpr int kPages = 1000;
constexpr int kRuns = 5;

// `ref` is either a measured time or a fixed goal, both in milliseconds; a ratio below 1 means
// ours was faster or within the goal.
void report(const char *name, double ours, double ref)
{
    std::printf("%s: ours=%.3fms ref=%.3fms ratio=%.2f\n", name, ours, ref, ours / ref);
    std::fflush(stdout);
}

// qpdf alone: every page of the file written as its own single-page file.
double qpdfSplit(const QByteArray &bytes)
{
    return millis([&] {
        QPDF source;
        // The buffer is not copied, so `bytes` must outlive `source`. The source must in turn stay
        // open until each single file is written, because copied pages may still read their
        // streams from it.
        source.processMemoryFile("source", bytes.constData(), size_t(bytes.size()));
        size_t total = 0;
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(source).getAllPages()) {
            QPDF single;
            single.emptyPDF();
            // The page belongs to another QPDF, so qpdf copies it with the objects it refers to;
            // false appends it at the end.
            QPDFPageDocumentHelper(single).addPage(page, false);
            QPDFWriter writer(single);
            // Memory output has to be chosen before write(), and the buffer can be fetched only
            // after it.
            writer.setOutputMemory();
            writer.write();
            total += writer.getBufferSharedPointer()->getSize();
        }
        // Testing the total uses the written sizes, so the work has a visible result.
        if (total == 0)
            std::abort();
    });
}

double popplerOpen(const QByteArray &bytes)
{
    // The clock covers loading the document as well as drawing page 1 at 72 dpi, one pixel a
    // point.
    return millis([&] {
        std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        if (document->page(0)->renderToImage(72, 72).isNull())
            std::abort();
    });
}

}  // namespace

namespace {
// Declared ahead because main calls it and its body follows main. Both unnamed namespace blocks
// are the same namespace within this source, so declaration and definition match.
void reportUndoTargets(PersistenceManager &manager, HistoryManager &history);
}

int main(int argc, char **argv)
{
    // Exports draw with QPainter into PDF writers, which want a GUI application; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // `bench_pdf NAME`: only the figures whose name starts with NAME (for profiling one of them).
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // An empty name selects every figure. Matching is by prefix, so "import" runs both import_1000
    // and import_links_5000.
    const auto wanted = [&](const char *figure) { return only.isEmpty() || QLatin1String(figure).startsWith(only); };
    // Declared before the manager so that it is destroyed after it: the folder with the stores is
    // removed only once main has let go of the manager.
    QTemporaryDir dir;
    auto historyOwner = std::make_shared<HistoryManager>();
    HistoryManager &history = *historyOwner;
    PersistenceManager::Dependencies dependencies;
    // The manager takes the history recorder when it is created, while the history needs a
    // finished manager. So the recorder is passed in first and attached afterwards.
    dependencies.historyRecorder = historyOwner;
    auto created = PersistenceManager::create(dir.path(), dependencies);
    if (!created) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    std::shared_ptr<PersistenceManager> manager = created.value();
    history.attach(*manager);
    store::ManagedObjectContext &context = *manager->mainThreadManagedObjectContext();
    NotePDFStorage storage(manager->factories());

    const QByteArray original = benchpdf::makeTextPdf(kPages);
    const pdf::Document document = pdf::Document::fromBytes(original).value();

    // import_1000
    std::vector<double> ours;
    std::vector<double> ref;
    std::shared_ptr<Note> note;
    // open_1000 draws from a stored note, so the import loop has to run for it too, even when
    // import_1000 itself isn't wanted and its figure isn't printed.
    const bool opening = wanted("import_1000") || wanted("open_1000");
    for (int run = 0; run < (opening ? kRuns : 0); ++run) {
        ref.push_back(qpdfSplit(original));
        // Every run imports into a new note, created outside the clock, while the save is timed.
        // The note of the last run stays in `note` for open_1000.
        note = manager->factories().createNote(nullptr, context, false);
        note->setIsNotebook(false);
        ours.push_back(millis([&] {
            if (!storage.savePDFDocument(*note, document, 0, true).ok() || !context.save().ok())
                std::abort();
        }));
    }
    if (wanted("import_1000"))
        report("import_1000", median(ours), median(ref));

    // open_1000: the note opened and page 1 drawn from its slices, as a view first shows it; every run
    // starts from nothing opened, as poppler's does.
    ours.clear();
    // The vectors still hold the import times, which would otherwise mix into the medians of this
    // figure.
    ref.clear();
    for (int run = 0; run < (wanted("open_1000") ? kRuns : 0); ++run) {
        ref.push_back(popplerOpen(original));
        ours.push_back(millis([&] {
            const NotePageRenderer renderer(*note);
            // The page count is checked along with the drawing, so a note stored with pages lost
            // aborts instead of giving a fast figure.
            if (renderer.pageCount() != kPages || !renderer.render(0, 1).ok())
                std::abort();
        }));
    }
    if (wanted("open_1000"))
        report("open_1000", median(ours), median(ref));

    if (wanted("export_1000"))
        runExportBenchmark(*manager, original, kRuns);

    if (wanted("undo_targets_10k"))
        reportUndoTargets(*manager, history);
    if (wanted("thumbnail_500"))
        reportThumbnail500(*manager, document);
    if (wanted("import_links_5000"))
        reportImportLinks5000(*manager, 3);
    return 0;
}

namespace {

// undo_targets_10k
void reportUndoTargets(PersistenceManager &manager, HistoryManager &history)
{
    store::ManagedObjectContext &context = *manager.mainThreadManagedObjectContext();
    std::vector<double> ours;
    auto historyNote = manager.factories().createNote(nullptr, context, false);
    for (int i = 0; i < 10000; ++i) {
        // A group is asked for before every row, so the choice of group is left to the factory;
        // none of this setup is timed.
        auto row = manager.factories().createHistory(manager.factories().availableHistoryGroup(historyNote, context, false),
                                                      context, false);
        // Every seventh row is an undo, starting at row 3. Since 9999 = 7 * 1428 + 3, the newest
        // row is an undo as well, and the row before it is an update.
        row->setActions(i % 7 == 3 ? QStringLiteral("undo") : QStringLiteral("update"));
        // Rows are one millisecond apart, so no two share a time and their order is unambiguous.
        row->setAdded(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + i, Qt::UTC));
        // Saves after every 500 rows, at i = 499, 999 and so on up to 9999; the save after the
        // loop covers a row count that is no multiple of 500.
        if (i % 500 == 499 && !context.save().ok())
            std::abort();
    }
    if (!context.save().ok())
        std::abort();
    for (int run = 0; run < 21; ++run) {
        ours.push_back(millis([&] {
            // The lookup must find something to undo; an empty result aborts, so a lookup that
            // gives up early can't pass as a fast one.
            if (!history.undoRedoTargets(*historyNote->recordName(), context).undo)
                std::abort();
        }));
    }
    // The reference is a fixed goal of 5 ms, not a measurement, so the ratio tells what share of
    // the goal was used: a median of 2.5 ms prints 0.50.
    report("undo_targets_10k", median(ours), 5.0);
}

}  // namespace
