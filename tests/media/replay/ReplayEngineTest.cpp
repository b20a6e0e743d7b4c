// Recording a minute of edits on a note and replaying it in the engine and its layers, headless.

#include "RecordedNote.h"

#include "media/recording/RecordingList.h"
#include "media/recording/RecordingSnapshot.h"
#include "media/replay/ReplayClock.h"
#include "media/replay/ReplayEngine.h"
#include "media/replay/ReplayLayers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <sqlite3.h>

#include <random>

namespace media {
namespace {

using testing::RecordedNote;

// Row counts and a digest of every table of every store file in the folder, read through SQLite itself.
struct StoreDigest {
    // Keyed as "file/table", so that tables of the same name in two stores stay apart.
    QMap<QString, qint64> rows;
    // One SHA-256 over all the stores together; it catches a changed value where the row counts
    // stay equal.
    QByteArray digest;
    bool operator==(const StoreDigest &) const = default;
};

// Files and tables are taken by name and rows by rowid, since without a fixed order two equal
// stores could give different digests. A store that cannot be opened fails the test but the others
// are still read. A folder without stores fails too, because two empty digests would compare equal
// and prove nothing.
StoreDigest digestStores(const QString &folder)
{
    StoreDigest result;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
    EXPECT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        sqlite3 *db = nullptr;
        const QByteArray path = QDir(folder).filePath(file).toUtf8();
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path.constData();
            // SQLite usually hands out a handle even when opening fails, and that handle has to be
            // closed as well.
            sqlite3_close(db);
            continue;
        }
        QStringList tables;
        sqlite3_stmt *list = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        for (const QString &table : tables) {
            sqlite3_stmt *rows = nullptr;
            const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table).toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &rows, nullptr) != SQLITE_OK)
                continue;
            qint64 count = 0;
            while (sqlite3_step(rows) == SQLITE_ROW) {
                ++count;
                for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                    // Read as a blob, a number is turned into its text first, so the byte count
                    // has to be asked for after this call. A NULL gives no bytes.
                    const void *bytes = sqlite3_column_blob(rows, c);
                    hash.addData(QByteArrayView(static_cast<const char *>(bytes), sqlite3_column_bytes(rows, c)));
                    // The mark after each value keeps neighbours apart: "ab", "c" is hashed as
                    // ab|c| and "a", "bc" as a|bc|, which would otherwise be the same bytes.
                    hash.addData("|");
                }
            }
            sqlite3_finalize(rows);
            result.rows.insert(file + QLatin1Char('/') + table, count);
        }
        sqlite3_close(db);
    }
    result.digest = hash.result();
    return result;
}

// Every test starts from a store of its own in which the whole minute is already recorded, stopped
// and saved. `note` is the live side with the script of what was done; a replay works in the
// engine's own context, and the tests hold that context against the script.
class ReplayEngineTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(note.open(dir.path()));
        // The order is fixed: the note is created through the manager that open() sets, and the
        // recording needs the note and its annotation group.
        note.makeNote();
        note.recordMinute();
    }
    void TearDown() override { note.close(); }

    // Gives an engine ready to replay the one stored recording, with the note's histories handed
    // over before prepare() is called. Null when there is no recording or prepare() refuses it, so
    // callers assert the result before using it.
    std::unique_ptr<ReplayEngine> prepared()
    {
        auto engine = std::make_unique<ReplayEngine>(*note.manager);
        engine->setHistories(ReplayEngine::fetchHistories(note.noteName(), *note.main()));
        const auto recordings = fetchRecordings(note.noteName(), *note.main());
        EXPECT_EQ(recordings.size(), 1);
        if (recordings.isEmpty() || !engine->prepare(*recordings.first(), note.noteName()))
            return nullptr;
        return engine;
    }

    // Declared before `note` and so destroyed after it: the folder outlasts whatever the note
    // still holds.
    QTemporaryDir dir;
    RecordedNote note;
};

