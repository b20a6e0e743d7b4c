// The Pagewright window on a real X server while a long PDF is imported: the new document opens at once,
// its first page drawn from the import's copy before the pages are stored; the wheel scrolls it and the
// pen writes on it meanwhile; when the pages are stored the view stays where it was, nothing is drawn
// again, and the stroke is kept.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "mainwindow/ImportFixture.h"
#include "PagewrightWindowFixture.h"
#include "pdfview/LongPdfFixture.h"

#include "Screenshot.h"
#include "XSession.h"
#include "editor/NoteEditorController.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "mainwindow/panes/NoteSearchBar.h"
#include "pages/PageGridModel.h"
#include "pages/views/PageGridDialog.h"
#include "pages/views/PageStripPanel.h"
#include "pages/views/PageThumbsView.h"
#include "pdfview/IPDFView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// Whether a picture holds anything but white: a page drawn, not a blank placeholder.
bool showsSomething(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            if (pixels.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        }
    }
    return false;
}

class ImportWhileOpenWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("import-window-test"), QSize(1100, 820)); }
    void TearDown() override
    {
        if (window)
            window->importer().holdPageWriting(false);
        PagewrightWindowFixture::TearDown();
    }

    // The main window, or another top-level window over it.
    void screenshot(const QString &name, QWidget *shown = nullptr)
    {
        const QRect frame = (shown ? shown : window.get())->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("importwindow-") + name).isEmpty());
    }

    static constexpr int kPages = 1500;

    // Writes a long generated PDF, imports it and waits until its note is opened (while it still imports).
    // Its pages are held back from being stored until the test lets them go (`storePages`): on a fast
    // machine they would be stored before anything could be looked at.
    void importLongPdfAndWaitForItsOpen(const QString &fileName, QString &opened, int pages = kPages)
    {
        const QString path = dir.filePath(fileName);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(longpdf::makeLongPdf(pages, 7));
        }
        window->importer().holdPageWriting(true);
        QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
        window->importPickedFiles({path}, QString());
        ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    }
    void storePages() { window->importer().holdPageWriting(false); }

};

