/*
 * Drives a real IPDFView over a persistence store in a temporary directory and checks what it
 * shows, what it reports and what it asks of its owner. The fixture builds the manager, the
 * storage, the recording delegate and the view; a test then makes a note, passes it to loadNote,
 * changes it through a managed object context and saves. Reports of changes and the reading of
 * long notes arrive through the event loop, so tests spin it before comparing the delegate's
 * counters, the presenter's alerts and the view's layout. Helpers further down play the two saves
 * of an import, sharing the note object between them.
 */
#include "platform/canvas/CanvasFixtures.h"

#include "FailingFetches.h"
#include "LongPdfFixture.h"

#include "pdfview/IPDFView.h"
#include "pdfview/IPDFViewDelegate.h"
#include "pdfview/MainTopViewController.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/canvas/ZoomBuckets.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/Screenshot.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

using namespace pdfview;

namespace {

// Alerts are collected as text, and the callbacks are kept instead of run, so a test decides when
// a sync ends or which button is pressed and can check the state before that moment.
struct RecordingPresenter : MainTopViewController {
    QStringList alerts;
    std::function<void(const QString &)> pendingSync;
    std::function<void(const QString &)> twoButtonHandler;
    bool onScreen = true;
    void showAlert(const QString &message) override { alerts << message; }
    void showTwoButtonAlert(const QString &message, const QString &, const QString &,
                            std::function<void(const QString &)> handler) override
    {
        alerts << message;
        twoButtonHandler = std::move(handler);
    }
    void showSyncProgress(std::function<void(const QString &)> completion) override
    {
        // A non-empty pendingSync doubles as the sign that sync progress was asked for; the
        // deletion tests check it both ways.
        pendingSync = std::move(completion);
    }
    bool isNoteContainerOnScreen() override { return onScreen; }
};

// Counts what the view asks of its owner. The counters run on for the life of the fixture, so a
// test that loops over cases has to reset them or count upwards.
struct RecordingDelegate : IPDFViewDelegate {
    RecordingPresenter *presenter = nullptr;
    int reloaded = 0;
    int synced = 0;
    int closed = 0;
    int titles = 0;
    std::shared_ptr<persistence::Note> replacement;
    std::optional<double> openingZoom;
    double minZoomScale() override { return 0.5; }
    double maxZoomScale() override { return 4; }
    void applyZoomScale() override {}
    // An empty value leaves the zoom the view already has; a number makes the note open at that
    // zoom, before its first tiles are asked for.
    std::optional<double> openingZoomScale(double) const override { return openingZoom; }
    void pdfDocumentReloaded() override { ++reloaded; }
    void changeCase(int) override {}
    void syncScrollPosition(canvas::NoteCanvasView &) override { ++synced; }
    MainTopViewController *mainTopViewController() override { return presenter; }
    // Counts before running onClose, so the count stands even when the hook tears down the view
    // that is making this call. An animated close fails whichever test caused it.
    void closeNotePane(bool animated) override
    {
        EXPECT_FALSE(animated);
        ++closed;
        // Calling an empty std::function throws, and tests that just count closings leave the hook
        // unset.
        if (onClose)
            onClose();
    }
    // What closing the pane does besides counting (the editor tears the page view down).
    std::function<void()> onClose;
    void openReplacementNote(const std::shared_ptr<persistence::Note> &note) override { replacement = note; }
    void refreshDocumentTitle() override { ++titles; }
    void beginPDFTextEdit(int, const QString &) override {}
};

// The view holds raw pointers to the delegate, and the delegate to the presenter, so both are
// declared ahead of the view and outlive it. The directory comes first and is thus removed last,
// after the store inside it has been let go.
class IPDFViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, but TearDown still runs; it copes
        // because resetting an empty pointer does nothing.
        ASSERT_TRUE(dir.isValid());
        auto created = persistence::PersistenceManager::create(dir.path(), {});
        ASSERT_TRUE(created.ok());
        manager = created.value();
        storage = std::make_unique<persistence::NotePDFStorage>(manager->factories());
        delegate.presenter = &presenter;
        window.resize(800, 600);
        view = std::make_unique<IPDFView>(&window);
        view->canvasView()->resize(800, 600);
        // The delegate is in place before setUp and before any note is loaded, since loading takes
        // the zoom range and the opening zoom from it.
        view->setMydelegate(&delegate);
        view->setUp();
    }
    void TearDown() override
    {
        // Goes from user to used: the view with its fetch controllers, then the storage, then the
        // manager that owns the context they work on.
        view.reset();
        storage.reset();
        manager.reset();
        // Lets events still queued by the objects just destroyed run while the window and the
        // directory exist.
        test::spinFor(10);
    }

    store::ManagedObjectContext &context() { return *manager->mainThreadManagedObjectContext(); }

    // The 3 given to makeTextPdf makes every third page A4 landscape: with six pages, indexes 2
    // and 5 are 842 x 595 and the rest US Letter. The checks are EXPECT because the ASSERT macros
    // need a function that returns void.
    std::shared_ptr<persistence::Note> noteWithPages(int pages, bool notebook,
                                                      std::shared_ptr<persistence::FolderGroup> group = nullptr)
    {
        auto note = manager->factories().createNote(group, context(), false);
        note->setIsNotebook(notebook);
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(pages, 3));
        EXPECT_TRUE(document.ok());
        EXPECT_TRUE(storage->savePDFDocument(*note, document.value(), 0, true).ok());
        EXPECT_TRUE(context().save().ok());
        return note;
    }

    // A note of `pages` pages in one slice, stored without splitting (quicker than savePDFDocument), of
    // a PDF written by hand (quicker than QPdfWriter).
    std::shared_ptr<persistence::Note> longNote(int pages, int landscapeEvery, bool notebook = false)
    {
        // Starting from one stored page gives a note with exactly one slice, whose contents are
        // then swapped for the long PDF.
        auto note = noteWithPages(1, notebook);
        const auto slices = persistence::NotePDFStorage::sortedPDFSlices(*note);
        EXPECT_EQ(slices.size(), 1);
        slices.first()->setData(longpdf::makeLongPdf(pages, landscapeEvery));
        // The slice keeps its page count apart from its bytes, so it has to be set by hand to
        // agree with the new data.
        slices.first()->setPagecount(pages);
        EXPECT_TRUE(context().save().ok());
        return note;
    }

    // Spins for 30 ms, enough for the reports of a change to arrive but less than the 0.1 s a
    // reload is put off, so a caller can still see that nothing has reloaded yet. A failed save
    // ends this helper, not the calling test.
    void save()
    {
        ASSERT_TRUE(context().save().ok());
        test::spinFor(30);
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<persistence::NotePDFStorage> storage;
    RecordingPresenter presenter;
    RecordingDelegate delegate;
    QWidget window;
    std::unique_ptr<IPDFView> view;
};

}  // namespace

