// editor_open: a stored note of 1000 text pages and 10,000 pen strokes (10 a page), offscreen in a 1280 x
// 800 window: from opening it in a new note editor until the pages in view are drawn sharp with their
// strokes and painted, against the page view and the overlay alone opening the same note at the same
// zoom on one canvas. Medians of several runs, each in new windows. Then the peak resident size of a
// process that only opens the stored note in the editor once.
#include "PenStrokes.h"
#include "BenchPdfViewDelegate.h"
#include "TextPdf.h"
#include "Timing.h"
#include "EditorOpenBenchmark.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/InkRecords.h"
#include "editor/NoteEditorController.h"
#include "ink/BrushBase.h"
#include "ink/LinePoint.h"
#include "ink/StoredInk.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "pdfview/IPDFViewDelegate.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"


#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr int kStrokesPerPage = 10;
constexpr int kPointsPerStroke = 40;
constexpr int kRuns = 5;
constexpr QSize kViewSize(1280, 800);
const QSizeF kPage(612, 792);

using benchtiming::median;

double millisSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void spinUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (timer.elapsed() > 120000) {
            std::fprintf(stderr, "timed out\n");
            std::abort();
        }
    }
}

// Stores the note (its pages and strokes) in the stores of `folder`; its record name, empty on failure.
QString makeNote(const QString &folder)
{
    auto created = persistence::PersistenceManager::create(folder, {});
    if (!created) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return {};
    }
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    auto main = manager->mainThreadManagedObjectContext();
    auto note = manager->factories().createNote(nullptr, *main, false);
    note->setIsNotebook(false);
    persistence::NotePDFStorage storage(manager->factories());
    if (!storage.savePDFDocument(*note, pdf::Document::fromBytes(benchpdf::makeTextPdf(kPages)).value(), 0, true).ok())
        return {};
    auto group = manager->factories().availableAnnotationGroup(note, *main, false, false, false);
    const ink::BrushBase brush = benchink::benchPen();
    QRandomGenerator random(11);
    for (int page = 0; page < kPages; ++page) {
        for (int s = 0; s < kStrokesPerPage; ++s) {
            const double x = 60 + random.bounded(kPage.width() - 120);
            const double y = page * kPage.height() + 60 + random.bounded(kPage.height() - 120);
            QRectF bounds;
            const QList<ink::LinePoint> samples = benchink::wanderingLine(random, x, y, kPointsPerStroke, bounds);
            auto stroke = manager->factories().createAnnotation(group, *main, false);
            benchink::writePenStroke(*stroke, samples, bounds, brush, page * kStrokesPerPage + s);
        }
    }
    if (!main->save().ok())
        return {};
    return note->recordName().value_or(QString());
}

std::shared_ptr<persistence::PersistenceManager> openStores(const QString &folder)
{
    auto created = persistence::PersistenceManager::create(folder, {});
    if (!created) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        std::abort();
    }
    return created.value();
}

std::shared_ptr<persistence::Note> storedNote(persistence::PersistenceManager &manager, const QString &recordName)
{
    auto note = std::dynamic_pointer_cast<persistence::Note>(persistence::fetchObjectByRecordName(
        QStringLiteral("Note"), recordName, *manager.mainThreadManagedObjectContext()));
    if (!note)
        std::abort();
    return note;
}

using BenchDelegate = benchpdf::BenchPdfViewDelegate;

// Opens the note in a new editor until the view is sharp and painted: the time, and the zoom it opened at.
std::pair<double, double> openInEditor(persistence::PersistenceManager &manager, persistence::HistoryManager &history,
                                       const std::shared_ptr<persistence::Note> &note)
{
    QWidget window;
    window.resize(kViewSize);
    editor::NoteEditorController controller(manager, &history, &window);
    controller.widget()->resize(kViewSize);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    if (!controller.openNote(note->objectID(), 0))
        std::abort();
    spinUntil([&] { return controller.canvas().isSharp(); });
    controller.canvas().viewport()->repaint();
    const double took = millisSince(timer);
    const double zoom = controller.canvas().noteViewport().zoomScale();
    if (controller.floatingView().index().size() < kPages * kStrokesPerPage)
        std::abort();
    controller.closeNote();
    return {took, zoom};
}

