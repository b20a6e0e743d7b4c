/*
 * Drives a real main window through menu actions, dropped files, direct calls and emitted grid
 * signals, then checks its title, panes, exports and stored notes. MainWindowTest holds the
 * defaults and the window on top of the stores of its base fixture. The prompts it installs record
 * what the window says and answer from fixture fields, so a test sets nextAnswer, picked or
 * exportPath before the action that reads them. Imports, saves and shares end later, so the tests
 * spin the event loop until a condition holds and then assert. makeWindow() comes first, and
 * countImports() must follow it before waitForImports() can succeed. OpeningTest adds notes stored
 * directly with a chosen PDF token, to reach states an ordinary import does not stay in.
 */
#include "ImportFixture.h"

#include "Screenshot.h"
#include "library/IconGridModel.h"
#include "library/GridTrash.h"
#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/DocumentOpening.h"
#include "mainwindow/GuideDocument.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/ShareJob.h"
#include "mainwindow/services/PeopleSharing.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QMimeData>
#include <QUrl>

namespace mainwindow {
namespace {

// A window over fresh stores, its questions answered by the test.
class MainWindowTest : public ManagerFixture {
public:
    void SetUp() override
    {
        // The base part goes first because the defaults are given the path of dir, which is
        // inherited from it.
        ManagerFixture::SetUp();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("window-test"), dir.path());
    }
    void TearDown() override
    {
        // An import still writing its pages ends before its stores go, as quitting waits for it.
        if (window)
            test::spinUntil([&] { return window->pendingImports() == 0; }, 30000);
        // The window was built on *manager and *defaults, so it is destroyed here, before the base
        // fixture is torn down.
        window.reset();
        ManagerFixture::TearDown();
    }

    // Can be called again to get a new window on the same manager and defaults. The new window is
    // constructed before the assignment destroys the old one, so a test that needs the old one
    // gone first calls window.reset() itself. The recorded alerts and questions, and the import
    // count, carry over from one window to the next.
    void makeWindow(const app::Flavour &flavour)
    {
        window = std::make_unique<MainWindow>(flavour, *manager, *defaults);
        WindowPrompts prompts;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        // Answers before the call returns, so a test can check questions right after the action
        // that asked. The answer is an index into the buttons: with Delete and Keep, nextAnswer 0
        // deletes and 1 keeps.
        prompts.question = [this](const QString &message, const QStringList &buttons, std::function<void(int)> answer) {
            questions.append(message);
            questionButtons = buttons;
            answer(nextAnswer);
        };
        // Reads the field when the window asks, not when the prompts are set, so a test may fill
        // picked after makeWindow().
        prompts.pickFiles = [this] { return picked; };
        prompts.pickExportPath = [this](const QString &, const QString &) { return exportPath; };
        window->setPrompts(prompts);
        window->resize(1200, 800);
        // The window has to be really shown, since tests ask isVisible() of its status bar,
        // buttons and note pane, and Qt answers false for a child of a hidden window.
        window->show();
        testsupport::settleLayout(window.get());
    }

    // Writes a PDF of identical pages, each with a square annotation, into the test directory and
    // returns its path. The file is closed when the local QFile is destroyed, so the caller finds
    // it complete on disk. An existing file of that name is overwritten, and pages must not be
    // negative because it is converted to size_t.
    QString writePdf(const QString &name, int pages = 2)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        fixtures::FixturePage page;
        page.squareAnnotation = true;
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(size_t(pages), page)));
        return path;
    }

    // count is the total since finishedImports was last zero, not the number of further imports:
    // after waitForImports(1), a second import is awaited with waitForImports(2). Without
    // countImports() the counter stays at 0 and the wait runs out. Returns false when it does, so
    // callers wrap it in ASSERT_TRUE.
    bool waitForImports(int count)
    {
        return test::spinUntil([&] { return finishedImports >= count && window->pendingImports() == 0; });
    }

    // The connection has the window as its context and ends with it, so a new window needs a new
    // call. Calling it twice for one window would count each import twice.
    void countImports()
    {
        QObject::connect(window.get(), &MainWindow::importFinished, window.get(),
                         [this](const ImportOutcome &) { ++finishedImports; });
    }

    // The callback may come at once or later; spinning covers both. A failed ASSERT here leaves
    // this function but not the test that called it.
    void flush()
    {
        bool flushed = false;
        window->flushPendingSaves([&] { flushed = true; });
        ASSERT_TRUE(test::spinUntil([&] { return flushed; }));
    }

    // Declared before window, so that even plain member destruction, which runs in reverse order,
    // ends the window before the defaults it was given.
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    // Both lists grow for as long as the fixture lives. A test that counts messages per step
    // clears them itself before that step.
    QStringList alerts;
    QStringList questions;
    QStringList questionButtons;
    QStringList picked;
    QString exportPath;
    // An index into the offered buttons; left at 0, it picks the first one.
    int nextAnswer = 0;
    int finishedImports = 0;
};