TEST_F(IPDFViewTest, LoadingFillsANotebookToThreePagesAndLeavesADocumentAlone)
{
    struct Case {
        int pages;
        bool notebook;
        int shown;
    };
    // A notebook is filled up to three pages, so 1 and 2 both become 3, while 4 is past the
    // minimum and stays. The one-page document shows that the filling depends on the notebook
    // flag.
    for (const Case &c : {Case{1, true, 3}, Case{2, true, 3}, Case{4, true, 4}, Case{1, false, 1}}) {
        SCOPED_TRACE(c.pages);
        auto note = noteWithPages(c.pages, c.notebook);
        // One view serves all the cases. On the first round nothing is loaded yet, so this also
        // shows that tearDown does no harm on an empty view.
        view->tearDown();
        view->loadNote(note);
        EXPECT_EQ(view->pages().pageCount(), c.shown);
        EXPECT_EQ(view->noteRecordName(), note->recordName());
        EXPECT_EQ(view->prevPDFToken(), note->pdftoken());
        // The limits are those RecordingDelegate returns, which shows that loading passes them on
        // to the canvas.
        EXPECT_DOUBLE_EQ(view->canvasView()->noteViewport().minimumZoomScale(), 0.5);
        EXPECT_DOUBLE_EQ(view->canvasView()->noteViewport().maximumZoomScale(), 4);
        EXPECT_NE(view->fetchResultControllerPDF(), nullptr);
        EXPECT_NE(view->fetchResultControllerPDFSlice(), nullptr);
    }
}

TEST_F(IPDFViewTest, ANotebookGrowsByCopiesOfItsLastPage)
{
    auto note = noteWithPages(3, true);  // letter, letter, A4 landscape (595 high)
    view->loadNote(note);
    const double height = view->layout().totalHeight();
    view->appendPagesToReach(height - 100);  // reached already
    EXPECT_EQ(view->pages().pageCount(), 3);
    // One copy adds about 595 and falls short of the 1000 asked for beyond the present end; the
    // second passes it.
    view->appendPagesToReach(height + 1000);  // ceil(1100 / 595) = 2 copies
    EXPECT_EQ(view->pages().pageCount(), 5);
    // Indexes count from 0: page 4 is the second copy and page 2 the last original, the landscape
    // one, so a copy of a letter page would fail here.
    EXPECT_EQ(view->layout().pageRect(4).size(), view->layout().pageRect(2).size());
}

TEST_F(IPDFViewTest, ChangesInOneBatchReloadOnceKeepingZoomAndPosition)
{
    auto note = noteWithPages(6, false);
    view->loadNote(note);
    // Zoom and offset are moved away from their starting values, so a reload that reset either of
    // them would show below.
    view->setScaleFactor(2);
    view->canvasView()->setContentOffset(QPointF(0, 3000));
    const auto slices = persistence::NotePDFStorage::sortedPDFSlices(*note);
    ASSERT_FALSE(slices.isEmpty());
    // A slice changed twice and a new token, saved together: one reload 0.1 s later.
    slices.first()->setOrder(slices.first()->order() + 1);
    slices.first()->setOrder(slices.first()->order() + 1);
    note->setPdftoken(foundation::newUuidString());
    save();
    // save() has spun for 30 ms, which is inside the 0.1 s delay, so the reload must still be
    // pending.
    EXPECT_EQ(delegate.reloaded, 0);
    ASSERT_TRUE(test::spinUntil([&] { return delegate.reloaded > 0; }, 3000));
    // Twice the reload delay: a second reload, started by the other slice change or by the token,
    // would have arrived by now.
    test::spinFor(200);
    EXPECT_EQ(delegate.reloaded, 1);
    EXPECT_EQ(view->prevPDFToken(), note->pdftoken());
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 2);
    EXPECT_DOUBLE_EQ(view->canvasView()->noteViewport().contentOffset().y(), 3000);
    EXPECT_GE(delegate.titles, 1);
}

