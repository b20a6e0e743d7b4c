// The floating view over a real note: layers from the fetched-results controllers, live updates from
// saves, delete / copy / paste / nudge with undo, and screenshots of every kind of record in both themes.

#include "overlay/FloatingView.h"
#include "EveryKindNote.h"
#include "Screenshot.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/IFlashCardView.h"
#include "annotations/layers/OverlayPresenter.h"
#include "ink/StrokeOutline.h"
#include "overlay/OverlayActions.h"
#include "overlay/SelectionDeletion.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqliteStatement.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <cmath>
#include <QMimeData>
#include <QUrl>

using namespace overlay;
namespace kinds = annotations::kinds;

namespace {

// Stands in for the user interface: it keeps the text of each alert and lets every other request
// drop. Tests read the list to learn whether the user would have been told something.
class AlertRecorder : public annotations::OverlayPresenter {
public:
    void presentActionSheet(const annotations::ActionSheetRequest &) override {}
    void presentTextPrompt(const annotations::TextPromptRequest &) override {}
    void showAlert(const QString &message) override { alerts.append(message); }
    // The callback is dropped uncalled, here and in the two link methods below, so code that waits
    // for the user's answer goes no further in these tests.
    void presentChoices(const QStringList &, const QString &, const QRectF &, std::function<void(const QString &)>) override {}
    void setClipboardText(const QString &) override {}
    void confirmOpeningLink(const QUrl &, std::function<void(bool)>) override {}
    void openExternally(const QUrl &, std::function<void(bool)>) override {}
    // Grows for the whole test and is not cleared between steps. A check on an absolute size
    // therefore covers everything that happened before it; the other checks subtract a size taken
    // earlier.
    QStringList alerts;
};

}  // namespace

// Puts one floating view on a scene of its own over the fixture's note and store. No note is
// opened in SetUp, so each test decides what is saved before opening and what arrives afterwards.
class FloatingViewTest : public EveryKindNoteFixture {
public:
    void SetUp() override
    {
        // The base runs first because the view is built on the manager, which has to exist by
        // then. The presenter is set before any note is opened, so no alert can go past the
        // recorder.
        EveryKindNoteFixture::SetUp();
        view = std::make_unique<FloatingView>(scene, *manager);
        view->setPresenter(&presenter);
    }
    void TearDown() override
    {
        // The view was built on the manager, so it goes while the fixture is still whole. A test
        // may already have reset it; a second reset of an empty pointer does nothing.
        view.reset();
        EveryKindNoteFixture::TearDown();
    }
    // Looks in the view's index rather than in the store, so a note must be open. With several
    // records of one kind the first candidate wins, and an empty string comes back when there is
    // none.
    QString nameOfKind(annotations::AnnotationKind kind) const
    {
        for (const IndexedRecord *r : view->index().lassoCandidates())
            if (r->kind == kind)
                return r->recordName;
        return {};
    }
    void saveScreenshot(const QString &name, double height = 440)
    {
        QGraphicsView window(&scene);
        // The window is 20 larger than the scene rectangle each way, 660 for a width of 640, so
        // the rectangle fits with a small margin around it.
        window.resize(660, int(height) + 20);
        window.setSceneRect(QRectF(0, 0, 640, height));
        window.setBackgroundBrush(QApplication::palette().color(QPalette::Window));
        window.show();
        // Lets the show and paint events through before the picture is taken. The window is local
        // and goes at the end of the method, while the scene and its items stay.
        QCoreApplication::processEvents();
        EXPECT_FALSE(testsupport::saveScreenshot(&window, name).isEmpty());
    }

    // Deletes the record in `context` and saves it through the common save path.
    void deleteIn(const std::shared_ptr<store::ManagedObjectContext> &context, const store::ObjectID &id)
    {
        // The work runs inside the context and is finished when the call returns, so the save
        // below finds the deletion made. An ID that no longer gives an object is passed over, and
        // the save still runs.
        context->performAndWait([&] {
            if (auto object = context->objectWithID(id))
                context->deleteObject(object);
        });
        // The context handed in decides who counts as the writer: the tests pass a sync context or
        // a plain writing context and expect different alerts.
        saveAndWait(context, false);
    }

    // Members are destroyed in reverse order, so the view goes before the presenter and the scene
    // it uses. Keep it declared last.
    QGraphicsScene scene;
    AlertRecorder presenter;
    std::unique_ptr<FloatingView> view;
};

TEST_F(FloatingViewTest, OpeningShowsEveryRecordTheOverlayDraws)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    // The highlight is indexed but gets no layer, while the user group is indexed on top of the
    // annotations. With n annotations that makes n - 1 layers and n + 1 index entries.
    const int annotationsShown = int(notesAnnotations().size()) - 1;  // all but the highlight
    EXPECT_EQ(view->layers().size(), annotationsShown);
    EXPECT_EQ(view->index().size(), int(notesAnnotations().size()) + 1) << "annotations and their user group";
    EXPECT_TRUE(view->openNote(note->objectID())) << "opening again rebuilds";
    // The same count after the second opening shows that the old layers were replaced and not
    // added to.
    EXPECT_EQ(view->layers().size(), annotationsShown);
    view->closeNote();
    EXPECT_EQ(view->layers().size(), 0);
    EXPECT_EQ(view->index().size(), 0);
    // Closing a view that has no note open has to be harmless; there is nothing to compare, it
    // only has to return.
    view->closeNote();
}

