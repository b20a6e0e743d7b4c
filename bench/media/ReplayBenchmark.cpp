// The replay of a 2,000-step recording: seeking (replay_seek) and the frames of a replay at 1×
// (replay_frame). See README.md.
#include "Timing.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "media/recording/EditRecorder.h"
#include "media/recording/RecordingList.h"
#include "media/replay/ReplayEngine.h"
#include "media/replay/ReplayLayers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryApplier.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// 2,000 steps of half a second make a recording of about 1,000 seconds, long enough to hold the 30
// seconds from second 300 that replay_frame plays.
constexpr int kSteps = 2000;
constexpr double kStepSeconds = 0.5;

// Processes events until the condition holds or the time is up. The condition is evaluated once
// more for the result, so a wait that ran out returns false unless the condition has just become
// true.
bool spin(const std::function<bool()> &done, int timeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// record fills this in and main reads it. Members are destroyed in reverse order, so this struct
// lets go of the recording first, then of the manager, and of the history last.
struct Recorded {
    std::shared_ptr<persistence::HistoryManager> history = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    QString noteName;
    std::shared_ptr<persistence::Recording> recording;
};

bool save(persistence::PersistenceManager &manager, const QDateTime &date, bool history = true)
{
    bool done = false;
    bool ok = false;
    manager.saveBackgroundManagedObjectContext(manager.mainThreadManagedObjectContext(), history, date, {},
                                               [&](const persistence::Result<void> &r) {
                                                   done = true;
                                                   ok = r.ok();
                                               });
    // Waits for the callback and for the manager to have no pending saves. ok is read only after
    // the wait, when the callback has set it.
    return spin([&] { return done && manager.pendingSaves() == 0; }) && ok;
}

std::shared_ptr<persistence::Annotation> stroke(persistence::PersistenceManager &manager,
                                                const std::shared_ptr<persistence::AnnotationGroup> &group, int i,
                                                const QDateTime &begun)
{
    // Seeding with the step number makes stroke i the same in every run. The rectangle reaches at
    // most 1160 by 740, so it stays inside the 1200 by 800 scene used for the frames.
    QRandomGenerator random(quint32(i) + 11);
    const QRectF rect(random.bounded(1100.0), random.bounded(700.0), 60, 40);
    auto a = manager.factories().createAnnotation(group, *manager.mainThreadManagedObjectContext(), false);
    a->setType(annotations::kinds::BeautyInk);
    annotations::writeBounds(*a, rect);
    QList<float> points, stamps, outline, back;
    // 30 samples of 8 floats each. x runs from 0 to 58 and y swings by 15 around 20, so the curve
    // stays within the 60 by 40 rectangle.
    for (int p = 0; p < 30; ++p) {
        const float x = float(p * 2);  // relative to the rectangle, as the pen stores them
        const float y = float(rect.height() / 2 + 15 * std::sin(p / 4.0));
        points << x << y << 4.f << 1.f << 0.f << 0.f << 0.f << 0.f;
        // The last stamp is 0.4 seconds, matching the 400 ms by which record sets begun before the
        // step's time: the stroke ends just as its step is saved.
        stamps << float(0.4 * p / 29);
        outline << x << y - 2;
        // y goes in before x because each prepend lands in front, so a pair still reads x, y. The
        // result runs backwards along the lower edge, and outline + back goes round the stroke
        // once.
        back.prepend(y + 2);
        back.prepend(x);
    }
    a->setDrawpoints(values::dataFromFloatArray(points));
    a->setDrawingtimestamps(values::dataFromFloatArray(stamps));
    a->setDrawpaths(values::dataFromFloatArray(outline + back));
    a->setColor(values::stringFromColor(QColor::fromHsv(i % 360, 200, 180)));
    a->setDrawbrushname(QStringLiteral("Pen"));
    a->setLinewidth(4);
    a->setAdded(begun);
    return a;
}

// Builds the recording in simulated time. The note and its group are saved first, then every step
// changes one annotation and is saved with its own date, and finally the recorder is stopped.
bool record(Recorded &r, const QString &folder)
{
    persistence::PersistenceManager::Dependencies dependencies;
    dependencies.historyRecorder = r.history;
    dependencies.isUndoEnabled = [] { return true; };
    auto created = persistence::PersistenceManager::create(folder, dependencies);
    if (!created.ok()) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return false;
    }
    r.manager = created.value();
    // The history object is handed over as a dependency before the manager exists, and can be
    // attached to it only once it has been created.
    r.history->attach(*r.manager);
    auto &manager = *r.manager;
    auto main = manager.mainThreadManagedObjectContext();
    const QDateTime t0(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    auto note = manager.factories().createNote(nullptr, *main, false);
    auto group = manager.factories().availableAnnotationGroup(note, *main, false, false, false);
    // This save asks for no history and is dated a minute before the start, which keeps the empty
    // note apart from the recorded steps.
    if (!save(manager, t0.addSecs(-60), false))
        return false;
    r.noteName = note->recordName().value_or(QString());
    QDateTime now = t0;
    // The recorder asks this lambda for the time, so now has to be moved on before each save. Some
    // 1,000 seconds of recording then take only as long as the saves themselves.
    media::EditRecorder recorder(manager, *r.history, [&] { return now; });
    recorder.startRecording(note);
    QList<std::shared_ptr<persistence::Annotation>> drawn;
    for (int i = 0; i < kSteps; ++i) {
        const QDateTime at = t0.addMSecs(qint64((i + 1) * kStepSeconds * 1000));
        now = at;
        // Every fifth step deletes a stroke and the others draw one: 1,600 drawn, 400 deleted,
        // 1,200 left at the end. takeAt also removes the stroke from the list, so it cannot be
        // picked twice.
        if (i % 5 == 4 && !drawn.isEmpty()) {
            main->deleteObject(drawn.takeAt(int(QRandomGenerator(quint32(i)).bounded(drawn.size()))));
        } else {
            drawn.append(stroke(manager, group, i, at.addMSecs(-400)));
        }
        if (!save(manager, at))
            return false;
    }
    // Half a second after the last step, at 1,000.5 seconds, so that step lies strictly before the
    // end, as the filter in main requires.
    now = t0.addMSecs(qint64((kSteps + 1) * kStepSeconds * 1000));
    bool stopped = false;
    recorder.stopRecording([&](const std::shared_ptr<persistence::Recording> &stored, const QString &) {
        r.recording = stored;
        stopped = true;
    });
    // The second wait starts only when the callback has delivered a recording; a null one makes
    // the function return false.
    return spin([&] { return stopped; }) && r.recording && spin([&] { return manager.pendingSaves() == 0; });
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Recorded recorded;
    if (!dir.isValid() || !record(recorded, dir.path())) {
        std::fprintf(stderr, "could not record the note\n");
        return 1;
    }
    auto &manager = *recorded.manager;
    auto main = manager.mainThreadManagedObjectContext();
    const auto histories = media::ReplayEngine::fetchHistories(recorded.noteName, *main);

    // replay_seek: the engine against the same rows applied straight through the applier.
    media::ReplayEngine engine(manager);
    engine.setHistories(histories);
    media::ReplayEngine reference(manager);  // only its prepared scratch copy is used
    reference.setHistories(histories);
    if (!engine.prepare(*recorded.recording, recorded.noteName) || !reference.prepare(*recorded.recording, recorded.noteName)) {
        std::fprintf(stderr, "could not prepare the replay\n");
        return 1;
    }
    persistence::HistoryApplier applier(manager.factories());
    // Pairs each history row inside the recording with its due time. k advances only for rows that
    // pass the filter, so this relies on dueTimes holding one entry for each of those rows, in the
    // same order.
    std::vector<std::pair<double, std::shared_ptr<persistence::History>>> span;
    {
        const QList<double> due = engine.dueTimes();
        const QDateTime start = *recorded.recording->startdate();
        const QDateTime end = *recorded.recording->enddate();
        int k = 0;
        for (const auto &row : histories)
            if (row->added() && start < *row->added() && *row->added() < end)
                span.emplace_back(due.value(k++), row);
    }
    // A fixed seed gives the same 50 targets in every run, jumping both forwards and backwards.
    QRandomGenerator random(57);
    std::vector<double> ours, ref;
    double shown = 0;
    for (int i = 0; i < 50; ++i) {
        const double target = random.bounded(engine.duration());
        ours.push_back(benchtiming::millis([&] { engine.replayTo(target); }));
        ref.push_back(benchtiming::millis([&] {
            // Forwards, the rows due from shown up to but not including target are applied in
            // order; backwards, those from target up to but not including shown are undone in
            // reverse. With rows due at 10 and 10.5, going from 10 to 11 applies both, and
            // returning to 10 undoes 10.5 and then 10.
            if (target > shown) {
                for (const auto &[due, row] : span)
                    if (shown <= due && due < target)
                        applier.applyHistory(*row, false, *reference.context());
            } else {
                for (auto it = span.rbegin(); it != span.rend(); ++it)
                    if (target <= it->first && it->first < shown)
                        applier.applyHistory(*it->second, true, *reference.context());
            }
        }));
        // Moved on only after both sides have run, since the reference still needs the previous
        // position to choose its rows.
        shown = target;
    }
    const double oursP95 = benchtiming::percentile(ours, 0.95), refP95 = benchtiming::percentile(ref, 0.95);
    std::printf("replay_seek: ours=%.3fms ref=%.3fms ratio=%.2f\n", oursP95, refP95, refP95 > 0 ? oursP95 / refP95 : 0.0);
    std::fflush(stdout);

    // replay_frame: 1x over a stretch of the recording, in a 1280 x 800 view.
    engine.replayTo(300);
    QGraphicsScene scene(0, 0, 1200, 800);
    QGraphicsView view(&scene);
    view.resize(1280, 800);
    view.show();
    // The layers work on the scene and the engine, both declared earlier and so destroyed later.
    media::ReplayLayers layers(scene, engine, 21);
    layers.setVisible(true);
    layers.refresh();
    // The first full paint happens here, outside the timed frames.
    view.viewport()->repaint();
    std::vector<double> frames;
    // 1,800 frames, 30 seconds at 60 a second, with t running from 300 to just under 330.
    for (int f = 0; f < 60 * 30; ++f) {
        const double t = 300 + f / 60.0;
        // The order matters: the engine moves to t, the layers take over its state, and then the
        // view paints. repaint draws at once, whereas update would leave the painting to the event
        // loop, outside the measured time.
        frames.push_back(benchtiming::millis([&] {
            engine.replayTo(t);
            layers.refresh();
            view.viewport()->repaint();
        }));
    }
    // A row is due about every 30 frames: the frames that apply one and repaint the settled records
    // are the slowest; the largest is printed beside the p95.
    std::printf("replay_frame: median=%.3fms p95=%.3fms max=%.3fms goal=8ms\n", benchtiming::median(frames),
                benchtiming::percentile(frames, 0.95), *std::max_element(frames.begin(), frames.end()));
    return 0;
}