TEST_F(IPDFViewTest, ANewTokenDuringAContentEditReloadsNothing)
{
    auto note = noteWithPages(2, false);
    view->loadNote(note);
    // The view asks this callback whether an edit is going on; answering true makes it leave the
    // new token alone.
    view->setPDFEditInProgress([] { return true; });
    const auto before = view->prevPDFToken();
    note->setPdftoken(foundation::newUuidString());
    save();
    // With the 30 ms in save() this is well past the 0.1 s reload delay, so a zero count means no
    // reload was planned, not that it is still to come.
    test::spinFor(250);
    EXPECT_EQ(delegate.reloaded, 0);
    EXPECT_EQ(view->prevPDFToken(), before);
}

TEST_F(IPDFViewTest, ANoteMovedToTheTrashAlertsAndClosesItsPane)
{
    auto trash = manager->factories().createFolder(nullptr, QStringLiteral("Trash"), context(), false, {}, 0, 0);
    // Replaces the record name the folder was created with; each trash test here gives its folder
    // this same name.
    trash->setRecordName(QStringLiteral("Folder.Trash"));
    auto note = noteWithPages(1, false);
    view->loadNote(note);
    // The note goes into a folder group of the trash folder, not into the folder itself, so the
    // view has to look past the note's direct parent.
    note->setParent(manager->factories().availableFolderGroup(trash, context(), false));
    save();
    EXPECT_EQ(presenter.alerts, QStringList{QStringLiteral("This PDF has been deleted. It could still be in the Trash")});
    EXPECT_EQ(delegate.closed, 1);
    EXPECT_GE(delegate.titles, 1);
}

TEST_F(IPDFViewTest, ADeletedNoteClosesItsPaneAndNoticesAfterSync)
{
    auto note = noteWithPages(1, false);
    view->loadNote(note);
    context().deleteObject(note);
    save();
    EXPECT_EQ(delegate.closed, 1);
    // The pane closes straight away, but the notice waits for the sync: until the completion runs,
    // there is no alert.
    ASSERT_TRUE(presenter.pendingSync);
    EXPECT_TRUE(presenter.alerts.isEmpty());
    // Ends the sync by hand. No note with the same record name has turned up, so the plain
    // deletion notice follows instead of an offer to open another.
    presenter.pendingSync(QString());
    EXPECT_EQ(presenter.alerts, QStringList{QStringLiteral("This PDF has been deleted.")});
}

// Closing the pane tears the page view down, its controller of the note with it: the pane closes once
// the controller's report of the change is over, never from inside it.
TEST_F(IPDFViewTest, ClosingThePaneOfADeletedOrTrashedNoteTearsTheViewDownAfterTheReport)
{
    auto trash = manager->factories().createFolder(nullptr, QStringLiteral("Trash"), context(), false, {}, 0, 0);
    trash->setRecordName(QStringLiteral("Folder.Trash"));
    // Does what the editor does on closing, which destroys the note's fetch controller. If the
    // view closed the pane from inside that controller's report, the controller would go while
    // still in use.
    delegate.onClose = [this] { view->tearDown(); };
    // The two ways a note goes away, each run through the same steps. Deleting needs a shared
    // pointer, which is why the reference is turned back into one.
    const std::function<void(persistence::Note &)> removals[] = {
        [this](persistence::Note &note) { context().deleteObject(note.shared_from_this()); },
        [this, trash](persistence::Note &note) {
            note.setParent(manager->factories().availableFolderGroup(trash, context(), false));
        },
    };
    int expected = 0;
    for (const auto &remove : removals) {
        auto note = noteWithPages(1, false);
        view->loadNote(note);
        ASSERT_TRUE(view->hasDocument());
        remove(*note);
        save();
        // The counter is not reset between rounds, so it must read 1 after the deletion and 2
        // after the move to the trash.
        EXPECT_EQ(delegate.closed, ++expected);
        EXPECT_FALSE(view->hasDocument());
    }
}

TEST_F(IPDFViewTest, TheThumbnailPanesViewIgnoresADeletion)
{
    // Set before loading, so the view is already a thumbnail view when the deletion is reported.
    // It then leaves both the closing and the notice to others.
    view->setIsThumbView(true);
    auto note = noteWithPages(1, false);
    view->loadNote(note);
    context().deleteObject(note);
    save();
    EXPECT_EQ(delegate.closed, 0);
    EXPECT_FALSE(presenter.pendingSync);
}