TEST_F(ReplayEngineTest, StoppingStoresTheSpanAndTheStateOfWhatItChangedAndTheRowSurvivesARestart)
{
    EXPECT_EQ(note.stored->startdate(), RecordedNote::t0());
    EXPECT_EQ(note.stored->enddate(), RecordedNote::t0().addSecs(60));
    EXPECT_FALSE(note.stored->audio()) << "no sound is recorded";
    const auto snapshot = RecordingSnapshot::fromArchives(note.stored->updatedannots().value_or(QByteArray()),
                                                          note.stored->updateddata().value_or(QByteArray()));
    EXPECT_TRUE(snapshot.names.contains(RecordedNote::nameOf(note.before))) << "erased during it: kept as it was";
    EXPECT_TRUE(snapshot.names.contains(RecordedNote::nameOf(note.beforeBox))) << "changed during it";
    EXPECT_FALSE(snapshot.names.contains(RecordedNote::nameOf(note.during))) << "made during it: nothing to keep";
    EXPECT_EQ(snapshot.names.count(RecordedNote::nameOf(note.beforeBox)), 1);

    // Taken before close() lets go of the manager; the name is what finds the recording again in
    // the reopened store.
    const QString noteName = note.noteName();
    note.close();
    ASSERT_TRUE(note.open(dir.path()));
    auto recordings = fetchRecordings(noteName, *note.main());
    ASSERT_EQ(recordings.size(), 1);
    EXPECT_DOUBLE_EQ(recordingDuration(*recordings.first()), 60);
    EXPECT_EQ(recordingLabel(*recordings.first()),
              QLocale().toString(RecordedNote::t0().toLocalTime(), QStringLiteral("yyyy-MM-dd hh:mm a")));

    note.main()->deleteObject(recordings.first());
    // Saved without history, and then the store is reopened, so that the empty fetch speaks for
    // the file and not for objects in memory.
    note.saveAt(QDateTime(), false);
    note.close();
    ASSERT_TRUE(note.open(dir.path()));
    EXPECT_TRUE(fetchRecordings(noteName, *note.main()).isEmpty()) << "deleted for good";
}

// recordMinute() has already stopped the recorder, so this is a second stop. `done` is checked
// without waiting: the callback has to run before stopRecording() returns, with a null recording,
// and the one stored earlier stays the only one.
TEST_F(ReplayEngineTest, StopWithoutARecordingStoresNothing)
{
    bool done = false;
    std::shared_ptr<persistence::Recording> stored;
    note.recorder->stopRecording([&](const std::shared_ptr<persistence::Recording> &r, const QString &) {
        stored = r;
        done = true;
    });
    EXPECT_TRUE(done);
    EXPECT_FALSE(stored);
    EXPECT_EQ(fetchRecordings(note.noteName(), *note.main()).size(), 1);
}

TEST_F(ReplayEngineTest, EditsComeInTheirOrderAtTheirRelativeTimes)
{
    auto engine = prepared();
    ASSERT_TRUE(engine);
    EXPECT_DOUBLE_EQ(engine->duration(), 60);
    EXPECT_EQ(note.annotationNames(*engine->context()), note.expectedAt(0)) << "the note as the recording began";
    EXPECT_FALSE(note.annotationNames(*engine->context()).contains(RecordedNote::nameOf(note.during)));
    for (const auto &s : note.strokes)
        EXPECT_TRUE(engine->insertedIDs().contains(RecordedNote::nameOf(s)));

    // Strokes are due when they were begun, six seconds apart, in the order they were drawn.
    QList<double> strokeTimes;
    // Leaves the strokes alone: erasures are not `present`, and the two text boxes are ruled out
    // by name.
    for (const auto &step : note.steps)
        if (step.present && step.name.startsWith(QLatin1String("Annotation.")) && step.name != RecordedNote::nameOf(note.during)
            && step.name != RecordedNote::nameOf(note.beforeBox))
            strokeTimes.append(step.due);
    ASSERT_EQ(strokeTimes.size(), 8);
    // Begun at 12 s, saved at 13.5 s and drawn over 0.8 s: 13.5 - 0.8 = 12.7.
    EXPECT_NEAR(strokeTimes[1], 12.7, 1e-9);
    // Set to its begin time just to compare the even spacing, then put back, as the due times
    // below are matched against 12.7.
    strokeTimes[1] = 12;
    EXPECT_EQ(strokeTimes, (QList<double>{6, 12, 18, 24, 30, 36, 42, 48}));
    strokeTimes[1] = 12.7;
    // This shows that the engine has no due time outside the script. An edit it lacked would show
    // in the walk and in the box's text below.
    for (double due : engine->dueTimes())
        EXPECT_TRUE(std::any_of(strokeTimes.cbegin(), strokeTimes.cend(), [&](double s) { return std::abs(s - due) < 1e-6; }) || due == 20.5 || due == 26 || due == 33 || due == 40.5) << due;

    // Walking forwards a second at a time, each state is the script's.
    for (int t = 1; t <= 60; ++t) {
        // expectedAt() leaves out a step due exactly at t, so the stroke due at 6 is missing at 6
        // and first seen at 7.
        engine->replayTo(t);
        ASSERT_EQ(note.annotationNames(*engine->context()), note.expectedAt(t)) << "at " << t << " s";
    }
    // The box from before shows its first text until the change, then the new one.
    auto box = [&] {
        // Looked up by name in the engine's context at each call; `note.beforeBox` is the live
        // object and already holds the changed text.
        return persistence::fetchObjectByRecordName<persistence::Annotation>(RecordedNote::nameOf(note.beforeBox),
                                                                             *engine->context());
    };
    engine->replayTo(32);
    EXPECT_EQ(box()->contents(), note.beforeText);
    engine->replayTo(34);
    EXPECT_NE(box()->contents(), note.beforeText);
    engine->replayTo(0);
    EXPECT_EQ(box()->contents(), note.beforeText) << "moving back undoes the change";
    EXPECT_EQ(note.annotationNames(*engine->context()), note.expectedAt(0));
}

