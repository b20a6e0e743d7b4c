/*
 * Drives the icon grid through real widgets over the library held by the fixture's manager. A test
 * files notes and folders, shows an IconViewController, sends mouse events to the rectangles its
 * grid view gives for a cell, and then reads the model, the emitted signals or the pixels of a
 * saved screenshot. Thumbnails, menus and imports finish in the event loop, so their results are
 * awaited with spinUntil, and layouts are settled before cell rectangles or columns are read.
 * Pictures are told apart by colour: fixture pages carry a red mark, so red pixels in a screenshot
 * show that a page was really drawn.
 */
#include "GridFixture.h"

#include "library/GridTrash.h"
#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/PageTextExtraction.h"
#include "platform/pdf/PdfFixtures.h"
#include "support/FakeCameraSource.h"
#include "support/MenuInk.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPainter>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

using namespace library;
using namespace persistence;

namespace {

// The helpers are shared by the tests that need real pages, clicks or finished thumbnails. Tests
// that need an empty library, or a note without pages, leave storedPdf and library() out.
class IconViewControllerTest : public GridFixture {
public:
    // A PDF document whose pages carry the fixture's red mark, stored in its note.
    std::shared_ptr<Note> storedPdf(const QString &name, const std::shared_ptr<Folder> &in = nullptr, QSizeF size = {612, 792})
    {
        // The note comes first because the storage writes the document into it. The call finds the
        // fixture's helper, while pdf:: further down finds the namespace: C++ skips functions when
        // it looks up a name before "::".
        auto doc = pdf(name, in);
        fixtures::FixturePage page(QRectF(QPointF(0, 0), size));
        auto document = pdf::Document::fromBytes(fixtures::makePdf({page, page})).value();
        NotePDFStorage storage(manager->factories());
        // EXPECT rather than ASSERT, since an ASSERT may only stand in a function returning void.
        // The note is returned even when storing its pages failed.
        EXPECT_TRUE(storage.savePDFDocument(*doc, document, 0, true));
        return doc;
    }

    // Files six entries, five of them at the root: Work, Travel and three documents. "Inside work"
    // lies in Work, so tests expect 5 cells at the root and one after opening Work. A failed
    // ASSERT here leaves this function but not the test that called it.
    void library()
    {
        auto work = namedFolder("Work");
        storedPdf("Inside work", work);
        namedFolder("Travel");
        storedPdf("Quarterly report");
        storedPdf("Landscape slides", nullptr, {792, 612});
        storedPdf("A document with a long name that does not fit on one line");
        ASSERT_TRUE(save());
    }

    // The point is in the widget's own coordinates. sendEvent runs the handlers before it returns
    // and takes no ownership, so the events can live on the stack and a caller can check direct
    // effects at once.
    static void click(QWidget *widget, QPointF at)
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        // The release carries NoButton as its held buttons: for a release, Qt gives the state
        // after the button has gone up.
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    static int indexOf(const IconViewController &grid, const QString &title)
    {
        // Gives -1 for a title that is not shown. The index belongs to the model's present
        // entries, so look it up again after opening a folder or changing the library.
        return int(titles(grid.model()).indexOf(title));
    }