TEST_F(IPDFViewTest, ANoteFoundAgainInTheOtherStoreIsOfferedToOpen)
{
    auto note = noteWithPages(1, false);
    view->loadNote(note);
    context().deleteObject(note);
    auto again = manager->factories().createNote(nullptr, context(), false);
    // Sharing the record name is what makes the second note count as the deleted one found again.
    again->setRecordName(*note->recordName());
    view->showNoteGoneNotice(note->recordName(), note);
    ASSERT_EQ(presenter.alerts.size(), 1);
    // Either wording is accepted, because the test does not settle whether the note is found in
    // the private or the shared store.
    EXPECT_TRUE(presenter.alerts.first().endsWith(QStringLiteral("would you like to open the new private PDF?")) ||
                presenter.alerts.first().endsWith(QStringLiteral("would you like to open the new shared PDF?")));
    ASSERT_TRUE(presenter.twoButtonHandler);
    // Pressing the button is played by calling the kept handler with its title; the view then
    // hands the note it found to the delegate.
    presenter.twoButtonHandler(QStringLiteral("Yes"));
    EXPECT_TRUE(delegate.replacement);
    // With the note container off screen the same call must stay silent, so the number of alerts
    // remains 1.
    presenter.onScreen = false;
    view->showNoteGoneNotice(note->recordName(), note);
    EXPECT_EQ(presenter.alerts.size(), 1);
}

TEST_F(IPDFViewTest, SearchHighlightAndTearDown)
{
    auto note = noteWithPages(2, false);
    view->loadNote(note);
    // Index 5 lies outside a note of two pages, and the answer is an empty rectangle.
    EXPECT_EQ(view->highlightSearchResult(0, 5, QPointF(0, 0), QPointF(1, 1)), QRectF());
    // The points are in PDF space with y upwards, the result in page space with y downwards. On a
    // letter page 792 high, 700 becomes 92 and 680 becomes 112.
    const QRectF result = view->highlightSearchResult(0, 0, QPointF(50, 700), QPointF(200, 680));
    EXPECT_EQ(result, QRectF(QPointF(50, 92), QPointF(200, 112)));
    view->tearDown();
    EXPECT_FALSE(view->hasDocument());
    EXPECT_EQ(view->fetchResultControllerPDF(), nullptr);
    // Tearing down lets go of the document and the controllers, but the view still knows which
    // note it had.
    EXPECT_EQ(view->section(), note);
    // A second call must be harmless, as must a search highlight that arrives once the document is
    // gone.
    view->tearDown();
    EXPECT_EQ(view->highlightSearchResult(0, 0, QPointF(0, 0), QPointF(1, 1)), QRectF());
}

TEST_F(IPDFViewTest, AGoToLinkTargetIsShownAtTheTopAndTheDelegateTold)
{
    auto note = noteWithPages(3, false);
    view->loadNote(note);
    // At zoom 1 a page's place in the layout and the scroll offset are the same number, so they
    // can be compared directly below.
    view->setScaleFactor(1);
    const pdf::NoteLayout layout = view->layout();
    ASSERT_EQ(layout.pageCount(), 3);
    canvas::NoteCanvasView &canvas = *view->canvasView();

    ASSERT_TRUE(view->goToLinkTarget(LinkTarget{1, std::nullopt}));
    EXPECT_DOUBLE_EQ(canvas.noteViewport().contentOffset().y(), layout.pageRect(1).top());
    EXPECT_EQ(delegate.synced, 1);

    // A point 100 points below the top of the second page (letter size, y upwards).
    ASSERT_TRUE(view->goToLinkTarget(LinkTarget{1, QPointF(0, 692)}));
    // The y of 692 on a page 792 high is 792 - 692 = 100 below its top edge, so the offset lands
    // 100 past the page's top.
    EXPECT_NEAR(canvas.noteViewport().contentOffset().y(), layout.pageRect(1).top() + 100, 1e-6);
    EXPECT_EQ(delegate.synced, 2);

    const QPointF before = canvas.noteViewport().contentOffset();
    // Pages run from 0 to 2, so 3 is the first index out of range. A refused target neither
    // scrolls nor tells the delegate.
    EXPECT_FALSE(view->goToLinkTarget(LinkTarget{3, std::nullopt}));
    EXPECT_EQ(canvas.noteViewport().contentOffset(), before);
    EXPECT_EQ(delegate.synced, 2);
    view->tearDown();
    // Page 0 was a valid target a moment ago; it is refused because no document is loaded any
    // more.
    EXPECT_FALSE(view->goToLinkTarget(LinkTarget{0, std::nullopt}));
}