TEST_F(FloatingViewTest, OpeningInViewReadsTheRecordsOnceFromTheNotesStoreReadyForTheirLayers)
{
    fillNote();
    // A stroke's samples (what the pen recorded) are not drawn: they stay in the store until asked for.
    const QByteArray samples = values::dataFromFloatArray({1, 2, 3, 4, 5, 6});
    // The pen stroke is found by its brush name, since strokes of other brushes may be among the
    // annotations too.
    QString pen;
    for (const auto &a : notesAnnotations())
        if (a->drawbrushname() == QStringLiteral("Pen"))
            pen = a->recordName().value_or(QString());
    ASSERT_FALSE(pen.isEmpty());
    stored(pen)->setDrawpoints(samples);
    // Saved before the recorders are attached, so that this write and the lookups leading to it
    // are not counted among the reads of the opening.
    save(false);
    store::PersistentStore *noteStore = note->objectID().persistentStore();
    ASSERT_NE(noteStore, nullptr);

    store::StatementRecorder inNoteStore;
    store::StatementRecorder elsewhere;
    const auto stores = manager->coordinator().persistentStores();
    // Each store reports to one of two recorders, which splits the traffic into the store that
    // holds the note and all the others.
    for (store::PersistentStore *store : stores)
        store->setRecorder(store == noteStore ? &inNoteStore : &elsewhere);
    // Set before opening, because the test expects the records in view to be read by the opening
    // itself, together with what their layers draw from.
    view->setShownRect(QRectF(0, 0, 612, 800));
    const bool opened = view->openNote(note->objectID());
    // The recorders are locals of this test, so the stores must let go of them before any
    // assertion can leave the function. That is why the result of opening is kept in a variable
    // and checked only afterwards.
    for (store::PersistentStore *store : stores)
        store->setRecorder(nullptr);
    ASSERT_TRUE(opened);
    EXPECT_EQ(view->layers().size(), int(notesAnnotations().size()) - 1) << "all but the highlight";

    // Each step of a statement is recorded; what matters is which statements ran, in order.
    auto statements = [](const store::StatementRecorder &recorder) {
        // Keeps the distinct SELECT texts in the order first seen. A statement run again with the
        // same text counts once, so the numbers below are numbers of different statements, not of
        // executions.
        QStringList sql;
        for (const auto &operation : recorder.operations)
            if (operation.first.startsWith(QStringLiteral("SELECT")) && !sql.contains(operation.first))
                sql.append(operation.first);
        return sql;
    };
    for (const QString &sql : statements(elsewhere))
        EXPECT_FALSE(sql.contains(QStringLiteral("\"AnnotationGroup\"")) ||
                     sql.contains(QStringLiteral("\"Note\"")))
            << "a note's groups and records are all in its store: " << sql.toStdString();
    QStringList annotationReads;
    int groupReads = 0;
    // Sorts the reads of the note's store: group reads are counted, annotation reads are
    // collected, and annotation reads filtered only by a parent are left aside.
    for (const QString &sql : statements(inNoteStore)) {
        if (sql.contains(QStringLiteral("FROM \"AnnotationGroup\"")))
            ++groupReads;
        else if (sql.contains(QStringLiteral("FROM \"Annotation\"")) &&
                 !sql.contains(QStringLiteral("t0.\"parent\" = ?1))")))
            annotationReads.append(
                sql);  // leaving out the members of the user group, read as its relationship
    }
    EXPECT_EQ(groupReads, 1) << "the flash cards are taken from the note's groups";
    // The records in view with what their layers draw from, then what the layers of kinds other than
    // strokes need besides, for all of them together; no layer reads its row on its own.
    ASSERT_EQ(annotationReads.size(), 2) << annotationReads.join(QLatin1Char('\n')).toStdString();
    // The first read brings the paths a stroke is drawn from but not its samples. The second names
    // its rows in one IN list, so the remaining kinds are fetched together and not row by row.
    EXPECT_TRUE(annotationReads[0].contains(QStringLiteral("\"drawpaths\"")));
    EXPECT_FALSE(annotationReads[0].contains(QStringLiteral("\"drawpoints\"")));
    EXPECT_TRUE(annotationReads[1].contains(QStringLiteral("\"Z_PK\" IN (")));

    EXPECT_EQ(stored(pen)->drawpoints(), samples) << "read from the store when asked for";
}

TEST_F(FloatingViewTest, SavesReachTheLayersAndOwnDeletesAreNotAnnounced)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    const int shown = view->layers().size();

    // Another writer (sync stands in here) adds a record.
    auto added = annotation(kinds::Square, QRectF(50, 420, 40, 30));
    save(false);
    // A save reaches the view through the event loop some time after it is written, so the test
    // waits for the result instead of checking at once. The same holds for each spinUntil below.
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().size() == shown + 1; }));
    const QString name = *added->recordName();
    EXPECT_TRUE(view->index().contains(name));

    // The same record deleted by sync while selected: announced once.
    view->setSelection({name});
    // A sync context makes this deletion count as someone else's, which is what earns the alert.
    deleteIn(manager->newSyncContext(), added->objectID());
    ASSERT_TRUE(test::spinUntil([&] { return !view->layers().contains(name); }));
    EXPECT_EQ(presenter.alerts.size(), 1);
    EXPECT_TRUE(view->selection().isEmpty());

    // The overlay's own delete: not announced, one undo step, undo brings it back.
    const QString square = nameOfKind(annotations::AnnotationKind::Circle);
    view->setSelection({square});
    const int rows = historyRows();
    view->selectionCommands().deleteSelection();
    ASSERT_TRUE(test::spinUntil([&] { return !view->layers().contains(square); }));
    // The layer can disappear before the rest of the work is done. Settling first gives a late
    // alert or history row the chance to show up before the counts are compared.
    settle();
    EXPECT_EQ(presenter.alerts.size(), 1);
    EXPECT_EQ(historyRows(), rows + 1);
    ASSERT_TRUE(history->undo(noteName(), main()));
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().contains(square); }));
}