// The page view and the overlay alone on one canvas, at the editor's zoom. `overlayPart` gets the time
// the overlay's opening took of it.
double openInLayers(persistence::PersistenceManager &manager, const std::shared_ptr<persistence::Note> &note,
                    double zoom, double &overlayPart)
{
    QWidget window;
    window.resize(kViewSize);
    BenchDelegate delegate;
    pdfview::IPDFView view(&window);
    view.canvasView()->resize(kViewSize);
    view.setMydelegate(&delegate);
    view.setUp();
    overlay::FloatingView overlay(*view.canvasView()->scene(), manager, canvas::NoteCanvasView::kOverlayLayerZ);
    // The overlay follows the part of the note in view, as the editor has it do.
    canvas::NoteCanvasView &canvasView = *view.canvasView();
    QObject::connect(&canvasView, &canvas::NoteCanvasView::viewportChanged, &canvasView,
                     [&] { overlay.setShownRect(canvasView.noteViewport().visibleNoteRect()); });
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    view.loadNote(note);
    view.setScaleFactor(zoom);
    QElapsedTimer overlayTimer;
    overlayTimer.start();
    overlay.setShownRect(canvasView.noteViewport().visibleNoteRect());
    if (!overlay.openNote(note->objectID()))
        std::abort();
    overlayPart = millisSince(overlayTimer);
    spinUntil([&] { return view.canvasView()->isSharp(); });
    view.canvasView()->viewport()->repaint();
    const double took = millisSince(timer);
    overlay.closeNote();
    view.tearDown();
    return took;
}

// The peak resident size of this program alone, in KiB. getrusage's maximum is kept across exec, and a
// child that QProcess starts with vfork takes over its parent's maximum there (the parent's memory after
// making the note and opening it five times): the high-water mark of the process's own memory (VmHWM)
// is what this program used. getrusage where /proc is missing.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int runEditorOpenOnce(const QString &folder, const QString &recordName)
{
    auto manager = openStores(folder);
    persistence::HistoryManager history;
    history.attach(*manager);
    const auto note = storedNote(*manager, recordName);
    openInEditor(*manager, history, note);
    std::printf("%ld\n", peakResidentKiB());
    return 0;
}

int runEditorOpenBenchmark(const QString &program)
{
    QTemporaryDir dir;
    const QString recordName = makeNote(dir.path());
    if (recordName.isEmpty()) {
        std::fprintf(stderr, "the note could not be stored\n");
        return 1;
    }
    // The same stores opened again, so no object of the making stays in memory.
    auto manager = openStores(dir.path());
    persistence::HistoryManager history;
    history.attach(*manager);
    const auto note = storedNote(*manager, recordName);

    std::vector<double> ours;
    std::vector<double> ref;
    std::vector<double> overlayParts;
    for (int run = 0; run < kRuns; ++run) {
        const auto [took, zoom] = openInEditor(*manager, history, note);
        ours.push_back(took);
        double overlayPart = 0;
        ref.push_back(openInLayers(*manager, note, zoom, overlayPart));
        overlayParts.push_back(overlayPart);
    }
    std::printf("editor_open: ours=%.3fms ref=%.3fms ratio=%.2f (goal 1.3)\n", median(ours), median(ref),
                median(ours) / median(ref));
    std::printf("editor_open: median=%.3fms (goal 300ms); of the reference, the overlay's opening %.3fms\n",
                median(ours), median(overlayParts));
    std::fflush(stdout);

    QProcess child;
    child.start(program, {QStringLiteral("--open-once"), dir.path(), recordName});
    if (!child.waitForFinished(300000) || child.exitCode() != 0) {
        std::fprintf(stderr, "the opening process failed\n");
        return 1;
    }
    const double peakMiB = child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
    std::printf("editor_open: peak_rss=%.1fMiB (goal 150MiB)\n", peakMiB);
    std::fflush(stdout);
    return 0;
}