TEST_F(IPDFViewTest, AFailedFetchIsReportedAndTheNoteStaysShown)
{
    auto note = noteWithPages(2, false);
    view->loadNote(note);
    // Makes sure there was a slice controller to begin with, so that the null found after the
    // failed fetch means something.
    ASSERT_NE(view->fetchResultControllerPDFSlice(), nullptr);
    QStringList failures;
    QObject::connect(view.get(), &IPDFView::fetchFailed, [&](const QString &message) { failures << message; });
    // The slices can no longer be fetched; the note itself still can.
    ASSERT_TRUE(test::breakEntityTable(note->objectID(), QStringLiteral("PDFSlice")));
    // Builds the controllers anew, which runs the fetches again, this time against the renamed
    // table.
    view->setUpFetchedResultsControllers();

    ASSERT_EQ(failures.size(), 1);
    const QString &message = failures.front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("AnnotationView fetchResultController: fetch failed ")))
        << message.toStdString();
    EXPECT_GT(message.size(), QStringLiteral("AnnotationView fetchResultController: fetch failed ").size())
        << "the store's reason follows";
    // Just the controller whose fetch failed is dropped; the pages already laid out do not depend
    // on it and stay.
    EXPECT_EQ(view->fetchResultControllerPDFSlice(), nullptr);
    EXPECT_NE(view->fetchResultControllerPDF(), nullptr) << "the note's own changes are still followed";
    EXPECT_TRUE(view->hasDocument());
    EXPECT_EQ(view->layout().pageCount(), 2);
    EXPECT_NE(view->canvasView()->document(), nullptr);

    // The note's changes still reach the view: a move to the trash alerts and closes the pane.
    auto trash = manager->factories().createFolder(nullptr, QStringLiteral("Trash"), context(), false, {}, 0, 0);
    trash->setRecordName(QStringLiteral("Folder.Trash"));
    note->setParent(manager->factories().availableFolderGroup(trash, context(), false));
    save();
    EXPECT_EQ(delegate.closed, 1);
}

TEST_F(IPDFViewTest, PagesShowTheNotesWatermarkInBothThemes)
{
    auto note = noteWithPages(4, false);
    note->setWatermarkAll(QStringLiteral("Draft$W$60$W$1.000@@0.000@@0.000@@1.000$W$1$W$1"));
    view->loadNote(note);
    // At 0.8 the first page is about 634 high, so its centre lies near 317 and inside the view,
    // which is 600 high.
    view->setScaleFactor(0.8);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        window.show();
        // Waits until the tiles for the present zoom are drawn; a grab taken earlier could catch
        // the page without its watermark.
        ASSERT_TRUE(test::spinUntil([&] { return view->canvasView()->isSharp(); }));
        test::spinFor(30);
        const QImage shot = view->canvasView()->viewport()->grab().toImage();
        // The watermark's red crosses the first page's centre line somewhere.
        const QPoint centre = view->canvasView()->noteViewport().viewPointOf(view->layout().pageRect(0).center()).toPoint();
        int red = 0;
        // The centre pixel itself may fall between two letters, so 240 pixels along the line are
        // tried.
        for (int x = centre.x() - 120; x < centre.x() + 120; ++x) {
            const QRgb pixel = shot.pixel(x, centre.y());
            // Paper white fails on green and a dark background on red, so neither theme's plain
            // page is counted.
            red += qRed(pixel) > 200 && qGreen(pixel) < 120 ? 1 : 0;
        }
        EXPECT_GT(red, 3);
        testsupport::saveWindowScreenshot(&window, QStringLiteral("pdfview-watermark-") + suffix);
    });
}

namespace {

// Whether the view's pages lie where the note's pages, read in full, lie.
void expectLaidOutAsRead(const IPDFView &view, const persistence::Note &note)
{
    // Reads the pages directly from the note, independent of what the view has worked out, and so
    // serves as the yardstick.
    const pdf::NoteLayout read = NotePages::fromNote(note).layout();
    const pdf::NoteLayout shown = view.layout();
    // Checked first so that the loop's index is valid in both layouts. A failure leaves this
    // helper, while the calling test goes on.
    ASSERT_EQ(shown.pageCount(), read.pageCount());
    for (int i = 0; i < read.pageCount(); ++i)
        ASSERT_EQ(shown.pageRect(i), read.pageRect(i)) << "page " << i;
}

}  // namespace

