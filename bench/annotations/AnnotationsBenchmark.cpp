// Drawing a page full of stored ink against painting the same paths directly, and the cost of turning
// pen samples into a stored outline.
#include "Timing.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/DrawInContext.h"
#include "annotations/PreparedInk.h"
#include "ink/OutlinePolygon.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/Note.h"
#include "persistence/model/StoreLoader.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "thumbnails/BandFetch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace annotations;

namespace {

// Used by both measurements: the strokes on the drawn page and the strokes outlined one by one.
constexpr int kStrokes = 10000;
// One pass to warm the store's and the allocator's caches, not counted; then enough passes that the
// medians hold still on a busy machine (a median of five swung by a third).
constexpr int kWarmUp = 1;
constexpr int kRuns = 15;
// Strokes start within 1100 by 1500. The drawn ones have 40 steps of 2.5, so they stray at most
// 100 from there, and a few can cross an edge.
const QSize kPage(1224, 1584);

using benchtiming::median;

// A random walk: each sample lies 2.5 further on, in a direction turned by at most 0.3 radians
// from the last, which gives smooth curves like handwriting rather than noise. The callers seed
// the generator with constants, so each run of the program measures the same strokes.
QList<ink::LinePoint> randomStroke(QRandomGenerator &random, int samples, double size)
{
    QList<ink::LinePoint> points;
    double x = random.bounded(1100.0), y = random.bounded(1500.0);
    double angle = random.bounded(6.28);
    for (int i = 0; i < samples; ++i) {
        angle += random.bounded(0.6) - 0.3;
        x += 2.5 * std::cos(angle);
        y += 2.5 * std::sin(angle);
        ink::LinePoint p;
        p.x = p.avx = x;
        p.y = p.avy = y;
        p.size = p.avsize = size;
        points.append(p);
    }
    return points;
}

// Stores the strokes in a temporary library, then in each pass times two drawings of them on the
// same image: the application's way, from the fetch to the last pixel, and a plain fill of ready
// polygons. The reference has no fetch and no flattening in its time, so the ratio shows what
// those and the drawing code add to the bare painting.
void drawStrokes()
{
    // Declared first so that it is destroyed last: the folder is removed after the context and the
    // stores in it have been let go.
    QTemporaryDir dir;
    auto loaded = persistence::loadPersistentStores(persistence::persistenceModel(), dir.path());
    if (!loaded.ok()) {
        std::printf("draw_10k_strokes: could not open stores\n");
        return;
    }
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                       loaded.value().coordinator);
    auto note = context->insertNewObject<persistence::Note>();
    note->setRecordName(foundation::newRecordName(QStringLiteral("Note")));
    QRandomGenerator random(7);
    QList<std::shared_ptr<persistence::AnnotationGroup>> groups;
    for (int i = 0; i < kStrokes; ++i) {
        // True at i = 0, so groups.last() below has a group from the first stroke on. The 10000
        // strokes make 14 groups, the last starting at 9607 with 393 strokes.
        if (i % 739 == 0) {
            auto group = context->insertNewObject<persistence::AnnotationGroup>();
            group->setRecordName(foundation::newRecordName(QStringLiteral("AnnotationGroup")));
            group->setIsGroup(false);
            group->setParent(note);
            groups.append(group);
        }
        auto a = context->insertNewObject<persistence::Annotation>();
        a->setRecordName(foundation::newRecordName(QStringLiteral("Annotation")));
        a->setType(kinds::BeautyInk);
        a->setParent(groups.last());
        const auto samples = randomStroke(random, 40, 2 + random.bounded(4.0));
        // The bounds are the whole page rather than the stroke's own extent, so each record
        // reaches into the band fetched below.
        a->setBoundx1(0.0f);
        a->setBoundy1(0.0f);
        a->setBoundw(float(kPage.width()));
        a->setBoundh(float(kPage.height()));
        a->setOrder(i);
        a->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
        a->setColor(values::stringFromColor(QColor::fromHsv(random.bounded(360), 200, 160)));
    }
    if (!context->save().ok()) {
        std::printf("draw_10k_strokes: could not save\n");
        return;
    }

