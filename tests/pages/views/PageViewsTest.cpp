/*
 * Exercises the page grid, the page strip beside the editor and the run that turns files into
 * pages, mostly by real clicks and drags on a stored four-page note. Commands work asynchronously,
 * so a test listens for the finishing signal, starts the command, spins the event loop until the
 * signal comes and then compares the stored order or layout with what the view shows. Notes still
 * being imported are imitated by a loading token and a copy of the PDF in memory. The last tests
 * use the file conversion, the background run and the cell layout without a note.
 */
#include "pages/PagesFixture.h"
#include "Screenshot.h"

#include "pages/NotePageSlots.h"
#include "pages/PageGridModel.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "pages/views/AddPagesRun.h"
#include "platform/foundation/WorkScheduler.h"
#include "pages/views/AddedPages.h"
#include "platform/pdf/Document.h"
#include "pages/views/PageGridDialog.h"
#include "pages/views/PageStripPanel.h"
#include "pages/views/PageThumbsView.h"
#include "platform/pdf/PageTextExtraction.h"
#include "support/HeldWorkers.h"
#include "support/ScannedPages.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>

#include <atomic>
#include <thread>

namespace {

class PageViewsTest : public PagesFixture {
public:
    void TearDown() override
    {
        // Lets work left over from the test's views finish before the fixture is taken down.
        settle();
        PagesFixture::TearDown();
    }
    // Runs an action and waits for the signal that ends it. The connection is made first, so a
    // signal sent from within the action counts too. It is undone before the helper returns,
    // because the slot writes to a local variable. A timeout is recorded as a failure and leaves
    // this helper, not the calling test.
    template <typename Sender, typename Signal> void waitFor(Sender *sender, Signal signal, const std::function<void()> &action)
    {
        bool fired = false;
        const QMetaObject::Connection connection = QObject::connect(sender, signal, [&] { fired = true; });
        action();
        ASSERT_TRUE(test::spinUntil([&] { return fired; }));
        QObject::disconnect(connection);
        settle();
    }
    void waitForThumbnails(pages::PageThumbsView &view)
    {
        ASSERT_TRUE(test::spinUntil([&] { return view.thumbnailsSettled(); }));
    }
    // A drag with the left button from one point of the view's viewport to another, in a few steps.
    static void dragInView(pages::PageThumbsView &view, const QPoint &from, const QPoint &to)
    {
        // Mouse events go to the viewport, the child widget in which a scroll area receives them,
        // and are sent directly, so each has been handled when sendEvent() returns.
        QWidget *target = view.viewport();
        const auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Four moves in equal steps, the last exactly on the target: from (0, 0) to (100, 40) they
        // are (25, 10), (50, 20), (75, 30) and (100, 40). A view that needs some distance before
        // it starts a drag gets more than one move to see it.
        for (int step = 1; step <= 4; ++step)
            send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        // The button is already up in the state sent with a release, hence no buttons.
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // A point of a page's cell in the view's viewport.
    static QPoint inView(const pages::PageThumbsView &view, const QPointF &content)
    {
        // Cell rectangles are in content coordinates, which do not change with scrolling. With the
        // scroll bar at 300, a point at y = 1000 of the content is at 700 in the viewport.
        return (content - QPointF(0, view.verticalScrollBar()->value())).toPoint();
    }
};

TEST_F(PageViewsTest, PagesDraggedWithThePointerMoveAndLeaveTheClipboardAlone)
{
    fillNote();
    // A marker text: if a drag went by way of cut and paste, it would be replaced.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own copy"));

    pages::PageGridDialog grid(*manager, note, 1);
    grid.resize(900, 700);
    grid.show();
    pages::PageThumbsView &cells = grid.view();
    // Both rectangles are taken before the drag, while index 2 still is the page to move and index
    // 0 the page to drop before.
    const QRectF third = cells.cellRect(2);
    const QRectF first = cells.cellRect(0);
    // Page 3 dropped just left of page 1: the gap before it.
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] {
        dragInView(cells, inView(cells, third.center()), inView(cells, QPointF(first.left() - 4, first.center().y())));
    });
    // Index 2 goes to 0 and the others close up, so A, B, C, D becomes C, A, B, D. The selection
    // follows the page to its new index.
    EXPECT_EQ(pageOrder(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(grid.model().selectedIndices(), QList<int>{0}) << "the moved page is selected";
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own copy") << "a drag in the grid";
    grid.close();

    // The strip is created after the grid's move and so starts from C, A, B, D. Its page 4 is D,
    // which is why the next order begins D, C.
    pages::PageStripPanel strip(*manager);
    strip.resize(160, 1000);
    strip.setNote(note);
    strip.show();
    pages::PageThumbsView &column = strip.view();
    // The drop point is near the top of the first cell, so the column has to be scrolled up for it
    // to lie within the viewport.
    column.verticalScrollBar()->setValue(0);
    const QRectF last = column.cellRect(3);
    const QRectF top = column.cellRect(0);
    // Page 4 dropped on the upper half of page 1: before it.
    waitFor(&strip, &pages::PageStripPanel::pagesChanged, [&] {
        dragInView(column, inView(column, last.center()), inView(column, QPointF(top.center().x(), top.top() + 4)));
    });
    EXPECT_EQ(pageOrder(), (QStringList{"D", "C", "A", "B"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own copy") << "a drag in the strip";
}

// A drag whose move the store does not take (the document went meanwhile, as another window's deletion
// does it): the grid showed the move at once, then shows the pages as stored and says why, without
// holding up the window.
TEST_F(PageViewsTest, AMoveTheStoreRefusesIsUndoneOnScreenAndExplained)
{
    fillNote();
    pages::PageGridDialog grid(*manager, note, 1);
    grid.resize(900, 700);
    grid.show();
    // The note is deleted after the grid has read its pages, so the grid still has cells to drag
    // while the store has no document to change.
    main()->deleteObject(note);
    save(false);
    pages::PageThumbsView &cells = grid.view();
    const QRectF third = cells.cellRect(2);
    const QRectF first = cells.cellRect(0);
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] {
        dragInView(cells, inView(cells, third.center()), inView(cells, QPointF(first.left() - 4, first.center().y())));
    });
    // Finding the message as a child of the grid, with the test still running, shows that it does
    // not block: a modal exec() would not have returned here.
    auto *message = grid.findChild<QMessageBox *>(QStringLiteral("pageCommandFailed"));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), "The pages could not be moved: The document was not found.");
    EXPECT_TRUE(grid.model().pages().isEmpty()) << "the pages as they are stored";
    testsupport::saveImage(message->grab().toImage(), QStringLiteral("pagegrid-move-refused"));
    message->accept();
}

// The grid opens on the current page: the first page's row shown whole from the top, a middle page centred
// in the window, the last page's row at the bottom — measured once the window has its size, also when a
// window manager gives it that size only after it was first shown smaller.
TEST_F(PageViewsTest, TheGridOpensWithTheCurrentPageInView)
{
    // Sixty equal pages make the grid much taller than its window, so the first, middle and last
    // pages need clearly different scroll positions.
    std::vector<PageSpec> specs;
    for (int i = 0; i < 60; ++i)
        specs.push_back({QString::number(i), {612, 792}, 0});
    fillNote(specs);
    const struct {
        const char *name;
        int page;
        bool sizedAfterShowing;
    } cases[] = {{"first", 0, false},  {"middle", 30, false}, {"last", 59, false},
                 {"first, sized after", 0, true}, {"middle, sized after", 30, true}, {"last, sized after", 59, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pages::PageGridDialog grid(*manager, note, c.page);
        // In the later three cases the grid is first shown 260 high and then made 700. The scroll
        // position worked out for the small window would be wrong for the large one, so it has to
        // be worked out again.
        grid.resize(c.sizedAfterShowing ? QSize(900, 260) : QSize(900, 700));
        grid.show();
        if (c.sizedAfterShowing)
            grid.resize(900, 700);
        pages::PageThumbsView &cells = grid.view();
        // Position and height are read after the last resize. A cell is in view when it lies
        // between top and top + height, in content coordinates.
        const int top = cells.verticalScrollBar()->value();
        const int height = cells.viewport()->height();
        const QRectF cell = cells.cellRect(c.page);
        EXPECT_GE(cell.top(), top) << "the page's top is in view";
        EXPECT_LE(cell.bottom(), top + height) << "the page's bottom is in view";
        if (c.page == 0)
            EXPECT_EQ(top, 0);
        else if (c.page == 59)
            EXPECT_EQ(top, cells.verticalScrollBar()->maximum());
        else
            EXPECT_NEAR(cell.center().y() - top, height / 2.0, 1.0);
        grid.close();
    }
}

TEST_F(PageViewsTest, GridCommandsFromTheButtons)
{
    fillNote();
    pages::PageGridDialog grid(*manager, note, 1);
    grid.resize(900, 700);
    grid.show();
    EXPECT_EQ(grid.title(), "Thumbnails");
    EXPECT_EQ(grid.model().selectedIndices(), QList<int>{1}) << "opens with the current page selected";
    // Turns selecting on, where a tap adds or removes a page. From the {1} the grid opened with,
    // tapping 3 gives two pages and tapping 1 leaves one; the title follows the count. The second
    // selectClicked() turns it off again.
    grid.selectClicked();
    grid.pageTapped(3, false);
    EXPECT_EQ(grid.title(), "2 Selected");
    grid.pageTapped(1, false);
    EXPECT_EQ(grid.title(), "1 Selected");
    grid.selectAllClicked();
    EXPECT_EQ(grid.title(), "4 Selected");
    grid.selectClicked();
    EXPECT_EQ(grid.title(), "Thumbnails");

    // Outside selecting, a tap chooses the page the next command works on. The blank page goes in
    // next to page 1 and takes the note to five pages.
    grid.pageTapped(0, false);
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { grid.addBlankPage(); });
    EXPECT_EQ(pageOrder(), (QStringList{"A", "A", "B", "C", "D"}));
    EXPECT_EQ(grid.view().pages().size(), 5);

    // With the blank page in, the last page is at index 4 and no longer at 3.
    grid.pageTapped(4, false);
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { grid.rotateClicked(); });
    EXPECT_EQ(pages::notePageLayout(*note).geometry(4).rotation, 90);