// Who deleted a selected record is told by the save that deleted it: other writers of this program stay
// silent, sync is announced, also when both happen at once.
TEST_F(FloatingViewTest, ADeletedSelectionIsAnnouncedOnlyWhenSyncDeletedIt)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    // One way of deleting a record: who is printed when a check fails, remove does the deletion,
    // and alerts is how many more alerts it must cause.
    struct Case {
        const char *who;
        std::function<void(const store::ObjectID &)> remove;
        int alerts;
    };
    const QList<Case> cases{
        {"a plain writing context of this program",
         [&](const store::ObjectID &id) { deleteIn(manager->newWritingContext(), id); }, 0},
        {"another overlay's editor",
         [&](const store::ObjectID &id) {
             // This second view never opens a note; only its editor is used. It must live until
             // the deletion has reported back, hence the wait before the lambda returns.
             FloatingView other(scene, *manager);
             std::optional<bool> done;
             deleteRecords(other.editor(), {id}, [&](const persistence::Result<void> &r) { done = r.ok(); });
             // A failed ASSERT returns from this lambda only, and needs it to return void. The
             // loop below would go on and meet its own wait for the layer to go.
             ASSERT_TRUE(test::spinUntil([&] { return done.has_value(); }));
         },
         0},
        {"a sync context", [&](const store::ObjectID &id) { deleteIn(manager->newSyncContext(), id); }, 1},
        {"the record service's save path",
         [&](const store::ObjectID &id) {
             auto context = manager->newWritingContext();
             context->performAndWait([&] { context->deleteObject(context->objectWithID(id)); });
             // The context is a plain writing one, as in the first case. The save call makes the
             // difference: what goes through this path counts as sync's and is announced.
             ASSERT_TRUE(manager->saveCloudManagedObjectContext(context).ok());
         },
         1},
    };
    for (const Case &c : cases) {
        // Every round gets a fresh record, since the one before it was deleted. It has to have its
        // layer before it can stand for something the user selected and then lost.
        auto added = annotation(kinds::Square, QRectF(50, 420, 40, 30));
        save(false);
        const QString name = *added->recordName();
        ASSERT_TRUE(test::spinUntil([&] { return view->layers().contains(name); })) << c.who;
        view->setSelection({name});
        // Alerts of earlier rounds stay in the list, so each case is judged by the increase.
        const qsizetype before = presenter.alerts.size();
        c.remove(added->objectID());
        ASSERT_TRUE(test::spinUntil([&] { return !view->layers().contains(name); })) << c.who;
        settle();
        EXPECT_EQ(presenter.alerts.size() - before, c.alerts) << c.who;
        EXPECT_TRUE(view->selection().isEmpty()) << c.who;
    }

    // The overlay's own delete and sync's of another selected record at the same time: one alert, for
    // sync's, however the saves and their merges interleave.
    auto mine = annotation(kinds::Square, QRectF(50, 420, 40, 30));
    auto theirs = annotation(kinds::Square, QRectF(150, 420, 40, 30));
    save(false);
    const QString mineName = *mine->recordName();
    const QString theirsName = *theirs->recordName();
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().contains(mineName) && view->layers().contains(theirsName); }));
    view->setSelection({mineName});
    const qsizetype before = presenter.alerts.size();
    // Not waited for: the selection moves on to the other record and sync deletes that one while
    // this deletion may still be on its way. The view must still know this one as its own although
    // it is no longer selected.
    view->selectionCommands().deleteSelection();
    view->setSelection({theirsName});
    deleteIn(manager->newSyncContext(), theirs->objectID());
    ASSERT_TRUE(test::spinUntil([&] { return !view->layers().contains(mineName) && !view->layers().contains(theirsName); }));
    settle();
    EXPECT_EQ(presenter.alerts.size() - before, 1);
}

// Checks that the overlay follows a change of parent like a deletion, and a change of bounds as an
// update, even when both arrive in the same save.
TEST_F(FloatingViewTest, ARecordMovedToAnotherNoteLeavesTheOverlayAndOneMovedOnThePageStays)
{
    auto staying = annotation(kinds::Square, QRectF(50, 50, 40, 30));
    auto leaving = annotation(kinds::Square, QRectF(150, 50, 40, 30));
    // The target is a second note with a group of its own; giving a record that group as parent
    // moves it out of the open note.
    auto otherNote = manager->factories().createNote(nullptr, *main(), false);
    auto otherGroup = manager->factories().availableAnnotationGroup(otherNote, *main(), false, false, false);
    save(false);
    const QString stays = *staying->recordName(), leaves = *leaving->recordName();
    ASSERT_TRUE(view->openNote(note->objectID()));
    ASSERT_TRUE(view->layers().contains(leaves));

    // Another writer moves one across the page and the other into the other note, in one save.
    auto writing = manager->newWritingContext();
    writing->performAndWait([&] {
        auto moved = persistence::fetchObjectByRecordName<persistence::Annotation>(stays, *writing);
        annotations::writeBounds(*moved, QRectF(60, 50, 40, 30));
        auto gone = persistence::fetchObjectByRecordName<persistence::Annotation>(leaves, *writing);
        // The group was created in main(), so it is looked up again by its ID in the writing
        // context before it becomes the parent there. Objects are tied to the context they came
        // from.
        gone->setParent(std::dynamic_pointer_cast<persistence::AnnotationGroup>(writing->objectWithID(otherGroup->objectID())));
    });
    manager->saveBackgroundManagedObjectContext(writing, false, {}, {}, {});
    ASSERT_TRUE(test::spinUntil([&] { return !view->index().contains(leaves); }));
    EXPECT_FALSE(view->layers().contains(leaves));
    // The pointer leads into the index, so it is looked up after the wait and used at once. The
    // bounds went from x 50 to x 60 with the size unchanged.
    const IndexedRecord *moved = view->index().find(stays);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->bounds, QRectF(60, 50, 40, 30));
    EXPECT_TRUE(view->layers().contains(stays));
}