    QImage image(kPage, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ours, reference;
    // The reference fills the outlines flattened once, as the drawing flattens them on an image (for
    // the scale they are drawn at), with the same transforms and colours.
    std::vector<std::pair<std::vector<QPointF>, QColor>> prebuilt;
    DrawOptions options;
    options.thumbnail = true;
    // Starts at -1: 16 passes are run and the 15 from 0 on are counted.
    for (int run = -kWarmUp; run < kRuns; ++run) {
        image.fill(Qt::white);
        QElapsedTimer timer;
        timer.start();
        // Fetched as page pictures fetch their records: those of the page's band, with the values drawing
        // reads and those the picture decides by, in drawing order.
        const auto records = thumbnails::annotationsInBand(*note, *context, 0, kPage.height());
        {
            // Drawn as a page picture draws its records: the ink flattened ahead on workers.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // Plain pointers: `records` owns the annotations and must outlive both this list and
            // the prepared ink made from it.
            std::vector<const persistence::Annotation *> drawn;
            drawn.reserve(size_t(records.size()));
            for (const auto &record : records)
                drawn.push_back(record.get());
            PreparedInk prepared(std::move(drawn), painter, foundation::WorkPriority::Thumbnails);
            options.preparedInk = &prepared;
            for (const auto &record : records)
                drawInContext(*record, painter, options);
            // `prepared` ends with this block while `options` lives on to the next pass, so the
            // pointer is taken back. The block also ends the painter before the time is read.
            options.preparedInk = nullptr;
        }
        if (run >= 0)
            ours.push_back(timer.nsecsElapsed() / 1e6);
        // Done once, in the warm-up pass, and between the two timed stretches, so neither time
        // includes it.
        if (prebuilt.empty()) {
            // The identity transform matches the reference's scale of 1; a tolerance for another
            // scale would give polygons with a different number of points and an unequal
            // comparison.
            const double tolerance = *ink::outlineTolerance(QTransform());
            for (const auto &record : records) {
                const QList<float> outline = values::floatArrayFromData(record->drawpaths().value_or(QByteArray()));
                std::vector<QPointF> polygon;
                // An outline that yields no polygon is left out of the reference. The colour can
                // be read without a check because each stroke was given one above.
                if (ink::buildOutlinePolygon(polygon, outline.constData(), outline.size(), tolerance))
                    prebuilt.emplace_back(std::move(polygon), *values::colorFromString(*record->color()));
            }
        }
        image.fill(Qt::white);
        timer.restart();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            for (const auto &[polygon, color] : prebuilt) {
                painter.save();
                // These two move nothing; they are here for their cost.
                painter.translate(0, 0);
                painter.scale(1, 1);
                painter.setBrush(color);
                // Winding fill keeps a stroke solid where its outline crosses itself; the odd-even
                // rule would leave holes there.
                painter.drawPolygon(polygon.data(), int(polygon.size()), Qt::WindingFill);
                painter.restore();
            }
        }
        if (run >= 0)
            reference.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double o = median(ours), r = median(reference);
    // A ratio of 1.50 means the application's way takes half as long again as the bare fill.
    std::printf("draw_10k_strokes: ours=%.1fms ref=%.1fms ratio=%.2f\n", o, r, o / r);
    std::printf("draw_10k_strokes: median=%.1fms\n", o);
}

// Times each stroke by itself, from samples to stored bytes, and reports the median, which a few
// strokes slowed by other work on the machine do not move. All the samples are made beforehand so
// that the generator's time stays out.
void outlineStrokes()
{
    QRandomGenerator random(11);
    std::vector<QList<ink::LinePoint>> strokes;
    strokes.reserve(kStrokes);
    for (int i = 0; i < kStrokes; ++i)
        strokes.push_back(randomStroke(random, 200, 3));
    std::vector<double> perStroke;
    perStroke.reserve(kStrokes);
    size_t sink = 0;
    for (const auto &stroke : strokes) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray stored = ink::drawPathsFromOutline(ink::outlineListFromPoints(stroke));
        perStroke.push_back(timer.nsecsElapsed() / 1e3);
        // The sizes are summed and printed so that the timed work has a use and cannot be
        // optimised away.
        sink += size_t(stored.size());
    }
    std::printf("outline_stroke: median=%.2fus (goal 20us, %zu bytes)\n", median(perStroke), sink);
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, which picks its platform plugin as it is made; with
    // this one no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    outlineStrokes();
    drawStrokes();
    return 0;
}