    // The quarter turn just made marks the page: finding 90 at index 0 shows that the rotation
    // travelled with it.
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { grid.moveSelected({4}, 0); });
    EXPECT_EQ(pages::notePageLayout(*note).geometry(0).rotation, 90);

    grid.pageTapped(1, false);
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { grid.deleteConfirmed(); });
    EXPECT_EQ(pages::notePageLayout(*note).pageCount(), 4);
    waitForThumbnails(grid.view());
}

// "Extract" asks for the new document's name with the alert's title above the field, never a blank line,
// and the name given goes to the new document.
TEST_F(PageViewsTest, ExtractAsksForTheNameUnderItsTitleAndMakesTheDocument)
{
    fillNote();
    pages::PageGridDialog grid(*manager, note, 1);
    grid.resize(900, 700);
    grid.show();
    std::optional<store::ObjectID> extracted;
    // The id of the new document arrives through this callback some time after the prompt is
    // accepted, so the test waits for it below.
    grid.setExtracted([&](const store::ObjectID &id) { extracted = id; });
    grid.findChild<QPushButton *>(QStringLiteral("btnExtract"))->click();
    auto *ask = grid.findChild<QInputDialog *>(QStringLiteral("extractNamePrompt"));
    ASSERT_TRUE(ask);
    // The prompt exists right after the click but may not be on screen yet, so its visibility is
    // waited for before its labels are judged.
    ASSERT_TRUE(test::spinUntil([&] { return ask->isVisible(); }));
    EXPECT_EQ(ask->windowTitle(), "Please name the new PDF");
    for (const QLabel *label : ask->findChildren<QLabel *>())
        EXPECT_TRUE(!label->isVisible() || !label->text().isEmpty()) << "no empty line above the field";
    EXPECT_EQ(ask->labelText(), "Please name the new PDF");
    EXPECT_TRUE(ask->textValue().isEmpty());

    ask->setTextValue(QStringLiteral("Chapter two"));
    ask->accept();
    ASSERT_TRUE(test::spinUntil([&] { return extracted.has_value(); }));
    // The new document is looked up in the main context by its id. The cast gives null for
    // anything that is not a note.
    auto made = std::dynamic_pointer_cast<persistence::Note>(main()->objectWithID(*extracted));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Chapter two");
}