// Plays a drag from outside by sending the enter and drop events straight to the widget.
// sendEvent() returns after the handler has run, so the mime data and events can live on the
// stack.
void dropFiles(QWidget *target, const QStringList &paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // Qt offers a drop to a widget that accepted the drag before it, so the drop is not sent when
    // the enter was refused.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// The documents the library pane lists: the grid's document entries, or the notes flavour's list rows.
int listedDocuments(MainWindow &window)
{
    if (auto *grid = window.findChild<library::IconViewController *>()) {
        const auto &items = grid->model().items();
        // Counts document entries alone, so folders or other entries in the grid do not change the
        // number.
        return int(std::count_if(items.begin(), items.end(),
                                 [](const library::IconItemPtr &item) { return item->type == library::IconItem::Document; }));
    }
    auto *list = window.findChild<QListWidget *>(QStringLiteral("documents"));
    // With neither a grid nor a list the result is -1, so a test that expects 0 documents does not
    // pass on a missing library pane.
    return list ? list->count() : -1;
}

TEST_F(MainWindowTest, BothFlavoursImportOpenCloseAndKeepTheirDocumentsAcrossAStart)
{
    for (const app::Flavour &flavour : {app::pdfFlavour(), app::notesFlavour()}) {
        SCOPED_TRACE(flavour.executableName.toStdString());
        // waitForImports() takes totals, so the second flavour has to count from zero again.
        finishedImports = 0;
        // The second flavour must not see the first one's documents. The manager is released
        // before its directory is removed, the directory is made again at the same path, and
        // open() sets up a new manager in it.
        manager.reset();
        dir.remove();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        open();
        makeWindow(flavour);
        countImports();
        EXPECT_EQ(window->windowTitle(), flavour.productName);
        EXPECT_EQ(listedDocuments(*window), 0);
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            testsupport::saveWindowScreenshot(window.get(), QStringLiteral("mainwindow-%1-empty-%2").arg(flavour.executableName, theme));
        });

        // File › Open PDF imports and opens the document.
        picked = {writePdf(QStringLiteral("Quarterly Report.pdf"))};
        QString opened;
        // Connected before the action, so the signal cannot be missed however soon the document
        // opens.
        QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
        window->performAction(MenuAction::BtnAddPDF);
        ASSERT_TRUE(waitForImports(1));
        // The end of the import and the opening of its document are waited for separately, so the
        // test relies on no order between them.
        ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(window->isDocumentShown());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Quarterly Report — %1").arg(flavour.productName));
        EXPECT_TRUE(window->isActionEnabled(MenuAction::ClosePDF));
        EXPECT_FALSE(window->isActionEnabled(MenuAction::NewFolder));
        EXPECT_EQ(window->recentFiles().value(0), picked.first());
        // Ends the pane's animation step by hand, so the picture and the checks after it do not
        // depend on how long the slide takes.
        window->paneStack().animationFinished();
        testsupport::settleLayout(window.get());
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            testsupport::saveWindowScreenshot(window.get(), QStringLiteral("mainwindow-%1-open-%2").arg(flavour.executableName, theme));
        });

        // Ctrl+W closes it.
        window->performAction(MenuAction::CloseDocument);
        window->paneStack().animationFinished();
        EXPECT_FALSE(window->isDocumentShown());
        EXPECT_EQ(window->windowTitle(), flavour.productName);
        EXPECT_FALSE(window->isActionEnabled(MenuAction::ClosePDF));
        EXPECT_TRUE(window->isActionEnabled(MenuAction::NewFolder));

        // A PDF dropped onto the window is imported too.
        dropFiles(window.get(), {writePdf(QStringLiteral("Dropped.pdf"), 1)});
        // A total again: Quarterly Report.pdf was the first import and Dropped.pdf is the second.
        ASSERT_TRUE(waitForImports(2));
        window->performAction(MenuAction::CloseDocument);
        window->paneStack().animationFinished();
        EXPECT_EQ(listedDocuments(*window), 2);
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            testsupport::saveWindowScreenshot(window.get(), QStringLiteral("mainwindow-%1-library-%2").arg(flavour.executableName, theme));
        });

        // Quit: everything written; a new start finds both documents with their pages.
        flush();
        // The window and the manager both go, in that order, so what the next window lists was
        // read back from the stores and not kept in memory.
        window.reset();
        manager.reset();
        open();
        makeWindow(flavour);
        EXPECT_EQ(listedDocuments(*window), 2);
        const auto notes = allNotes();
        ASSERT_EQ(notes.size(), 2);
        persistence::NotePDFStorage storage(manager->factories());
        for (const auto &note : notes) {
            // The loading token marks a note whose pages are still being written. After the flush
            // no note may carry it any longer.
            EXPECT_NE(note->pdftoken(), QString::fromLatin1(persistence::kPDFLoadingToken));
            auto document = storage.pdfDocument(*note);
            ASSERT_TRUE(document.ok());
            // The two files had 2 pages and 1 page. Checking for at least 1 keeps the test free of
            // the order in which allNotes() returns them.
            EXPECT_GE(document.value().pageCount(), 1);
        }
        // The next round resets the manager first thing, so this round's window has to be gone by
        // then.
        window.reset();
    }
}

