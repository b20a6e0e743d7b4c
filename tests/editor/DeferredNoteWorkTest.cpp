// Work deferred for the open note runs only while that note is still the open one and exists.

#include "editor/DeferredNoteWork.h"


#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace editor;

TEST(DeferredNoteWorkTest, WorkForANoteClosedOrDeletedMeanwhileIsDropped)
{
    struct Row {
        const char *why;
        bool changeNote;
        bool deleted;
        bool runs;
    };
    const Row rows[] = {
        {"the same note is still open", false, false, true},
        {"the note was closed or replaced", true, false, false},
        {"the note was deleted", false, true, false},
    };
    for (const Row &row : rows) {
        DeferredNoteWork work;
        bool exists = true;
        // The callback captures `exists` by reference, so it reports the value at the time it is
        // asked, not at the time of posting.
        work.setNoteExists([&] { return exists; });
        bool ran = false;
        work.post(0, [&] { ran = true; });
        if (row.changeNote)
            work.noteChanged();
        // Set after the post, so the deletion falls between queueing and running; the row passes
        // only if existence is checked late.
        exists = !row.deleted;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, row.runs) << row.why;
    }
}

TEST(DeferredNoteWorkTest, AGuardedCallbackChecksWhenItRuns)
{
    DeferredNoteWork work;
    int runs = 0;
    auto first = work.guard([&] { ++runs; });
    first();
    work.noteChanged();
    // This callback was made before `noteChanged`, so it stays dead, while the one guarded
    // afterwards runs: 1 + 0 + 1 gives the 2 expected below.
    first();
    work.guard([&] { ++runs; })();
    EXPECT_EQ(runs, 2);
}
