// The overlay over a stored note of 10,000 ink strokes on 100 pages, offscreen in a 1280 x 800 view.
//
// open_note_10k: from opening the note in a new overlay to its first page's strokes painted, against
// painting the same strokes' prebuilt paths into the same view. Medians of several runs.
// pan_frame: a scripted scroll across the pages at 60 steps a second, the main thread's time per frame
// (the step and its synchronous paint): median and p95.
// live_update: a background save moving 100 strokes, from the save's start until the view has painted
// them moved (the paint the event loop runs, as in a window): median.
#include "PenStrokes.h"
#include "Timing.h"
#include "OverlayStoreBenchmark.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/InkRecords.h"
#include "ink/BrushBase.h"
#include "ink/LinePoint.h"
#include "ink/StoredInk.h"
#include "overlay/FloatingView.h"
#include "overlay/RecordIndex.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/SqliteStatement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kPages = 100;
constexpr int kStrokesPerPage = 100;
constexpr int kPointsPerStroke = 40;
constexpr int kRuns = 15;  // opens: a median of 5 swung by half on a busy machine
constexpr int kLiveRuns = 9;
constexpr int kMoved = 100;
const QSizeF kPage(612, 792);
constexpr QSize kViewSize(1280, 800);

using benchtiming::median;
using benchtiming::percentile;

double millis(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The CPU time this thread has used, in milliseconds: what a busy machine does not inflate.
double threadCpuMillis()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Turns the event loop until `condition` holds, sleeping while nothing is queued as a window's loop does
// (a busy loop would take a core from the threads it waits for).
void spin(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    QTimer heartbeat;  // wakes the loop now and then to check the time
    heartbeat.start(100);
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (timer.elapsed() > 120000) {
            std::fprintf(stderr, "timed out\n");
            std::abort();
        }
    }
}

// Counts the paints of a widget that happen while `shows()` holds.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool()> shows) : m_shows(std::move(shows)) {}
    int paintsShowing = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_shows())
            ++paintsShowing;
        return false;
    }

private:
    std::function<bool()> m_shows;
};

// A view over the scene at zoom 1 whose top-left is a note point.
struct OverlayWindow {
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    OverlayWindow()
    {
        scene.setSceneRect(0, 0, kPage.width(), kPage.height() * kPages);
        // Set up as the editor's canvas is: no scene index (the overlay keeps its own), no frame, and
        // items that leave the painter as they found it.
        scene.setItemIndexMethod(QGraphicsScene::NoIndex);
        view.setFrameShape(QFrame::NoFrame);
        view.setOptimizationFlags(QGraphicsView::DontSavePainterState);
        view.resize(kViewSize);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
        view.show();
        QCoreApplication::processEvents();
    }
    void showAt(double y) { view.verticalScrollBar()->setValue(int(y)); }
    // The part of the note in view, as the canvas tells the overlay.
    QRectF shown() const { return view.mapToScene(view.viewport()->rect()).boundingRect(); }
};

}  // namespace