TEST_F(IPDFViewTest, ALongNoteShowsPlaceholderPagesUntilItsGeometryIsRead)
{
    struct Case {
        const char *name;
        int landscapeEvery;  // 0: every page US Letter; 1: every page A4 landscape
        QSizeF placeholder;  // the first page's size
        bool relaidOut;
    };
    const int pages = IPDFView::kPlaceholderPageCount + 3;
    // With 0 all pages are letter and with 1 all are landscape, so copies of the first page's size
    // are right from the start. With 3 the first page is letter but index 2 is landscape, so the
    // placeholders are wrong and the pages must move.
    for (const Case &c : {Case{"all letter", 0, QSizeF(612, 792), false},
                          Case{"all landscape", 1, QSizeF(842, 595), false},
                          Case{"mixed sizes", 3, QSizeF(612, 792), true}}) {
        SCOPED_TRACE(c.name);
        auto note = longNote(pages, c.landscapeEvery);
        // The delegate is shared by the three cases, and the count is compared per case below.
        delegate.reloaded = 0;
        int read = 0;
        // Kept so that it can be cut at the end of the round: the lambda refers to this round's
        // `read`, which is gone by the next.
        const QMetaObject::Connection connection =
            QObject::connect(view.get(), &IPDFView::pageGeometryRead, [&] { ++read; });

        view->tearDown();
        view->loadNote(note);
        // Shown at once: every page counted, each in the first page's size, tiles asked for.
        ASSERT_TRUE(view->isReadingPages());
        ASSERT_EQ(view->layout().pageCount(), pages);
        for (int i : {0, 1, pages - 1})
            EXPECT_EQ(view->layout().pageRect(i).size(), c.placeholder) << i;
        // Copied now, because the canvas gets a new document once the geometry has been read.
        const QString placeholderToken = view->canvasView()->document()->token;
        EXPECT_FALSE(view->canvasView()->isSharp());

        ASSERT_TRUE(test::spinUntil([&] { return read > 0; }, 20000));
        EXPECT_FALSE(view->isReadingPages());
        expectLaidOutAsRead(*view, *note);
        ASSERT_EQ(view->canvasView()->document()->pageCount(), pages);
        // Index 2 is the first page that differs from its placeholder in the mixed case, so this
        // shows that the canvas got the new layout as well as the view.
        EXPECT_EQ(view->canvasView()->document()->layout.pageRect(2), view->layout().pageRect(2));
        // Pages where the placeholders were keep the tiles drawn meanwhile (the same pictures); other
        // sizes mean new pictures and the owner told, as after a reload.
        EXPECT_EQ(view->canvasView()->document()->token != placeholderToken, c.relaidOut);
        EXPECT_EQ(delegate.reloaded, c.relaidOut ? 1 : 0);
        ASSERT_TRUE(test::spinUntil([&] { return view->canvasView()->isSharp(); }, 20000));
        // Leaves time for a second signal, which would mean that the geometry was read twice.
        test::spinFor(20);
        EXPECT_EQ(read, 1);
        QObject::disconnect(connection);
    }
}

TEST_F(IPDFViewTest, TheFirstTilesAreDrawnAtTheZoomTheNoteOpensAt)
{
    // At the view's earlier zoom they would be given up once the owner's fit set the note's zoom, after
    // tying up workers while the first page draws.
    struct Case {
        const char *name;
        int pages;
        std::optional<double> openingZoom;
        double expectedZoom;
    };
    const int longCount = IPDFView::kPlaceholderPageCount + 1;
    window.show();  // the tiles asked for are those of a view on screen
    for (const Case &c : {Case{"a short note fitted", 3, 1.6, 1.6}, Case{"a long note fitted", longCount, 2.2, 2.2},
                          Case{"a note keeping the view's zoom", 3, std::nullopt, 1.0}}) {
        SCOPED_TRACE(c.name);
        // Short notes go through the normal saving; for the long one that would be slow, so its
        // single slice is filled directly.
        auto note = c.pages < IPDFView::kPlaceholderPageCount ? noteWithPages(c.pages, false) : longNote(c.pages, 0);
        view->tearDown();
        // The case before leaves its own zoom behind, 1.6 or 2.2. Starting at 1.0 makes the fitted
        // cases a real change and gives the last case the value it must keep.
        view->canvasView()->setZoomScale(1.0);
        delegate.openingZoom = c.openingZoom;
        view->loadNote(note);
        EXPECT_DOUBLE_EQ(view->canvasView()->noteViewport().zoomScale(), c.expectedZoom);
        // Tiles are drawn for physical pixels, so the bucket comes from the zoom times the
        // screen's pixel ratio.
        const int bucket = canvas::zoomBucket(c.expectedZoom * view->canvasView()->devicePixelRatioF());
        // Taken right after loadNote, with no turn of the event loop in between, so these are the
        // tiles that loading itself asked for.
        const QList<canvas::TileKey> drawing = view->canvasView()->tileLoader().renderingTiles();
        // Without this an empty list would let the loop below pass with nothing checked.
        EXPECT_FALSE(drawing.isEmpty());
        for (const canvas::TileKey &key : drawing)
            EXPECT_EQ(key.bucket, bucket) << "page " << key.page << " tile " << key.column << "," << key.row;
        ASSERT_TRUE(test::spinUntil([&] { return view->canvasView()->isSharp(); }, 20000));
    }
    delegate.openingZoom.reset();
}

TEST_F(IPDFViewTest, ALongNoteClosedWhileItsGeometryIsReadStaysClosed)
{
    // Exactly the threshold count is already enough for placeholders; the sizes are mixed, so a
    // late result would also change the layout.
    auto note = longNote(IPDFView::kPlaceholderPageCount, 2);
    int read = 0;
    QObject::connect(view.get(), &IPDFView::pageGeometryRead, [&] { ++read; });
    view->loadNote(note);
    ASSERT_TRUE(view->isReadingPages());
    // The event loop has not run since loading, so the reading cannot have been reported yet and
    // its result has to be dropped when it comes.
    view->tearDown();
    EXPECT_FALSE(view->isReadingPages());
    // Time for the reader to finish; a result let through would raise the signal or bring the
    // document back.
    test::spinFor(500);
    EXPECT_EQ(read, 0);
    EXPECT_FALSE(view->hasDocument());
    EXPECT_EQ(view->canvasView()->document(), nullptr);
}