// Walks through one editing session in order. Later steps rely on earlier ones: the copy holds the
// nudged positions, and the last alert count covers the whole test.
TEST_F(FloatingViewTest, SelectMoveCopyPasteDeleteAndUndo)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString circle = nameOfKind(annotations::AnnotationKind::Circle);
    const QString text = nameOfKind(annotations::AnnotationKind::FreeText);
    const QString bubble = nameOfKind(annotations::AnnotationKind::Bubble);
    view->setSelection({circle, text, bubble});
    EXPECT_EQ(selectionMenuItems(view->selectedRecords(), {}, true).first().title, QStringLiteral("Cut"));

    // Shift + right arrow: 10 points, one undo step; the layer follows.
    const QRectF before = view->index().find(circle)->bounds;
    // Taken before the nudge, so that moving three records can be seen to add a single history
    // row.
    const int rows = historyRows();
    const auto step = nudgeStep(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(step.has_value());
    view->selectionCommands().moveSelection(step->x(), step->y());
    ASSERT_TRUE(test::spinUntil([&] { return view->index().find(circle)->bounds.x() == before.x() + 10; }));
    settle();
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_EQ(view->index().find(circle)->bounds.size(), before.size());

    // Copy and paste: three new records, offsets kept, selected once saved; undo takes all three.
    const QByteArray payload = view->selectionCommands().copySelection();
    const int shown = view->layers().size();
    std::optional<bool> pasted;
    ASSERT_TRUE(view->selectionCommands().paste(payload, QPointF(20, 380), [&](const auto &r) { pasted = r.ok(); }));
    // The completion and the new layers arrive separately and in no promised order, so both are
    // waited for before the selection is read.
    ASSERT_TRUE(test::spinUntil([&] { return pasted.has_value() && view->layers().size() == shown + 3; }));
    EXPECT_TRUE(*pasted);
    ASSERT_EQ(view->selection().size(), 3);
    QRectF pastedBox;
    for (const QString &name : view->selection()) {
        EXPECT_FALSE(QStringList({circle, text, bubble}).contains(name));
        ASSERT_TRUE(view->index().find(name));
        // A null rectangle means no box yet: the first record's bounds replace it and the others
        // are united with it, giving the smallest box around all three pasted records.
        pastedBox = pastedBox.isNull() ? view->index().find(name)->bounds : pastedBox.united(view->index().find(name)->bounds);
    }
    // The expected path is that box's corners, clockwise from the top left.
    EXPECT_EQ(view->lassoPath(), (QList<QPointF>{pastedBox.topLeft(), pastedBox.topRight(), pastedBox.bottomRight(),
                                                 pastedBox.bottomLeft()}))
        << "a paste of several objects lays the lasso path around them";
    saveScreenshot(QStringLiteral("overlay_pasted"), 700);

    // The editor's undo is this program's change: the pasted selection goes without an alert.
    ASSERT_TRUE(history->undo(noteName(), main()));
    // Back to the number of layers before the paste. That no alert came with it is shown by the
    // total of one further down, which belongs to the refused paste.
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().size() == shown; }));

    // A bad pasteboard: nothing pasted, and the user is told.
    EXPECT_FALSE(view->selectionCommands().paste(QByteArray("from another program"), QPointF(0, 0)));
    EXPECT_EQ(presenter.alerts.size(), 1);
}

// A held arrow key nudges again before the last nudge is saved, and a style chosen again and again
// does the same. With every save slowed, the steps still land in the order made: the store ends with
// the last nudge's place and the last style, none of the nudges is lost, and undoing every step brings
// the selection back.
TEST_F(FloatingViewTest, QuickSuccessiveStepsLandInTheOrderMade)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString circle = nameOfKind(annotations::AnnotationKind::Circle);
    const QString line = nameOfKind(annotations::AnnotationKind::Line);
    const QRectF before = view->index().find(circle)->bounds;
    const QRectF lineBefore = view->index().find(line)->bounds;
    // Slows every recording so that the calls below are made while earlier steps are still being
    // written. Without the pause they could finish one by one and the order would hardly be
    // tested.
    history->pauseEachRecording(std::chrono::milliseconds(15));

    view->setSelection({circle, line});
    constexpr int kNudges = 12;
    for (int i = 0; i < kNudges; ++i)
        view->selectionCommands().moveSelection(1, 0);
    const QList<OverlayAction> styles = {OverlayAction::LineType1, OverlayAction::LineType3,
                                         OverlayAction::LineType2, OverlayAction::LineType5,
                                         OverlayAction::LineType4};
    for (OverlayAction style : styles)
        view->selectionCommands().setLineStyle(*lineStyleFor(style));
    settle();
    history->pauseEachRecording(std::chrono::milliseconds(0));

    // What reached the store, read in a context of its own.
    const auto reader = manager->newWritingContext();
    QRectF storedCircle, storedLine;
    std::optional<annotations::MyCustomShape> storedStyle;
    reader->performAndWait([&] {
        storedCircle = annotations::boundRect(*persistence::fetchObjectByRecordName<persistence::Annotation>(circle, *reader));
        const auto lineRecord = persistence::fetchObjectByRecordName<persistence::Annotation>(line, *reader);
        storedLine = annotations::boundRect(*lineRecord);
        storedStyle = annotations::customShape(*lineRecord);
    });
    EXPECT_EQ(storedCircle.x(), before.x() + kNudges);
    EXPECT_EQ(storedCircle.size(), before.size());
    EXPECT_EQ(storedLine.x(), lineBefore.x() + kNudges);
    ASSERT_TRUE(storedStyle.has_value());
    // The list ends with LineType4, so that style has to be the one in the store however the five
    // writes overlapped.
    const LineStyle last = *lineStyleFor(styles.last());
    EXPECT_EQ(storedStyle->startType, last.startType);
    EXPECT_EQ(storedStyle->endType, last.endType);
    EXPECT_EQ(storedStyle->lineType, last.lineType);
    EXPECT_EQ(view->index().find(circle)->bounds.x(), before.x() + kNudges);

    // Undone to the start, every step with it: the selection is back where it was.
    for (int steps = 0; steps < 40 && history->undoRedoTargets(noteName(), *main()).undo; ++steps) {
        bool undone = false;
        ASSERT_TRUE(history->undo(noteName(), main(), [&] { undone = true; }));
        // Each undo is waited for before the next is asked for, because the loop condition reads
        // the history the previous one has changed.
        ASSERT_TRUE(test::spinUntil([&] { return undone; }));
        settle();
    }
    // Shows that the loop stopped because nothing was left to undo, not because it reached its
    // limit.
    EXPECT_FALSE(history->undoRedoTargets(noteName(), *main()).undo);
    EXPECT_EQ(view->index().find(circle)->bounds.x(), before.x());
}