// The points are out of order on purpose, so that the engine jumps both ways over additions and
// erasures. Going from 41 back to 40.5, for instance, has to bring the erased second stroke back.
TEST_F(ReplayEngineTest, ASeekToAnyPointShowsTheNoteAsItWasThen)
{
    auto engine = prepared();
    ASSERT_TRUE(engine);
    // Exactly at a due moment the edit is not there yet; just after, it is.
    std::vector<double> points{6, 6.001, 20.5, 20.6, 59.9, 0, 33.01, 12, 60, 41, 40.5, 3};
    // A fixed seed, so that a failing point turns up again on the next run.
    std::mt19937 random(57);
    std::uniform_real_distribution<double> anywhere(0, 60);
    for (int i = 0; i < 40; ++i)
        points.push_back(anywhere(random));
    for (double t : points) {
        engine->replayTo(t);
        EXPECT_DOUBLE_EQ(engine->position(), t);
        ASSERT_EQ(note.annotationNames(*engine->context()), note.expectedAt(t)) << "at " << t << " s";
    }
}

// Compares the store files before and after a replay that seeks both ways, refreshes the layers
// and paints them. The inner block ends the engine and the layers before the second reading, so
// that what they do on the way out is covered too.
TEST_F(ReplayEngineTest, ReplayChangesNothingStored)
{
    const StoreDigest before = digestStores(dir.path());
    EXPECT_GT(before.rows.size(), 0);
    {
        auto engine = prepared();
        ASSERT_TRUE(engine);
        QGraphicsScene scene(0, 0, 800, 600);
        ReplayLayers layers(scene, *engine, 21);
        layers.setVisible(true);
        for (double t : {10.0, 45.0, 3.0, 60.0, 0.0, 27.5}) {
            engine->replayTo(t);
            layers.refresh();
        }
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // Painting is part of the check: drawing the items must not write anything back either.
        scene.render(&painter);
        engine->release();
    }
    // A save still under way would reach the files only after the second digest and go unnoticed.
    ASSERT_TRUE(test::spinUntil([&] { return note.manager->pendingSaves() == 0; }));
    EXPECT_TRUE(note.main()->insertedObjects().isEmpty() && note.main()->deletedObjects().isEmpty()
                && note.main()->updatedObjects().isEmpty())
        << "the main context has no changes from the replay";
    const StoreDigest after = digestStores(dir.path());
    // The counts come first: they tell rows added or removed from values merely changed, which
    // only the digest shows.
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.digest.toHex().toStdString(), before.digest.toHex().toStdString());
}