    static bool thumbnailsArrived(const IconViewController &grid)
    {
        // Folders are passed over, as their entries are not waited for. With no document in the
        // model the answer is true at once, so this says nothing about whether the model has been
        // filled.
        for (const auto &item : grid.model().items()) {
            if (item->type == IconItem::Document && !item->thumbValid)
                return false;
        }
        return true;
    }
};

TEST_F(IconViewControllerTest, TheGridShowsTheLibraryInBothThemes)
{
    library();
    IconViewController grid(*manager);
    grid.resize(900, 640);
    grid.show();
    // The screenshots below measure paper and red marks, so every document must have its picture
    // before the first one is taken.
    ASSERT_TRUE(spinUntil([&] { return thumbnailsArrived(grid); }));
    EXPECT_EQ(grid.gridView().items().size(), 5);
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        // The palette is set again in each round, so that the grid draws with the colours the
        // application has under the theme of that round.
        grid.setPalette(QApplication::palette());
        const QString shot = testsupport::saveScreenshot(&grid, "library_grid_" + suffix);
        // Inside the lambda a failed ASSERT ends this theme's round alone; the test itself goes
        // on.
        ASSERT_FALSE(shot.isEmpty());
        // The grid's ground follows the look; the documents' pages stay paper-white in both.
        const bool dark = theme == testsupport::Theme::dark;
        // Greys from 90 to 200 count for neither look, so a ground that stayed halfway between
        // them fails in both. More than half of the view must be ground, which leaves room for
        // cells and titles.
        const double ground = testsupport::shareOfPixels(shot, &grid, &grid.gridView(), [&](QColor c) {
            return dark ? qGray(c.rgb()) < 90 : qGray(c.rgb()) > 200;
        });
        EXPECT_GT(ground, 0.5) << suffix.toStdString();
        const double paper = testsupport::shareOfPixels(shot, &grid, &grid.gridView(),
                                                        [](QColor c) { return qGray(c.rgb()) >= 250; });
        EXPECT_GT(paper, 0.01) << suffix.toStdString() << ": the thumbnails are drawn";
    });

    grid.resize(280, 640);
    // The column count follows from the new width, so it is read after the layout has taken the
    // resize in.
    testsupport::settleLayout(&grid);
    EXPECT_EQ(grid.gridView().geometry().metrics().columns, 2) << "a narrow pane shows two columns";
    const QString narrow = testsupport::saveScreenshot(&grid, "library_grid_narrow");
    ASSERT_FALSE(narrow.isEmpty());
    // The documents' pages carry a red square: their thumbnails are drawn in two columns.
    const auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    // White paper has a high red value too, but its green and blue of 255 fail the limit of 60.
    // Pure red (255, 0, 0) passes, so this share counts the marks and not the paper.
    EXPECT_GT(testsupport::shareOfPixels(narrow, &grid, &grid.gridView(), red), 0.02)
        << "the narrow grid still draws the documents' pages";
}

// A grid covered by an opaque pane (the open note) from the start draws nothing and so loads nothing:
// no thumbnail is asked for, no folder summary read. Uncovered, it loads the cells in view, and a
// change of its entries while covered again waits for the next uncovering.
TEST_F(IconViewControllerTest, AGridUnderAnotherPaneLoadsItsCellsOnlyOnceUncovered)
{
    library();
    QWidget window;
    window.resize(900, 640);
    auto *grid = new IconViewController(*manager, &window);
    grid->setGeometry(0, 0, 900, 640);
    // Made after the grid and with the same parent, so it is stacked above it and covers it whole.
    auto *note = new QWidget(&window);
    // Qt treats a widget that fills its background with an opaque brush as opaque and does not
    // paint what lies wholly beneath it. Without this the grid would be painted under the pane and
    // would announce its cells.
    note->setAutoFillBackground(true);
    note->setGeometry(0, 0, 900, 640);
    QList<std::pair<int, int>> shown;
    // Connected before the window is shown, so that an announcement made by the very first
    // painting is recorded as well.
    QObject::connect(&grid->gridView(), &LibraryGridView::cellsShown, &window,
                     [&](int first, int end) { shown.append({first, end}); });
    window.show();
    testsupport::settleLayout(&window);
    // There is no event to wait for when nothing is meant to happen. A bounded number of rounds
    // gives an unwanted announcement the time to come in.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(shown.isEmpty());
    for (const auto &item : grid->model().items())
        EXPECT_FALSE(item->thumbValid) << item->title.toStdString();

    note->hide();
    // Uncovered, the cells in view load. The thumbnails that loading saves reload their entries, which
    // may announce the same cells once more, before or after the first pictures arrive: every
    // announcement is of the cells in view. The saved pictures are let in before the grid is covered.
    ASSERT_TRUE(spinUntil([&] { return thumbnailsArrived(*grid); }));
    // The pause lets the saves come back. The wait after it asks again, because an entry reloaded
    // in the meantime may be without its picture for a moment.
    test::spinFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(spinUntil([&] { return thumbnailsArrived(*grid); }));
    ASSERT_FALSE(shown.isEmpty());
    for (const auto &range : std::as_const(shown))
        EXPECT_EQ(range, grid->gridView().visibleRange());
    // The mark between the two phases: the count must stay exactly here while the grid is covered,
    // and entries from this index on belong to the second uncovering.
    const qsizetype uncovered = shown.size();

    note->show();
    // Puts the pane on top of its siblings whatever the stacking has become, since a grid above it
    // would be painted.
    note->raise();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks for a new announcement directly, as a change of the entries would. It has to be held
    // back until the pane goes, which the unchanged count below shows.
    grid->gridView().announceCellsAgain();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(shown.size(), uncovered) << "nothing is loaded for cells under the note";
    note->hide();
    // Uncovered again, the cells load again.
    ASSERT_TRUE(spinUntil([&] { return shown.size() > uncovered; }));
    for (qsizetype i = uncovered; i < shown.size(); ++i)
        EXPECT_EQ(shown.at(i), grid->gridView().visibleRange());
}

