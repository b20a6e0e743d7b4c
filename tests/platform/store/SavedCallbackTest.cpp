#include "TestModel.h"

#include <QFile>

#include <sqlite3.h>

#include <atomic>

using namespace store;
using namespace storetest;

namespace {

// The callback a save runs once its changes are saved: what it may rely on when it runs (the rows
// committed, for any reader of the file) and what has not happened yet (other contexts hearing of it).
class SavedCallbackTest : public StoreTest {
protected:
    // The notes a connection of its own reads in the "Cloud" file: only committed rows.
    int committedNotes()
    {
        sqlite3 *db = nullptr;
        int count = -1;
        if (sqlite3_open_v2(QFile::encodeName(path(QStringLiteral("cloud.sqlite"))).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK) {
            sqlite3_stmt *select = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Note", -1, &select, nullptr) == SQLITE_OK && sqlite3_step(select) == SQLITE_ROW)
                count = sqlite3_column_int(select, 0);
            sqlite3_finalize(select);
        }
        sqlite3_close(db);
        return count;
    }
};

TEST_F(SavedCallbackTest, RunsOnceWhenTheSaveSucceedsAndNeverOnAFailure)
{
    enum class Saver { Root, Child };
    enum class Change { NewNote, Nothing, CrossStore };
    struct Case {
        const char *name;
        Saver saver;
        Change change;
        int calls;
        // Committed notes in the file when it runs (for a child: none yet, the parent holds them).
        int notesSeen;
    };
    const Case cases[] = {
        {"root inserting a note", Saver::Root, Change::NewNote, 1, 1},
        {"child inserting a note", Saver::Child, Change::NewNote, 1, 0},
        {"root with nothing to save", Saver::Root, Change::Nothing, 1, 0},
        {"child with nothing to save", Saver::Child, Change::Nothing, 1, 0},
        {"root failing (crosses stores)", Saver::Root, Change::CrossStore, 0, -1},
        {"child failing (crosses stores)", Saver::Child, Change::CrossStore, 0, -1},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        auto root = newRoot();
        auto saving = each.saver == Saver::Root ? root : newPrivateChild(root);
        saving->performAndWait([&] {
            if (each.change == Change::NewNote) {
                makeNote(saving, QStringLiteral("kept"));
            } else if (each.change == Change::CrossStore) {
                auto note = makeNote(saving, QStringLiteral("split"));
                auto group = saving->insertNewObject<AnnotationGroup>();
                ASSERT_TRUE(saving->assignObject(group, shared).ok());
                group->setParent(note);
            }
            const int before = committedNotes();
            int calls = 0;
            int seen = -1;
            auto saved = saving->save([&] {
                ++calls;
                seen = committedNotes() - before;
            });
            EXPECT_EQ(saved.ok(), each.calls == 1);
            EXPECT_EQ(calls, each.calls);
            if (each.calls) {
                EXPECT_EQ(seen, each.notesSeen);
            }
            saving->rollback();
        });
        if (saving != root)
            root->performAndWait([&] { root->rollback(); });
    }
}

// The callback runs before the context brings its objects in line and before anyone hears of the
// save: it is for work that needs only the committed rows.
TEST_F(SavedCallbackTest, ARootSaveRunsItBeforeItsObserversAndOtherContextsHear)
{
    auto root = newRoot();
    auto listening = newRoot();
    listening->setAutomaticallyMergesChangesFromParent(true);
    std::atomic<int> order{0};
    int callbackAt = 0;
    int observerAt = 0;
    bool stillInserted = false;
    auto subscription = root->addDidSaveObserver([&](const ContextDidSaveNotification &) { observerAt = ++order; });
    root->performAndWait([&] {
        auto note = makeNote(root, QStringLiteral("first"));
        ASSERT_TRUE(root->save([&] {
                            callbackAt = ++order;
                            stillInserted = note->objectID().isTemporaryID() || !root->insertedObjects().isEmpty();
                        })
                        .ok());
        EXPECT_FALSE(note->objectID().isTemporaryID()) << "the object has its permanent ID after the save";
        EXPECT_TRUE(root->insertedObjects().isEmpty());
    });
    EXPECT_EQ(callbackAt, 1);
    EXPECT_EQ(observerAt, 2);
    EXPECT_TRUE(stillInserted) << "the objects are brought in line after the callback";
    ASSERT_TRUE(drain(listening));
    listening->performAndWait([&] { EXPECT_EQ(fetchAll<Note>(listening).size(), 1); });
}

}  // namespace
