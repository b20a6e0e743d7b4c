// Writing on a note: a live stroke's cost per sample, committing a stroke, an eraser sweep over a page
// of 10,000 strokes, and dragging a selection of 100 strokes.
#include "annotations/AnnotationBounds.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "inkcanvas/BeautifulDrawingView.h"
#include "overlay/FloatingView.h"
#include "overlay/RecordIndex.h"
#include "peninput/EraserSession.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/EraserSweep.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "transform/SelectionFrameItem.h"
#include "transform/SelectionTransformSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Takes a copy, so sorting leaves the caller's values in the order measured. The index is p times
// the count, cut down to a whole number and kept within the last element: 15 values at 0.5 give
// index 7, the middle one, and 200 at 0.95 give index 190. There must be at least one value.
double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// The unit is part of the figure's name. A reference of zero prints a ratio of 0.00 rather than
// dividing by it.
void report(const char *name, double ours, double ref)
{
    std::printf("%s: ours=%.4f ref=%.4f ratio=%.2f\n", name, ours, ref, ref > 0 ? ours / ref : 0.0);
    std::fflush(stdout);
}

// A 20,000-sample stroke at 240 samples per second writing lines back and forth over a page.
QList<QPointF> recordedStroke(int count)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const double t = i / 240.0;
        // Each line takes 400 samples. Even lines run right from x = 40, odd ones left from x =
        // 600, before the small sine wobble is added.
        const int line = i / 400;
        const double along = (i % 400) * 1.4;
        const double x = 40 + ((line % 2) ? 560 - along : along);
        // After 30 lines, or 12,000 samples, the writing starts at the top again, so a
        // 20,000-sample stroke crosses its own first 20 lines.
        points.append(QPointF(x + 3 * std::sin(t * 40), 40 + (line % 30) * 24 + 6 * std::sin(t * 23)));
    }
    return points;
}

