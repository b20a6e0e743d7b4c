// Undo and redo: the buttons follow every save, a step waits for the pending edits to be written, and a
// second request while one runs is ignored.

#include "FakePendingEdits.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace editor;

namespace {

// Wires an UndoRedoController to a fake history and fake edits. Members are initialised in the
// order declared, so edits and history come before the flush and the controller built on them. The
// state callback holds this, so a fixture has to stay where it was made.
struct UndoFixture {
    FakePendingEdits edits;
    FakeHistory history;
    EditingFlush flush{edits};
    UndoRedoController controller{history, flush, edits};
    QList<QPair<bool, bool>> reported;
    UndoFixture()
    {
        // One shared log puts edits and history steps in a single sequence, so a test can check
        // which came first.
        history.log = &edits.log;
        controller.setStateChanged([this](bool u, bool r) { reported.append({u, r}); });
    }
};

}  // namespace

TEST(UndoRedoControllerTest, TheButtonsFollowEverySaveAndReportOnlyChanges)
{
    UndoFixture f;
    // The first report comes even though both buttons are off: there was no earlier state to
    // compare with.
    f.controller.reset();
    EXPECT_EQ(f.reported, (QList<QPair<bool, bool>>{{false, false}}));
    f.history.undoTargets = 1;
    f.controller.historyDidSave();
    EXPECT_EQ(f.reported.size(), 1) << "the refresh is posted to the main thread, not run on the saving one";
    QCoreApplication::processEvents();
    EXPECT_EQ(f.reported.last(), qMakePair(true, false));
    f.controller.historyDidSave();
    f.controller.historyDidSave();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.reported.size(), 2) << "saves that change nothing report nothing";
}

TEST(UndoRedoControllerTest, AnOpenPdfEditDisablesUndoYetAnUndoClosesIt)
{
    UndoFixture f;
    f.edits.pdfEdit = true;
    EXPECT_FALSE(f.controller.canUndo());
    EXPECT_TRUE(f.controller.undo()) << "nothing to undo, but the edit is closed";
    f.edits.finishAll();
    EXPECT_EQ(f.edits.log.first(), "commit pdf");
    EXPECT_FALSE(f.edits.pdfEdit);
    EXPECT_FALSE(f.controller.redo()) << "redo needs a target of its own";
}

TEST(UndoRedoControllerTest, UndoDuringAPendingStrokeRunsAfterTheStrokeIsWritten)
{
    UndoFixture f;
    f.edits.stroke = true;  // the stroke just drawn is the only change: no target until it is written
    int finished = 0;
    f.controller.setStepFinished([&] { ++finished; });
    // Accepted with no target yet, because the pending stroke may become one once it is saved.
    ASSERT_TRUE(f.controller.undo());
    EXPECT_EQ(f.edits.log, QStringList{"flush stroke"});
    f.history.undoTargets = 1;  // the stroke's save recorded it
    f.edits.finishAll();
    EXPECT_EQ(f.edits.log, (QStringList{"flush stroke", "stroke saved", "undo"}));
    f.history.finish();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(f.controller.isUndoing());
    // The single target was used up, which leaves nothing to undo and a step to redo.
    EXPECT_EQ(f.reported.last(), qMakePair(false, true));
}

TEST(UndoRedoControllerTest, ASecondRequestWhileAStepRunsIsIgnored)
{
    UndoFixture f;
    // Two targets, so the refusal below comes from the running step and not from an empty history.
    f.history.undoTargets = 2;
    ASSERT_TRUE(f.controller.undo());
    f.edits.finishAll();
    EXPECT_FALSE(f.controller.undo());
    EXPECT_FALSE(f.controller.redo());
    // The step is over only when the history finishes; until then both directions are refused.
    f.history.finish();
    EXPECT_EQ(f.edits.log.count("undo"), 1);
    EXPECT_EQ(f.history.undoTargets, 1);
    EXPECT_TRUE(f.controller.undo()) << "once the first ended, the next is taken";
}

TEST(UndoRedoControllerTest, NothingToDoStartsNothing)
{
    UndoFixture f;
    EXPECT_FALSE(f.controller.undo());
    EXPECT_FALSE(f.controller.redo());
    EXPECT_TRUE(f.edits.log.isEmpty());
    EXPECT_FALSE(f.controller.isUndoing());
}

TEST(UndoRedoControllerTest, ADeletedNoteLeavesTheButtonsAsTheyWere)
{
    UndoFixture f;
    f.history.undoTargets = 1;
    f.controller.reset();
    f.history.available = false;
    // Reading this count would report (false, false); the single report shows that an unavailable
    // history does not reach the buttons.
    f.history.undoTargets = 0;
    f.controller.historyDidSave();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.reported, (QList<QPair<bool, bool>>{{true, false}}));
}