TEST_F(IconViewControllerTest, ClicksOpenFoldersAndDocumentsAndTheBreadcrumbLeadsBack)
{
    library();
    IconViewController grid(*manager);
    grid.resize(900, 640);
    grid.show();
    testsupport::settleLayout(&grid);
    std::shared_ptr<Note> opened;
    // Holds the note itself rather than a flag, so that the test can tell which document was
    // opened.
    QObject::connect(&grid, &IconViewController::openDocumentRequested, [&](const std::shared_ptr<Note> &note) { opened = note; });

    auto &view = grid.gridView();
    const int report = indexOf(grid, "Quarterly report");
    // The cell rectangles are in the viewport's coordinates, and the viewport is the widget that
    // takes the mouse. The signal is emitted within the click, so the next line needs no waiting.
    click(view.viewport(), view.cellRect(report).center());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->name(), QStringLiteral("Quarterly report"));

    click(view.viewport(), view.cellRect(indexOf(grid, "Work")).center());
    EXPECT_EQ(titles(grid.model()), QStringList({"Inside work"}));
    // The path counts the root too: root and Work make 2.
    EXPECT_EQ(grid.model().pathItems().size(), 2);
    testsupport::settleLayout(&grid);
    EXPECT_FALSE(testsupport::saveScreenshot(&grid, "library_grid_folder").isEmpty());

    // The breadcrumb buttons are found by object name and numbered from the root, so number 0
    // leads all the way back.
    auto *root = grid.findChild<QToolButton *>(QStringLiteral("breadcrumb0"));
    ASSERT_TRUE(root);
    root->click();
    EXPECT_TRUE(grid.model().parentName().isEmpty());
    EXPECT_EQ(grid.gridView().items().size(), 5);
}

TEST_F(IconViewControllerTest, TheMenuButtonOpensTheCellMenuInsteadOfTheDocument)
{
    library();
    IconViewController grid(*manager);
    grid.resize(900, 640);
    grid.show();
    testsupport::settleLayout(&grid);
    bool opened = false;
    QObject::connect(&grid, &IconViewController::openDocumentRequested, [&] { opened = true; });
    auto &view = grid.gridView();
    // Opens the cell menu of one document, reads its titles, closes it and waits for it to go.
    // When no menu comes up the list is empty, so the comparison in the caller fails as well and
    // no null menu is touched.
    const auto menuEntries = [&](const char *screenshot) {
        click(view.viewport(), view.menuButtonRect(indexOf(grid, "Quarterly report")).center());
        QMenu *menu = nullptr;
        EXPECT_TRUE(spinUntil([&] {
            // The cast gives null both when no popup is open and when the popup is something other
            // than a menu, and the wait goes on in either case.
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu != nullptr;
        }));
        QStringList entries;
        if (!menu)
            return entries;
        for (auto *action : menu->actions())
            entries << action->text();
        // The menu can be deleted while events are handled, so from here on it is watched through
        // a QPointer that turns null with it.
        QPointer<QMenu> shown = menu;
        if (screenshot)
            testsupport::saveWindowScreenshot(&grid, screenshot);
        if (shown)
            shown->close();
        // The closed menu deletes itself; let it go before the next one opens.
        spinUntil([&] { return shown.isNull(); }, 2000);
        return entries;
    };
    // Entries whose request nobody answers are left out rather than doing nothing.
    EXPECT_EQ(menuEntries(nullptr), QStringList({"Duplicate", "Rename", "Delete"}));
    EXPECT_FALSE(opened);
    QObject::connect(&grid, &IconViewController::addPeopleRequested, [] {});
    QObject::connect(&grid, &IconViewController::convertToWordRequested, [] {});
    QObject::connect(&grid, &IconViewController::shareRequested, [] {});
    // The same cell now gives six titles instead of three: the menu is put together when it opens,
    // from the signals connected at that moment. The added titles take their own places between
    // the others and are not appended.
    EXPECT_EQ(menuEntries("library_grid_menu"),
              QStringList({"Add People", "Convert PDF to Word", "Duplicate", "Rename", "Share", "Delete"}));
    EXPECT_FALSE(opened);
}

