// The PDF view of a stored 1000-page text note on the canvas, offscreen, in a 1280 x 800 view.
//
// first_page_1000: from opening the stored note in a new view to every tile the view shows drawn and
// painted, against poppler alone drawing the same regions of the same pages at the same scale from a
// document it has already opened (a reader with its document built). Medians of several runs, each
// from nothing opened.
// scroll_frame: a scripted scroll through 200 pages at 60 steps a second, the main thread's time per
// frame (the step and its synchronous paint): median and p95; then the time from the last step until
// every tile the view shows is sharp; then the process's peak resident size.
#include "BenchPdfViewDelegate.h"
#include "TextPdf.h"
#include "Timing.h"
#include "pdfview/IPDFView.h"
#include "pdfview/IPDFViewDelegate.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/ManagedObjectContext.h"

#include <poppler-qt6.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPages = 1000;
constexpr int kRuns = 7;
constexpr QSize kViewSize(1280, 800);
constexpr int kScrollPages = 200;
constexpr double kStepsPerSecond = 60;
constexpr double kStepPixels = 396;  // half a letter page a step at zoom 1

using benchtiming::median;

using benchtiming::percentile;

double millisSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

using BenchDelegate = benchpdf::BenchPdfViewDelegate;

void spinUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (timer.elapsed() > 60000) {
            std::fprintf(stderr, "timed out\n");
            std::abort();
        }
    }
}

struct Window {
    QWidget widget;
    BenchDelegate delegate;
    std::unique_ptr<pdfview::IPDFView> view;

    Window()
    {
        widget.resize(kViewSize);
        view = std::make_unique<pdfview::IPDFView>(&widget);
        view->canvasView()->resize(kViewSize);
        view->setMydelegate(&delegate);
        view->setUp();
        widget.show();
        QCoreApplication::processEvents();
    }
    canvas::NoteCanvasView &canvas() { return *view->canvasView(); }
};

// A page's part that the view shows, in pixels of the page's picture at that scale.
struct ShownPart {
    int page = 0;
    QRect region;
};

// Poppler alone: the same parts of the same pages at the same scale from a document already opened,
// one after another on one thread.
double popplerRegions(Poppler::Document &document, const std::vector<ShownPart> &parts)
{
    QElapsedTimer timer;
    timer.start();
    for (const ShownPart &part : parts) {
        std::unique_ptr<Poppler::Page> page = document.page(part.page);
        const QRect &r = part.region;
        if (page->renderToImage(72, 72, r.x(), r.y(), r.width(), r.height()).isNull())
            std::abort();
    }
    return millisSince(timer);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto created = persistence::PersistenceManager::create(dir.path(), {});
    if (!created) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    store::ManagedObjectContext &context = *manager->mainThreadManagedObjectContext();
    persistence::NotePDFStorage storage(manager->factories());
    const QByteArray original = benchpdf::makeTextPdf(kPages);
    auto note = manager->factories().createNote(nullptr, context, false);
    note->setIsNotebook(false);
    if (!storage.savePDFDocument(*note, pdf::Document::fromBytes(original).value(), 0, true).ok() ||
        !context.save().ok())
        std::abort();

    std::unique_ptr<Poppler::Document> reference = Poppler::Document::loadFromData(original);
    reference->setRenderHint(Poppler::Document::Antialiasing);
    reference->setRenderHint(Poppler::Document::TextAntialiasing);

    // first_page_1000
    std::vector<double> ours;
    std::vector<double> ref;
    for (int run = 0; run < kRuns; ++run) {
        Window window;
        QElapsedTimer timer;
        timer.start();
        window.view->loadNote(note);
        window.view->setScaleFactor(1);
        spinUntil([&] { return window.canvas().isSharp(); });
        window.canvas().viewport()->repaint();
        ours.push_back(millisSince(timer));
        // Every page the view shows, as ours drew them: page 1 and the top of page 2.
        const pdf::NoteLayout layout = window.view->layout();
        const QRectF visible = window.canvas().noteViewport().visibleNoteRect();
        std::vector<ShownPart> parts;
        for (int index : layout.pagesMeeting(visible)) {
            const QRectF page = layout.pageRect(index);
            const QRectF shown = visible.intersected(page);
            if (!shown.isEmpty())
                parts.push_back({index, QRectF(shown.topLeft() - page.topLeft(), shown.size()).toAlignedRect()});
        }
        ref.push_back(popplerRegions(*reference, parts));
        window.view->tearDown();
    }
    std::printf("first_page_1000: ours=%.3fms ref=%.3fms ratio=%.2f\n", median(ours), median(ref),
                median(ours) / median(ref));
    std::printf("first_page_1000: median=%.3fms (goal 150ms)\n", median(ours));
    std::fflush(stdout);

    // scroll_frame
    {
        Window window;
        window.view->loadNote(note);
        window.view->setScaleFactor(1);
        spinUntil([&] { return window.canvas().isSharp(); });
        const double end = kScrollPages * 792.0;
        std::vector<double> frames;
        QElapsedTimer clock;
        clock.start();
        const double interval = 1000 / kStepsPerSecond;
        double y = 0;
        for (int step = 0; y < end; ++step) {
            // Wait for the step's time, letting tiles arrive meanwhile.
            while (millisSince(clock) < step * interval)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            y += kStepPixels;
            QElapsedTimer frame;
            frame.start();
            window.canvas().setContentOffset(QPointF(0, y));
            window.canvas().viewport()->repaint();
            frames.push_back(millisSince(frame));
        }
        QElapsedTimer settle;
        settle.start();
        spinUntil([&] { return window.canvas().isSharp(); });
        window.canvas().viewport()->repaint();
        const double sharp = millisSince(settle);
        std::printf("scroll_frame: median=%.3fms p95=%.3fms (%zu frames, goal p95 8ms)\n", median(frames),
                    percentile(frames, 0.95), frames.size());
        std::printf("scroll_sharp: median=%.3fms (from the last step, goal 150ms)\n", sharp);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak_rss: median=%.1fMiB (goal 350MiB)\n", double(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
        window.view->tearDown();
    }
    return 0;
}