// Selection works from indexed bounds, so the points are derived from the index. The last argument
// of tapSelect tells whether a selection is already being made, which decides between selecting
// quietly and showing the menu.
TEST_F(FloatingViewTest, TapsAndLassosSelectFromTheIndex)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString square = nameOfKind(annotations::AnnotationKind::Square);
    const QString circle = nameOfKind(annotations::AnnotationKind::Circle);
    const QRectF squareBounds = view->index().find(square)->bounds;
    const QRectF circleBounds = view->index().find(circle)->bounds;

    auto first = view->tapSelect(squareBounds.center(), Qt::NoModifier, 1, false, false);
    EXPECT_TRUE(first.taken);
    EXPECT_FALSE(first.menuAt.has_value()) << "a first tap selects without a menu";
    EXPECT_EQ(view->selection(), QStringList{square});
    // Aims at the middle of the circle's lower edge rather than its centre. Shift adds to the
    // selection, and the names stay in the order they were tapped.
    view->tapSelect(circleBounds.center() + QPointF(0, circleBounds.height() / 2), Qt::ShiftModifier, 1, false, true);
    EXPECT_EQ(view->selection(), (QStringList{square, circle}));
    auto again = view->tapSelect(squareBounds.center(), Qt::NoModifier, 1, false, true);
    EXPECT_TRUE(again.menuAt.has_value()) << "a tap while selecting shows the menu";
    // A tap on empty page is not taken and leaves the selection alone. The check below it also
    // shows that the plain tap before narrowed two selected records to the one tapped.
    EXPECT_FALSE(view->tapSelect(QPointF(620, 5), Qt::NoModifier, 1, false, true).taken);
    EXPECT_EQ(view->selection(), QStringList{square});

    // Ten points around the square are enough to count as a lasso, so no paste menu is offered in
    // its place.
    const LassoOutcome lasso = view->lassoSelect(
        {{250, 20}, {300, 15}, {380, 20}, {385, 60}, {380, 110}, {330, 112}, {300, 112}, {255, 110}, {250, 80}, {248, 50}},
        LassoMode::Any);
    EXPECT_FALSE(lasso.pasteMenuAt.has_value());
    EXPECT_EQ(view->selection(), QStringList{square});
}

// A lasso that caught something stays as the selection's outline and moves with it; any other way of
// selecting, or a lasso that caught nothing, drops it.
TEST_F(FloatingViewTest, ALassoPathStaysAroundWhatItCaughtAndMovesWithIt)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString square = nameOfKind(annotations::AnnotationKind::Square);
    const QString circle = nameOfKind(annotations::AnnotationKind::Circle);
    const QList<QPointF> aroundSquare{{250, 20}, {300, 15}, {380, 20}, {385, 60}, {380, 110},
                                      {330, 112}, {300, 112}, {255, 110}, {250, 80}, {248, 50}};
    int reports = 0;
    QObject::connect(view.get(), &FloatingView::selectionChanged, [&] { ++reports; });

    view->lassoSelect(aroundSquare, LassoMode::Any);
    ASSERT_EQ(view->selection(), QStringList{square});
    EXPECT_EQ(view->lassoPath(), aroundSquare);

    // The path moves at once, before the save: its first point goes from (250, 20) to (260, 19).
    // The record's bounds follow only when the save comes back, so they are waited for.
    view->selectionCommands().moveSelection(10, -1);
    QList<QPointF> moved = aroundSquare;
    for (QPointF &p : moved)
        p += QPointF(10, -1);
    EXPECT_EQ(view->lassoPath(), moved) << "the path moves with the arrow keys, point for point";
    ASSERT_TRUE(test::spinUntil([&] { return view->index().find(square)->bounds.x() == 270; }));

    // Cleared so that only the signals of deselectAll are counted: dropping the selection and its
    // path together must be reported once, not once for each.
    reports = 0;
    view->deselectAll();
    EXPECT_TRUE(view->lassoPath().isEmpty());
    EXPECT_EQ(reports, 1);

    // The same points are used again although the square now lies 10 points further right; it is
    // still inside them.
    view->lassoSelect(aroundSquare, LassoMode::Any);
    ASSERT_FALSE(view->lassoPath().isEmpty());
    const QRectF circleBounds = view->index().find(circle)->bounds;
    view->tapSelect(circleBounds.center() + QPointF(0, circleBounds.height() / 2), Qt::NoModifier, 1, false, true);
    EXPECT_EQ(view->selection(), QStringList{circle});
    EXPECT_TRUE(view->lassoPath().isEmpty()) << "a tap selection has no lasso";

    view->lassoSelect(aroundSquare, LassoMode::Any);
    QList<QPointF> overNothing;
    for (int i = 0; i < 12; ++i)
        overNothing << QPointF(640 + 20 * std::cos(i / 2.0), 700 + 20 * std::sin(i / 2.0));
    view->lassoSelect(overNothing, LassoMode::Any);
    EXPECT_TRUE(view->selection().isEmpty());
    EXPECT_TRUE(view->lassoPath().isEmpty()) << "a lasso that caught nothing goes";
    // Nine points, one fewer than the path that selects. This is no longer treated as a lasso: a
    // place for the paste menu comes back instead.
    const LassoOutcome tooShort = view->lassoSelect(aroundSquare.mid(0, 9), LassoMode::Any);
    EXPECT_TRUE(tooShort.pasteMenuAt.has_value());
    EXPECT_TRUE(view->lassoPath().isEmpty());

    view->lassoSelect(aroundSquare, LassoMode::Any);
    std::optional<bool> deleted;
    view->selectionCommands().deleteSelection([&](const auto &r) { deleted = r.ok(); });
    // Checked before the wait: the path goes when the deletion is asked for, not when it has been
    // saved.
    EXPECT_TRUE(view->lassoPath().isEmpty()) << "deleting the selection drops its lasso";
    ASSERT_TRUE(test::spinUntil([&] { return deleted.has_value(); }));

    // Records of a lasso's selection deleted elsewhere: the selection is what the path still encloses.
    QList<QPointF> aroundBoth;
    for (int i = 0; i < 24; ++i)
        aroundBoth << QPointF(460 + 120 * std::cos(i * M_PI / 12), 62 + 42 * std::sin(i * M_PI / 12));
    const QString line = nameOfKind(annotations::AnnotationKind::Line);
    view->lassoSelect(aroundBoth, LassoMode::Any);
    // Compared as sets because the order in which a lasso lists its records does not matter here.
    ASSERT_EQ(QSet<QString>(view->selection().begin(), view->selection().end()), (QSet<QString>{circle, line}));
    main()->deleteObject(stored(line));
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return !view->index().contains(line); }));
    EXPECT_EQ(view->selection(), QStringList{circle});
    // As long as one record is left, the path stays exactly as drawn and is not fitted to what
    // remains. It goes with the last record, as the next steps show.
    EXPECT_EQ(view->lassoPath(), aroundBoth);
    main()->deleteObject(stored(circle));
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return !view->index().contains(circle); }));
    EXPECT_TRUE(view->selection().isEmpty());
    EXPECT_TRUE(view->lassoPath().isEmpty()) << "a path round nothing goes";
}