TEST_F(PageViewsTest, GridAddsAPhotoAsAPage)
{
    fillNote();
    QTemporaryFile photo(QDir::tempPath() + QStringLiteral("/photoXXXXXX.png"));
    ASSERT_TRUE(photo.open());
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(&photo, "PNG"));
    // Closing writes the picture out and lets the grid open the file by name. The file itself
    // stays until the temporary object is destroyed at the end of the test.
    photo.close();
    pages::PageGridDialog grid(*manager, note, 3);
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { ASSERT_TRUE(grid.addFromFile(photo.fileName(), false)); });
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    // The grid stood on the last page, index 3, so the photo becomes index 4. Both its sides
    // shrink by the same factor, 0.256: 4000 gives 1024 and 3000 gives 768.
    ASSERT_EQ(layout.pageCount(), 5);
    EXPECT_EQ(layout.pageRect(4).size(), QSizeF(1024, 768)) << "a 4000 x 3000 picture is drawn at 1024 x 768";
}

// A PDF of `count` small blank pages.
QByteArray blankPagesPdf(int count)
{
    pdf::Document document = pdf::Document::createEmpty();
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(document.appendBlankPage(QSizeF(200, 150)).ok());
    return document.toBytes().value();
}

TEST_F(PageViewsTest, TheGridsCancelStopsATextRecognitionAndAddsNothing)
{
    fillNote();
    QTemporaryFile picked(QDir::tempPath() + QStringLiteral("/pickedXXXXXX.pdf"));
    ASSERT_TRUE(picked.open());
    picked.write(blankPagesPdf(3));
    picked.close();
    pages::PageGridDialog grid(*manager, note, 0);
    grid.resize(700, 500);
    grid.show();
    // The second argument asks for text recognition. The call returns once the run has started,
    // and a second call is turned down while the first run is shown.
    ASSERT_TRUE(grid.addFromFile(picked.fileName(), true));
    EXPECT_TRUE(grid.isAddingShown());
    EXPECT_EQ(grid.addingTitle(), QStringLiteral("Recognizing PDF..."));
    EXPECT_FALSE(grid.addFromFile(picked.fileName(), true)) << "one add at a time";
    EXPECT_FALSE(grid.findChild<QPushButton *>(QStringLiteral("btnAdd"))->isEnabled()) << "the grid is out of use";
    // Drawn without running the event loop, which would let the run finish first: only the posted
    // events that bring the theme's palette and the layout are sent.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        for (const QEvent::Type type : {QEvent::ApplicationPaletteChange, QEvent::PaletteChange, QEvent::PolishRequest,
                                        QEvent::Polish, QEvent::LayoutRequest})
            QCoreApplication::sendPostedEvents(nullptr, type);
        testsupport::saveImage(grid.grab().toImage(), QStringLiteral("pagegrid-recognizing-") + theme);
    });

    auto *cancel = grid.findChild<QPushButton *>(QStringLiteral("btnCancelAdding"));
    ASSERT_TRUE(cancel && cancel->isVisible());
    cancel->click();
    EXPECT_FALSE(grid.isAddingShown()) << "the grid is free again at once";
    EXPECT_TRUE(grid.findChild<QPushButton *>(QStringLiteral("btnAdd"))->isEnabled());
    // The run ends on its own, bringing nothing.
    ASSERT_TRUE(test::spinUntil([&] { return grid.findChild<pages::AddPagesRun *>() == nullptr; }));
    settle();
    EXPECT_EQ(pages::notePageLayout(*note).pageCount(), 4);
    EXPECT_EQ(grid.view().pages().size(), 4);

    // Cancelled, another add starts at once and brings its pages.
    ASSERT_TRUE(grid.addFromFile(picked.fileName(), true));
    // Cancelled at once and followed by a plain add without waiting for the old run. The note had
    // 4 pages and the file has 3, so 7 means that one add arrived; pages from the cancelled one
    // too would make 10.
    grid.cancelAdding();
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { ASSERT_TRUE(grid.addFromFile(picked.fileName(), false)); });
    EXPECT_EQ(pages::notePageLayout(*note).pageCount(), 7);
}