TEST_F(IPDFViewTest, ShortNotesAndNotebooksAreReadBeforeTheyAreShown)
{
    for (const bool notebook : {false, true}) {
        SCOPED_TRACE(notebook);
        // The notebook has more pages than the threshold, so it shows that notebooks are exempt
        // from placeholders; the document is read at once because it is short.
        auto note = notebook ? longNote(IPDFView::kPlaceholderPageCount + 1, 2, true) : noteWithPages(4, false);
        view->tearDown();
        view->loadNote(note);
        EXPECT_FALSE(view->isReadingPages());
        // No spinning before this: the true page sizes must be there as soon as loadNote returns.
        expectLaidOutAsRead(*view, *note);
    }
}

namespace {

// A note as the import leaves it after its first save: "PDFLOADING", no slices, and the document it
// imports held in memory.
std::shared_ptr<persistence::Note> importingNote(persistence::PersistenceManager &manager, const QByteArray &bytes)
{
    store::ManagedObjectContext &context = *manager.mainThreadManagedObjectContext();
    auto note = manager.factories().createNote(nullptr, context, false);
    note->setIsNotebook(false);
    note->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    EXPECT_TRUE(context.save().ok());
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    EXPECT_TRUE(document.ok());
    // The document is moved out of the result and set on this very object after the save.
    // storeImportedPages clears it on the same object, so the note shown by the view must be the
    // one passed there.
    note->preOpenedPDF = std::make_shared<pdf::Document>(std::move(document).value());
    note->preOpenedPDFBytes = bytes;
    return note;
}

// The import's second save: the pages written into slices (a new token) on a context of its own, the
// copy in memory let go once saved. `pages` of the document are written (all when negative).
void storeImportedPages(persistence::PersistenceManager &manager, const std::shared_ptr<persistence::Note> &shown,
                        const QByteArray &bytes, int pages = -1)
{
    auto writing = manager.newWritingContext();
    writing->setAutomaticallyMergesChangesFromParent(true);
    bool saved = false;
    writing->perform([&] {
        // Objects belong to their context, so the note is looked up again by its ID instead of
        // using `shown`, which belongs to the main one.
        auto found = writing->existingObjectWithID(shown->objectID());
        ASSERT_TRUE(found.ok());
        auto note = std::dynamic_pointer_cast<persistence::Note>(found.value());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
        ASSERT_TRUE(document.ok());
        // Drops pages from the end until the wanted number is left: 12 pages with `pages` at 9
        // lose indexes 11, 10 and 9. A negative value skips the loop.
        while (pages >= 0 && document.value().pageCount() > pages)
            ASSERT_TRUE(document.value().removePage(document.value().pageCount() - 1).ok());
        ASSERT_TRUE(persistence::NotePDFStorage(manager.factories()).savePDFDocument(*note, document.value(), 0, true).ok());
        manager.saveBackgroundManagedObjectContext(writing, false, {}, {}, [&](const persistence::Result<void> &result) {
            EXPECT_TRUE(result.ok());
            // The copy is let go in the completion, once the slices are stored, so there is no
            // moment with neither to draw from.
            shown->preOpenedPDF.reset();
            shown->preOpenedPDFBytes.clear();
            saved = true;
        });
    });
    // The lambdas hold this function's locals by reference, so it waits for the completion before
    // returning.
    ASSERT_TRUE(test::spinUntil([&] { return saved; }, 20000));
}

}  // namespace