// After a PDF page's text of the menu font's pixel size was drawn, the style draws menu titles larger
// than the menu measured them: the cell menus are fitted and draw every title whole.
TEST_F(IconViewControllerTest, TheCellMenusDrawEveryTitleWholeWhenTheStyleDrawsLarger)
{
    library();
    // Declared before the grid, so it is destroyed after it and both menus are measured and drawn
    // under its influence.
    testsupport::LargerDrawnMenus larger(10.75);
    IconViewController grid(*manager);
    // Empty receivers are enough to bring the optional entries into the menu, and with them the
    // long title "Convert PDF to Word".
    QObject::connect(&grid, &IconViewController::addPeopleRequested, [] {});
    QObject::connect(&grid, &IconViewController::convertToWordRequested, [] {});
    QObject::connect(&grid, &IconViewController::shareRequested, [] {});
    grid.resize(900, 640);
    grid.show();
    testsupport::settleLayout(&grid);
    auto &view = grid.gridView();
    // One document and one folder, since the two kinds of cell have menus of their own.
    for (const char *cell : {"Quarterly report", "Travel"}) {
        SCOPED_TRACE(cell);
        // An index of -1 would make the click below miss, so a missing cell is reported here by
        // its name.
        ASSERT_GE(indexOf(grid, cell), 0);
        click(view.viewport(), view.menuButtonRect(indexOf(grid, cell)).center());
        QPointer<QMenu> menu;
        ASSERT_TRUE(spinUntil([&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        // Checks the condition the test rests on: if the style did not draw larger, no title could
        // be cut and the next check would prove nothing.
        ASSERT_TRUE(testsupport::LargerDrawnMenus::drawsLarger(*menu));
        // Compared with an empty list rather than by size, so that a failure prints the titles
        // that were cut.
        EXPECT_EQ(testsupport::cutMenuTitles(*menu), QStringList());
        menu->close();
        // The next round looks for whatever popup is active, so it could pick up this menu if it
        // were still there.
        spinUntil([&] { return menu.isNull(); }, 2000);
    }
}

TEST_F(IconViewControllerTest, TheTrashShowsDeleteAllAndHidesTheAddButtons)
{
    library();
    // A document apart from those of library(), so the Trash is expected to hold this one title
    // and nothing else.
    auto doc = storedPdf("Thrown away");
    ASSERT_TRUE(save());
    // Stays empty until the deletion has reported back. The grid is opened after that, so it finds
    // the note already in the Trash.
    std::optional<bool> saved;
    deleteNotes(*manager, {doc->objectID()}, false, {}, recordInto(saved));
    ASSERT_TRUE(waitFor(saved));

    IconViewController grid(*manager);
    grid.resize(900, 640);
    grid.show();
    grid.openTrash();
    testsupport::settleLayout(&grid);
    EXPECT_EQ(titles(grid.model()), QStringList({"Thrown away"}));
    // The first button whose tooltip or text matches decides. A name no button carries also gives
    // false, just like a hidden button, so a false answer means something when the same name is
    // found visible elsewhere in the test.
    auto visibleButton = [&](const QString &name) {
        for (auto *button : grid.findChildren<QToolButton *>()) {
            if (button->toolTip() == name || button->text() == name)
                return button->isVisible();
        }
        return false;
    };
    EXPECT_TRUE(visibleButton("Delete All"));
    EXPECT_FALSE(visibleButton("New Folder"));
    EXPECT_FALSE(visibleButton("Search"));
    ASSERT_TRUE(spinUntil([&] { return thumbnailsArrived(grid); }));
    const QString trash = testsupport::saveScreenshot(&grid, "library_grid_trash");
    ASSERT_FALSE(trash.isEmpty());
    // The share asked for is smaller than in the narrow grid, as a single page stands here in a
    // view 900 wide.
    EXPECT_GT(testsupport::shareOfPixels(trash, &grid, &grid.gridView(),
                                         [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }),
              0.005)
        << "the thrown-away document's page (its red square) is drawn in the Trash";

    // Leaving the Trash must swap the buttons back. It also shows that "New Folder" was hidden
    // before, not missing.
    grid.goToRoot();
    EXPECT_TRUE(visibleButton("New Folder"));
    EXPECT_FALSE(visibleButton("Delete All"));
}

TEST_F(IconViewControllerTest, AnEmptyLibraryShowsTheAddButtons)
{
    IconViewController grid(*manager);
    grid.resize(700, 500);
    grid.show();
    testsupport::settleLayout(&grid);
    EXPECT_TRUE(grid.model().showsEmptyState());
    const QString shot = testsupport::saveScreenshot(&grid, "library_grid_empty");
    ASSERT_FALSE(shot.isEmpty());
    // Each of the three buttons is on screen with its title drawn: dark ink on its light face.
    QStringList titles;
    for (auto *button : grid.findChildren<QPushButton *>()) {
        // Hidden buttons and those without a text are left out; they would have no ink to measure.
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        titles << button->text();
        const auto ink = [](QColor c) { return qGray(c.rgb()) < 110; };
        const auto face = [](QColor c) { return qGray(c.rgb()) > 190; };
        // Greys from 110 to 190 count neither as ink nor as face, so a washed-out title cannot
        // pass as drawn. The ink needs one hundredth of the button, the face three tenths.
        EXPECT_GT(testsupport::shareOfPixels(shot, &grid, button, ink), 0.01) << button->text().toStdString();
        EXPECT_GT(testsupport::shareOfPixels(shot, &grid, button, face), 0.3) << button->text().toStdString();
    }
    // Also keeps the loop honest: had it found no button, none of its checks would have run. The
    // order is that in which findChildren gives them.
    EXPECT_EQ(titles, QStringList({"Add PDF", "New Folder", "Import with Text Recognition"}));
}

TEST_F(IconViewControllerTest, APictureImportHandsItsPdfToTheHostAndTheOverlayGoesAfterTheAnswer)
{
    IconViewController grid(*manager);
    grid.resize(700, 500);
    grid.show();
    std::optional<QString> importedName;
    // The test plays the host: it takes the bytes and the name but does not answer yet, which
    // leaves the grid in its covered state until openImportedNote is called.
    QObject::connect(&grid, &IconViewController::importRequested,
                     [&](const QByteArray &bytes, const QString &name, const std::shared_ptr<Folder> &folder) {
                         EXPECT_TRUE(pdf::Document::fromBytes(bytes));
                         EXPECT_FALSE(folder) << "filed at the root";
                         importedName = name;
                     });
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // The false asks for pictures without text recognition, and the name below begins with "Scan "
    // accordingly; a recognising import gives "OCR ".
    grid.importImages({picture}, false);
    ASSERT_TRUE(spinUntil([&] { return importedName.has_value(); }, 60000));
    EXPECT_TRUE(importedName->startsWith(QStringLiteral("Scan ")));
    EXPECT_TRUE(grid.findChild<QLabel *>(QStringLiteral("importOverlay"))) << "the grid is covered while the host imports";
    // The host's answer: no note means that the import failed. The overlay must go in this case
    // too, or the grid would stay covered.
    grid.openImportedNote(std::nullopt);
    EXPECT_TRUE(spinUntil([&] { return !grid.findChild<QLabel *>(QStringLiteral("importOverlay")); }))
        << "a failed import leaves no overlay";
}

// The camera button with a camera: the pages taken become one recognised PDF, in the order taken.
TEST_F(IconViewControllerTest, PagesTakenWithTheCameraBecomeOneRecognisedPdf)
{
    IconViewController grid(*manager);
    test::FakeCameraSource *camera = nullptr;
    // The factory hands the source over to the grid and keeps a plain pointer to steer it. The
    // return type is spelled out because make_unique gives a pointer to the fake and not to the
    // interface.
    grid.setCameraSource([&camera]() -> std::unique_ptr<camera::CameraSource> {
        auto source = std::make_unique<test::FakeCameraSource>(true);
        camera = source.get();
        return source;
    });
    grid.resize(700, 500);
    grid.show();
    QByteArray imported;
    QString importedName;
    QObject::connect(&grid, &IconViewController::importRequested,
                     [&](const QByteArray &bytes, const QString &name, const std::shared_ptr<Folder> &) {
                         imported = bytes;
                         importedName = name;
                     });
    // The factory runs within this call, so camera is null before it. The screen is found right
    // afterwards because showing it does not block.
    grid.importWithTextRecognition();
    auto *screen = grid.findChild<QDialog *>(QStringLiteral("cameraCapture"));
    ASSERT_TRUE(screen && camera);
    EXPECT_FALSE(grid.findChild<QFileDialog *>()) << "the camera, not the file picker";
    camera->reportStarted();
    for (const char *word : {"FIRST", "SECOND"}) {
        // Twice 612 x 792, a US Letter page at two pixels to the point, with words large enough to
        // be recognised.
        QImage page(1224, 1584, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(90);
        painter.setFont(font);
        painter.drawText(page.rect(), Qt::AlignCenter, QString::fromLatin1(word));
        painter.end();
        // The order is that of a real camera: the button asks for a picture and the source then
        // delivers it. The pages of the PDF are expected in the order of these deliveries.
        screen->findChild<QPushButton *>(QStringLiteral("takePicture"))->click();
        camera->reportPicture(page);
    }
    screen->findChild<QPushButton *>(QStringLiteral("doneTaking"))->click();
    ASSERT_TRUE(spinUntil([&] { return !imported.isEmpty(); }, 120000));
    EXPECT_TRUE(importedName.startsWith(QStringLiteral("OCR "))) << importedName.toStdString();
    auto document = pdf::Document::fromBytes(imported);
    ASSERT_TRUE(document);
    // The loop below reads pages 0 and 1, so a wrong count has to stop the test here.
    ASSERT_EQ(document.value().pageCount(), 2);
    const QStringList words = {QStringLiteral("FIRST"), QStringLiteral("SECOND")};
    for (int page = 0; page < 2; ++page) {
        // The page shows the picture taken, with its recognised words as the page's own text.
        const auto text = pdf::extractPageText(imported, page);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text.value().text.contains(words[page])) << text.value().text.toStdString();
    }
}

TEST_F(IconViewControllerTest, TheCameraButtonWithoutACameraOpensTheFilePicker)
{
    IconViewController grid(*manager);
    // The fake is told that there is no camera, which must lead to the file picker instead of an
    // empty capture screen.
    grid.setCameraSource([] { return std::make_unique<test::FakeCameraSource>(false); });
    grid.show();
    grid.importWithTextRecognition();
    ASSERT_TRUE(spinUntil([&] { return grid.findChild<QFileDialog *>() != nullptr; }));
    EXPECT_FALSE(grid.findChild<QDialog *>(QStringLiteral("cameraCapture")));
}

}  // namespace

// A saved thumbnail older than its document (the page changed while the grid was not drawn, and the
// program closed) is shown first and then replaced by the page drawn anew, which is saved.
TEST_F(IconViewControllerTest, ASavedThumbnailOlderThanItsDocumentGivesWayToThePageDrawnAnew)
{
    auto doc = pdf("Changed while hidden");
    fixtures::FixturePage blank(QRectF(0, 0, 612, 792));
    // Without the red mark the page has no red at all, so a picture that is not red must have been
    // drawn from the page.
    blank.markUpperLeft = false;
    ASSERT_TRUE(NotePDFStorage(manager->factories())
                    .savePDFDocument(*doc, pdf::Document::fromBytes(fixtures::makePdf({blank})).value(), 0, true)
                    .ok());
    QImage stale(60, 80, QImage::Format_RGB32);
    stale.fill(Qt::red);
    // Saved straight into the note, past the grid, so the first picture the grid finds is one that
    // does not match the page.
    doc->saveThumbnail(stale);
    ASSERT_TRUE(save());

    IconViewController grid(*manager);
    grid.resize(900, 640);
    grid.show();
    // Looks at the middle pixel, whatever size the picture has. The stale picture is red all over.
    const auto isRed = [](const QImage &image) {
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        return centre.red() > 200 && centre.green() < 60;
    };
    // A valid, non-null picture is not enough, as the stale one could meet that. The wait ends
    // when the picture shown is no longer red.
    ASSERT_TRUE(spinUntil([&] {
        const auto item = grid.model().items()[0];
        return item->thumbValid && !item->thumb.isNull() && !isRed(item->thumb);
    })) << "the stale picture stays";
    // The picture in the grid and the one kept in the note are separate. This one is saved after
    // the drawing, so it gets a wait of its own.
    EXPECT_TRUE(spinUntil([&] { return !isRed(doc->thumbnailImage()); })) << "the page drawn anew is not saved";
}

TEST_F(IconViewControllerTest, AThumbnailSavedElsewhereReplacesThePlaceholderThoughTheNoteDidNotChange)
{
    // A document whose pages are still being written, as while an import runs: nothing to draw yet.
    auto arriving = pdf("Arriving");
    ASSERT_TRUE(save());
    IconViewController grid(*manager);
    grid.resize(900, 640);
    grid.show();
    // Lets the grid paint, which is what makes the cell ask for its thumbnail.
    QCoreApplication::processEvents();
    // The cell's request has run and found nothing to draw.
    manager->thumbObjectContext()->performAndWait([] {});
    // The empty block above returns once the work queued before it on the thumbnail context is
    // done. This round then delivers what that work sent back to this thread.
    QCoreApplication::processEvents();
    // The starting point: one cell with a placeholder. Without it the wait further down could be
    // met by a picture that was there all along.
    ASSERT_EQ(grid.model().items().size(), 1);
    ASSERT_FALSE(grid.model().items()[0]->thumbValid);
    ASSERT_TRUE(grid.model().items()[0]->thumb.isNull());

    // The import saves the thumbnail from its own context; the note's own values stay as they were.
    const QDateTime lastUpdate = arriving->lastUpdate().value_or(QDateTime());
    QImage red(60, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The note is fetched anew in the writing context by its record name, because an object
    // belongs to the context it came from; the test's own note is left alone.
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] {
        auto note = fetchObjectByRecordName<Note>(*arriving->recordName(), *writer);
        ASSERT_TRUE(note);
        note->saveThumbnail(red);
    });
    std::optional<bool> stored;
    manager->saveBackgroundManagedObjectContext(writer, false, {}, {}, recordInto(stored));
    ASSERT_TRUE(waitFor(stored));

    ASSERT_TRUE(spinUntil([&] {
        const auto item = grid.model().items()[0];
        return item->thumbValid && !item->thumb.isNull();
    })) << "the saved picture replaces the placeholder";
    // The middle of the 60 x 80 picture saved above.
    const QColor shown = grid.model().items()[0]->thumb.pixelColor(30, 40);
    EXPECT_GT(shown.red(), 200);
    EXPECT_LT(shown.green(), 60);
    // The update time has not moved, so the grid cannot have learned of the picture from a changed
    // date.
    EXPECT_EQ(arriving->lastUpdate().value_or(QDateTime()), lastUpdate);
}