// A record on a flash card is drawn on the side it belongs to, at its own place on the page: over the card,
// turned over with it.
TEST_F(FloatingViewTest, FlashCardMembersAreDrawnOnTheirSideWhereTheyLie)
{
    auto card = userGroup(QRectF(100, 100, 200, 150));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    auto front = shape(kinds::Square, annotations::ShapeType::kRectangle, {120, 130, 60, 40}, QColor(200, 40, 40));
    front->setParent(card);
    // True puts a member on the front, false on the back; the loop below looks for each on the
    // matching side.
    front->setIsFrontOrBack(true);
    auto back = shape(kinds::Circle, annotations::ShapeType::kCircle, {200, 170, 50, 50}, QColor(20, 130, 60));
    back->setParent(card);
    back->setIsFrontOrBack(false);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    annotations::IAnnotLayer *cardLayer = view->layers().layer(*card->recordName());
    ASSERT_TRUE(cardLayer && cardLayer->viewForFlashCard());
    auto *cardView = dynamic_cast<annotations::IFlashCardView *>(cardLayer->viewForFlashCard());
    ASSERT_TRUE(cardView);
    struct Row {
        std::shared_ptr<persistence::Annotation> member;
        annotations::IFlashCardOneView *side;
    };
    // Both members are checked although only the front is showing, so the back's layer must exist
    // and be placed before the card is turned.
    for (const Row &row : {Row{front, cardView->frontView()}, Row{back, cardView->backView()}}) {
        annotations::IAnnotLayer *layer = view->layers().layer(*row.member->recordName());
        ASSERT_TRUE(layer && layer->layer());
        EXPECT_TRUE(row.side->displayView()->isAncestorOf(layer->layer())) << "on its card's side";
        // Compared in scene coordinates, because the layer hangs inside a card that starts at
        // (100, 100). The front square's centre is (150, 150); using its page position as a
        // position on the card would put it at (250, 250).
        const QRectF drawn = layer->layer()->mapRectToScene(layer->layer()->boundingRect());
        const QRectF stored = annotations::boundRect(*row.member);
        EXPECT_NEAR(drawn.center().x(), stored.center().x(), 4) << "where it lies on the page";
        EXPECT_NEAR(drawn.center().y(), stored.center().y(), 4) << "where it lies on the page";
    }
}

// A note opened without flash cards still shows one saved to it later, and never one of another note.
TEST_F(FloatingViewTest, FlashCardsSavedAfterOpeningANoteWithoutCardsAppear)
{
    ASSERT_TRUE(view->openNote(note->objectID()));
    auto otherNote = manager->factories().createNote(nullptr, *main(), false);
    auto elsewhere = manager->factories().availableAnnotationGroup(otherNote, *main(), true, false, true);
    elsewhere->setIsFlashCard(true);
    // The other note's card and this one go into the same save. Once this one has appeared, the
    // other has been written too, so its absence below means it was left out and not merely late.
    auto card = userGroup(QRectF(100, 100, 200, 150));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    save(false);
    const QString name = *card->recordName();
    ASSERT_TRUE(test::spinUntil([&] { return view->layers().contains(name); }));
    const annotations::IAnnotLayer *cardLayer = view->layers().layer(name);
    ASSERT_TRUE(cardLayer && cardLayer->viewForFlashCard()) << "drawn as a card";
    ASSERT_NE(view->index().find(name), nullptr);
    EXPECT_TRUE(view->index().find(name)->isFlashCard);
    EXPECT_FALSE(view->index().contains(*elsewhere->recordName()));

    // The card was first added by a live update; opening again has to find it by reading the
    // store.
    EXPECT_TRUE(view->openNote(note->objectID())) << "opening again finds the saved card";
    EXPECT_TRUE(view->layers().contains(name));
    EXPECT_FALSE(view->index().contains(*elsewhere->recordName()));
}

TEST_F(FloatingViewTest, LineStylesChangeOnlyTheSelectedLines)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString line = nameOfKind(annotations::AnnotationKind::Line);
    const QString square = nameOfKind(annotations::AnnotationKind::Square);
    // Kept to show that the selected square is not rewritten when a line style is chosen for the
    // selection.
    const QByteArray squareContents = *stored(square)->contents();
    view->setSelection({line, square});
    const int rows = historyRows();
    std::optional<bool> done;
    // The return value is the number of lines the style applies to: one of the two selected
    // records here, and none further down when only the square is selected.
    EXPECT_EQ(view->selectionCommands().setLineStyle(*lineStyleFor(OverlayAction::LineType5), [&](const auto &r) { done = r.ok(); }), 1);
    ASSERT_TRUE(test::spinUntil([&] { return done.has_value(); }));
    settle();
    auto shape = annotations::customShape(*stored(line));
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->startType, 1);
    EXPECT_EQ(shape->endType, 1);
    EXPECT_EQ(shape->lineType, 0);
    EXPECT_EQ(*stored(square)->contents(), squareContents);
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_EQ(lineStyleFor(OverlayAction::LineType2), (LineStyle{0, 0, 1}));
    // An action that is not a line style gives no value, so callers must check before using the
    // result.
    EXPECT_FALSE(lineStyleFor(OverlayAction::Copy).has_value());
    view->setSelection({square});
    EXPECT_EQ(view->selectionCommands().setLineStyle(LineStyle{}), 0);
}

TEST_F(FloatingViewTest, EveryKindOfRecordInBothThemes)
{
    fillNote();
    ASSERT_TRUE(view->openNote(note->objectID()));
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        scene.setBackgroundBrush(theme == testsupport::Theme::dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
        // A plain page behind the records, redrawn for each theme. It starts at the scene's origin
        // and is 612 wide, like the note's page in the other tests.
        auto *page = scene.addRect(QRectF(0, 0, 612, 440), QPen(Qt::NoPen),
                                   QBrush(theme == testsupport::Theme::dark ? QColor(58, 58, 60) : Qt::white));
        // Far below any layer, so the page cannot cover a record whatever stacking order the
        // records use.
        page->setZValue(-1e12);
        saveScreenshot(QStringLiteral("overlay_") + suffix);
        // Removing an item hands it back to the caller, so it is deleted here. Left in place, it
        // would lie behind the page of the next theme.
        scene.removeItem(page);
        delete page;
    });
}