// From the Add menu's "OCR - Image to Text", a photo of a printed page: the grid shows its progress
// while the page is read, then the note has one page more, showing the photo, whose words search finds.
TEST_F(PageViewsTest, RecognitionFromTheGridAddsAPageWhoseWordsCanBeFound)
{
    fillNote();
    test::ScanLayout layout;
    layout.inches = {4.25, 1.6};
    // Draws a page together with the words on it, which are compared with the recognised text at
    // the end.
    const test::ScannedPage scan = test::scanPage(layout);
    QTemporaryFile picked(QDir::tempPath() + QStringLiteral("/photoXXXXXX.png"));
    ASSERT_TRUE(picked.open());
    ASSERT_TRUE(scan.image.save(&picked, "PNG"));
    picked.close();
    pages::PageGridDialog grid(*manager, note, 0);
    grid.resize(700, 500);
    grid.show();

    auto *add = grid.findChild<QPushButton *>(QStringLiteral("btnAdd"));
    ASSERT_TRUE(add && add->menu());
    QMenu *ocr = nullptr;
    // Menu entries are found by the text the user sees, so a renamed entry has to be renamed here
    // as well.
    for (QAction *action : add->menu()->actions())
        if (action->text() == QStringLiteral("OCR - Image to Text"))
            ocr = action->menu();
    ASSERT_TRUE(ocr);
    QAction *choosePhoto = nullptr;
    for (QAction *action : ocr->actions())
        if (action->text() == QStringLiteral("Choose Photo"))
            choosePhoto = action;
    ASSERT_TRUE(choosePhoto);
    // The picker opens; the user picks the photo.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->selectFile(picked.fileName());
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    bool finished = false;
    // Connected by hand instead of with waitFor(), because the progress has to be looked at
    // between start and end, and recognition gets up to 120 seconds.
    QObject::connect(&grid, &pages::PageGridDialog::commandFinished, [&] { finished = true; });
    choosePhoto->trigger();
    EXPECT_TRUE(grid.isAddingShown()) << "the grid shows the recognition under way";
    EXPECT_EQ(grid.addingTitle(), QStringLiteral("Adding pages..."));
    testsupport::saveImage(grid.grab().toImage(), QStringLiteral("pagegrid-ocr-running"));
    ASSERT_TRUE(test::spinUntil([&] { return finished; }, std::chrono::seconds(120)));
    settle();
    EXPECT_FALSE(grid.isAddingShown());
    ASSERT_EQ(pages::notePageLayout(*note).pageCount(), 5);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        settle();
        testsupport::saveImage(grid.grab().toImage(), QStringLiteral("pagegrid-ocr-added-") + theme);
    });

    // The document is read back from storage, so the search text is checked in what was saved and
    // not in what the grid shows.
    persistence::NotePDFStorage storage(manager->factories());
    auto document = storage.pdfDocument(*note);
    ASSERT_TRUE(document);
    const auto bytes = document.value().toBytes();
    ASSERT_TRUE(bytes);
    // The page went in after the grid's selected first page.
    const auto text = pdf::extractPageText(bytes.value(), 1);
    ASSERT_TRUE(text);
    // Recognition need not be perfect: an accuracy of 0.9 is enough. One phrase must come out
    // letter for letter, since search depends on that.
    const double accuracy = test::wordAccuracy(scan.words, text.value().text);
    std::printf("word accuracy of the page added from the grid: %.3f\n", accuracy);
    EXPECT_GE(accuracy, 0.9) << text.value().text.toStdString();
    EXPECT_TRUE(text.value().text.contains(QStringLiteral("harbour survey")));
}