TEST_F(MainWindowTest, AFileThatCannotBeAddedGetsOneMessageNamingItAndWhatIsWrong)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    };
    // The first three cases lack a PDF header and count as no PDF at all. The fourth has the
    // header but breaks off inside its first object, so it counts as damaged. The picture's bytes
    // need their length of 16 spelled out, because they contain zeros: taken as a plain C string
    // they would end after 8.
    const Case cases[] = {
        {"picture.pdf", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "is not a PDF"},
        {"notes.pdf", QByteArray("just some text\n"), "is not a PDF"},
        {"empty.pdf", QByteArray(), "is not a PDF"},
        {"broken.pdf", QByteArray("%PDF-1.7\n1 0 obj << /Type /Catalog"), "is damaged"},
        {"secret.pdf", fixtures::makePdf({{}}, {0, "user", "owner"}), "is protected by a password"},
    };
    makeWindow(app::pdfFlavour());
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Cleared for each file, so the count of 1 below belongs to this file alone.
        alerts.clear();
        const QString path = dir.filePath(QString::fromLatin1(each.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(each.bytes);
        // QFile buffers what it writes; closing it puts the bytes on disk before the window reads
        // the path.
        file.close();
        window->importOrOpenFiles({path});
        // Both conditions are needed: the message may come while the import still counts as
        // pending.
        ASSERT_TRUE(test::spinUntil([&] { return !alerts.isEmpty() && window->pendingImports() == 0; }));
        // Anything that would come after the first message has come by now.
        test::spinUntil([] { return false; }, 300);
        ASSERT_EQ(alerts.size(), 1) << alerts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(alerts.first().contains(QStringLiteral("\u201C%1\u201D").arg(QString::fromLatin1(each.name))))
            << alerts.first().toStdString();
        EXPECT_TRUE(alerts.first().contains(QString::fromLatin1(each.reason))) << alerts.first().toStdString();
    }
    // None of the five refused files may leave a note behind in the library.
    EXPECT_TRUE(allNotes().isEmpty());
}

TEST_F(MainWindowTest, AFileHandedOverAgainOpensTheDocumentItBecame)
{
    makeWindow(app::pdfFlavour());
    countImports();
    const QString path = writePdf(QStringLiteral("Once.pdf"));
    window->importOrOpenFiles({path});
    ASSERT_TRUE(waitForImports(1));
    // The document from the first import is closed, so that finding one shown further down proves
    // that the second hand-over opened it.
    window->closeNotePane();
    window->paneStack().animationFinished();
    window->importOrOpenFiles({path});
    // The result is not checked here because the expectation on the next line reports a wait that
    // ran out.
    test::spinUntil([&] { return window->isDocumentShown(); });
    EXPECT_TRUE(window->isDocumentShown());
    // Still one note: the second hand-over found the existing document and did not import the file
    // again.
    EXPECT_EQ(allNotes().size(), 1);
}

TEST_F(MainWindowTest, TheGuideIsImportedAsANewDocumentAndOpenedEachTimeItIsChosen)
{
    const std::optional<QByteArray> guide = guideDocumentBytes();
    // Asserted, not just expected, because the optional is dereferenced on the next line.
    ASSERT_TRUE(guide.has_value()) << "the guide is bundled";
    pdf::Result<pdf::Document> guidePages = pdf::Document::fromBytes(*guide);
    ASSERT_TRUE(guidePages.ok());
    EXPECT_GE(guidePages.value().pageCount(), 2);

    makeWindow(app::pdfFlavour());
    countImports();
    QStringList opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened.append(name); });
    EXPECT_TRUE(window->isActionEnabled(MenuAction::OpenGuide));
    // use serves as the running total for both waits: on the second round two imports have
    // finished and two openings were recorded.
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        window->performAction(MenuAction::OpenGuide);
        ASSERT_TRUE(waitForImports(use));
        ASSERT_TRUE(test::spinUntil([&] { return opened.size() == use; }));
        EXPECT_TRUE(window->isDocumentShown());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Pagewright Guide Mac — %1").arg(app::pdfFlavour().productName));
        window->closeNotePane();
        window->paneStack().animationFinished();
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
    // noteOpened carries the record name, not the title, so two documents with the same title can
    // still be told apart.
    EXPECT_NE(opened[0], opened[1]) << "each use imports the guide again";
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 2);
    persistence::NotePDFStorage storage(manager->factories());
    for (const auto &note : notes) {
        EXPECT_EQ(note->name(), QStringLiteral("Pagewright Guide Mac"));
        auto document = storage.pdfDocument(*note);
        ASSERT_TRUE(document.ok());
        // Compared with the page count of the bundled bytes, so a copy stored with pages missing
        // would fail.
        EXPECT_EQ(document.value().pageCount(), guidePages.value().pageCount());
    }
    EXPECT_TRUE(window->recentFiles().isEmpty()) << "the bundled guide is no recent file";
    EXPECT_EQ(listedDocuments(*window), 2);
}

TEST_F(MainWindowTest, TheGuideCommandDoesNothingInTheNotesFlavourOrWithoutItsResource)
{
    EXPECT_FALSE(guideDocumentBytes(QStringLiteral(":/guide/missing.pdf")).has_value());

    makeWindow(app::notesFlavour());
    countImports();
    // A command that does nothing gives no signal to wait for. The import after it marks a point
    // in time: by its end, a guide import would have added a second note.
    window->performAction(MenuAction::OpenGuide);
    // An import started after the command is the only one that finishes.
    window->importPickedFiles({writePdf(QStringLiteral("Afterwards.pdf"))}, QString());
    ASSERT_TRUE(waitForImports(1));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    // The note is named after the file without its extension.
    EXPECT_EQ(notes.first()->name(), QStringLiteral("Afterwards"));
}

