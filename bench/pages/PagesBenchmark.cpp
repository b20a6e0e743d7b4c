// Page operations on a stored 1000-page text note with 10,000 annotations; see README.md.
#include "TextPdf.h"
#include "pages/GridThumbnails.h"
#include "pages/NotePageSlots.h"
#include "pages/PageGridModel.h"
#include "pages/TPageManager.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/store/ManagedObjectContext.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPages = 1000;
constexpr int kAnnotationsPerPage = 10;
constexpr int kGridCells = 15;
constexpr int kGridRuns = 5;
// A page operation and its reference are each timed several times and their medians compared: one run
// of either swings by half on a shared machine.
constexpr int kOperationRuns = 5;
constexpr int kDeletionNotes = 3;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// qpdf alone: open the document, reorder or remove pages, write it into a file and sync that to the
// disk, as durable as our save.
double qpdfReference(const QByteArray &bytes, const std::function<void(QPDFPageDocumentHelper &)> &change)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("reference.pdf")));
    QElapsedTimer timer;
    timer.start();
    QPDF pdf;
    pdf.processMemoryFile("reference", bytes.constData(), size_t(bytes.size()));
    QPDFPageDocumentHelper helper(pdf);
    change(helper);
    QPDFWriter writer(pdf, path.constData());
    writer.write();
    const int file = ::open(path.constData(), O_RDONLY);
    if (file < 0 || ::fsync(file) != 0)
        std::abort();
    ::close(file);
    return double(timer.nsecsElapsed()) / 1e6;
}

double percentile95(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(double(values.size()) * 0.95))];
}

// Runs the main queue until done, resting between turns as the application's event loop would rather than
// spinning a processor the save's workers need.
void spinUntil(const std::function<bool()> &done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!done())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

struct Stores {
    QTemporaryDir dir;
    std::shared_ptr<persistence::HistoryManager> history = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;

    Stores()
    {
        persistence::PersistenceManager::Dependencies dependencies;
        dependencies.historyRecorder = history;
        dependencies.isUndoEnabled = [] { return true; };
        auto created = persistence::PersistenceManager::create(dir.path(), dependencies);
        if (!created) {
            std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
            std::exit(1);
        }
        manager = created.value();
        history->attach(*manager);
    }

    void saveAndWait(const std::shared_ptr<store::ManagedObjectContext> &context, bool addHistory)
    {
        bool done = false;
        manager->saveBackgroundManagedObjectContext(context, addHistory, {}, {},
                                                    [&](const persistence::Result<void> &) { done = true; });
        spinUntil([&] { return done && manager->isPrivateObjectSaving() == 0; });
    }

    std::shared_ptr<persistence::Note> makeNote(const QByteArray &original)
    {
        auto main = manager->mainThreadManagedObjectContext();
        auto note = manager->factories().createNote(nullptr, *main, false);
        note->setIsNotebook(false);
        persistence::NotePDFStorage storage(manager->factories());
        if (!storage.savePDFDocument(*note, pdf::Document::fromBytes(original).value(), 0, true).ok())
            std::abort();
        // Containers are filled here directly (a lookup of a container with room counts its children).
        std::shared_ptr<persistence::AnnotationGroup> group;
        int inGroup = 0;
        for (int p = 0; p < kPages; ++p) {
            for (int k = 0; k < kAnnotationsPerPage; ++k) {
                if (!group || inGroup++ == 700) {
                    group = manager->factories().availableAnnotationGroup(note, *main, false, false, true);
                    inGroup = 1;
                }
                auto annotation = manager->factories().createAnnotation(group, *main, false);
                annotation->setType(QStringLiteral("/Square"));
                annotation->setBoundx1(float(50 + 40 * k));
                annotation->setBoundy1(float(p * 792 + 60 + 60 * k));
                annotation->setBoundw(30);
                annotation->setBoundh(30);
                annotation->setColor(QStringLiteral("1.0,0.0,0.0,1.0"));
            }
        }
        saveAndWait(main, false);
        return note;
    }