int runOverlayStoreBenchmarks()
{
    QTemporaryDir dir;
    auto created = persistence::PersistenceManager::create(dir.path(), {});
    if (!created) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    auto main = manager->mainThreadManagedObjectContext();
    auto note = manager->factories().createNote(nullptr, *main, false);
    auto group = manager->factories().availableAnnotationGroup(note, *main, false, false, false);

    // 10,000 pen strokes, 100 a page, each a wandering line of 40 samples.
    const ink::BrushBase brush = benchink::benchPen();
    QRandomGenerator random(7);
    std::vector<QPainterPath> firstPagePaths;
    QStringList names;
    for (int page = 0; page < kPages; ++page) {
        for (int s = 0; s < kStrokesPerPage; ++s) {
            const double x = 40 + random.bounded(kPage.width() - 80);
            const double y = page * kPage.height() + 40 + random.bounded(kPage.height() - 80);
            QRectF bounds;
            const QList<ink::LinePoint> samples = benchink::wanderingLine(random, x, y, kPointsPerStroke, bounds);
            auto stroke = manager->factories().createAnnotation(group, *main, false);
            benchink::writePenStroke(*stroke, samples, bounds, brush, page * kStrokesPerPage + s);
            names.append(stroke->recordName().value_or(QString()));
            if (page == 0)
                firstPagePaths.push_back(
                    ink::bezierPathFromDrawPaths(*stroke->drawpaths()).value_or(QPainterPath()).translated(bounds.topLeft()));
        }
    }
    QElapsedTimer saving;
    saving.start();
    if (!main->save().ok())
        std::abort();
    const double saved = millis(saving);
    {
        // What the note costs on disk: the store file with its write-ahead log checkpointed.
        store::PersistentStore *file = note->objectID().persistentStore();
        store::executeSql(file->connection(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        std::printf("store_10k_strokes: save=%.1fms file=%.2fMB (one save of the note, the file after it)\n", saved,
                    double(QFileInfo(file->filePath()).size()) / 1e6);
        std::fflush(stdout);
    }

    // open_note_10k
    std::vector<double> ours;
    std::vector<double> ref;
    std::vector<double> fills;
    std::vector<double> fillsCpu;
    // The reference paints into one image kept across runs and touched once before them, as each view
    // below has its backing store made and painted before it is timed: allocating and first touching
    // 4 MB on every run would be timed as paging, not painting.
    QImage target(kViewSize, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    for (int run = 0; run < kRuns; ++run) {
        OverlayWindow window;
        QElapsedTimer timer;
        timer.start();
        overlay::FloatingView overlay(window.scene, *manager, 20);
        overlay.setShownRect(window.shown());
        if (!overlay.openNote(note->objectID()))
            std::abort();
        window.view.viewport()->repaint();
        ours.push_back(millis(timer));

        QElapsedTimer reference;
        reference.start();
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPainterPath &path : firstPagePaths)
            painter.fillPath(path, brush.color);
        painter.end();
        ref.push_back(millis(reference));
        // The rest of the note is read between frames: how long until the index holds every record, the
        // event loop turning meanwhile as in an idle window.
        QElapsedTimer fill;
        fill.start();
        const double fillCpuStart = threadCpuMillis();
        spin([&] { return overlay.isIndexComplete(); });
        fills.push_back(millis(fill));
        fillsCpu.push_back(threadCpuMillis() - fillCpuStart);
        overlay.closeNote();
    }
    std::printf("open_note_10k: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(ours), median(ref),
                median(ours) / median(ref));
    std::printf("open_note_10k: median=%.3fms\n", median(ours));
    std::printf("open_note_10k_rest: median=%.3fms (after the open, until every record is indexed)\n", median(fills));
    std::printf("open_note_10k_rest_cpu: median=%.3fms (the main thread's CPU time meanwhile)\n", median(fillsCpu));
    std::fflush(stdout);

    OverlayWindow window;
    overlay::FloatingView overlay(window.scene, *manager, 20);
    overlay.setShownRect(window.shown());
    if (!overlay.openNote(note->objectID()))
        std::abort();
    window.view.viewport()->repaint();

    // pan_frame: half a page a step over the first 50 pages.
    {
        std::vector<double> frames;
        QElapsedTimer clock;
        clock.start();
        const double interval = 1000.0 / 60;
        const double end = 50 * kPage.height();
        double y = 0;
        for (int step = 0; y < end; ++step) {
            // The event loop turns at least once between steps, as it does between a window's scroll
            // events, even when a step ran late.
            do
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            while (millis(clock) < step * interval);
            y += kPage.height() / 2;
            QElapsedTimer frame;
            frame.start();
            window.showAt(y);
            overlay.setShownRect(window.shown());
            window.view.viewport()->repaint();
            frames.push_back(millis(frame));
        }
        std::printf("pan_frame: median=%.3fms p95=%.3fms (%zu frames, goal p95 8ms)\n", median(frames),
                    percentile(frames, 0.95), frames.size());
        std::fflush(stdout);
    }

    // live_update: 100 strokes of the first page moved by a save of another context.
    {
        window.showAt(0);
        overlay.setShownRect(window.shown());
        window.view.viewport()->repaint();
        std::vector<double> updates;
        const QStringList movedNames = names.mid(0, kMoved);
        for (int run = 0; run < kLiveRuns; ++run) {
            const double dx = (run % 2 == 0) ? 10 : -10;
            const QString last = names[kMoved - 1];
            const double before = overlay.index().find(last)->bounds.x();
            auto writing = manager->newWritingContext();
            auto moved = [&] {
                const overlay::IndexedRecord *record = overlay.index().find(last);
                return record && std::abs(record->bounds.x() - before - dx) < 0.5;
            };
            // The canvas repaints on its own once the items moved, as a window does: the update ends
            // with the first paint that shows the strokes moved.
            PaintWatch watch(moved);
            window.view.viewport()->installEventFilter(&watch);
            QElapsedTimer timer;
            timer.start();
            writing->performAndWait([&] {
                // The strokes to move, as a saver that knows them fetches them (by record name).
                const auto strokes = persistence::fetchObjects<persistence::Annotation>(
                    persistence::predicateFor(QStringLiteral("recordName IN %@"), {movedNames}), *writing);
                for (const auto &stroke : strokes) {
                    const QRectF bounds = annotations::boundRect(*stroke);
                    annotations::writeBounds(*stroke, bounds.translated(dx, 0));
                }
            });
            manager->saveBackgroundManagedObjectContext(writing, false, {}, {}, {});
            spin([&] { return watch.paintsShowing > 0; });
            updates.push_back(millis(timer));
            window.view.viewport()->removeEventFilter(&watch);
        }
        std::printf("live_update: median=%.3fms (100 strokes moved by a background save, goal 16ms)\n",
                    median(updates));
        std::fflush(stdout);
    }
    overlay.closeNote();
    return 0;
}
