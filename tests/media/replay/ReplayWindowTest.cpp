// Recording and replaying in the real window (offscreen): the pane's "Recording" button (the toolbar's
// microphone) opens the replay row, Record starts a recording, the button stops it and the row is stored; Play, the slider, 1.5x and
// the list of recordings work on it, light and dark. Screenshots: replay-*.png.

#include "Screenshot.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "editor/InteractionMode.h"
#include "editor/NoteEditorController.h"
#include "environment/Flavour.h"
#include "ink/LinePoint.h"
#include "ink/StrokeOutline.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "media/recording/RecordingList.h"
#include "media/replay/ReplayEngine.h"
#include "media/replay/ReplayLayers.h"
#include "media/replay/ReplayListMenu.h"
#include "media/replay/ReplaySession.h"
#include "overlay/FloatingView.h"
#include "platform/canvas/NoteCanvasView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/ColorAssets.h"
#include "support/UndoingManager.h"
#include "support/WaitHelpers.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace media {
namespace {

// Drives the main window by sending mouse and key events to its widgets, once for each appearance.
// A generated PDF is imported, strokes are written straight into the store while a recording runs,
// and the recording is then played, sought and deleted. Results are read from two places: the
// replay engine's context tells which strokes exist at the current position, and the main-thread
// context together with the floating view's index tells what the live note holds. The names list
// links the two, keeping the strokes' record names in the order they were drawn.
class ReplayWindowTest : public ::testing::TestWithParam<ui::Appearance> {
public:
    // The appearance is set before the window is built, so its widgets are created under the theme
    // being tested. The factory makes the note pane a NoteCanvasPane, which the cast in openPdf
    // depends on.
    void SetUp() override
    {
        ui::setAppearance(GetParam());
        ASSERT_TRUE(dir.isValid());
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), history);
        ASSERT_TRUE(created.ok());
        manager = created.value();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("replay-window-test"), dir.path());
        mainwindow::PaneFactories factories;
        factories.noteContainer = mainwindow::makeNoteCanvasPane;
        window = std::make_unique<mainwindow::MainWindow>(app::pdfFlavour(), *manager, *defaults, std::move(factories));
        window->resize(1200, 820);
        window->show();
        testsupport::settleLayout(window.get());
    }
    // Imports are waited for while the window still exists, since it is the window that counts
    // them. The window goes before the manager it refers to. The appearance is global, so it is
    // put back to light for the tests that follow.
    void TearDown() override
    {
        if (window)
            test::spinUntil([&] { return window->pendingImports() == 0; }, 30000);
        window.reset();
        test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000);
        manager.reset();
        QCoreApplication::processEvents();
        ui::setAppearance(ui::Appearance::Light);
    }
    // Ends the screenshot names, so the dark run does not overwrite the pictures of the light one.
    QString theme() const { return GetParam() == ui::Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // Uses EXPECT throughout because a fatal assertion cannot be used in a function that returns a
    // value. The caller gets null when the pane is of another kind and has to check for it.
    mainwindow::NoteCanvasPane *openPdf()
    {
        const QString path = dir.filePath(QStringLiteral("Page.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(1)));
        // Closing writes out the buffered bytes, so the import reads a complete file.
        file.close();
        window->importPickedFiles({path}, QString());
        auto *pane = dynamic_cast<mainwindow::NoteCanvasPane *>(window->notePane());
        EXPECT_TRUE(pane);
        if (pane) {
            // The note and the canvas's document are both required, as a note may be set before
            // its pages can be drawn on.
            EXPECT_TRUE(test::spinUntil([&] { return pane->controller().note() && pane->controller().canvas().document(); }));
        }
        testsupport::settleLayout(window.get());
        return pane;
    }
    QAbstractButton *item(const char *name) const
    {
        auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name));
        EXPECT_TRUE(button) << name;
        return button;
    }
    void click(const char *name)
    {
        if (QAbstractButton *b = item(name)) {
            // An event sent directly reaches a hidden button as well, so visibility has to be
            // checked separately.
            EXPECT_TRUE(b->isVisible()) << name;
            // A press and a release at the button's middle, as the window system hands them over.
            const QPointF at = QRectF(b->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(b, &press);
            // The release carries no held buttons, because Qt reports the state after the event;
            // the press reports the left button as held.
            QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(b, &release);
        }
        QCoreApplication::processEvents();
    }
    // A stroke as the pen stores it, drawn over half a second, saved with a history row.
    void drawStroke(editor::NoteEditorController &editor, const QRectF &rect, const QColor &colour)
    {
        auto main = manager->mainThreadManagedObjectContext();
        auto group = manager->factories().availableAnnotationGroup(editor.note(), *main, false, false, false);
        auto a = manager->factories().createAnnotation(group, *main, false);
        a->setType(annotations::kinds::BeautyInk);
        annotations::writeBounds(*a, rect);
        QList<float> points, stamps;
        QList<ink::LinePoint> samples;
        for (int i = 0; i < 24; ++i) {
            const float x = float(i * rect.width() / 23);  // relative to the rectangle, as the pen stores them
            // For a height of 60 this is 30 plus or minus at most 20, so the wave stays between 10
            // and 50, inside the stored bounds.
            const float y = float(rect.height() / 2 + rect.height() / 3 * std::sin(i / 3.0));
            // Eight floats for each sample, so 24 samples give 192 values beside 24 time stamps.
            points << x << y << 6.f << 1.f << 0.f << 0.f << 0.f << 0.f;
            // Runs from 0 at the first sample to 0.5 at the last, where i is 23.
            stamps << float(0.5 * i / 23);
            ink::LinePoint sample;
            sample.x = sample.avx = x;
            sample.y = sample.avy = y;
            sample.size = sample.avsize = 6;
            samples.append(sample);
        }
        a->setDrawpoints(values::dataFromFloatArray(points));
        a->setDrawingtimestamps(values::dataFromFloatArray(stamps));
        a->setDrawpaths(values::dataFromFloatArray(ink::outlineListFromPoints(samples)));
        a->setColor(values::stringFromColor(colour));
        a->setDrawbrushname(QStringLiteral("Pen"));
        a->setLinewidth(6);
        a->setAdded(QDateTime::currentDateTimeUtc());
        // The order matters: the test takes names[0] as the first stroke and names[2] as the
        // third.
        names.append(a->recordName().value_or(QString()));
        bool saved = false;
        manager->saveBackgroundManagedObjectContext(main, true, {}, {}, [&](const persistence::Result<void> &) { saved = true; });
        ASSERT_TRUE(test::spinUntil([&] { return saved && manager->pendingSaves() == 0; }));
        // Leaves a gap before the next stroke, so the strokes fall at separate moments of the
        // recording.
        wait(120);
    }

    static void wait(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::HistoryManager> history = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<mainwindow::MainWindow> window;
    QStringList names;
};

// One long run in which each stage builds on the state left by the one before: the stored
// recording, the paused replay and the four strokes. Moving a step changes what the later counts
// mean.
TEST_P(ReplayWindowTest, RecordStopAndReplayFromTheToolbar)
{
    auto *pane = openPdf();
    ASSERT_TRUE(pane);
    editor::NoteEditorController &editor = pane->controller();
    ReplaySession *session = pane->replaySession();
    ASSERT_TRUE(session);

    // The microphone opens the replay row; Record starts recording.
    click("paneRecording");
    ASSERT_TRUE(item("toolbarStartRecording")->isVisible());
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("replay-row-empty-") + theme());
    click("toolbarStartRecording");
    wait(50);
    EXPECT_FALSE(item("toolbarStartRecording")->isVisible()) << "the row closes while recording";
    EXPECT_EQ(item("paneRecording")->text(), QStringLiteral("Stop Recording"));
    // The strokes are 90 wide and start 110 apart, which leaves 20 between neighbours, so a click
    // at the middle of one cannot hit another. They start at x 80, 190, 300 and 410.
    for (int i = 0; i < 4; ++i)
        drawStroke(editor, QRectF(80 + 110 * i, 120 + 50 * (i % 2), 90, 60), QColor::fromHsv(40 + 70 * i, 200, 200));
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("replay-recording-") + theme());
    // The microphone stops it; the row is stored.
    click("paneRecording");
    const QString noteName = editor.note()->recordName().value_or(QString());
    ASSERT_TRUE(test::spinUntil([&] { return fetchRecordings(noteName, *manager->mainThreadManagedObjectContext()).size() == 1; }, 10000));

    // The microphone again: the replay row over the stored recording.
    click("paneRecording");
    auto *slider = window->findChild<QSlider *>(QStringLiteral("replaySlider"));
    ASSERT_TRUE(slider && slider->isVisible());
    EXPECT_GT(slider->maximum(), 0) << "the recording's length, in tenths of a second";
    click("toolbarReplayPlayPause");
    EXPECT_EQ(editor.currentMode(), editor::CASENAME::REPLAYING);
    EXPECT_FALSE(editor.floatingView().isShown()) << "the replay draws in place of the live overlay";
    EXPECT_EQ(item("toolbarReplayPlayPause")->toolTip(), QStringLiteral("Pause"));
    wait(200);
    click("toolbarReplayPlayPause");
    EXPECT_EQ(item("toolbarReplayPlayPause")->toolTip(), QStringLiteral("Play")) << "paused";

    // The slider to the middle: half the strokes are there.
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum() / 2);
    slider->setSliderDown(false);
    QCoreApplication::processEvents();
    // Looks the strokes up in the engine's context, not the live one, where all four are present
    // throughout. Each name adds 0 or 1, and without a context the count is 0.
    auto shownStrokes = [&] {
        int n = 0;
        for (const QString &name : names)
            n += session->engine().context()
                && persistence::fetchObjectByRecordName<persistence::Annotation>(name, *session->engine().context());
        return n;
    };
    // Checks all four names although the replay stands halfway, so the set also has to hold the
    // strokes still to come.
    for (const QString &name : names)
        EXPECT_TRUE(session->replayInsertedIDs().contains(name)) << "the editor's views are told what the replay brings in";
    // The exact count depends on how long the saves took while recording, so one to three strokes
    // are accepted.
    EXPECT_GT(shownStrokes(), 0);
    EXPECT_LT(shownStrokes(), 4) << "halfway: some strokes are still to come";
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("replay-seek-middle-") + theme());
    click("toolbarReplaySpeed");
    click("toolbarReplayPlayPause");
    wait(300);
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("replay-playing-") + theme());
    // Paused before the seek, so playback cannot move on from the start while the strokes are
    // counted.
    click("toolbarReplayPlayPause");
    slider->setSliderDown(true);
    slider->setSliderPosition(0);
    slider->setSliderDown(false);
    EXPECT_EQ(shownStrokes(), 0) << "the start: before the first stroke";
    // A click on the faint third stroke jumps to the moment it was drawn.
    {
        // Fetched from the live context because at the start the copy does not have this stroke
        // yet. The middle of its rectangle, (345, 150), is then mapped from the scene to the
        // viewport, which is where the mouse events are sent.
        auto third = persistence::fetchObjectByRecordName<persistence::Annotation>(names[2], *manager->mainThreadManagedObjectContext());
        ASSERT_TRUE(third);
        QWidget *viewport = editor.canvas().viewport();
        const QPoint at = editor.canvas().mapFromScene(annotations::boundRect(*third).center());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
        EXPECT_GT(session->position(), 0);
        // The jump stops just before the third stroke's own change, so the first and second are
        // there and the third is not.
        EXPECT_EQ(shownStrokes(), 2) << "the two strokes before it";
        EXPECT_EQ(editor.currentMode(), editor::CASENAME::REPLAYING);
        // A click on a stroke the replay shows selects nothing of the hidden live note, and Delete deletes nothing.
        auto first = persistence::fetchObjectByRecordName<persistence::Annotation>(names[0], *manager->mainThreadManagedObjectContext());
        const QPoint on = editor.canvas().mapFromScene(annotations::boundRect(*first).center());
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(on), viewport->mapToGlobal(QPointF(on)), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(on), viewport->mapToGlobal(QPointF(on)), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &up);
        // The key goes to the canvas itself, unlike the mouse events. The short wait afterwards
        // lets a deferred deletion run before the live index is counted, which still holds four
        // strokes while its view is hidden.
        QKeyEvent remove(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(&editor.canvas(), &remove);
        wait(50);
        EXPECT_FALSE(editor.hasSelection());
        EXPECT_EQ(editor.floatingView().index().size(), 4);
    }
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum());
    slider->setSliderDown(false);
    EXPECT_EQ(shownStrokes(), 4) << "the end: every stroke";
    // At the end no stroke is left partly drawn.
    EXPECT_TRUE(session->layers().growing().isEmpty());

    // The list of recordings opens from its item.
    click("toolbarReplayList");
    auto *menu = window->findChild<ReplayListMenu *>(QStringLiteral("replayListMenu"));
    ASSERT_TRUE(menu);
    EXPECT_TRUE(test::spinUntil([&] { return menu->isVisible(); }, 2000));
    const QList<QAction *> actions = menu->actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_TRUE(actions.first()->isChecked());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("Delete…"));
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("replay-list-") + theme());
    // Has to be set before the action is triggered: the replacement answers yes at once, so the
    // deletion goes ahead without anyone answering.
    menu->setConfirm([](QWidget *) { return true; });
    actions.last()->trigger();
    // Triggering an action from code does not close the menu as a click on it would, so it is
    // closed here.
    menu->close();
    EXPECT_TRUE(test::spinUntil([&] { return fetchRecordings(noteName, *manager->mainThreadManagedObjectContext()).isEmpty(); }, 10000))
        << "deleted";
    EXPECT_TRUE(editor.floatingView().isShown()) << "back on the live note";
    EXPECT_NE(editor.currentMode(), editor::CASENAME::REPLAYING);
    // The deleted recording was the note's only one, so the timeline is empty and the maximum
    // falls to 0.
    EXPECT_TRUE(test::spinUntil([&] { return slider->maximum() == 0; }, 5000)) << "the slider follows the shorter timeline";

    // Closing the row leaves everything drawn in the live note.
    click("paneRecording");
    // Deleting a recording removes the recording alone; the strokes made during it belong to the
    // note and stay.
    EXPECT_EQ(editor.floatingView().index().size(), 4);
}

// Runs the test twice, each time with a new fixture and so with its own directory, store and
// window.
INSTANTIATE_TEST_SUITE_P(Themes, ReplayWindowTest, ::testing::Values(ui::Appearance::Light, ui::Appearance::Dark));

}  // namespace
}  // namespace media