// The later edits are saved with history at 90 s, half a minute after the recording stopped. The
// replay has to take them back to reach the recorded state, while the live note keeps them.
TEST_F(ReplayEngineTest, ANoteChangedSinceReplaysWhatTheRecordingCovered)
{
    // After the recording: the box made during it erased, a new stroke drawn, the last stroke moved.
    note.now = RecordedNote::t0().addSecs(90);
    note.main()->deleteObject(note.during);
    auto later = note.stroke({500, 400, 80, 40}, note.now, 0.5);
    annotations::writeBounds(*note.strokes.last(), QRectF(600, 500, 50, 40));
    note.saveAt(note.now);

    auto engine = prepared();
    ASSERT_TRUE(engine);
    EXPECT_EQ(note.annotationNames(*engine->context()), note.expectedAt(0));
    engine->replayTo(60);
    const QSet<QString> atEnd = note.annotationNames(*engine->context());
    // Nine names: seven of the eight strokes, the box from before and the one made during the
    // recording.
    EXPECT_EQ(atEnd, note.expectedAt(60));
    EXPECT_TRUE(atEnd.contains(RecordedNote::nameOf(note.during))) << "erased only afterwards";
    EXPECT_FALSE(atEnd.contains(RecordedNote::nameOf(later))) << "drawn afterwards";
    auto last = persistence::fetchObjectByRecordName<persistence::Annotation>(RecordedNote::nameOf(note.strokes.last()),
                                                                              *engine->context());
    ASSERT_TRUE(last);
    // The eighth stroke was drawn with its corner at (40, 240).
    EXPECT_NE(annotations::boundRect(*last).topLeft(), QPointF(600, 500)) << "where it was drawn, not where it went";
    EXPECT_TRUE(note.annotationNames(*note.main()).contains(RecordedNote::nameOf(later))) << "the live note keeps it";
}

// The layers show a stroke point by point while the position is within its drawing time, and
// follow the engine only when refresh() is called after replayTo(). At 6.4 s, 0.4 s have passed,
// or 9.5 gaps between samples, so samples 0 to 9 are shown: 10 points. At 7.0 s the drawing is
// over and all 20 stand.
TEST_F(ReplayEngineTest, AStrokeGrowsAlongItsDrawingTimesAndIsWholeOnceDrawn)
{
    auto engine = prepared();
    ASSERT_TRUE(engine);
    QGraphicsScene scene(0, 0, 800, 600);
    ReplayLayers layers(scene, *engine, 21);
    const QString first = RecordedNote::nameOf(note.strokes.first());
    struct Case {
        double t;
        bool growing;
        int points;  // shown; -1: not looked at
    };
    // Drawn from 6 s over 0.8 s: 20 samples 0.042 s apart.
    for (const Case &c : {Case{5.9, false, -1}, Case{6.0001, true, 1}, Case{6.4, true, 10}, Case{6.79, true, 19},
                          Case{7.0, false, 20}, Case{30, false, 20}}) {
        engine->replayTo(c.t);
        layers.refresh();
        EXPECT_EQ(layers.growing().contains(first), c.growing) << c.t;
        if (c.points >= 0) {
            EXPECT_EQ(layers.shownPoints(first), c.points) << c.t;
        }
    }
    // The loop left the engine at 30 s, past the 26 s at which this box was added; a negative time
    // means there is nothing to jump to.
    EXPECT_LT(layers.timeAt(annotations::boundRect(*note.during).center()), 0) << "there already: not faint";
    engine->replayTo(10);
    layers.refresh();
    EXPECT_DOUBLE_EQ(layers.timeAt(annotations::boundRect(*note.during).center()), 26)
        << "a faint record jumps to its moment";
}

// The clock reads time from the lambda, so the test moves it by changing `ms` and never waits.
TEST(ReplayClockTest, PlaysPausesAndRunsFasterFromWhereItStands)
{
    qint64 ms = 1000;
    ReplayClock clock([&] { return ms; });
    clock.seek(2);
    EXPECT_DOUBLE_EQ(clock.position(), 2);
    clock.play();
    ms += 10000;
    EXPECT_DOUBLE_EQ(clock.position(), 12);
    clock.pause();
    ms += 5000;
    EXPECT_DOUBLE_EQ(clock.position(), 12) << "paused";
    clock.setSpeed(1.5);
    clock.play();
    // Ten seconds at 1.5 make 15, added to the 12 where it was paused.
    ms += 10000;
    EXPECT_DOUBLE_EQ(clock.position(), 27) << "1.5x";
    // Changed while playing: the 15 s already gained at the old speed must stay, and only the next
    // two seconds count at the new one.
    clock.setSpeed(1);
    ms += 2000;
    EXPECT_DOUBLE_EQ(clock.position(), 29);
    clock.seek(5);
    ms += 1000;
    EXPECT_DOUBLE_EQ(clock.position(), 6) << "keeps playing from the seek";
}

}  // namespace
}  // namespace media