TEST_F(MainWindowTest, AFileNamedAtLaunchOpensInPlaceWhileOneHandedOverSlidesIn)
{
    makeWindow(app::pdfFlavour());
    countImports();
    const QString path = QFileInfo(writePdf(QStringLiteral("Launch.pdf"))).absoluteFilePath();
    // Before the import the path is unknown, so the call returns false. It looks the file up and
    // does not import it, which the single note at the end confirms.
    EXPECT_FALSE(window->openIfInLibrary(path, app::PanePlacing::InPlace));
    window->importOrOpenFiles({path});
    ASSERT_TRUE(waitForImports(1));
    // Each in a window that starts anew with the library alone, as the program does.
    for (const app::PanePlacing placing : {app::PanePlacing::InPlace, app::PanePlacing::SlideIn}) {
        const bool inPlace = placing == app::PanePlacing::InPlace;
        SCOPED_TRACE(inPlace ? "in place" : "sliding in");
        // The pages may still be on their way to the stores, and the window is about to be
        // destroyed.
        test::spinUntil([&] { return window->pendingImports() == 0; });
        // Reset by hand, so the old window is gone before makeWindow() constructs the next one.
        window.reset();
        makeWindow(app::pdfFlavour());
        // If the new window already showed the document, the checks after the call would prove
        // nothing.
        ASSERT_FALSE(window->isDocumentShown());
        ASSERT_TRUE(window->openIfInLibrary(path, placing));
        EXPECT_TRUE(window->isDocumentShown());
        // Checked straight after the call, with no turn of the event loop between, so a slide has
        // had no time to end. InPlace expects no animation, SlideIn expects one running.
        EXPECT_EQ(window->paneStack().isAnimating(), !inPlace);
        EXPECT_TRUE(test::spinUntil([&] { return !window->paneStack().isAnimating(); }));
    }
    EXPECT_EQ(allNotes().size(), 1);
}

TEST_F(MainWindowTest, QuittingWaitsForImportsAndSavesInFlight)
{
    makeWindow(app::pdfFlavour());
    // Forty pages make the writing long enough that the import is still pending when the next line
    // looks.
    window->importPickedFiles({writePdf(QStringLiteral("Large.pdf"), 40)}, QString());
    ASSERT_EQ(window->pendingImports(), 1) << "the pages are still being written";
    bool flushed = false;
    // -1 cannot be mistaken for a real count, so it shows whether the callback has set the value.
    int pendingWhenFlushed = -1;
    window->flushPendingSaves([&] {
        flushed = true;
        // Taken inside the callback, because a count read after the wait could have dropped to 0
        // by itself in the meantime.
        pendingWhenFlushed = window->pendingImports();
    });
    ASSERT_TRUE(test::spinUntil([&] { return flushed; }));
    EXPECT_EQ(pendingWhenFlushed, 0);
    // Reopening the stores makes the check below read what was written to them instead of objects
    // left in memory.
    window.reset();
    manager.reset();
    open();
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_NE(notes.first()->pdftoken(), QString::fromLatin1(persistence::kPDFLoadingToken));
}

TEST_F(MainWindowTest, ANarrowWindowPlacesTheNotePaneOverTheWholeGrid)
{
    makeWindow(app::pdfFlavour());
    countImports();
    window->importPickedFiles({writePdf(QStringLiteral("Wide.pdf"))}, QString());
    ASSERT_TRUE(waitForImports(1));
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown(); }));
    // A lambda, so each check reads the stack's last view again after the layout has changed.
    const auto notePane = [&] { return window->paneStack().views().back(); };
    // The positions at which the pane's left edge can rest, as fractions of the width. curleft is
    // an index into them: in the wide layout 1 means 0.1, which leaves a strip of the grid
    // visible, and in the narrow layout 0 means the pane starts at the left edge.
    EXPECT_EQ(notePane().left, (QList<double>{0, 0.1, 0.5, 1.0}));
    window->applyLayoutIdiom(app::LayoutIdiom::Narrow);
    EXPECT_EQ(notePane().left, (QList<double>{0, 0.5, 1.0}));
    // The narrow list has no 0.1, so the open pane moves to position 0 and covers the grid.
    EXPECT_EQ(notePane().curleft, 0);
    EXPECT_TRUE(window->isDocumentShown()) << "the note stays open";
    window->applyLayoutIdiom(app::LayoutIdiom::Wide);
    EXPECT_EQ(notePane().left, (QList<double>{0, 0.1, 0.5, 1.0}));
    // Going back to the wide layout must also restore the resting place at 0.1, not just the list
    // of positions.
    EXPECT_EQ(notePane().curleft, 1);
}

// A report of files that could not be opened leaves the status line by itself after a few seconds.
TEST_F(MainWindowTest, TheFileReportLeavesTheStatusLineAfterAFewSeconds)
{
    makeWindow(app::pdfFlavour());
    auto *expiry = window->findChild<QTimer *>(QStringLiteral("statusReportExpiry"));
    ASSERT_NE(expiry, nullptr);
    // The real interval is checked before it is replaced, since afterwards it can no longer be
    // seen.
    EXPECT_LE(expiry->interval(), 10000);
    // Shortened before the report is shown, so the test need not sit through the real delay.
    expiry->setInterval(50);
    window->showFileReport({QStringLiteral("Cannot open 'gone.pdf': no such file.")});
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(test::spinUntil([&] { return !window->statusBar()->isVisible(); }, 3000));
}

// The window narrows below 300 points, where the note pane shows the compact toolbar: the hidden welcome
// page's form does not hold it wide.
TEST_F(MainWindowTest, TheWindowNarrowsToTheCompactToolbarsWidth)
{
    for (const app::Flavour &flavour : {app::pdfFlavour(), app::notesFlavour()}) {
        makeWindow(flavour);
        // Asks for the smallest width the layout would accept, so the window need not be resized.
        // The limit of 280 leaves some room below the 300 points named above.
        EXPECT_LT(window->minimumSizeHint().width(), 280) << flavour.productName.toStdString();
    }
}

