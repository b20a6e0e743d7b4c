// The editor's views in a replay show the scratch copy: a notebook's paragraphs at each moment (typed
// words come and go with the position; nothing typed or saved meanwhile reaches the stores; the
// paragraphs still to come show faintly where the live note has them) and a PDF's pages as they were
// (a page deleted during the recording is back at its start); stopping shows the live note again.

#include "Screenshot.h"
#include "editor/NoteEditorController.h"
#include "media/recording/RecordingList.h"
#include "media/replay/ReplayEngine.h"
#include "media/replay/ReplaySession.h"
#include "pages/TPageManager.h"
#include "pdfview/IPDFView.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedString.h"
#include "support/UndoingManager.h"
#include "support/WaitHelpers.h"
#include "textnotes/ITextListViewController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace media {
namespace {

// Builds a temporary store with one note, opens it in a real editor window and runs a
// ReplaySession over that editor. The tests record changes by saving them with a history row, load
// the recording and then seek. At each position they compare what the editor's views show with the
// live note, which the fixture holds in the main-thread context. The replay has to be stopped
// before the views are back on that note. Saves and view updates finish through the event loop, so
// the helpers spin it rather than sleep.
class NotebookReplayTest : public ::testing::Test {
public:
    // A notebook of one blank page, unless the test says a PDF note of `pdfPages` pages.
    int pdfPages = 0;
    // The base setup covers both kinds of note: pdfPages is read here, so a derived fixture has to
    // set it before calling this. The session comes last because it is given the open editor, the
    // manager and the history.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), history);
        ASSERT_TRUE(created.ok());
        manager = created.value();
        auto main = manager->mainThreadManagedObjectContext();
        note = manager->factories().createNote(nullptr, *main, false);
        persistence::NotePDFStorage storage(manager->factories());
        fixtures::FixturePage blank;
        blank.markUpperLeft = false;
        // A notebook has pdfPages 0 but still needs a page to lie on, so the count is raised to at
        // least one: 0 gives one blank page, 2 gives two.
        auto document = pdf::Document::fromBytes(
            fixtures::makePdf(std::vector<fixtures::FixturePage>(std::max(pdfPages, 1), blank)));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        note->setIsNotebook(pdfPages == 0);
        save(false);

        window.resize(800, 600);
        editor = std::make_unique<editor::NoteEditorController>(*manager, history.get(), &window);
        editor->widget()->resize(800, 600);
        editor->setNotesFlavour(true);
        window.show();
        QApplication::processEvents();
        ASSERT_TRUE(editor->openNote(note->objectID(), 0));
        // A notebook is ready once its first paragraph exists, a PDF note once its page count is
        // right. Tests that index paragraph 0 rely on this wait.
        if (pdfPages == 0)
            ASSERT_TRUE(test::spinUntil([&] { return list().paragraphAt(0) != nullptr; }));
        else
            ASSERT_TRUE(test::spinUntil([&] { return shownPages() == pdfPages; }));
        session = std::make_unique<ReplaySession>(*editor, *manager, *history);
    }
    // Tears down in reverse order of dependence: the session refers to the editor, and the editor
    // to the manager. Saves still under way get up to ten seconds to finish before this fixture
    // lets go of the manager.
    void TearDown() override
    {
        session.reset();
        editor.reset();
        test::spinUntil([&] { return manager->pendingSaves() == 0; }, 10000);
        manager.reset();
        QCoreApplication::processEvents();
    }