// Feeds one long stroke to the drawing view sample by sample and times each, then compares the
// first 1000 with the last 1000 to show whether the cost grows with the stroke's length. The
// stroke is never ended here; strokeCommit measures that part.
void liveStroke()
{
    constexpr int kSamples = 20000;
    const QList<QPointF> stroke = recordedStroke(kSamples);
    QGraphicsScene scene;
    auto *host = scene.addRect(QRectF());
    inkcanvas::BeautifulDrawingView canvas;
    canvas.setAnnotationViewLayer(host);
    canvas.setPixelRatio(2);
    auto brush = ink::BrushBase::penPreset(QString());
    canvas.setSelectedBrush(brush);
    // At the scale of 2 set below, this covers 650 x 850 units, enough for the whole stroke, which
    // stays within about x = 603 and y = 742. The scale matches the view's pixel ratio.
    QImage frame(1300, 1700, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.scale(2, 2);
    inkcanvas::CanvasTouch touch;
    touch.isStylus = true;
    touch.force = 2;
    // The first touch has no earlier position, so both are the same point.
    touch.location = touch.previousLocation = stroke[0];
    canvas.touchBeganEvent(touch);
    // Reference: rasterising the same segments into an image. Each sample is measured right after ours,
    // so that both meet the same conditions of the machine (a burst of other work hits both or neither).
    QImage plain(1300, 1700, QImage::Format_ARGB32_Premultiplied);
    plain.fill(Qt::transparent);
    QPen pen(Qt::black, brush->defaultBrushSize, Qt::SolidLine, Qt::RoundCap);
    std::vector<double> ours, ref;
    ours.reserve(kSamples);
    ref.reserve(kSamples);
    QElapsedTimer timer;
    // Starts at 1 because sample 0 was already given to touchBeganEvent.
    for (int i = 1; i < kSamples; ++i) {
        touch.previousLocation = touch.location;
        touch.location = stroke[i];
        touch.timestamp = i / 240.0;
        timer.start();
        canvas.touchMovedEvent(std::nullopt, {touch});
        // The frame redraws what changed: the newest piece.
        const QRectF dirty = QRectF(stroke[i - 1], stroke[i]).normalized().adjusted(-12, -12, 12, 12);
        canvas.curlayer()->paintInto(painter, dirty);
        ours.push_back(timer.nsecsElapsed() / 1e6);

        timer.start();
        // The painter is set up anew for each segment, and that setup is part of the reference
        // time.
        QPainter p(&plain);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(2, 2);
        p.setPen(pen);
        p.drawLine(stroke[i - 1], stroke[i]);
        p.end();
        ref.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The loop yields 19,999 times; taking slices of 1000 relies on kSamples being well above
    // that.
    const std::vector<double> first(ours.begin(), ours.begin() + 1000), last(ours.end() - 1000, ours.end());
    const std::vector<double> refFirst(ref.begin(), ref.begin() + 1000), refLast(ref.end() - 1000, ref.end());
    report("live_stroke_median_first1000_ms", percentile(first, 0.5), percentile(refFirst, 0.5));
    report("live_stroke_p95_first1000_ms", percentile(first, 0.95), percentile(refFirst, 0.95));
    report("live_stroke_median_last1000_ms", percentile(last, 0.5), percentile(refLast, 0.5));
    report("live_stroke_p95_last1000_ms", percentile(last, 0.95), percentile(refLast, 0.95));
    // Here the reference is our own start of the stroke, so the ratio is the growth: 1.00 means a
    // late sample costs as much as an early one.
    report("live_stroke_last_vs_first_p95", percentile(last, 0.95), percentile(first, 0.95));
}

// Answers what the pen view asks of its editor: drawing is on, with one pen brush shared by all
// strokes. The pen view is given its address, so it has to outlive that view.
class BenchEditor : public peninput::FloatingSelectionViewDelegate {
public:
    bool isDrawingMode() const override { return true; }
    std::shared_ptr<ink::BrushBase> selectedBrush() const override { return brush; }
    std::shared_ptr<ink::BrushBase> brush = ink::BrushBase::penPreset(QString());
};

// Also returns after 20 seconds with the condition unmet, and without a word, so a caller that
// must know has to check the condition itself.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A new store with one empty note, in a folder of its own. Members are destroyed in reverse order,
// so the folder, declared first, is removed only after this struct has let go of the manager and
// the note.
struct Stores {
    QTemporaryDir dir;
    std::shared_ptr<persistence::HistoryManager> historyOwner = std::make_shared<persistence::HistoryManager>();
    persistence::HistoryManager &history = *historyOwner;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::shared_ptr<persistence::Note> note;
    // Must return true before the manager or the note is used; both are null until it has filled
    // them.
    bool open()
    {
        persistence::PersistenceManager::Dependencies deps;
        // The recorder goes in when the manager is created, but it can be attached only once that
        // manager exists, hence the two steps.
        deps.historyRecorder = historyOwner;
        auto created = persistence::PersistenceManager::create(dir.path(), deps);
        if (!created)
            return false;
        manager = created.value();
        history.attach(*manager);
        auto main = manager->mainThreadManagedObjectContext();
        note = manager->factories().createNote(nullptr, *main, false);
        manager->factories().availableAnnotationGroup(note, *main, false, false, false);
        return bool(main->save());
    }
};

// Writes 15 strokes of 1000 samples through the pen view's own touch calls. Only the time from
// lifting the pen until the saver reports the stroke stored is measured, not the writing.
void strokeCommit()
{
    Stores stores;
    if (!stores.open()) {
        std::printf("stroke_commit: stores could not be opened\n");
        return;
    }
    QGraphicsScene scene;
    overlay::FloatingView view(scene, *stores.manager);
    view.openNote(stores.note->objectID());
    BenchEditor editor;
    peninput::FloatingSelectionView pen(view, *stores.manager);
    pen.setDelegate(&editor);
    const QList<QPointF> stroke = recordedStroke(1000);
    std::vector<double> ours, ref;
    for (int round = 0; round < 15; ++round) {
        // Moves each round 2 units further down, so no stroke lies exactly on another.
        const QPointF shift(0, round * 2);
        ui::PointerSample s;
        s.type = ui::PointerType::Pen;
        s.pressure = 0.5;
        s.phase = ui::PointerPhase::Began;
        s.position = stroke[0] + shift;
        // Rounds start 10,000,000 apart, while the 999 moves of a stroke advance the time by 999 *
        // 4167 = 4,162,833, so time never runs backwards between strokes.
        s.timestamp = 1000000 + round * 10000000;
        pen.touchesBegan({s}, 1);
        s.phase = ui::PointerPhase::Moved;
        for (int i = 1; i < stroke.size(); ++i) {
            s.position = stroke[i] + shift;
            s.timestamp += 4167;
            pen.touchesMoved({s}, 1);
        }
        // Read while the stroke is still live and before the timer starts; the reference needs
        // these same samples.
        const QList<ink::LinePoint> points = pen.beautifulDrawingView()->points();
        bool shown = false;
        // Connected before the pen is lifted, so a signal sent during touchesEnded itself is not
        // missed.
        auto connection = QObject::connect(&pen.saver(), &peninput::StrokeSaver::strokeStored, [&] { shown = true; });
        QElapsedTimer timer;
        timer.start();
        s.phase = ui::PointerPhase::Ended;
        pen.touchesEnded({s}, 0);
        spinUntil([&] { return shown; });
        ours.push_back(timer.nsecsElapsed() / 1e6);
        // The lambda refers to this round's flag, which goes out of scope with the round, so the
        // connection must not outlast it.
        QObject::disconnect(connection);
        // Reference: the stored outline and samples of the same stroke alone.
        timer.start();
        const QByteArray paths = ink::outlineDataFromPoints(points);
        const QByteArray raw = ink::drawPointsFromSamples(points);
        ref.push_back(timer.nsecsElapsed() / 1e6);
        (void)paths;
        (void)raw;
    }
    // Done while the view and the stores still exist, since pending work of the pen view may need
    // both.
    pen.flushBeforeClosing();
    report("stroke_commit_median_ms", percentile(ours, 0.5), percentile(ref, 0.5));
}

// Builds an index of short wandering strokes spread over a 612 x 792 page, without a store or a
// scene.
overlay::RecordIndex pageOfStrokes(int count)
{
    // The fixed seed gives the same page on every run, so figures can be compared.
    QRandomGenerator random(7);
    overlay::RecordIndex index;
    for (int i = 0; i < count; ++i) {
        overlay::IndexedRecord r;
        r.recordName = QStringLiteral("Annotation.%1").arg(i);
        r.kind = annotations::AnnotationKind::BeautyInk;
        r.brush = values::BrushName::Pen;
        r.order = i;
        r.drawingClass = 5;
        // Each stroke is 40 points, 1.5 apart, turning by at most 0.3 radians a step, so it is at
        // most 58.5 units from end to end. One that starts near an edge may run off the page.
        double x = random.bounded(612.0), y = random.bounded(792.0), angle = random.bounded(6.28);
        for (int p = 0; p < 40; ++p) {
            angle += random.bounded(0.6) - 0.3;
            x += 1.5 * std::cos(angle);
            y += 1.5 * std::sin(angle);
            r.outline.append(QPointF(x, y));
        }
        // The outline's box (a union of empty rectangles would keep none of the points).
        r.bounds = QPolygonF(r.outline).boundingRect();
        index.upsert(r);
    }
    // The result is dropped. Asking once here keeps whatever the first call has to prepare out of
    // the timed sweep.
    index.tapCandidates();
    return index;
}

// Times the session's start once and then each move of a diagonal sweep. Only previews are made:
// the session is not ended and nothing is erased from the index, so each move meets the same
// 10,000 strokes.
void eraseSweep()
{
    const overlay::RecordIndex index = pageOfStrokes(10000);
    peninput::EraserSession session(index);
    QElapsedTimer timer;
    timer.start();
    session.begin(std::nullopt);
    const double begin = timer.nsecsElapsed() / 1e6;
    std::vector<double> ours, ref;
    QPointF previous(20, 20);
    for (int i = 1; i <= 200; ++i) {
        // The sweep goes from (20, 20) to (580, 740) in 200 moves of about 4.6 units. Each begins
        // where the last ended, so the path has no gaps.
        const QPointF current(20 + i * 2.8, 20 + i * 3.6);
        timer.start();
        session.preview(previous, current);
        ours.push_back(timer.nsecsElapsed() / 1e6);
        // Reference: testing every stroke's outline without the candidates' boxes.
        timer.start();
        int hits = 0;
        for (const overlay::IndexedRecord *r : index.tapCandidates())
            hits += peninput::eraserSweepHits(r->outline, previous, current);
        ref.push_back(timer.nsecsElapsed() / 1e6);
        previous = current;
    }
    report("erase_sweep_p95_per_move_ms", percentile(ours, 0.95), percentile(ref, 0.95));
    // Sets the single cost of starting the session against one typical move of the reference,
    // which tests the outlines one by one.
    report("erase_sweep_gather_once_ms", begin, percentile(ref, 0.5));
}

// Stores 100 strokes, selects them and drags them through a transform session, timing each change.
// The reference then moves the same graphics items by setPos alone, without the session or its
// frame.
void transform100()
{
    Stores stores;
    if (!stores.open()) {
        std::printf("transform_100: stores could not be opened\n");
        return;
    }
    auto main = stores.manager->mainThreadManagedObjectContext();
    auto group = stores.manager->factories().availableAnnotationGroup(stores.note, *main, false, false, false);
    QStringList names;
    QList<ink::LinePoint> samples;
    // A wave 58 units long and 5 high to either side, which fits the 60 x 12 boxes given to the
    // strokes below.
    for (int i = 0; i < 30; ++i) {
        ink::LinePoint p;
        p.x = p.avx = i * 2;
        p.y = p.avy = 5 * std::sin(i * 0.3);
        p.size = p.avsize = 3;
        samples.append(p);
    }
    // Computed once, as all the strokes share this shape and differ only in their bounds.
    const QByteArray paths = ink::drawPathsFromOutline(ink::outlineListFromPoints(samples));
    for (int i = 0; i < 100; ++i) {
        auto a = stores.manager->factories().createAnnotation(group, *main, false);
        a->setType(QStringLiteral("/BeautyInk"));
        // Ten columns 60 apart and ten rows 40 apart: stroke 37 is in column 7 and row 3, at (440,
        // 140).
        annotations::setBounds(*a, false, QRectF(20 + (i % 10) * 60, 20 + (i / 10) * 40, 60, 12));
        a->setDrawpaths(paths);
        a->setColor(QStringLiteral("0.000@@0.000@@0.000@@1.000"));
        names.append(a->recordName().value_or(QString()));
    }
    (void)main->save();
    QGraphicsScene scene;
    overlay::FloatingView view(scene, *stores.manager);
    view.openNote(stores.note->objectID());
    view.setSelection(names);
    // The selection's transform session as the editor drives it: every change redraws the frame.
    transform::SelectionTransformSession session(view, *stores.manager);
    // Leaves room for the drag: the strokes reach (620, 392) and end up 100 further right and 50
    // further down.
    session.setOverlaySize(QSizeF(1000, 1000));
    transform::SelectionFrameItem frame;
    scene.addItem(&frame);
    // Set before the drag, so the frame's new layout is part of what each timed change costs.
    session.setGeometryChanged([&] { frame.setLayout(session.refreshSelectionFrame(1)); });
    // No change has been reported yet, so the first layout is set by hand.
    frame.setLayout(session.refreshSelectionFrame(1));
    // The drag starts on the first stroke's middle.
    const QPointF start(50, 26);
    if (!session.beginDrag(start, 1)) {
        std::printf("transform_100: the drag grabbed nothing\n");
        return;
    }
    std::vector<double> ours, ref;
    QElapsedTimer timer;
    for (int i = 1; i <= 200; ++i) {
        timer.start();
        // The position is counted from the start of the drag, not from the last move; the final
        // one is start + (100, 50).
        session.changeDrag(start + QPointF(i * 0.5, i * 0.25), false);
        ours.push_back(timer.nsecsElapsed() / 1e6);
    }
    bool done = false;
    // When end returns false, no callback is waited for; without setting the flag, the wait below
    // would last its full 20 seconds.
    if (!session.end([&](const persistence::Result<void> &) { done = true; }))
        done = true;
    spinUntil([&] { return done; });
    // The frame lives on the stack, and a scene deletes the items it still holds, so it is taken
    // out. The reference moves then run without it.
    scene.removeItem(&frame);
    // Reference: moving the same 100 items directly.
    QList<QGraphicsItem *> items;
    // A name without a layer or graphics item is passed over.
    for (const QString &name : names)
        if (auto *layer = view.layers().layer(name); layer && layer->layer())
            items.append(layer->layer());
    for (int i = 0; i < 200; ++i) {
        timer.start();
        for (QGraphicsItem *item : items)
            item->setPos(item->pos() + QPointF(0.5, 0.25));
        ref.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("transform_100_p95_per_move_ms", percentile(ours, 0.95), percentile(ref, 0.95));
}

}  // namespace

int main(int argc, char **argv)
{
    // Qt reads this when the application object is built, so it must be set first. It replaces any
    // value from the environment, and the benchmark needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Named figures run alone (for profiling one of them): live_stroke, stroke_commit, erase_sweep,
    // transform_100; none named runs them all.
    const QStringList only = app.arguments().mid(1);
    // Names must match exactly. An argument that fits none still counts as a choice, so given
    // alone it runs nothing.
    auto wanted = [&](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    if (wanted("live_stroke"))
        liveStroke();
    if (wanted("stroke_commit"))
        strokeCommit();
    if (wanted("erase_sweep"))
        eraseSweep();
    if (wanted("transform_100"))
        transform100();
    return 0;
}