TEST_F(MainWindowTest, TheGridsDragsSettingsShareThumbnailsAndTrashFollowTheWindow)
{
    // These are the shared standard defaults, not the fixture's own, so a value from elsewhere
    // could be in them. The deletion at the end waits for an OK button, so the confirmation must
    // not be switched off.
    foundation::UserDefaults::standard().setBool(QStringLiteral("donotshowdeletenote"), false);
    makeWindow(app::pdfFlavour());
    countImports();
    window->importPickedFiles({writePdf(QStringLiteral("Shown.pdf"))}, QString());
    ASSERT_TRUE(waitForImports(1));
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown(); }));
    auto *grid = window->findChild<library::IconViewController *>();
    ASSERT_NE(grid, nullptr);
    auto note = allNotes().first();
    // Documents are dragged only while the note pane leaves the grid uncovered.
    window->paneStack().animationFinished();
    // isNotePaneOpen() is false although a document is shown: it does not answer the same question
    // as isDocumentShown().
    EXPECT_FALSE(window->isNotePaneOpen());
    EXPECT_FALSE(grid->gridView().isDragEnabled());
    window->closeNotePane();
    window->paneStack().animationFinished();
    EXPECT_TRUE(grid->gridView().isDragEnabled());
    // Uncovered, its thumbnail, once drawn in the grid, is the newest of the home-screen widget's documents.
    EXPECT_TRUE(test::spinUntil([&] {
        return window->widgetSuite().string(QStringLiteral("recordName_0")) == note->recordName();
    }));
    EXPECT_EQ(window->widgetSuite().string(QStringLiteral("name_0")), QStringLiteral("Shown"));
    // Opened again, because the Trash step at the end has to start with this document on show.
    window->openNote(note->objectID(), 0);
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown(); }));

    // The settings button opens the settings screen; the search button is shown, since the window
    // answers it with the search pane.
    QToolButton *settings = nullptr;
    // The buttons are told apart by their tooltips, so a changed tooltip text breaks this search.
    for (QToolButton *button : grid->findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("Search")) {
            EXPECT_TRUE(button->isVisible());
        }
        if (button->toolTip() == QStringLiteral("Settings"))
            settings = button;
    }
    ASSERT_TRUE(settings && settings->isVisible());
    settings->click();
    auto *screen = window->findChild<SettingsScreen *>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    screen->close();

    // Share writes the document where the user chose.
    exportPath = dir.filePath(QStringLiteral("exported.pdf"));
    // Emits the grid's signal directly, which tests how the window answers it without going
    // through the grid's own menu.
    emit grid->shareRequested({note});
    // The window lets go of its share job when the job has ended, so a null job is the sign that
    // the file can be read.
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; })) << "the export runs off the main thread";
    QFile exported(exportPath);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();

    EXPECT_TRUE(questions.isEmpty()) << "a document without protection is shared without a question";

    // Moving the open document to the Trash through its cell menu closes it first.
    auto &view = grid->gridView();
    // Index 0 is the one document in the grid. The rectangle is used in viewport coordinates, and
    // the events go to the viewport because a scrolling view receives its mouse input there.
    const QPointF at = view.menuButtonRect(0).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &release);
    QMenu *menu = nullptr;
    // The assignment inside the condition is intended: it keeps the menu for the steps below as
    // soon as a popup menu is active.
    ASSERT_TRUE(test::spinUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; }));
    QAction *remove = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Delete"))
            remove = action;
    ASSERT_NE(remove, nullptr);
    // The action is triggered directly, which does not close the menu as a click would, so the
    // menu is closed by hand.
    remove->trigger();
    menu->close();
    QAbstractButton *ok = nullptr;
    // This confirmation does not come through the prompts of the fixture, so its button is
    // searched for among the top-level widgets. The visibility test passes over OK buttons in
    // hidden windows.
    ASSERT_TRUE(test::spinUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
                if (button->isVisible() && button->text() == QStringLiteral("OK"))
                    ok = button;
            }
        }
        return ok != nullptr;
    }));
    ok->click();
    // The move to the Trash follows the click later; the pane is checked once the Trash holds the
    // note.
    ASSERT_TRUE(test::spinUntil([&] { return library::trashCount(context()) == 1; }));
    window->paneStack().animationFinished();
    EXPECT_FALSE(window->isDocumentShown()) << "the document in the Trash is no longer shown";
    EXPECT_EQ(window->windowTitle(), app::pdfFlavour().productName);
}

// Adds notes that are stored without going through an import, so a test decides which token
// openNote() finds. The token settles what happens: the loading token makes the window wait, the
// failed token gives a message, and a token without stored pages is treated as damage.
class OpeningTest : public MainWindowTest {
public:
    std::shared_ptr<persistence::Note> storedNote(const QString &token, const QString &parenttag = {})
    {
        auto note = manager->factories().createNote(nullptr, context(), false);
        note->setIsNotebook(false);
        note->setName(QStringLiteral("Broken"));
        note->setPdftoken(token);
        note->setParenttag(parenttag);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(context().save().ok());
        return note;
    }
};

