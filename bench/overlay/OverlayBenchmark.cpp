// Taps and lassos over a page of 10,000 indexed strokes: what one pointer event costs the overlay; then
// the overlay over a stored note (OverlayStoreBenchmark.cpp).
#include "OverlayStoreBenchmark.h"
#include "Timing.h"

#include "overlay/LassoSelection.h"
#include "overlay/RecordIndex.h"
#include "overlay/TapSelection.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPolygonF>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace overlay;

namespace {

constexpr int kRecords = 10000;
constexpr int kOutlinePoints = 40;
const QSizeF kPage(612, 792);

using benchtiming::median;

RecordIndex pageOfStrokes()
{
    QRandomGenerator random(7);
    RecordIndex index;
    for (int i = 0; i < kRecords; ++i) {
        IndexedRecord r;
        r.recordName = QStringLiteral("Annotation.%1").arg(i);
        r.kind = annotations::AnnotationKind::BeautyInk;
        r.order = i;
        r.drawingClass = 5;
        double x = random.bounded(kPage.width()), y = random.bounded(kPage.height());
        double angle = random.bounded(6.28);
        for (int p = 0; p < kOutlinePoints; ++p) {
            angle += random.bounded(0.6) - 0.3;
            x += 1.5 * std::cos(angle);
            y += 1.5 * std::sin(angle);
            r.outline.append(QPointF(x, y));
        }
        // The outline's box (a union of empty rectangles would keep none of the points).
        r.bounds = QPolygonF(r.outline).boundingRect();
        index.upsert(r);
    }
    index.tapCandidates();  // built once, as after the note opens
    return index;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RecordIndex index = pageOfStrokes();
    QRandomGenerator random(11);

    std::vector<double> taps;
    int hits = 0;
    for (int i = 0; i < 2000; ++i) {
        const QPointF point(random.bounded(kPage.width()), random.bounded(kPage.height()));
        QElapsedTimer timer;
        timer.start();
        hits += hitTest(index, point, {}).has_value();
        taps.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("tap_select: median=%.3f ms (%d of 2000 taps hit)\n", median(taps), hits);

    // A tap beside the page misses everything: every record is tested.
    std::vector<double> misses;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        hits += hitTest(index, QPointF(-100, random.bounded(kPage.height())), {}).has_value();
        misses.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("tap_select_miss: median=%.3f ms\n", median(misses));

    std::vector<double> lassos;
    qsizetype caught = 0;
    for (int i = 0; i < 30; ++i) {
        // A loop of 200 points round a quarter of the page, somewhere on it.
        const QPointF centre(random.bounded(kPage.width()), random.bounded(kPage.height()));
        QList<QPointF> loop;
        for (int p = 0; p < 200; ++p) {
            const double t = 2 * M_PI * p / 200;
            loop.append(centre + QPointF(std::cos(t) * kPage.width() / 4, std::sin(t) * kPage.height() / 4));
        }
        QElapsedTimer timer;
        timer.start();
        caught += selectByLasso(index, loop, {}, LassoMode::Any).selection.size();
        lassos.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("lasso_10k: median=%.3f ms (%lld records caught over 30 lassos)\n", median(lassos),
                static_cast<long long>(caught));
    std::fflush(stdout);
    return runOverlayStoreBenchmarks();
}