    textnotes::ITextListViewController &list() const { return editor->textList(); }
    // Gives 0 while the view has no document, so it can be polled before loading has finished.
    int shownPages() const { return editor->pdfView().hasDocument() ? editor->pdfView().layout().pageCount() : 0; }
    // Waits for the callback as well as for an empty save queue, so a caller can read the stores
    // straight afterwards. With addHistory false the save is made without a history row, as for
    // the note's initial content.
    void save(bool addHistory)
    {
        bool done = false;
        manager->saveBackgroundManagedObjectContext(manager->mainThreadManagedObjectContext(), addHistory, {}, {},
                                                    [&](const persistence::Result<void> &) { done = true; });
        ASSERT_TRUE(test::spinUntil([&] { return done && manager->pendingSaves() == 0; }));
    }
    // Types into the first paragraph as its text view does, and waits for the typing's save.
    void typeFirstParagraph(const QString &text)
    {
        list().textDidChange(0, text::AttributedString(text));
        bool flushed = false;
        list().flushPendingSave([&] { flushed = true; });
        ASSERT_TRUE(test::spinUntil([&] { return flushed && manager->pendingSaves() == 0; }));
        // The pause keeps this change apart in time from whatever is recorded next, so a seek can
        // land between two of them.
        wait(250);
    }
    // The texts the editor shows, in reading order.
    QStringList shownTexts() const
    {
        QStringList texts;
        // The loop ends at the first index without a paragraph, so an empty list gives an empty
        // result rather than one empty string.
        for (int i = 0; const auto paragraph = list().paragraphAt(i); ++i)
            texts << paragraph->attributedText().string();
        return texts;
    }
    // Reads the live note's own paragraphs and not the editor's, so it keeps giving the live text
    // while the views show the copy.
    QStringList storedTexts() const
    {
        QStringList texts;
        for (const auto &p : note->allParagraphs())
            texts << p->attributedText().string();
        return texts;
    }
    static void wait(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Records two pauses of typing into the first paragraph, then loads the recording.
    void recordTyping()
    {
        wait(120);
        session->recordTapped();
        ASSERT_TRUE(test::spinUntil([&] { return session->isRecording(); }));
        wait(250);
        // A fatal assertion inside a helper returns from that helper alone; the wrapper is what
        // stops this method too when the typing fails.
        ASSERT_NO_FATAL_FAILURE(typeFirstParagraph(QStringLiteral("First words")));
        ASSERT_NO_FATAL_FAILURE(typeFirstParagraph(QStringLiteral("First words and more")));
        bool stored = false;
        // Connected before stopping, so the signal is caught even if it is emitted during the
        // call.
        QObject::connect(session.get(), &ReplaySession::recordingStored, [&] { stored = true; });
        session->stopRecording();
        ASSERT_TRUE(test::spinUntil([&] { return stored; }));
        ASSERT_GT(session->loadRecordings(), 0.0);
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::HistoryManager> history = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::shared_ptr<persistence::Note> note;
    QWidget window;
    std::unique_ptr<editor::NoteEditorController> editor;
    std::unique_ptr<ReplaySession> session;
};

TEST_F(NotebookReplayTest, TheTextShowsTheNoteAsItWasAtEachMoment)
{
    ASSERT_NO_FATAL_FAILURE(recordTyping());
    session->seekReplay(0);
    const QList<double> due = session->engine().dueTimes();
    ASSERT_GE(due.size(), 2);

    struct Case {
        double at;
        QString shown;
    };
    const double total = session->timeline().total();
    const Case cases[] = {
        {0.0, QString()},
        {(due[0] + due[1]) / 2, QStringLiteral("First words")},
        {total, QStringLiteral("First words and more")},
        {0.0, QString()},  // back again: the rows are undone in the copy
    };
    for (const Case &c : cases) {
        session->seekReplay(c.at);
        EXPECT_TRUE(list().isReadOnly()) << c.at;
        EXPECT_NE(list().section(), note) << "the text shows the scratch copy at " << c.at;
        EXPECT_EQ(shownTexts(), QStringList{c.shown}) << c.at;
        // The bounds leave out the start and the end, so just the middle case takes the
        // screenshot.
        if (c.at > 0 && c.at < total)
            testsupport::saveWindowScreenshot(&window, QStringLiteral("replay-notebook-middle"));
    }
    // The live note never moved.
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("First words and more")});

    session->stopReplay();
    EXPECT_FALSE(list().isReadOnly());
    EXPECT_EQ(list().section(), note);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("First words and more")});
}

TEST_F(NotebookReplayTest, NothingTypedDuringAReplayIsSaved)
{
    ASSERT_NO_FATAL_FAILURE(recordTyping());
    session->seekReplay(0);
    ASSERT_TRUE(list().isReadOnly());
    // Whatever reaches the text list while the copy shows (a key the canvas let through, a pending
    // countdown) is never written: no save starts and the stores keep the live text.
    list().textDidChange(0, text::AttributedString(QStringLiteral("typed into the past")));
    bool flushed = false;
    list().flushPendingSave([&] { flushed = true; });
    // The flush has to report back even though there is nothing to write; otherwise a caller
    // waiting on it would hang during a replay.
    EXPECT_TRUE(test::spinUntil([&] { return flushed; }));
    EXPECT_EQ(manager->pendingSaves(), 0);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&editor->canvas(), &key);
    // Gives a delayed save time to start, so that the second count of pending saves means
    // something.
    wait(100);
    EXPECT_EQ(manager->pendingSaves(), 0);

    session->stopReplay();
    EXPECT_EQ(storedTexts(), QStringList{QStringLiteral("First words and more")});
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("First words and more")});
}