TEST_F(FloatingViewTest, ATapInsideASelectedFlashCardTurnsItOverAsOneUndoStep)
{
    auto card = userGroup(QRectF(100, 100, 200, 150));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(true);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString name = *card->recordName();
    ASSERT_TRUE(view->index().contains(name));
    // The point (150, 150) is inside the card, which spans x 100 to 300 and y 100 to 250, so
    // neither refusal here is due to the position.
    EXPECT_FALSE(view->flashCards().toggleAt(QPointF(150, 150))) << "a card without a view has no flip button";
    EXPECT_FALSE(view->flashCards().flipSelectedAt(view->selection(), QPointF(150, 150))) << "not selected";

    view->setSelection({name});
    // x 350 is past the card's right edge at 300. Being selected is not enough; the tap has to
    // land on the card.
    EXPECT_FALSE(view->flashCards().flipSelectedAt(view->selection(), QPointF(350, 150))) << "outside the card";
    const int rows = historyRows();
    bool saved = false;
    ASSERT_TRUE(view->flashCards().flipSelectedAt(view->selection(), QPointF(150, 150), [&](const auto &) { saved = true; }));
    ASSERT_TRUE(test::spinUntil([&] { return saved; }));
    settle();
    // main() may still hold the values from before the flip, so the card is refreshed to read what
    // was saved.
    main()->refreshObject(card, false);
    EXPECT_EQ(card->isFrontShowing(), false);
    EXPECT_EQ(historyRows(), rows + 1);
    // The index is updated on its own path from the save, so it is waited for separately from the
    // stored value.
    ASSERT_TRUE(test::spinUntil([&] { return !view->index().find(name)->isFrontShowing; }));

    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    ASSERT_TRUE(test::spinUntil([&] { return view->index().find(name)->isFrontShowing; }));
}

// Saves outlive the view that asked for them: a view closed before its additions, paste and deletion
// are written must not be called back (the saves still land).
TEST_F(FloatingViewTest, AViewGoneBeforeItsSavesFinishIsNotCalledBack)
{
    ASSERT_TRUE(view->openNote(note->objectID()));
    // Supplies the geometry that additions are placed by. The lambda captures nothing and builds
    // its answer afresh on each call.
    view->additions().setAdditionView([] {
        AdditionView shown;
        shown.visible = QRectF(0, 0, 612, 400);
        shown.overlay = QSizeF(612, 792);
        return shown;
    });
    // This first shape is allowed to finish: the copy, and the deletion further down, need a saved
    // and selected record.
    ASSERT_TRUE(view->additions().addShape(std::nullopt, 2, Qt::white, Qt::black, 2));
    ASSERT_TRUE(test::spinUntil([&] { return view->selection().size() == 1; }));
    const QByteArray copied = view->selectionCommands().copySelection();
    int called = 0;
    ASSERT_TRUE(view->additions().addShape(std::nullopt, 1, Qt::white, Qt::black, 2, [&](const auto &) { ++called; }));
    ASSERT_TRUE(view->selectionCommands().paste(copied, QPointF(300, 300), [&](const auto &) { ++called; }));
    view->selectionCommands().deleteSelection([&](const auto &) { ++called; });
    // The view goes straight after the three requests, with no event handling in between, while
    // their completions are still to come.
    view.reset();
    settle();
    // The condition never holds, so this simply keeps events running up to its limit, giving a
    // late callback time to arrive. The result is ignored on purpose.
    test::spinUntil([] { return false; }, 300);
    EXPECT_EQ(called, 0);
}

// New objects from attributes: placed at the visible centre, one undo step each, selected once saved;
// a text box on a flash card showing its back goes on that side of the card.
TEST_F(FloatingViewTest, ShapesImagesAndTextBoxesAreAddedPlacedAndSelected)
{
    ASSERT_TRUE(view->openNote(note->objectID()));
    // Without the geometry there is no visible centre to place a shape at, so the request is
    // refused and nothing is written.
    EXPECT_FALSE(view->additions().addShape(std::nullopt, 0, Qt::white, Qt::black, 2)) << "no additions view yet";
    view->additions().setAdditionView([] {
        AdditionView shown;
        shown.visible = QRectF(0, 0, 612, 400);
        shown.overlay = QSizeF(612, 792);
        return shown;
    });
    const int rows = historyRows();
    // Shapes are numbered 0 to 5; 2, used next, is the circle.
    EXPECT_FALSE(view->additions().addShape(std::nullopt, 6, Qt::white, Qt::black, 2)) << "no seventh shape";
    ASSERT_TRUE(view->additions().addShape(std::nullopt, 2, QColor(10, 200, 10), QColor(200, 10, 10), 3.7));
    ASSERT_TRUE(test::spinUntil([&] { return view->selection().size() == 1; }));
    settle();
    auto circle = stored(view->selection().front());
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->type(), kinds::Circle);
    // The visible area is 612 x 400, so its centre is (306, 200). A shape of 100 x 100 around it
    // starts at (256, 150).
    EXPECT_EQ(annotations::boundRect(*circle), QRectF(256, 150, 100, 100));
    EXPECT_EQ(circle->linewidth(), 3.7f);
    // The record keeps the width as given, 3.7, while the shape's own stroke size is a whole
    // number and is cut down to 3, not rounded up to 4.
    EXPECT_EQ(annotations::customShape(*circle)->strokeSize, 3);
    EXPECT_EQ(circle->overlaycolor(), colour(QColor(10, 200, 10)));
    EXPECT_EQ(historyRows(), rows + 1);

    // An image 4000 x 1000: capped to 2048 x 512, its longer side 70 % of the overlay's width, one step
    // below the circle.
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    const QString before = view->selection().front();
    ASSERT_TRUE(view->additions().addImage(wide, std::nullopt, 1.0));
    // One record was selected already, so the size alone would hold at once. The changed name is
    // what shows that the image has been saved and selected.
    ASSERT_TRUE(test::spinUntil([&] { return view->selection().size() == 1 && view->selection().front() != before; }));
    settle();
    auto image = stored(view->selection().front());
    EXPECT_EQ(image->type(), kinds::Stamp);
    const QRectF placed = annotations::boundRect(*image);
    // 70 % of 612 is 428.4. The picture is four times as wide as high, also after the cap, which
    // gives a height of 107.1.
    EXPECT_NEAR(placed.width(), 0.7 * 612, 0.5);
    EXPECT_NEAR(placed.height(), 0.7 * 612 / 4, 0.5);
    EXPECT_NEAR(placed.center().y(), 215, 0.5) << "repeats step 15 points down";

    // A text box on the back of a flash card.
    auto card = userGroup(QRectF(0, 0, 612, 400));
    card->setIsFlashCard(true);
    card->setIsFrontShowing(false);
    save(false);
    // The text box is placed by what the view knows of the cards, so the card must be in the index
    // before the box is added.
    ASSERT_TRUE(test::spinUntil([&] { return view->index().contains(*card->recordName()); }));
    std::optional<QString> boxName;
    text::Font font;
    font.family = QStringLiteral("DejaVu Sans");
    font.pointSize = 14;
    ASSERT_TRUE(view->additions().addTextBox(font, std::nullopt, QPointF(300, 200), [&](std::optional<QString> name) {
        // A missing name is stored as an empty string, so that has_value only tells that the
        // callback has come; a failed addition then shows up when the record is looked up.
        boxName = name ? name : QString();
    }));
    ASSERT_TRUE(test::spinUntil([&] { return boxName.has_value(); }));
    settle();
    auto box = stored(*boxName);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->type(), kinds::FreeText);
    EXPECT_EQ(box->fontName(), "DejaVu Sans");
    EXPECT_EQ(box->fontSize(), 14.0f);
    EXPECT_EQ(box->isFrontOrBack(), false);
    EXPECT_EQ(box->parent()->recordName(), card->recordName());
    const QRectF boxRect = annotations::boundRect(*box);
    // Half of 250 x 50 taken from (300, 200) gives (175, 175).
    EXPECT_EQ(boxRect.topLeft(), QPointF(175, 175)) << "250 x 50 round the point";
    EXPECT_EQ(boxRect.width(), 250);
}