TEST_F(PageViewsTest, StripMenuAndDragMoveKeepTheClipboard)
{
    fillNote();
    pages::PageStripPanel strip(*manager);
    strip.resize(160, 700);
    strip.setNote(note);
    strip.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own copy"));
    // With plain text on the clipboard the menu has no paste entries. They appear below once a
    // page has been copied.
    EXPECT_EQ(strip.menuTitles(), (QStringList{"Cut", "Copy", "Duplicate", "Delete"}));

    waitFor(&strip, &pages::PageStripPanel::pagesChanged, [&] { ASSERT_TRUE(strip.movePage(2, 0)); });
    EXPECT_EQ(pageOrder(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own copy") << "a drag never touches the clipboard";

    // Copy leaves the note's pages as they are, so there is no change signal to wait for. Index 3
    // is D in the order C, A, B, D.
    ASSERT_TRUE(strip.runMenuCommand(QStringLiteral("Copy"), 3));
    EXPECT_EQ(strip.menuTitles(),
              (QStringList{"Cut", "Copy", "Paste Before", "Paste After", "Duplicate", "Delete"}));
    // D goes in before index 0 and makes five pages; deleting index 0 then takes out the pasted
    // one, which gives the former order back.
    waitFor(&strip, &pages::PageStripPanel::pagesChanged, [&] { ASSERT_TRUE(strip.runMenuCommand(QStringLiteral("Paste Before"), 0)); });
    EXPECT_EQ(pageOrder(), (QStringList{"D", "C", "A", "B", "D"}));
    waitFor(&strip, &pages::PageStripPanel::pagesChanged, [&] { ASSERT_TRUE(strip.runMenuCommand(QStringLiteral("Delete"), 0)); });
    EXPECT_EQ(pageOrder(), (QStringList{"C", "A", "B", "D"}));
    EXPECT_EQ(strip.view().pages().size(), 4);
    waitForThumbnails(strip.view());
}

TEST_F(PageViewsTest, StripFollowsTheEditorAndScrollsIt)
{
    fillNote();
    pages::PageStripPanel strip(*manager);
    strip.setNote(note);
    QList<int> shown;
    strip.setShowPage([&](int page) { shown << page; });
    // The pages are 792, 842, 400 and 700 high. A view of 700 at offset 900 shows 900 to 1600,
    // which lies within page 2, from 792 to 1634, so index 1 is expected.
    pages::EditorScrollState state;
    state.viewHeight = 700;
    state.contentHeight = 792 + 842 + 400 + 700;
    state.offsetY = 900;
    strip.editorScrolled(state);
    EXPECT_EQ(strip.selection().selectedIdx(), 1);
    strip.selection().didSelectItem(3);
    // Exactly one call, for the page picked in the strip. Following the editor's scrolling
    // selected index 1 without a call; otherwise strip and editor would set each other moving.
    EXPECT_EQ(shown, QList<int>{3});
    EXPECT_EQ(strip.selection().selectedIdx(), 3);
}

TEST_F(PageViewsTest, AHiddenStripReadsItsPagesWhenShownAtThePageInView)
{
    fillNote();
    pages::PageStripPanel strip(*manager);
    strip.resize(160, 700);
    int pictures = 0;
    // A source that counts what is asked for and draws nothing. It still returns one entry for
    // each index asked, each without a picture.
    strip.view().setThumbnailSource([&](const QList<int> &indices) {
        pictures += int(indices.size());
        return std::vector<std::optional<QImage>>(size_t(indices.size()));
    });
    strip.setNote(note);
    pages::EditorScrollState state;
    state.viewHeight = 700;
    state.contentHeight = 792 + 842 + 400 + 700;
    state.offsetY = 900;
    strip.editorScrolled(state);
    // Gives a request for thumbnails time to come through before the count is checked; without it,
    // 0 would prove little.
    settle();
    EXPECT_EQ(pictures, 0) << "a hidden strip draws no thumbnails";

    strip.show();
    // The pages are there as soon as show() returns, while pictures are asked for later and have
    // to be waited for.
    ASSERT_EQ(strip.view().pages().size(), 4);
    EXPECT_EQ(strip.selection().selectedIdx(), 1) << "the page the editor scrolled to while hidden";
    ASSERT_TRUE(test::spinUntil([&] { return pictures > 0; })) << "shown, it asks for the pictures in view";

    // Hidden again, the strip still answers for the page in view, reading the pages when asked.
    strip.hide();
    // Setting the note again while hidden leaves the strip to read its pages when the editor's
    // scroll position asks for them. Offset 0 is page 1, so index 0 is selected.
    strip.setNote(note);
    state.offsetY = 0;
    strip.editorScrolled(state);
    EXPECT_EQ(strip.selection().selectedIdx(), 0);
    EXPECT_EQ(strip.view().pages().size(), 4);
}

// A note whose import is still storing its pages: the token says so, the import's copy is in memory.
void startImport(persistence::Note &note, const QByteArray &copy)
{
    note.setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    note.preOpenedPDFBytes = copy;
}

TEST_F(PageViewsTest, TheImportsCopyGivesTheStripItsPagesUntilTheSameStoredPagesTakeItsPlace)
{
    const QByteArray copy = documentOf(mixedPages()).toBytes().value();
    startImport(*note, copy);
    // shownOf() falls back on the copy in memory while the note is loading; of() looks at stored
    // pages and finds none yet.
    const pages::NoteSlicePages shown = pages::NoteSlicePages::shownOf(*note);
    EXPECT_TRUE(shown.isImportCopy());
    ASSERT_EQ(shown.pageCount(), 4);
    EXPECT_EQ(shown.layout().pageRect(1).size(), QSizeF(595, 842)) << "turned as shown";
    EXPECT_EQ(pages::NoteSlicePages::of(*note).pageCount(), 0) << "nothing stored yet";
    pages::NoteSlicePages copyPages = pages::NoteSlicePages::shownOf(*note);
    // A change to the import's copy fails and leaves the note's loading token in place, so the
    // import can still finish.
    EXPECT_FALSE(copyPages.removePages(*note, {0}).ok()) << "no slice to rewrite";
    EXPECT_EQ(note->pdftoken(), QString::fromLatin1(persistence::kPDFLoadingToken));

    pages::PageStripPanel strip(*manager);
    strip.resize(160, 700);
    strip.setNote(note);
    strip.show();
    pages::PageThumbsView &view = strip.view();
    ASSERT_EQ(view.pages().size(), 4);
    EXPECT_EQ(view.pages()[2]->size, QSizeF(300, 400));
    waitForThumbnails(view);
    ASSERT_FALSE(view.pages()[0]->thumb.isNull()) << "drawn from the copy";
    strip.selection().selectThumb(2);
    // List entries are pointers, so the comparison further down tells whether they are the same
    // objects and not just equal pages.
    const pages::ThumbPageList before = view.pages();

    // The same pages stored: the entries, their pictures and the selection stay.
    persistence::NotePDFStorage storage(manager->factories());
    // The pages are stored first, which replaces the loading token, and the copy is dropped after
    // that. In this order the note has pages to show at each step.
    ASSERT_TRUE(storage.savePDFDocument(*note, documentOf(mixedPages()), 0, true).ok());
    note->preOpenedPDFBytes.clear();
    ASSERT_NE(note->pdftoken(), QString::fromLatin1(persistence::kPDFLoadingToken));
    strip.reloadIfDocumentChanged();
    ASSERT_EQ(view.pages().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.pages()[i], before[i]) << "entry " << i << " kept";
        EXPECT_TRUE(view.pages()[i]->thumbvalid);
    }
    EXPECT_EQ(strip.selection().selectedIdx(), 2);

    // Stored pages that are not the copy's get entries of their own.
    auto other = manager->factories().createNote(nullptr, *main(), false);
    other->setIsNotebook(false);
    startImport(*other, copy);
    strip.setNote(other);
    ASSERT_EQ(strip.view().pages().size(), 4);
    // Stores the first and third pages. The entry at index 1 must then be 300 x 400; an entry kept
    // by its position would still have the second page's 595 x 842.
    ASSERT_TRUE(storage.savePDFDocument(*other, documentOf({mixedPages()[0], mixedPages()[2]}), 0, true).ok());
    other->preOpenedPDFBytes.clear();
    strip.reloadIfDocumentChanged();
    ASSERT_EQ(strip.view().pages().size(), 2);
    EXPECT_EQ(strip.view().pages()[1]->size, QSizeF(300, 400));
}

// The grid opened on a note being imported: the copy's pages with their pictures and every command
// greyed; once the import has stored the same pages the grid takes them up by itself, entries and all.
TEST_F(PageViewsTest, TheGridShowsTheImportsCopyWithItsCommandsGreyedUntilThePagesAreStored)
{
    note->setIsNotebook(false);
    startImport(*note, documentOf(mixedPages()).toBytes().value());
    pages::PageGridDialog grid(*manager, note, 2);
    grid.resize(900, 700);
    grid.show();
    pages::PageThumbsView &view = grid.view();
    ASSERT_EQ(view.pages().size(), 4);
    EXPECT_EQ(grid.model().selectedIndices(), QList<int>{2});
    waitForThumbnails(view);
    ASSERT_FALSE(view.pages()[0]->thumb.isNull()) << "drawn from the copy";
    // A name that finds no button counts as not enabled.
    const auto enabled = [&](const QString &name) {
        auto *button = grid.findChild<QPushButton *>(name);
        return button && button->isEnabled();
    };
    for (const char *name : {"btnAdd", "btnCopy", "btnPaste", "btnRotate", "btnExtract", "btnDelete"})
        EXPECT_FALSE(enabled(QString::fromLatin1(name))) << name << " greyed while the pages are stored";
    const pages::ThumbPageList before = view.pages();

    persistence::NotePDFStorage storage(manager->factories());
    ASSERT_TRUE(storage.savePDFDocument(*note, documentOf(mixedPages()), 0, true).ok());
    note->preOpenedPDFBytes.clear();
    // The grid is not told to reload; saving is what lets it notice that the import has finished,
    // so the test waits for the model to leave the copy.
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return !grid.model().showsImportCopy(); })) << "the grid follows the import";
    ASSERT_EQ(view.pages().size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.pages()[i], before[i]) << "entry " << i << " kept with its picture";
    EXPECT_EQ(grid.model().selectedIndices(), QList<int>{2});
    // Paste is not in this list, since the test has copied no page.
    for (const char *name : {"btnAdd", "btnCopy", "btnRotate", "btnExtract", "btnDelete"})
        EXPECT_TRUE(enabled(QString::fromLatin1(name))) << name;
    // Rotates the selection made while the copy was shown, so it also checks that index 2 now
    // stands for the stored page.
    waitFor(&grid, &pages::PageGridDialog::commandFinished, [&] { grid.rotateClicked(); });
    EXPECT_EQ(pages::notePageLayout(*note).geometry(2).rotation, 90);
}