    // Lets the merges that the note's making set off in the other contexts run out, so that the figures
    // start from stores at rest, as a user's page operation does.
    void settle()
    {
        bool reached = false;
        manager->privateObjectContext()->perform([&] { reached = true; });
        spinUntil([&] { return reached; });
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    // One operation in a writing context of its own, saved as one undo step; milliseconds until saved.
    double timed(const std::shared_ptr<persistence::Note> &note,
                 const std::function<void(pages::TPageManager &, persistence::Note &, store::ManagedObjectContext &)> &run)
    {
        settle();
        QElapsedTimer timer;
        timer.start();
        auto context = manager->newWritingContext();
        pages::TPageManager pageManager(manager->factories(), manager->mainThreadManagedObjectContext());
        // As the grid and the strip run their commands: in a context saved right after the operation.
        pageManager.setContentWrites(pages::ContentWrites::RowsWherePossible);
        context->performAndWait([&] { run(pageManager, *note, *context); });
        const double work = double(timer.nsecsElapsed()) / 1e6;
        saveAndWait(context, true);
        std::fprintf(stderr, "  (the operation %.1f ms, its save %.1f ms)\n", work, double(timer.nsecsElapsed()) / 1e6 - work);
        return double(timer.nsecsElapsed()) / 1e6;
    }
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray original = benchpdf::makeTextPdf(kPages);
    // Figures named on the command line run alone (for profiling one of them); none named runs all.
    const QStringList named = app.arguments().mid(1);
    const auto wanted = [&](const char *figure) { return named.isEmpty() || named.contains(QLatin1String(figure)); };

    if (wanted("move_page_1000")) {
        // Page 900 to the front and back again, in turn, on one note: every run moves one page across
        // the whole note.
        Stores stores;
        auto note = stores.makeNote(original);
        std::vector<double> ours;
        for (int run = 0; run < kOperationRuns; ++run) {
            ours.push_back(stores.timed(note, [run](pages::TPageManager &m, persistence::Note &n, store::ManagedObjectContext &c) {
                const bool moved = run % 2 == 0 ? bool(m.movePages(n, {899}, 0, c)) : bool(m.movePages(n, {0}, 900, c));
                if (!moved)
                    std::abort();
            }));
        }
        std::vector<double> ref;
        for (int run = 0; run < kOperationRuns; ++run) {
            ref.push_back(qpdfReference(original, [](QPDFPageDocumentHelper &helper) {
                std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
                QPDFPageObjectHelper moved = all[899];
                helper.removePage(moved);
                helper.addPageAt(moved, true, all[0]);
            }));
        }
        std::printf("move_page_1000: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(ours), median(ref),
                    median(ours) / median(ref));
        std::fflush(stdout);
    }
    if (wanted("delete_pages_100")) {
        // Every tenth page, each time from a note of its own.
        QList<int> every10th;
        for (int p = 0; p < kPages; p += 10)
            every10th << p;
        std::vector<double> ours;
        for (int run = 0; run < kDeletionNotes; ++run) {
            Stores stores;
            auto note = stores.makeNote(original);
            ours.push_back(stores.timed(note, [&](pages::TPageManager &m, persistence::Note &n, store::ManagedObjectContext &c) {
                if (!m.deletePages(n, every10th, c))
                    std::abort();
            }));
        }
        std::vector<double> ref;
        for (int run = 0; run < kOperationRuns; ++run) {
            ref.push_back(qpdfReference(original, [&](QPDFPageDocumentHelper &helper) {
                std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
                for (int p : every10th)
                    helper.removePage(all[size_t(p)]);
            }));
        }
        std::printf("delete_pages_100: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(ours), median(ref),
                    median(ours) / median(ref));
        std::fflush(stdout);
    }
    if (wanted("move_page_main_thread")) {
        // How long the page grid's move holds up the main thread (the window) until it returns, the
        // save left to finish before the next move; p95 of twenty moves, to and from the front.
        Stores stores;
        auto note = stores.makeNote(original);
        stores.settle();
        pages::PageGridModel grid(*stores.manager, note);
        std::vector<double> held;
        // The longest single turn of the main thread's event loop while the move's store work and save
        // run and merge into the main context: what the window would wait for after the call returned.
        std::vector<double> stalls;
        for (int run = 0; run < 20; ++run) {
            bool saved = false;
            QElapsedTimer timer;
            timer.start();
            const bool moved = run % 2 == 0 ? grid.movePages({899}, 0, [&] { saved = true; })
                                            : grid.movePages({0}, 900, [&] { saved = true; });
            held.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!moved)
                std::abort();
            double longest = 0;
            while (!(saved && stores.manager->isPrivateObjectSaving() == 0)) {
                QElapsedTimer turn;
                turn.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            stalls.push_back(longest);
            stores.settle();
        }
        std::printf("move_page_main_thread: p95=%.3fms median=%.3fms (goal 16ms)\n", percentile95(held), median(held));
        std::printf("move_page_main_thread_longest_turn: p95=%.3fms median=%.3fms\n", percentile95(stalls),
                    median(stalls));
        std::fflush(stdout);
    }
    if (wanted("grid_1000")) {
        Stores stores;
        auto note = stores.makeNote(original);
        std::vector<double> ours;
        std::vector<double> ref;
        pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(original);
        stores.settle();
        for (int run = 0; run < kGridRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            pages::PageGridModel grid(*stores.manager, note);
            const double entries = double(timer.nsecsElapsed()) / 1e6;
            // The grid's pictures start from the pages its model has just read, as the grid's view does.
            pages::NoteSlicePages &slices = *grid.slicePages();
            const pdf::NoteLayout layout = slices.layout();
            // The first screen is asked for at once, as the grid's view asks for the cells in view.
            QList<int> firstScreen;
            for (int i = 0; i < kGridCells && i < grid.pages().size(); ++i)
                firstScreen << i;
            const std::vector<std::optional<QImage>> images =
                pages::gridThumbnails(*note, slices, layout, firstScreen);
            int drawn = 0;
            for (int i : firstScreen) {
                if (const std::optional<QImage> &image = images[size_t(i)]) {
                    grid.pages()[i]->thumb = *image;
                    grid.pages()[i]->thumbvalid = true;
                    ++drawn;
                }
            }
            if (drawn != kGridCells)
                std::abort();
            ours.push_back(double(timer.nsecsElapsed()) / 1e6);
            std::fprintf(stderr, "  (the entries %.1f ms, the pictures %.1f ms)\n", entries, ours.back() - entries);

            QElapsedTimer reference;
            reference.start();
            for (int i = 0; i < kGridCells; ++i)
                (void)renderer.value().render(i, 0.5 * 2);
            ref.push_back(double(reference.nsecsElapsed()) / 1e6);
        }
        std::printf("grid_1000: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(ours), median(ref),
                    median(ours) / median(ref));
        std::printf("grid_1000: median=%.3fms (goal 150ms)\n", median(ours));
    }
    return 0;
}