// Follows a drag from the first question, whether the data is accepted at all, through the
// feedback while hovering, to the drop itself. Images and text at the same point are treated
// differently.
TEST_F(FloatingViewTest, DropsFrameStampsTintTheOverlayAndInsertTextBoxes)
{
    auto stamp = annotation(kinds::Stamp, QRectF(100, 100, 200, 100));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    annotations::setImage(*stamp, picture);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    view->additions().setAdditionView([] {
        AdditionView shown;
        shown.visible = QRectF(0, 0, 612, 792);
        shown.overlay = QSizeF(612, 792);
        return shown;
    });
    QMimeData text;
    text.setText(QStringLiteral("Dropped words"));
    // Judged from the data alone, with no view involved: a single item is accepted, while two
    // files or empty data are refused.
    EXPECT_TRUE(OverlayDrops::canHandleDrop(text));
    QMimeData two;
    two.setUrls({QUrl(QStringLiteral("file:///a.png")), QUrl(QStringLiteral("file:///b.png"))});
    two.setText(QStringLiteral("two"));
    EXPECT_FALSE(OverlayDrops::canHandleDrop(two)) << "two items are refused";
    EXPECT_FALSE(OverlayDrops::canHandleDrop(QMimeData()));

    // An image over the stamp frames it; text over it tints the overlay; outside nothing and a refusal.
    DropFeedback over = view->drops().updateDropFeedback(true, QPointF(150, 150));
    // The first argument tells an image from a text. Only an image can go into a stamp, so the
    // same point frames the stamp for an image and tints the whole overlay for a text.
    EXPECT_EQ(over.result, DropFeedback::OverStamp);
    EXPECT_EQ(view->drops().dropFrame(), QRectF(100, 100, 200, 100));
    EXPECT_FALSE(view->drops().isDropTinted());
    EXPECT_EQ(view->drops().updateDropFeedback(false, QPointF(150, 150)).result, DropFeedback::Inside);
    EXPECT_FALSE(view->drops().dropFrame().has_value());
    EXPECT_TRUE(view->drops().isDropTinted());
    // x -5 is outside the overlay: the drop is refused and the tint left by the text before is
    // taken away.
    EXPECT_EQ(view->drops().dropProposal(true, QPointF(-5, 300)), Qt::IgnoreAction);
    EXPECT_FALSE(view->drops().isDropTinted());
    EXPECT_EQ(view->drops().dropProposal(true, QPointF(400, 500)), Qt::CopyAction);
    view->drops().dropEnded(true);
    EXPECT_FALSE(view->drops().isDropTinted());

    // Text dropped beside the stamp becomes a text box there; an empty text ends the insertion.
    EXPECT_EQ(view->drops().performDrop(text, QPointF(400, 500)), 1);
    ASSERT_TRUE(test::spinUntil([&] { return view->selection().size() == 1; }));
    settle();
    auto box = stored(view->selection().front());
    EXPECT_EQ(box->type(), kinds::FreeText);
    EXPECT_EQ(annotations::attributedText(*box).string(), "Dropped words");
    // The dropped text carried no font of its own, and the box ends up with Helvetica.
    EXPECT_EQ(box->fontName(), "Helvetica");
    // The empty text comes first and stops the run, so the one after it is not inserted either and
    // the count is 0.
    EXPECT_EQ(view->drops().insertDroppedTexts({text::AttributedString(), text::AttributedString("later")}, QPointF(50, 50)), 0);
    EXPECT_EQ(view->drops().insertDroppedTexts({text::AttributedString("outside")}, QPointF(-50, 50)), 0);

    // An image dropped on the stamp replaces its picture as one undo step.
    const int rows = historyRows();
    QImage blue(30, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    EXPECT_EQ(view->drops().insertDroppedImages({blue}, QPointF(150, 150)), 1);
    ASSERT_TRUE(test::spinUntil([&] { return historyRows() == rows + 1; }));
}
