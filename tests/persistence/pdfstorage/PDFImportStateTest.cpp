/*
 * Checks when a note or a whole folder counts as having its imported pages stored, and what
 * becomes of imports left over from an earlier run. The state lives in the note's PDF token:
 * kPDFLoadingToken means still loading, another token means done. Each waiting test registers a
 * callback with pdfSavedCallback, then changes the token, moves or deletes the note, or lets the
 * time run out. Pending callbacks arrive through the event loop of this thread, so the tests have
 * to run that loop themselves. The callbacks write to local variables by reference, which is why a
 * test waits for its pending callback before it ends.
 */
#include "StorageFixture.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "support/WaitHelpers.h"

namespace {

class PDFImportStateTest : public StorageFixture {
public:
    // Runs the event loop until the condition holds or the time is up. The condition is asked once
    // more at the end, so a result that arrives during the last pass still counts.
    bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            test::waitForEvents(std::chrono::milliseconds(1));
        }
        return done();
    }
};

}  // namespace

TEST_F(PDFImportStateTest, ImportsLeftLoadingByAnEarlierRunAreMarkedFailedAndKept)
{
    auto loading = newNote();
    loading->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    auto done = newNote();
    done->setPdftoken(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    ASSERT_TRUE(context().save().ok());

    // Exactly one note is counted: the one with the loading token. The other keeps an empty
    // failure message, so a finished import isn't touched.
    EXPECT_EQ(persistence::markInterruptedImports(context()), 1);
    EXPECT_FALSE(loading->isDeleted());
    EXPECT_FALSE(persistence::importFailureMessage(*loading).isEmpty());
    EXPECT_TRUE(persistence::importFailureMessage(*done).isEmpty());
}

TEST_F(PDFImportStateTest, WaitingForPagesEndsWhenTheyAreStoredOrTheTimeOutPasses)
{
    auto notebook = newNote();
    notebook->setIsNotebook(true);
    std::optional<bool> notebookStored;
    // No events run between this call and the check, so for a notebook the callback has to come
    // from inside the call itself.
    persistence::pdfSavedCallback(notebook, [&](bool stored) { notebookStored = stored; });
    EXPECT_EQ(notebookStored, true) << "a notebook does not wait";

    auto importing = newNote();
    importing->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    std::optional<bool> stored;
    persistence::pdfSavedCallback(importing, [&](bool result) { stored = result; });
    EXPECT_FALSE(stored.has_value());
    importing->setPdftoken(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    ASSERT_TRUE(spinUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, true);

    auto stuck = newNote();
    stuck->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    std::optional<bool> gaveUp;
    // The token never changes here, so the 300 ms limit is the only way out and the callback must
    // get false. The 60 s of spinUntil leave ample room for that.
    persistence::pdfSavedCallback(stuck, [&](bool result) { gaveUp = result; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(spinUntil([&] { return gaveUp.has_value(); }));
    EXPECT_EQ(gaveUp, false);
}

namespace {

class FolderImportWaitTest : public PDFImportStateTest {
public:
    void SetUp() override
    {
        // The base has to run first, since it creates the manager whose factories build the
        // folders.
        PDFImportStateTest::SetUp();
        folder = manager->factories().createFolder(nullptr, QStringLiteral("Top"), context(), false, {}, 0, 0);
        // Sub sits in a group of Top, so a wait on Top has to look further down than its own
        // notes.
        subFolder = manager->factories().createFolder(
            manager->factories().availableFolderGroup(folder, context(), false), QStringLiteral("Sub"), context(),
            false, {}, 0, 0);
    }

    // A note filed in `in`, a PDF document being imported unless `isNotebook`.
    std::shared_ptr<persistence::Note> noteIn(const std::shared_ptr<persistence::Folder> &in, bool isNotebook)
    {
        auto note = manager->factories().createNote(manager->factories().availableFolderGroup(in, context(), false),
                                                    context(), false);
        note->setIsNotebook(isNotebook);
        // Notebooks get the loading token too, so the flag alone separates a note that holds the
        // wait from one that doesn't.
        note->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
        return note;
    }

    // Runs events for the whole time without an early exit, for checks that nothing happens.
    void spinFor(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    std::shared_ptr<persistence::Folder> folder;
    std::shared_ptr<persistence::Folder> subFolder;
};

}  // namespace

TEST_F(FolderImportWaitTest, NotebooksNeverHoldTheWaitWhateverTheirToken)
{
    noteIn(folder, true);
    noteIn(subFolder, true);
    std::optional<bool> stored;
    persistence::pdfSavedCallback(folder, [&](bool result) { stored = result; });
    EXPECT_EQ(stored, true) << "called at once";

    std::optional<bool> empty;
    // This folder holds just a notebook that carries the loading token, and the callback must
    // still come during the call.
    persistence::pdfSavedCallback(subFolder, [&](bool result) { empty = result; });
    EXPECT_EQ(empty, true);
}

TEST_F(FolderImportWaitTest, AnImportDeepInTheTreeHoldsTheWaitUntilItsPagesAreStored)
{
    auto importing = noteIn(subFolder, false);
    std::optional<bool> stored;
    persistence::pdfSavedCallback(folder, [&](bool result) { stored = result; });
    spinFor(450);
    EXPECT_FALSE(stored.has_value()) << "still waiting after two ticks";
    importing->setPdftoken(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    ASSERT_TRUE(spinUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, true);
}

TEST_F(FolderImportWaitTest, AnImportTakenOutOfItsGroupOrDeletedNoLongerHoldsTheWait)
{
    auto unfiled = noteIn(folder, false);
    auto deleted = noteIn(subFolder, false);
    std::optional<bool> stored;
    persistence::pdfSavedCallback(folder, [&](bool result) { stored = result; });
    EXPECT_FALSE(stored.has_value());
    // Without a parent the note still exists and still has its loading token. The wait must
    // therefore follow the tree as it is now, not a list of notes gathered at the start.
    unfiled->setParent(std::shared_ptr<persistence::FolderGroup>());
    spinFor(450);
    EXPECT_FALSE(stored.has_value()) << "the other import still holds it";
    context().deleteObject(deleted);
    ASSERT_TRUE(spinUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, true);
}

TEST_F(FolderImportWaitTest, AStuckImportEndsTheWaitAtTheTimeOut)
{
    // The returned pointer is dropped; the wait has to find the note through the folder.
    noteIn(folder, false);
    std::optional<bool> stored;
    persistence::pdfSavedCallback(folder, [&](bool result) { stored = result; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(spinUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, false);
}