// A strip menu entry chosen while the import stores the pages waits for them and then runs on them.
TEST_F(PageViewsTest, AStripCommandChosenWhileThePagesAreStoredRunsOnceTheyAre)
{
    note->setIsNotebook(false);
    startImport(*note, documentOf(mixedPages()).toBytes().value());
    save(false);  // as an import does before it stores the pages
    pages::PageStripPanel strip(*manager);
    strip.resize(160, 700);
    strip.setNote(note);
    strip.show();
    ASSERT_EQ(strip.view().pages().size(), 4);
    // runMenuCommand() gives up at once when nothing is stored, whereas chooseMenuCommand() keeps
    // the choice until the pages are there.
    EXPECT_FALSE(strip.runMenuCommand(QStringLiteral("Duplicate"), 1)) << "nothing stored to change yet";
    bool changed = false;
    QObject::connect(&strip, &pages::PageStripPanel::pagesChanged, [&] { changed = true; });
    strip.chooseMenuCommand(QStringLiteral("Duplicate"), 1);
    settle();
    EXPECT_FALSE(changed) << "waits for the import";

    // The import stores the pages from a context of its own, so the main context hears of them last, once
    // they are in the store the command reads.
    auto importer = manager->newWritingContext();
    bool stored = false;
    // The importing context fetches its own object for the note by id. performAndWait() returns
    // after the block has run, so the flag captured by reference is set and can be checked below.
    importer->performAndWait([&] {
        auto found = importer->existingObjectWithID(note->objectID());
        auto imported = found ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
        persistence::NotePDFStorage storage(manager->factories());
        stored = imported && storage.savePDFDocument(*imported, documentOf(mixedPages()), 0, true).ok();
    });
    ASSERT_TRUE(stored);
    // Saving is waited for before the copy is dropped, so the command that was put off finds the
    // five-page job's four source pages in the store.
    saveAndWait(importer, false);
    note->preOpenedPDFBytes.clear();
    ASSERT_TRUE(test::spinUntil([&] { return changed; }));
    settle();
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    // Index 1 duplicated gives pages 1, 2, 2, 3, 4. Index 2 held a page of 300 x 400 before, so
    // 595 x 842 there shows where the duplicate went.
    EXPECT_EQ(layout.pageRect(2).size(), QSizeF(595, 842)) << "page 1 duplicated after itself";
    EXPECT_EQ(strip.view().pages().size(), 5);
}