TEST_F(OpeningTest, ADamagedDocumentIsDeletedOnlyWhenTheUserSaysSo)
{
    makeWindow(app::pdfFlavour());
    // No pages were ever stored under this token, which is what makes the document damaged.
    auto damaged = storedNote(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));

    nextAnswer = 1;  // Keep
    window->openNote(damaged->objectID(), 0);
    // Needs no waiting: the question is asked within openNote(), and the fixture answers it at
    // once.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(), QString::fromLatin1(kDamagedDocumentMessage));
    EXPECT_EQ(questionButtons, (QStringList{QStringLiteral("Delete"), QStringLiteral("Keep")}));
    // A wait whose condition never holds. It gives a wrongly started deletion time to happen, so
    // the unchanged count below means something.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(allNotes().size(), 1);
    EXPECT_FALSE(window->isDocumentShown());

    nextAnswer = 0;  // Delete
    window->openNote(damaged->objectID(), 0);
    // The deletion may finish after openNote() has returned, so the emptied library is waited for.
    EXPECT_TRUE(test::spinUntil([&] { return allNotes().isEmpty(); }));
}

TEST_F(OpeningTest, ANoteWhosePagesAreStillArrivingIsNeitherJudgedNorDeleted)
{
    makeWindow(app::pdfFlavour());
    auto loading = storedNote(QString::fromLatin1(persistence::kPDFLoadingToken));
    window->openNote(loading->objectID(), 0);
    // Time enough for a late question or deletion to show itself before the checks that there was
    // none.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(allNotes().size(), 1);

    auto failed = storedNote(QString::fromLatin1(persistence::kPDFImportFailedToken));
    window->openNote(failed->objectID(), 0);
    EXPECT_TRUE(questions.isEmpty());
    // A failed import is reported with one message and no question, and the message is there when
    // openNote() returns.
    ASSERT_EQ(alerts.size(), 1);
    // The loading note and the failed one are both kept.
    EXPECT_EQ(allNotes().size(), 2);
}

TEST_F(OpeningTest, AnImportedDocumentOpensAtOnceWhileItsPagesAreWrittenAndOnlyOnce)
{
    makeWindow(app::pdfFlavour());
    countImports();
    // The note's state at the moment it was opened. Token, slices and pending count change while
    // the pages are written, so they are recorded inside the signal handler and not read
    // afterwards.
    struct Opened {
        QString token;
        int slices = 0;
        int pendingImports = 0;
    };
    QList<Opened> opens;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &recordName) {
        auto note = persistence::fetchObjectByRecordName<persistence::Note>(recordName, context());
        // Ends the handler, not the test. No entry is added then, and the wait for an opening
        // below fails.
        ASSERT_TRUE(note);
        opens.append({note->pdftoken().value_or(QString()), int(persistence::NotePDFStorage::sortedPDFSlices(*note).size()),
                      window->pendingImports()});
    });
    // The import opens the document it made as soon as it is listed, from the copy in memory.
    window->importPickedFiles({writePdf(QStringLiteral("Long.pdf"), 40)}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opens.isEmpty(); }));
    EXPECT_EQ(opens.first().token, QString::fromLatin1(persistence::kPDFLoadingToken));
    // No slice is stored yet, so the pages shown cannot have come from the stores.
    EXPECT_EQ(opens.first().slices, 0);
    EXPECT_EQ(opens.first().pendingImports, 1) << "opened while the pages are written";
    EXPECT_TRUE(window->isDocumentShown());
    EXPECT_FALSE(window->statusBar()->isVisible()) << "nothing to wait for";
    // The same object is looked at again after the import has ended, to see its token change and
    // its copy in memory go.
    const auto note = allNotes().first();
    EXPECT_NE(note->preOpenedPDF, nullptr);

    // Asked for again while the pages are written: it is the document shown.
    window->openNote(note->objectID(), 0);
    ASSERT_TRUE(waitForImports(1));
    // A second opening could come after the import has finished; this gives it time before the
    // openings are counted.
    test::spinUntil([] { return false; }, std::chrono::milliseconds(500));

    ASSERT_EQ(opens.size(), 1) << "opened once";
    EXPECT_NE(note->pdftoken(), QString::fromLatin1(persistence::kPDFLoadingToken));
    EXPECT_GT(persistence::NotePDFStorage::sortedPDFSlices(*note).size(), 0);
    EXPECT_EQ(note->preOpenedPDF, nullptr) << "the import's copy in memory is let go";
    EXPECT_TRUE(note->preOpenedPDFBytes.isEmpty());
    EXPECT_TRUE(window->isDocumentShown());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
}

TEST_F(OpeningTest, ANoteWhosePagesAreWrittenWithoutACopyInMemoryOpensOnceTheyAreStored)
{
    makeWindow(app::pdfFlavour());
    // A note stored this way has the loading token but no copy in memory, so there is nothing to
    // open it from yet.
    auto loading = storedNote(QString::fromLatin1(persistence::kPDFLoadingToken));
    int opened = 0;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &) { ++opened; });
    window->openNote(loading->objectID(), 0);
    EXPECT_TRUE(window->statusBar()->isVisible()) << "the wait is said";
    test::spinUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(opened, 0);

    pdf::Result<pdf::Document> pages = pdf::Document::fromBytes(fixtures::makePdf(std::vector<fixtures::FixturePage>(2)));
    ASSERT_TRUE(pages.ok());
    // Plays the part of the import that finishes writing. The test does not call openNote() again:
    // storing the pages and saving the context must be enough for the window to open the waiting
    // note.
    ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*loading, pages.value(), 0, true).ok());
    ASSERT_TRUE(context().save().ok());
    ASSERT_TRUE(test::spinUntil([&] { return opened == 1; }));
    // The notice about the wait goes once the document is open.
    EXPECT_FALSE(window->statusBar()->isVisible());
}