TEST_F(IPDFViewTest, PagesBeingWrittenAreShownFromTheImportsCopyAndTheStoredOnesTakeTheirPlaceUnseen)
{
    const QByteArray bytes = longpdf::makeLongPdf(30, 3);
    auto note = importingNote(*manager, bytes);
    window.show();
    view->loadNote(note);
    ASSERT_TRUE(view->showsImportCopy());
    EXPECT_FALSE(view->isReadingPages()) << "the copy's geometry is at hand";
    ASSERT_EQ(view->layout().pageCount(), 30);
    EXPECT_EQ(view->layout().pageRect(2).size(), QSizeF(842, 595)) << "pages in their own sizes at once";
    EXPECT_NE(view->fetchResultControllerPDF(), nullptr) << "the token's change is followed";

    view->setScaleFactor(1.5);
    view->canvasView()->setContentOffset(QPointF(0, 4000));
    // The tiles must be complete before the swap; otherwise being sharp straight after it would
    // prove nothing about keeping them.
    ASSERT_TRUE(test::spinUntil([&] { return view->canvasView()->isSharp(); }, 20000)) << "drawn from the copy";
    const auto shownBefore = view->canvasView()->document();
    const pdf::NoteLayout layoutBefore = view->layout();

    int read = 0;
    // Connected after loading, so it counts the check of the stored pages that follows the swap.
    QObject::connect(view.get(), &IPDFView::pageGeometryRead, [&] { ++read; });
    storeImportedPages(*manager, note, bytes);
    ASSERT_TRUE(test::spinUntil([&] { return !view->showsImportCopy(); }, 5000));
    // In place: the same pictures under the same canvas token, nothing to draw again, nothing moved.
    const auto shownAfter = view->canvasView()->document();
    EXPECT_EQ(shownAfter->token, shownBefore->token);
    // Asked without waiting: tiles are kept under the canvas token, so the unchanged token means
    // nothing has to be drawn again.
    EXPECT_TRUE(view->canvasView()->isSharp());
    EXPECT_DOUBLE_EQ(view->scaleFactor(), 1.5);
    EXPECT_DOUBLE_EQ(view->canvasView()->noteViewport().contentOffset().y(), 4000);
    // The canvas token stays, but each page's source must have changed; the ending marks a page
    // still drawn from the import's copy.
    for (const canvas::CanvasPage &page : shownAfter->pages)
        ASSERT_FALSE(page.source.rendererToken.endsWith(QLatin1String("/import"))) << "drawn from the slices from now on";
    EXPECT_EQ(view->prevPDFToken(), note->pdftoken());

    ASSERT_TRUE(test::spinUntil([&] { return read > 0; }, 20000)) << "the stored pages' geometry is checked";
    expectLaidOutAsRead(*view, *note);
    for (int i = 0; i < layoutBefore.pageCount(); ++i)
        EXPECT_EQ(view->layout().pageRect(i), layoutBefore.pageRect(i)) << i;
    EXPECT_EQ(view->canvasView()->document()->token, shownBefore->token);
    EXPECT_EQ(delegate.reloaded, 0) << "nothing for the owner to lay out again";
    // The import's own word that the pages are stored, arriving after the view moved: nothing more.
    EXPECT_TRUE(view->importedPagesStored());
    EXPECT_EQ(view->canvasView()->document()->token, shownBefore->token);
}

TEST_F(IPDFViewTest, StoredPagesThatDoNotMatchTheCopyAreReadAgainOnTheSameSpot)
{
    const QByteArray bytes = longpdf::makeLongPdf(12, 3);
    auto note = importingNote(*manager, bytes);
    view->loadNote(note);
    ASSERT_TRUE(view->showsImportCopy());
    // Nine pages in the pattern letter, letter, landscape are at least 6537 high at zoom 1, so
    // 1500 is still a valid offset after three pages are lost.
    view->canvasView()->setContentOffset(QPointF(0, 1500));
    storeImportedPages(*manager, note, bytes, 9);
    // Waits for both, since leaving the copy and showing the nine stored pages need not happen in
    // the same step.
    ASSERT_TRUE(test::spinUntil([&] { return !view->showsImportCopy() && view->layout().pageCount() == 9; }, 5000));
    expectLaidOutAsRead(*view, *note);
    EXPECT_DOUBLE_EQ(view->canvasView()->noteViewport().contentOffset().y(), 1500);
    // Unlike the matching import, the page count has changed, so the owner must be told to lay out
    // again.
    EXPECT_EQ(delegate.reloaded, 1);
}

TEST_F(IPDFViewTest, ANoteWithoutTheImportsCopyIsNotShownFromIt)
{
    const QByteArray bytes = longpdf::makeLongPdf(3);
    struct Case {
        const char *name;
        bool keepCopy;
        bool loadingToken;
    };
    // Showing the copy takes both the loading token and the document in memory, and each case
    // removes one of them. The note has no slices either, which leaves no pages to show.
    for (const Case &c : {Case{"copy let go", false, true}, Case{"token no longer loading", true, false}}) {
        SCOPED_TRACE(c.name);
        auto note = importingNote(*manager, bytes);
        // The bytes stay on the note, so this also shows that they are not enough without the
        // opened document.
        if (!c.keepCopy)
            note->preOpenedPDF.reset();
        if (!c.loadingToken)
            note->setPdftoken(foundation::newUuidString());
        view->tearDown();
        view->loadNote(note);
        EXPECT_FALSE(view->showsImportCopy());
        EXPECT_EQ(view->layout().pageCount(), 0);
    }
}

TEST_F(IPDFViewTest, ANoteWhoseImportFailedClosesItsPaneWhileShownFromTheCopy)
{
    auto note = importingNote(*manager, longpdf::makeLongPdf(4));
    view->loadNote(note);
    ASSERT_TRUE(view->showsImportCopy());
    // The import deletes a note whose pages it could not write.
    auto writing = manager->newWritingContext();
    bool saved = false;
    writing->perform([&] {
        // The deletion is made on the writing context's own object, so the view learns of it
        // through the save, as with a real import.
        auto found = writing->existingObjectWithID(note->objectID());
        ASSERT_TRUE(found.ok());
        writing->deleteObject(found.value());
        manager->saveBackgroundManagedObjectContext(writing, false, {}, {}, [&](const persistence::Result<void> &) { saved = true; });
    });
    // The save's completion and the report that closes the pane may come in either order, so both
    // are awaited.
    ASSERT_TRUE(test::spinUntil([&] { return saved && delegate.closed > 0; }, 5000));
    EXPECT_EQ(delegate.closed, 1);
}