TEST(AddedPagesTest, PicturesAndPdfsBecomePages)
{
    QImage small(800, 600, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray png;
    {
        // The buffer lives in a block of its own, so it is closed before the bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
    }
    const auto picture = pages::addedPagesPdf(png, QStringLiteral("photo.png"), false);
    ASSERT_TRUE(picture.has_value());
    // A picture of this size keeps one point for each pixel.
    EXPECT_EQ(pdf::Document::fromBytes(*picture).value().pageGeometry(0).value().mediaBox.size(), QSizeF(800, 600));
    const QByteArray blank = pages::blankPagePdf(612, 792);
    // Without recognition a PDF comes back byte for byte. Unreadable data gives no value,
    // whichever kind the file name claims.
    EXPECT_EQ(pages::addedPagesPdf(blank, QStringLiteral("SCAN.PDF"), false), blank) << "capital extension";
    EXPECT_FALSE(pages::addedPagesPdf(QByteArray("nonsense"), QStringLiteral("x.pdf"), false).has_value());
    EXPECT_FALSE(pages::addedPagesPdf(QByteArray("nonsense"), QStringLiteral("x.png"), false).has_value());
}

TEST(AddedPagesTest, RecognitionReportsEachPageAndACancelStopsItAtTheNext)
{
    const QByteArray threePages = blankPagesPdf(3);
    // Each pair is pages done and pages in all. The first comes before any page is recognised, so
    // three pages give four reports, from 0 to 3.
    QList<std::pair<int, int>> heard;
    const auto made = pages::addedPagesPdf(threePages, QStringLiteral("three.pdf"), true, nullptr, nullptr,
                                           library::kRecognitionPageBudget,
                                           [&](int done, int total) { heard.append({done, total}); });
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(pdf::Document::fromBytes(*made).value().pageCount(), 3);
    EXPECT_EQ(heard, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    // Cancelled once the first page is recognised: no second page is, and nothing is made.
    std::atomic<bool> cancelled = false;
    heard.clear();
    EXPECT_FALSE(pages::addedPagesPdf(threePages, QStringLiteral("three.pdf"), true, &cancelled, nullptr,
                                      library::kRecognitionPageBudget,
                                      [&](int done, int total) {
                                          heard.append({done, total});
                                          // Set from inside the report of the first page, that is,
                                          // between two pages. The flag is looked at before the
                                          // second page starts, so the reports end at {1, 3}.
                                          if (done == 1)
                                              cancelled = true;
                                      })
                     .has_value());
    EXPECT_EQ(heard, (QList<std::pair<int, int>>{{0, 3}, {1, 3}}));

    // Cancelled while the last page is recognised: still nothing, not a page without its text.
    heard.clear();
    // The flag is still set from the run before and would stop this one at its start.
    cancelled = false;
    EXPECT_FALSE(pages::addedPagesPdf(threePages, QStringLiteral("three.pdf"), true, &cancelled, nullptr,
                                      library::kRecognitionPageBudget,
                                      [&](int done, int) {
                                          // By the last report no page is left to stop at, so the
                                          // flag has to be looked at once more before the result
                                          // is handed back.
                                          if (done == 3)
                                              cancelled = true;
                                      })
                     .has_value());
}

TEST(AddPagesRunTest, TitlesProgressAndACancelThatBringsNothing)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        QString fileName;
        bool recognize;
        bool cancel;
        QString firstTitle;
        int total;  // the pictures recognised in the end; 0 without recognition
        bool pages;
    };
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    const QByteArray threePages = blankPagesPdf(3);
    const Case cases[] = {
        {"a recognised PDF", threePages, QStringLiteral("scan.PDF"), true, false, QStringLiteral("Recognizing PDF..."), 3, true},
        {"a recognised picture", png, QStringLiteral("photo.png"), true, false, QStringLiteral("Adding pages..."), 1, true},
        {"a PDF as it is", threePages, QStringLiteral("scan.pdf"), false, false, QStringLiteral("Adding pages..."), 0, true},
        {"cancelled", threePages, QStringLiteral("scan.pdf"), true, true, QStringLiteral("Recognizing PDF..."), 0, false},
        {"unreadable", QByteArray("nonsense"), QStringLiteral("x.png"), true, false, QStringLiteral("Adding pages..."), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pages::AddPagesRun run(c.bytes, c.fileName, c.recognize);
        // The title is known before start(). It depends on the file name, in either case of
        // letters, and on whether recognition was asked for.
        EXPECT_EQ(run.title(), c.firstTitle);
        // The outer optional tells that the run has finished, the inner one whether it made a PDF.
        // A single one could not tell a cancelled run from one still going.
        std::optional<std::optional<QByteArray>> result;
        QObject::connect(&run, &pages::AddPagesRun::finished, &run,
                         [&](const std::optional<QByteArray> &pdf, const QStringList &) { result = pdf; });
        run.start();
        EXPECT_TRUE(run.isRunning());
        // Cancelled straight after the start, before the event loop has run, so no progress has
        // been taken in and the total stays 0. The run still reports that it has finished.
        if (c.cancel)
            run.cancel();
        ASSERT_TRUE(test::spinUntil([&] { return result.has_value(); }));
        EXPECT_FALSE(run.isRunning());
        EXPECT_EQ(result->has_value(), c.pages);
        EXPECT_EQ(run.total(), c.total);
        EXPECT_EQ(run.recognised(), c.total);
        // A recognised PDF changes its title when the last picture is done, from "Recognizing
        // PDF..." to "Adding pages...". A picture has had the second title from the start.
        if (c.total > 0) {
            EXPECT_EQ(run.title(), QStringLiteral("Adding pages...")) << "once the pictures are recognised";
        }
    }
}

TEST(AddPagesRunTest, ACancelWhileTheRunWaitsForAWorkerNeverReadsTheFile)
{
    // The scheduler's one worker is kept busy, so the run has to queue and the cancel surely comes
    // before its work begins. The run is declared last and is therefore destroyed before the
    // scheduler it uses.
    foundation::WorkScheduler scheduler(1);
    test::HeldWorkers held(scheduler, 1);
    ASSERT_TRUE(held.allHeld());
    pages::AddPagesRun run(blankPagesPdf(3), QStringLiteral("scan.pdf"), true, scheduler);
    std::optional<std::optional<QByteArray>> result;
    int progress = 0;
    QObject::connect(&run, &pages::AddPagesRun::progressChanged, &run, [&] { ++progress; });
    QObject::connect(&run, &pages::AddPagesRun::finished, &run,
                     [&](const std::optional<QByteArray> &pdf, const QStringList &) { result = pdf; });
    run.start();
    run.cancel();
    // Freed now, the worker comes to the cancelled run, which still has to report its end, with no
    // PDF and no progress.
    held.letGo();
    ASSERT_TRUE(test::spinUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->has_value());
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(progress, 0) << "no page was drawn for recognition";
}

TEST(ThumbLayoutTest, GridCellsAndPictures)
{
    // Wide, tall and upright pages together: cells of one row have to share a top edge whatever
    // the shape of their pages.
    const pages::ThumbPageList list = pages::thumbPagesFor({{612, 792}, {792, 612}, {300, 900}, {612, 792}});
    pages::ThumbCellMetrics metrics;
    const QList<pages::GridCell> cells = pages::layoutThumbCells(list, 530, metrics);
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].frame.top(), cells[2].frame.top()) << "three columns fit 530 points";
    EXPECT_GT(cells[3].frame.top(), cells[0].frame.bottom());
    // The area's bottom edge is at 132 and its middle at 66. The wide page has to rest on the
    // first, the tall one to spread evenly around the second.
    const QRectF area(0, 0, 100, 132);
    EXPECT_EQ(pages::thumbPictureRect(area, {792, 612}).bottom(), 132) << "a short picture sits on the bottom";
    const QRectF tall = pages::thumbPictureRect(area, {300, 900});
    EXPECT_DOUBLE_EQ(tall.center().y(), 66) << "a tall picture is centred";
}

TEST_F(PageViewsTest, Screenshots)
{
    fillNote();
    // Grid and strip are built anew for each theme, so both start out with its colours, and the
    // thumbnails are waited for before each image is saved.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        pages::PageGridDialog grid(*manager, note, 1);
        grid.resize(760, 560);
        grid.show();
        waitForThumbnails(grid.view());
        EXPECT_FALSE(testsupport::saveScreenshot(&grid, QStringLiteral("pages_grid_") + suffix).isEmpty());
        pages::PageStripPanel strip(*manager);
        strip.resize(160, 560);
        strip.setNote(note);
        strip.show();
        waitForThumbnails(strip.view());
        EXPECT_FALSE(testsupport::saveScreenshot(&strip, QStringLiteral("pages_strip_") + suffix).isEmpty());
    });
}

}  // namespace