TEST_F(OpeningTest, AnOpenThatLandsWhileTheNotePaneSlidesOutWaitsForItAndThenStays)
{
    makeWindow(app::pdfFlavour());
    countImports();
    window->importPickedFiles({writePdf(QStringLiteral("First.pdf"))}, QString());
    ASSERT_TRUE(waitForImports(1));
    // Also waits for the slide-in to end, so that closing starts from a pane at rest.
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown() && !window->paneStack().isAnimating(); }));
    const auto note = allNotes().first();
    QStringList opened;
    // Connected after the first opening, so the list holds just the openings asked for below.
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened << name; });

    // Closed by the user; the open (an import's, say) comes while the pane slides out.
    window->closeNotePane();
    // Asserted because the rest of the test is about a pane on its way out; were it already
    // closed, the checks would cover a different case.
    ASSERT_TRUE(window->paneStack().isClosing(window->notePane()));
    window->syncThenOpen(note->objectID(), 0, true);
    // Checked before the event loop runs again, so this shows that the call itself did not place
    // the document.
    EXPECT_TRUE(opened.isEmpty()) << "not placed in the pane on its way out";
    EXPECT_FALSE(window->isDocumentShown());
    // Asked again meanwhile: still one open.
    window->syncThenOpen(note->objectID(), 0, true);

    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_FALSE(window->paneStack().isClosing(window->notePane()));
    // The slide-in ends and the pane stays with the document in it.
    ASSERT_TRUE(test::spinUntil([&] { return !window->paneStack().isAnimating(); }));
    // A leftover of the interrupted closing could still take the pane away after the slide-in;
    // this gives it time to appear.
    test::spinFor(200);
    // Comparing the joined list checks number and name together: two openings of the same note
    // would read as name|name and fail.
    EXPECT_EQ(opened.join(QLatin1Char('|')).toStdString(), note->recordName().value_or(QString()).toStdString()) << "opened once";
    EXPECT_TRUE(window->isDocumentShown());
    EXPECT_EQ(window->openNoteRecordName(), note->recordName());
    QWidget *pane = window->notePane()->paneWidget();
    EXPECT_TRUE(pane->isVisible());
    // At a window width of 1200 the pane's left edge has to lie below 600.
    EXPECT_LT(pane->geometry().left(), window->width() / 2) << "in place, not half out";
}

TEST_F(OpeningTest, ADocumentSharedWhileItsPagesAreStoredIsExportedOnceTheyAre)
{
    makeWindow(app::pdfFlavour());
    auto loading = storedNote(QString::fromLatin1(persistence::kPDFLoadingToken));
    exportPath = dir.filePath(QStringLiteral("waited.pdf"));
    window->shareNotes({loading->objectID()});
    ASSERT_NE(window->shareJob(), nullptr);
    // Without this wait, a job that started exporting too early might not have been noticed yet.
    test::spinFor(300);
    ASSERT_NE(window->shareJob(), nullptr);
    // Ready is the state before the export runs, so the job exists but has written nothing.
    EXPECT_EQ(window->shareJob()->state(), ShareJob::State::Ready) << "waits for the pages";

    pdf::Result<pdf::Document> pages = pdf::Document::fromBytes(fixtures::makePdf(std::vector<fixtures::FixturePage>(3)));
    ASSERT_TRUE(pages.ok());
    ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*loading, pages.value(), 0, true).ok());
    ASSERT_TRUE(context().save().ok());
    // Nothing is asked of the job again: storing the pages and saving is what lets it go on and
    // end.
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }));
    QFile exported(exportPath);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    pdf::Result<pdf::Document> shared = pdf::Document::fromBytes(exported.readAll());
    ASSERT_TRUE(shared.ok());
    // The three pages stored just above, so the export was made from them and not from the note as
    // it was when sharing began.
    EXPECT_EQ(shared.value().pageCount(), 3);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();

    // Cancelled while it waits: nothing is exported when the pages come.
    auto other = storedNote(QString::fromLatin1(persistence::kPDFLoadingToken));
    // A different path from the first share, so the file written then cannot be taken for an
    // export of this note.
    exportPath = dir.filePath(QStringLiteral("never.pdf"));
    window->shareNotes({other->objectID()});
    ASSERT_NE(window->shareJob(), nullptr);
    window->shareJob()->cancel();
    // The job must be gone before the pages are stored, otherwise the test would not show that
    // cancelling came first.
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }));
    ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*other, pages.value(), 0, true).ok());
    ASSERT_TRUE(context().save().ok());
    // An absent file proves little straight after the save; this leaves time for an export that
    // should not happen.
    test::spinFor(500);
    EXPECT_FALSE(QFile::exists(exportPath));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
}

TEST_F(OpeningTest, ADocumentInTheTrashIsRecoveredToTheRootAndOpened)
{
    makeWindow(app::pdfFlavour());
    countImports();
    window->importPickedFiles({writePdf(QStringLiteral("Trashed.pdf"))}, QString());
    ASSERT_TRUE(waitForImports(1));
    // Closed before the note goes to the Trash, so that a document shown later can only come from
    // the recovery.
    window->closeNotePane();
    window->paneStack().animationFinished();
    auto note = allNotes().first();
    // Being in the Trash is nothing more than having the Trash's record name as parent tag, so
    // setting it and saving is enough here.
    note->setParenttag(QString::fromLatin1(persistence::kTrashRecordName));
    ASSERT_TRUE(context().save().ok());

    nextAnswer = 0;  // Yes
    window->openNote(note->objectID(), 0);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(), QString::fromLatin1(kTrashRecoverMessage));
    // The question is answered within openNote(), but the opening after the recovery may take
    // further turns of the event loop.
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown(); }));
    EXPECT_EQ(note->parenttag(), QString());
}

