/*
 * Builds a three-page document and a note with 500 annotations on each page, then times the
 * picture of the middle page 21 times and prints the median. The annotations are saved through the
 * main-thread context before the first timing, and all runs share the same note and document, so
 * the figure covers the drawing call alone. A failed page copy, save or picture aborts the process
 * instead of printing a figure.
 */
#include "ThumbnailFigures.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/pdf/Document.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/PageThumbnail.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPages = 3;
constexpr int kPerPage = 500;
// An odd number, so the median is a real middle sample: index 10 of 21, with ten on either side.
constexpr int kThumbnailRuns = 21;
// Annotations lie in one coordinate space that runs down through the pages, so page 1 begins at y
// = 792.
constexpr double kPageHeight = 792;

// Walks 40 steps of 2.5 units, turning at most 0.3 radians a step, so the line bends gently and
// stays within 100 units of `start`.
QList<ink::LinePoint> stroke(QRandomGenerator &random, const QPointF &start)
{
    QList<ink::LinePoint> points;
    double x = start.x(), y = start.y(), angle = random.bounded(6.28);
    for (int i = 0; i < 40; ++i) {
        angle += random.bounded(0.6) - 0.3;
        x += 2.5 * std::cos(angle);
        y += 2.5 * std::sin(angle);
        ink::LinePoint p;
        p.x = p.avx = x;
        p.y = p.avy = y;
        p.size = p.avsize = 3;
        points.append(p);
    }
    return points;
}

// Four ink strokes to one filled square, spread over each page.
void addAnnotations(persistence::PersistenceManager &manager, const std::shared_ptr<persistence::Note> &note)
{
    store::ManagedObjectContext &context = *manager.mainThreadManagedObjectContext();
    // The fixed seed gives the same annotations each time, which keeps figures comparable between
    // runs.
    QRandomGenerator random(5);
    int order = 0;
    for (int page = 0; page < kPages; ++page) {
        for (int i = 0; i < kPerPage; ++i) {
            auto group = manager.factories().availableAnnotationGroup(note, context, false, false, false);
            auto a = manager.factories().createAnnotation(group, context, false);
            a->setOrder(order++);
            // Leaves room for the 30 by 20 box inside a 612 by 792 page; on page 1, y falls
            // between 832 and 1532.
            const QPointF at(40 + random.bounded(500.0), page * kPageHeight + 40 + random.bounded(700.0));
            if (i % 5 == 4) {
                const QRectF box(at, QSizeF(30, 20));
                a->setType(annotations::kinds::Square);
                annotations::setCustomShape(
                    *a, annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kRectangle, box));
                annotations::writeBounds(*a, box);
                a->setOverlaycolor(values::stringFromColor(QColor::fromHsv(random.bounded(360), 120, 230)));
            } else {
                // Ink keeps its outline in page coordinates relative to the record's rectangle.
                a->setType(annotations::kinds::BeautyInk);
                // With the whole page as the rectangle, the page's offset has to come off the
                // stroke's start: y = 832 on page 1 becomes 40.
                annotations::writeBounds(*a, QRectF(0, page * kPageHeight, 612, kPageHeight));
                a->setDrawpaths(ink::drawPathsFromOutline(
                    ink::outlineListFromPoints(stroke(random, at - QPointF(0, page * kPageHeight)))));
                a->setColor(values::stringFromColor(QColor::fromHsv(random.bounded(360), 200, 160)));
            }
        }
    }
    if (!context.save().ok())
        std::abort();
}

}  // namespace

void reportThumbnail500(persistence::PersistenceManager &manager, const pdf::Document &source)
{
    store::ManagedObjectContext &context = *manager.mainThreadManagedObjectContext();
    pdf::Document document = pdf::Document::createEmpty();
    for (int page = 0; page < kPages; ++page) {
        if (!document.insertPageCopy(source, page, page).ok())
            std::abort();
    }
    auto note = manager.factories().createNote(nullptr, context, false);
    addAnnotations(manager, note);

    std::vector<double> runs;
    for (int run = 0; run < kThumbnailRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        // The middle page is drawn, so the note also holds annotations of the pages before and
        // after it.
        const std::optional<QImage> image = thumbnails::pageThumbnailImage(*note, document, 1, 0.5);
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!image)
            std::abort();
    }
    std::sort(runs.begin(), runs.end());
    std::printf("thumbnail_500: median=%.3fms (scale 0.5, goal 30ms)\n", runs[runs.size() / 2]);
    std::fflush(stdout);
}
