// Finishing edits before an action: an open PDF edit, the pending stroke and typed text are each written,
// one after the other, and the action then runs once.

#include "FakePendingEdits.h"

#include <gtest/gtest.h>

using namespace editor;

TEST(EditingFlushTest, EachPendingEditIsWrittenInTurnAndTheContinuationRunsOnceAfterThem)
{
    FakePendingEdits edits;
    edits.pdfEdit = edits.stroke = edits.text = true;
    EditingFlush flush(edits);
    int runs = 0;
    // This call starts only the first write. Each `finishNext` below completes one write, and that
    // completion starts the next, so the log shows the order step by step.
    flush.finishEditing([&] {
        ++runs;
        edits.log << "continue";
    });
    EXPECT_EQ(edits.log, QStringList{"commit pdf"}) << "nothing else starts before the PDF edit is written";
    ASSERT_TRUE(edits.finishNext());
    EXPECT_EQ(edits.log.last(), "flush stroke");
    ASSERT_TRUE(edits.finishNext());
    EXPECT_EQ(edits.log.last(), "save text");
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(edits.finishNext());
    EXPECT_EQ(edits.log, (QStringList{"commit pdf", "flush stroke", "stroke saved", "save text", "continue"}));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(edits.pdfEdit) << "the edit was written and closed, not dropped";
}

TEST(EditingFlushTest, WithoutPendingTextTheContinuationFollowsTheStrokeFlush)
{
    FakePendingEdits edits;
    EditingFlush flush(edits);
    int runs = 0;
    flush.finishEditing([&] { ++runs; });
    EXPECT_EQ(edits.log, QStringList{"flush stroke"}) << "the stroke flush always runs: it may wait for a stroke";
    edits.finishAll();
    EXPECT_EQ(runs, 1);
    // An empty continuation must be accepted; `runs` staying at 1 also shows that the earlier
    // continuation is not kept and called again.
    flush.finishEditing();  // no continuation at all
    edits.finishAll();
    EXPECT_EQ(runs, 1);
}

TEST(EditingFlushTest, AWriteReportingDoneTwiceStillRunsTheContinuationOnce)
{
    struct Twice : FakePendingEdits {
        void flushPendingStroke(std::function<void()> done) override
        {
            // Both calls happen inside `finishEditing`, before it returns, so no `finishAll` is
            // needed here. With no text pending, the first call already leads to the continuation,
            // and the second must find nothing left to run.
            done();
            done();
        }
    } edits;
    EditingFlush flush(edits);
    int runs = 0;
    flush.finishEditing([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(EditingFlushTest, AFlushStillUnderWayWhenTheEditorGoesRunsNothing)
{
    FakePendingEdits edits;
    edits.stroke = true;
    int runs = 0;
    {
        // The inner scope destroys `flush` while `edits`, which it refers to and which must
        // outlive it, still has the stroke write open. `finishAll` then completes that write after
        // the flush is gone, so the completion must neither reach the destroyed object nor run the
        // continuation.
        EditingFlush flush(edits);
        flush.finishEditing([&] { ++runs; });
    }
    edits.finishAll();
    EXPECT_EQ(runs, 0);
}