TEST_F(ImportWhileOpenWindowTest, ALongImportOpensAtOnceScrollsAndTakesInkWhileItsPagesAreStored)
{
    QString opened;
    ASSERT_NO_FATAL_FAILURE(importLongPdfAndWaitForItsOpen(QStringLiteral("Long Report.pdf"), opened));
    canvas::NoteCanvasView &view = controller().canvas();
    pdfview::IPDFView &pdfView = controller().pdfView();

    // The first page is drawn from the import's copy before the pages are stored.
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }, 30000));
    EXPECT_EQ(window->pendingImports(), 1) << "drawn before the pages were stored";
    EXPECT_TRUE(pdfView.showsImportCopy());
    EXPECT_EQ(pdfView.layout().pageCount(), kPages);

    // The wheel scrolls while the pages are written.
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    moveTo(view.viewport()->mapToGlobal(view.viewport()->rect().center()));
    const double offsetBefore = view.noteViewport().contentOffset().y();
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("6"), QStringLiteral("--delay"),
         QStringLiteral("60"), QStringLiteral("5")}, 800);
    EXPECT_GT(view.noteViewport().contentOffset().y(), offsetBefore + 100);
    if (pdfView.showsImportCopy())
        screenshot(QStringLiteral("loading"));

    // The pen writes on the page in view.
    controller().actions().chooseDrawingTool(editor::DrawingTool::Pen);
    const QRectF visible = view.noteViewport().visibleNoteRect();
    const QPointF from = visible.center() - QPointF(120, 0);
    moveTo(globalOf(from), 100);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 50);
    for (int step = 1; step <= 8; ++step)
        moveTo(globalOf(from + QPointF(30 * step, 12 * (step % 2))), 40);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 300);
    const bool wroteWhileLoading = pdfView.showsImportCopy();

    // The pages land: the view moves onto them where it stands, with the pictures it had.
    const QString shownToken = view.document()->token;
    const double offset = view.noteViewport().contentOffset().y();
    storePages();
    ASSERT_TRUE(test::spinUntil([&] { return window->pendingImports() == 0 && !pdfView.showsImportCopy(); }, 120000));
    EXPECT_EQ(view.document()->token, shownToken);
    EXPECT_TRUE(view.isSharp()) << "nothing drawn again";
    EXPECT_DOUBLE_EQ(view.noteViewport().contentOffset().y(), offset);
    EXPECT_EQ(pdfView.layout().pageCount(), kPages);
    screenshot(QStringLiteral("stored"));

    bool flushed = false;
    window->flushPendingSaves([&] { flushed = true; });
    ASSERT_TRUE(test::spinUntil([&] { return flushed; }));
    auto note = persistence::fetchObjectByRecordName<persistence::Note>(opened, *manager->mainThreadManagedObjectContext());
    ASSERT_TRUE(note);
    EXPECT_NE(note->pdftoken(), QString::fromLatin1(persistence::kPDFLoadingToken));
    int strokes = 0;
    for (const auto &annotation : ManagerFixture::annotationsOf(*note))
        strokes += annotation->type() == QStringLiteral("/BeautyInk");
    EXPECT_EQ(strokes, 1) << "the stroke is kept (written while loading: " << wroteWhileLoading << ")";
    EXPECT_EQ(note->preOpenedPDF, nullptr);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(ImportWhileOpenWindowTest, TheStripAndTheSearchReadTheImportsCopyAndKeepWhatTheyShowWhenThePagesAreStored)
{
    QString opened;
    constexpr int kLedgerPages = kPages;
    ASSERT_NO_FATAL_FAILURE(importLongPdfAndWaitForItsOpen(QStringLiteral("Long Ledger.pdf"), opened, kLedgerPages));
    auto &pane = *static_cast<NoteCanvasPane *>(window->notePane());
    pdfview::IPDFView &pdfView = controller().pdfView();
    ASSERT_TRUE(pdfView.showsImportCopy());

    // The strip, shown while the pages are written, lists every page and draws those in view. It comes
    // first: it is drawn in moments, where the search reads many pages.
    pane.applySidebarChoice(QStringLiteral("Show Sidebar"));
    pages::PageThumbsView &strip = pane.pageStrip().view();
    EXPECT_EQ(strip.pages().size(), kLedgerPages);
    ASSERT_TRUE(test::spinUntil([&] { return strip.thumbnailsSettled(); }, 30000));
    EXPECT_TRUE(showsSomething(strip.pages()[0]->thumb)) << "the first page drawn from the copy";
    EXPECT_EQ(strip.pages()[6]->size, QSizeF(842, 595)) << "the landscape page as it is";
    const bool stripWhileLoading = pdfView.showsImportCopy();

    // The search, typed into its field meanwhile: pages 12, 120 to 129 and 1200 to
    // 1299 hold the text, and the first hits show while later pages are still read.
    pane.openSearch();
    NoteSearchBar &bar = pane.searchBar();
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())}, 50);
    ASSERT_TRUE(test::spinUntil([&] { return bar.field()->hasFocus(); }));
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("Page 12")}, 20);
    xdo({QStringLiteral("key"), QStringLiteral("Return")}, 20);
    ASSERT_TRUE(test::spinUntil([&] { return bar.hits()->count() > 0; }, 60000));
    const bool foundWhileLoading = pdfView.showsImportCopy();
    EXPECT_TRUE(bar.hits()->item(0)->text().startsWith(QStringLiteral("Page 12 "))) << bar.hits()->item(0)->text().toStdString();
    test::spinFor(100);
    if (pdfView.showsImportCopy())
        screenshot(QStringLiteral("strip-search-loading"));
    storePages();  // while the search still reads: it goes on over the stored pages

    ASSERT_TRUE(test::spinUntil([&] { return !bar.isSearching(); }, 120000));
    ASSERT_EQ(bar.hits()->count(), 111);
    const QString count = bar.status()->text();

    // The pages land: the strip keeps its entries and pictures, the search its hits.
    const pages::ThumbPageList entries = strip.pages();
    ASSERT_TRUE(test::spinUntil([&] { return window->pendingImports() == 0 && !pdfView.showsImportCopy(); }, 120000));
    test::spinFor(300);
    ASSERT_EQ(strip.pages().size(), kLedgerPages);
    EXPECT_EQ(strip.pages()[0], entries[0]) << "the strip did not start again";
    EXPECT_TRUE(showsSomething(strip.pages()[0]->thumb));
    EXPECT_EQ(bar.hits()->count(), 111);
    EXPECT_EQ(bar.status()->text(), count);
    EXPECT_TRUE(stripWhileLoading) << "the strip was drawn after the pages were stored";
    EXPECT_TRUE(foundWhileLoading) << "no hit before the pages were stored";

    // Searched again, the stored pages give the same hits.
    bar.field()->setFocus();
    xdo({QStringLiteral("key"), QStringLiteral("Return")}, 100);
    ASSERT_TRUE(test::spinUntil([&] { return !bar.isSearching() && bar.hits()->count() > 0; }, 120000));
    EXPECT_EQ(bar.hits()->count(), 111);
    EXPECT_EQ(bar.status()->text(), count);
    screenshot(QStringLiteral("strip-search-stored"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(ImportWhileOpenWindowTest, ThePageGridOpenedWhileThePagesAreStoredShowsTheCopyAndTakesUpTheStoredPages)
{
    QString opened;
    ASSERT_NO_FATAL_FAILURE(importLongPdfAndWaitForItsOpen(QStringLiteral("Long Atlas.pdf"), opened));
    auto &pane = *static_cast<NoteCanvasPane *>(window->notePane());
    pdfview::IPDFView &pdfView = controller().pdfView();
    ASSERT_TRUE(pdfView.showsImportCopy());

    // The grid runs its own event loop: it is looked at from inside it, then closed.
    bool looked = false;
    bool shownWhileLoading = false;
    bool greyedWhileLoading = false;
    bool keptEntries = false;
    bool enabledWhenStored = false;
    QTimer::singleShot(0, window.get(), [&] {
        auto *grid = window->findChild<pages::PageGridDialog *>();
        if (!grid)
            return;
        const auto closeGrid = qScopeGuard([&] {
            looked = true;
            grid->accept();
        });
        pages::PageThumbsView &view = grid->view();
        if (!test::spinUntil([&] { return view.isVisible() && view.thumbnailsSettled(); }, 30000))
            return;
        auto *rotate = grid->findChild<QPushButton *>(QStringLiteral("btnRotate"));
        shownWhileLoading = grid->model().showsImportCopy() && view.pages().size() == kPages &&
                            showsSomething(view.pages()[0]->thumb);
        greyedWhileLoading = rotate && !rotate->isEnabled();
        test::spinFor(100);
        if (grid->model().showsImportCopy())
            screenshot(QStringLiteral("grid-loading"), grid);
        const pages::ThumbPageList entries = view.pages();
        storePages();
        if (!test::spinUntil([&] { return window->pendingImports() == 0 && !grid->model().showsImportCopy(); }, 120000))
            return;
        keptEntries = view.pages().size() == kPages && view.pages()[0] == entries[0] && showsSomething(view.pages()[0]->thumb);
        enabledWhenStored = rotate && rotate->isEnabled();
        test::spinFor(100);
        screenshot(QStringLiteral("grid-stored"), grid);
    });
    pane.showPageGrid();
    EXPECT_TRUE(looked) << "the grid did not open";
    EXPECT_TRUE(shownWhileLoading) << "the grid showed the copy's pages with pictures before they were stored";
    EXPECT_TRUE(greyedWhileLoading);
    EXPECT_TRUE(keptEntries) << "the grid kept its entries and pictures when the pages were stored";
    EXPECT_TRUE(enabledWhenStored);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