TEST_F(NotebookReplayTest, TheParagraphToComeShowsFaintlyAndAClickOnItJumpsToItsMoment)
{
    ASSERT_NO_FATAL_FAILURE(recordTyping());
    // Taken before the first seek, while the list still shows the live note. A missing frame
    // becomes an empty rectangle, which the next assertion rejects.
    const QRectF liveCell = editor->paragraphFrame(*list().paragraphAt(0)->recordName()).value_or(QRectF());
    ASSERT_FALSE(liveCell.isEmpty());
    session->seekReplay(0);
    // Two changes were recorded, but both are to the same paragraph, so one faint paragraph is
    // expected.
    ASSERT_EQ(list().tempParagraphs().size(), 1);
    EXPECT_EQ(list().tempLocations().value(0), liveCell);
    testsupport::saveWindowScreenshot(&window, QStringLiteral("replay-notebook-start"));

    const double first = session->engine().dueTimes().value(0);
    ASSERT_TRUE(session->jumpToRecordAt(liveCell.center()));
    // The position equals the first change's due time, yet the text is still empty: after a jump,
    // the change at that moment has not been applied.
    EXPECT_NEAR(session->position(), first, 1e-6);
    EXPECT_EQ(shownTexts(), QStringList{QString()}) << "the jump shows the moment just before the change";
    // This point lies 50 to the right of and 400 below the cell's corner, where there is no
    // paragraph to hit, so the jump is refused.
    EXPECT_FALSE(session->jumpToRecordAt(liveCell.bottomRight() + QPointF(50, 400)));

    session->stopReplay();
    EXPECT_TRUE(list().tempParagraphs().isEmpty());
}

class PdfReplayTest : public NotebookReplayTest {
public:
    void SetUp() override
    {
        // Set before the base setup, which reads it to choose the page count, the kind of note and
        // what to wait for.
        pdfPages = 2;
        NotebookReplayTest::SetUp();
    }
};

TEST_F(PdfReplayTest, APageDeletedDuringTheRecordingIsBackAtItsStart)
{
    wait(120);
    session->recordTapped();
    ASSERT_TRUE(test::spinUntil([&] { return session->isRecording(); }));
    wait(250);
    auto main = manager->mainThreadManagedObjectContext();
    ASSERT_TRUE(pages::TPageManager(manager->factories(), main).deletePages(*note, {1}, *main).ok());
    // Saved with a history row, unlike the setup's save, so the deletion becomes part of what the
    // replay can take back.
    save(true);
    editor->reloadPages();
    ASSERT_TRUE(test::spinUntil([&] { return shownPages() == 1; }));
    wait(250);
    bool stored = false;
    QObject::connect(session.get(), &ReplaySession::recordingStored, [&] { stored = true; });
    session->stopRecording();
    ASSERT_TRUE(test::spinUntil([&] { return stored; }));
    ASSERT_GT(session->loadRecordings(), 0.0);

    session->seekReplay(0);
    EXPECT_TRUE(test::spinUntil([&] { return shownPages() == 2; }, 3000)) << "the copy at the start has both pages";
    EXPECT_NE(editor->pdfView().section(), note);
    // Goes to the end and back so the deletion is both applied and undone in the copy. The page
    // count is polled after each seek because the view may take a few turns of the event loop to
    // follow.
    session->seekReplay(session->timeline().total());
    EXPECT_TRUE(test::spinUntil([&] { return shownPages() == 1; }));
    session->seekReplay(0);
    EXPECT_TRUE(test::spinUntil([&] { return shownPages() == 2; }));

    session->stopReplay();
    EXPECT_TRUE(test::spinUntil([&] { return shownPages() == 1; }));
    EXPECT_EQ(editor->pdfView().section(), note);
    EXPECT_EQ(manager->pendingSaves(), 0);
}

}  // namespace
}  // namespace media
