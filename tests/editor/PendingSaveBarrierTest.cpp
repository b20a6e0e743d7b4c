// Work ordered behind the saves already waiting for a context: it sees them written, in their own steps.

#include "NoteStoresFixture.h"

#include "editor/PendingSaveBarrier.h"

class PendingSaveBarrierTest : public NoteStoresFixture {};

TEST_F(PendingSaveBarrierTest, WorkRunsAtOnceWhenNothingIsUnsaved)
{
    settle();
    ASSERT_FALSE(main()->hasChanges());
    bool ran = false;
    editor::afterPendingSaves(*manager, *main(), [&] { ran = true; });
    EXPECT_TRUE(ran);
}

// A save queued before the work writes its change in its own step (or none); the work runs once the
// context holds nothing unsaved, and the barrier adds no step of its own.
TEST_F(PendingSaveBarrierTest, WorkWaitsUntilTheQueuedSavesAreWritten)
{
    for (const bool earlierWithHistory : {true, false}) {
        SCOPED_TRACE(earlierWithHistory ? "an earlier save with history" : "an earlier save without history");
        settle();
        const int rows = historyRows();
        group->setBoundx1(group->boundx1().value_or(0) + 10);
        manager->saveBackgroundManagedObjectContext(main(), earlierWithHistory);
        std::optional<bool> cleanWhenRun;
        editor::afterPendingSaves(*manager, *main(), [&] { cleanWhenRun = !main()->hasChanges(); });
        EXPECT_FALSE(cleanWhenRun.has_value()) << "the work waits for the queued save";
        ASSERT_TRUE(test::spinUntil([&] { return cleanWhenRun.has_value(); }));
        EXPECT_TRUE(*cleanWhenRun);
        settle();
        EXPECT_EQ(historyRows(), rows + (earlierWithHistory ? 1 : 0));
    }
}

// A change nobody queued a save for is written (without history) before the work runs.
TEST_F(PendingSaveBarrierTest, AnUnqueuedChangeIsWrittenWithoutAStepFirst)
{
    settle();
    const int rows = historyRows();
    group->setBoundy1(group->boundy1().value_or(0) + 5);
    std::optional<bool> cleanWhenRun;
    editor::afterPendingSaves(*manager, *main(), [&] { cleanWhenRun = !main()->hasChanges(); });
    ASSERT_TRUE(test::spinUntil([&] { return cleanWhenRun.has_value(); }));
    EXPECT_TRUE(*cleanWhenRun);
    settle();
    EXPECT_EQ(historyRows(), rows);
}