TEST_F(MainWindowTest, SharingAProtectedDocumentAsksWhetherToKeepItsProtection)
{
    makeWindow(app::pdfFlavour());
    countImports();
    const QString path = dir.filePath(QStringLiteral("Owned.pdf"));
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(restrictedCopy(fixtures::makePdf({{}})));
    source.close();
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(waitForImports(1));
    auto *grid = window->findChild<library::IconViewController *>();
    ASSERT_NE(grid, nullptr);
    const auto note = allNotes().first();

    // Shares the note with the given answer and returns what became of the file: no value when
    // none was written, true when it is protected, false when it is not. Each call needs its own
    // file name, or a file left by an earlier call would be read in place of a missing one.
    const auto shareAnswering = [&](int answer, const QString &name) {
        // Cleared so that the count of 1 below stands for this share alone.
        questions.clear();
        nextAnswer = answer;
        exportPath = dir.filePath(name);
        emit grid->shareRequested({note});
        EXPECT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }));
        EXPECT_EQ(questions.size(), 1);
        EXPECT_EQ(questionButtons, (QStringList{QStringLiteral("Keep Protection"), QStringLiteral("Remove Protection"),
                                                QStringLiteral("Cancel")}));
        QFile exported(exportPath);
        // A file that does not exist cannot be opened for reading, which is how a cancelled share
        // is recognised. The returns name the optional type because a lambda without a declared
        // return type needs them to agree.
        if (!exported.open(QIODevice::ReadOnly))
            return std::optional<bool>();
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(exported.readAll());
        EXPECT_TRUE(document.ok());
        return std::optional<bool>(document.ok() && document.value().isProtected());
    };
    // The answers are positions in the button list checked above: 0 keeps the protection, 1
    // removes it, 2 cancels.
    EXPECT_EQ(shareAnswering(0, QStringLiteral("kept.pdf")), std::optional<bool>(true));
    EXPECT_EQ(shareAnswering(1, QStringLiteral("removed.pdf")), std::optional<bool>(false));
    EXPECT_EQ(shareAnswering(2, QStringLiteral("cancelled.pdf")), std::nullopt) << "nothing is written";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
}

// The library grid's "Add People" reaches the window's people sharing for a folder (shared with
// everything filed in it) as for a document; without a sharing service it does nothing.
class FolderRecordingPeopleSharing : public PeopleSharingServices {
public:
    // Documents are recorded by record name and folders with a prefix before it, so one list shows
    // the order of the calls and which of the two methods received each.
    void addPeople(const std::shared_ptr<persistence::Note> &note) override { added << note->recordName().value_or(QString()); }
    void addPeopleToFolder(const std::shared_ptr<persistence::Folder> &folder) override
    {
        added << QStringLiteral("folder:") + folder->recordName().value_or(QString());
    }
    void stopSharing(const std::shared_ptr<persistence::Note> &, std::function<void(bool)> done) override { done(true); }
    QStringList added;
};

TEST_F(MainWindowTest, TheGridsAddPeopleSharesAFolderOrADocumentThroughTheWindow)
{
    auto &factories = manager->factories();
    auto folder = factories.createFolder(nullptr, QStringLiteral("Trip"), context(), false, QStringLiteral("folder"), 1, 2);
    // The folder is placed in the cloud store before it is saved, and the group for the note is
    // then asked for in that same store.
    ASSERT_TRUE(context().assignObject(folder, manager->cloudPersistentStore()).ok());
    auto note = factories.createNote(factories.availableFolderGroup(folder, context(), false, manager->cloudPersistentStore()), context(), false);
    // Has no value until the save has reported back, so a save that failed can be told from one
    // that has not ended.
    std::optional<bool> saved;
    manager->saveBackgroundManagedObjectContext(manager->mainThreadManagedObjectContext(), false, {}, {},
                                                [&](const persistence::Result<void> &result) { saved = result.ok(); });
    // The callback alone is not enough: the private context must have finished saving too, before
    // the window is built on this data.
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value() && manager->isPrivateObjectSaving() == 0; }));
    ASSERT_TRUE(*saved);

    makeWindow(app::pdfFlavour());
    auto *grid = window->findChild<library::IconViewController *>();
    ASSERT_NE(grid, nullptr);
    // Without a sharing service: nothing happens, nothing is shown.
    emit grid->addPeopleRequested(folder);
    EXPECT_TRUE(alerts.isEmpty());

    FolderRecordingPeopleSharing sharing;
    // The window receives a pointer to a local object and does not own it.
    window->setPeopleSharingServices(&sharing);
    emit grid->addPeopleRequested(folder);
    emit grid->addPeopleRequested(note);
    // The order matters: the folder was asked for first and the document second.
    EXPECT_EQ(sharing.added, (QStringList{QStringLiteral("folder:") + *folder->recordName(), *note->recordName()}));
    // The window outlives this function, until TearDown(), so it has to drop the pointer before
    // the local object is destroyed.
    window->setPeopleSharingServices(nullptr);
}

}  // namespace
}  // namespace mainwindow
