// The note canvas pane in the window (offscreen): the menu's editor commands reach the editor, and the
// menu validation asks it.

#include "ink/BrushBase.h"
#include "peninput/NotePenInput.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/toolbar/views/ItemLooks.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "persistence/fetch/FetchHelpers.h"
#include "toolbars/strips/TextStrip.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"
#include "toolbars/strips/ToolbarTextDataSource.h"
#include "ImportFixture.h"
#include "EngineFixtures.h"
#include "pdfcontent/editing/PdfContentEditor.h"
#include <QTextEdit>
#include "platform/pdf/PageTextExtraction.h"
#include "persistence/pdfstorage/NotePDFStorage.h"

#include "Screenshot.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "editor/EditorActions.h"
#include "environment/Environment.h"
#include "environment/Flavour.h"
#include "editor/EraserClearing.h"
#include "editor/NoteEditorController.h"
#include "editor/ShapePropertyActions.h"
#include "mainwindow/MainWindow.h"
#include "inkpanels/DrawToolsHost.h"
#include "inkpanels/IEraserOptionsController.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "mainwindow/NewNotebook.h"
#include "noteexport/NoteExport.h"
#include "library/tree/DocumentRowTitle.h"
#include "mainwindow/panes/NotePaneChoices.h"
#include "mainwindow/panes/NoteSearchBar.h"
#include "mainwindow/panes/NotebookSearchLayout.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "search/DocumentSearch.h"
#include "overlay/FloatingView.h"
#include "pages/NotePageSlots.h"
#include "pages/views/CoverChooserHead.h"
#include "pages/views/CoverChooserPanel.h"
#include "pages/views/PageGridDialog.h"
#include "pages/views/PageStripPanel.h"
#include "pages/views/PageThumbsView.h"
#include "pdfview/IPDFView.h"
#include "pdfview/PageTextLayer.h"
#include "pdfview/PageTextSelection.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/history/HistoryManager.h"
#include "support/UndoingManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/pdf/TextFixtures.h"
#include "platform/store/ManagedObjectContext.h"
#include "toolbars/toolbar/ToolbarDelegate.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/compact/views/ICyclePhoneToolbarController.h"
#include "toolbars/compact/views/CyclePanelSheet.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"
#include "values/ColorStrings.h"

#include <QDialog>
#include <QMenuBar>
#include "forms/fill/RealWorldForm.h"
#include "toolbars/ColorItem.h"
#include "inkpanels/BrushDetailViewController.h"
#include "forms/fill/FillPageView.h"
#include "forms/fill/FillInFormScreen.h"
#include <map>
#include "library/LibraryGridView.h"
#include "mainwindow/panes/ReadingPosition.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QTimer>
#include <QMessageBox>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace mainwindow {
namespace {

// Chooses the pen input's tool through the editor's one tool value; None lets go of the tool (the
// editor at rest, no tool chosen).
void choosePenTool(editor::NoteEditorController &controller, peninput::DrawingTool tool)
{
    if (tool == peninput::DrawingTool::None)
        controller.actions().chooseTool(toolbars::AnnotationTool::None);
    else
        controller.actions().chooseDrawingTool(tool);
}

// The base of the fixtures here: a real main window in the PDF flavour over a store, a history and
// settings kept in one temporary directory. GoogleTest builds a new object for each test, so a
// test has a store and settings of its own. The window's note pane is made by makeNoteCanvasPane,
// which is what lets the tests cast notePane() to NoteCanvasPane.
class NoteCanvasPaneTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body but still runs TearDown, so TearDown has
        // to cope with a window that was not made yet.
        ASSERT_TRUE(dir.isValid());
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), historyOwner);
        ASSERT_TRUE(created.ok());
        manager = created.value();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("canvas-pane-test"), dir.path());
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults, std::move(factories));
        WindowPrompts prompts;
        // Messages land in alerts instead of a dialog, which would wait for a click nobody makes.
        // Tests that expect no trouble check at their end that the list is empty and print what it
        // holds.
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        window->setPrompts(prompts);
        window->resize(1200, 800);
        window->show();
        testsupport::settleLayout(window.get());
    }
    void TearDown() override
    {
        // An import still writing its pages ends before its stores go, as quitting waits for it.
        if (window)
            test::spinUntil([&] { return window->pendingImports() == 0; }, 30000);
        // The window was built over *manager and *defaults, so it goes first. The events still
        // queued after both resets are delivered while dir and the history exist.
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order, so the directory, declared first, is removed last,
    // after whatever has files in it. history refers into historyOwner and has to stay below it,
    // because initialisers run in the order of declaration.
    QTemporaryDir dir;
    std::shared_ptr<persistence::HistoryManager> historyOwner = std::make_shared<persistence::HistoryManager>();
    persistence::HistoryManager &history = *historyOwner;
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QStringList alerts;
};

// Runs one object through the menu's whole path: the import fills the overlay's index, a selection
// enables Delete and Copy, Delete takes the record out of the index and Undo puts it back under
// the same name. Closing the note at the end empties the pane but keeps the pane object.
TEST_F(NoteCanvasPaneTest, TheMenuDeletesUndoesAndAsksTheEditorWhatIsEnabled)
{
    const QString path = dir.filePath(QStringLiteral("Squares.pdf"));
    {
        // The inner block ends the QFile's life, which writes out its buffer and closes it. The
        // import below then reads a whole file; without the block it could find a short or empty
        // one.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        fixtures::FixturePage page;
        page.squareAnnotation = true;
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(2, page)));
    }
    // The call returns with the note pane already there, but the import may still be at work. What
    // follows therefore waits in two steps: first for both records and the canvas's document, then
    // for the layout to count two pages.
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    overlay::FloatingView &overlay = pane->controller().floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().size() == 2 && pane->controller().canvas().document(); }));
    EXPECT_TRUE(test::spinUntil([&] { return pane->controller().pdfView().layout().pageCount() == 2; }))
        << "the pages stored after the note opened are shown";
    EXPECT_TRUE(pane->hasEditor());
    EXPECT_TRUE(window->isActionEnabled(MenuAction::Undo));
    EXPECT_FALSE(window->isActionEnabled(MenuAction::Delete)) << "nothing selected";

    const double zoom = pane->controller().canvas().noteViewport().zoomScale();
    window->performAction(MenuAction::ZoomIn);
    EXPECT_GT(pane->controller().canvas().noteViewport().zoomScale(), zoom);

    const QList<const overlay::IndexedRecord *> records = overlay.index().tapCandidates();
    ASSERT_EQ(records.size(), 2);
    // The name is copied out of the record: the pointers in the list lead into the index, and the
    // deletion below changes it. Later look-ups go by the name.
    const QString chosen = records.front()->recordName;
    overlay.setSelection({chosen});
    EXPECT_TRUE(pane->overlayHasSelection());
    EXPECT_TRUE(window->isActionEnabled(MenuAction::Delete));
    EXPECT_TRUE(window->isActionEnabled(MenuAction::Copy));

    window->performAction(MenuAction::Delete);
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().find(chosen) == nullptr; }));
    EXPECT_FALSE(pane->overlayHasSelection());
    int steps = 0;
    // performAction can return before the undo is done, so the end of the step is counted through
    // this callback. The record is waited for separately, since the index may follow the history a
    // moment later.
    pane->controller().setHistoryStepFinished([&] { ++steps; });
    window->performAction(MenuAction::Undo);
    ASSERT_TRUE(test::spinUntil([&] { return steps == 1; }));
    EXPECT_TRUE(test::spinUntil([&] { return overlay.index().find(chosen) != nullptr; })) << "undo brought it back";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    window->closeNotePane();
    EXPECT_FALSE(pane->hasEditor());
    EXPECT_FALSE(overlay.isOpen());
}

TEST_F(NoteCanvasPaneTest, TheDrawToolsButtonOffersTheInkPanels)
{
    const QString path = dir.filePath(QStringLiteral("Plain.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(1)));
    }
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    // The import finishes before the stores go at the end of the test.
    ASSERT_TRUE(test::spinUntil([&] { return pane->controller().pdfView().layout().pageCount() == 1; }));
    auto *button = pane->paneWidget()->findChild<QToolButton *>(QStringLiteral("drawTools"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    // A menu sends this signal just before it opens. Sent by hand, it runs whatever fills the menu
    // on opening without a popup appearing, and the titles are read after it.
    emit button->menu()->aboutToShow();
    QStringList titles;
    for (QAction *action : button->menu()->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("New Draw Tool…"))) << titles.join(',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Draw Tools")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Eraser Options…")));
    window->closeNotePane();
}

TEST_F(NoteCanvasPaneTest, ThePresetStripsChooseThePensBrush)
{
    const QString path = dir.filePath(QStringLiteral("Plain.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(1)));
    }
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->controller().pdfView().layout().pageCount() == 1; }));
    auto *row = pane->paneWidget()->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->brushStrip()->model().brushes().size(), 5);
    EXPECT_EQ(row->textStrip()->model().fontStyles().size(), 5);
    peninput::NotePenInput &input = pane->controller().penInput();
    EXPECT_EQ(input.tool(), peninput::DrawingTool::None) << "opening a note keeps the tool";
    // Rows count from 0, so this is the second of five presets, the one whose name ends in Second.
    // The brush is compared by customname on the pen input, which shows that the choice went past
    // the strip to the tool that draws.
    row->brushStrip()->chooseRow(1);
    ASSERT_TRUE(input.selectedBrush());
    EXPECT_EQ(input.selectedBrush()->customname, QStringLiteral("Fountain Pen_Second"));
    window->closeNotePane();
}

TEST_F(NoteCanvasPaneTest, AHorizontalDragSlidesThePaneFromItsLeftEdgeOrFromTheEditorWhileNoToolDraws)
{
    const QString path = dir.filePath(QStringLiteral("Slide.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(1)));
    }
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->controller().pdfView().layout().pageCount() == 1; }));
    const auto centreInPane = [&](QWidget *child) {
        return QPointF(child->mapTo(pane->paneWidget(), child->rect().center()));
    };
    const QPointF onEditor = centreInPane(pane->controller().widget());
    const QPointF onToolbar = centreInPane(&pane->toolbar());
    // Five units from the pane's left edge but at the toolbar's height: the point is off the
    // editor, so only the edge can make it slide.
    const QPointF onLeftEdgeOfToolbar(5, onToolbar.y());
    ASSERT_FALSE(QRectF(pane->controller().widget()->rect()).isEmpty());
    using Tool = peninput::DrawingTool;
    // The rows vary one thing at a time. (80, 5) is a sideways drag and (5, 80) a vertical one
    // from the same point with no tool: the first slides, the second scrolls. On the left edge the
    // same 80 by 5 slides only when justBegan is set, so a drag that started elsewhere and merely
    // crosses the edge is left alone.
    const struct {
        Tool tool;
        QPointF at;
        bool justBegan;
        double dx, dy;
        bool slides;
        const char *what;
    } cases[] = {
        {Tool::None, onEditor, false, 80, 5, true, "a sideways drag on the editor at rest"},
        {Tool::Pen, onEditor, false, 80, 5, false, "the pen draws"},
        {Tool::Highlighter, onEditor, false, 80, 5, false, "the highlighter draws"},
        {Tool::Eraser, onEditor, false, 80, 5, false, "the eraser erases"},
        {Tool::None, onEditor, false, 5, 80, false, "a vertical drag scrolls"},
        {Tool::None, onToolbar, false, 80, 5, false, "a drag on the toolbar"},
        {Tool::None, onToolbar, true, 80, 5, false, "a drag beginning on the toolbar"},
        {Tool::None, onLeftEdgeOfToolbar, true, 80, 5, true, "a drag beginning at the pane's left edge"},
        {Tool::None, onLeftEdgeOfToolbar, false, 80, 5, false, "a drag only passing the left edge"},
    };
    for (const auto &c : cases) {
        // The tool is set anew for each row because the rows share one pane, and the choice of the
        // row before would otherwise still hold.
        choosePenTool(pane->controller(), c.tool);
        PanInfo pan{c.dx, c.dy, c.at.x(), c.at.y()};
        pan.justBegan = c.justBegan;
        EXPECT_EQ(pane->canDraggableInStackScrollView(pan), c.slides) << c.what;
    }
    window->closeNotePane();
}

// The second click of a double click in the library lands on the grid and gives it the keyboard; the
// open that click asks for gives it back to the document, so its tool keys work at once.
TEST_F(NoteCanvasPaneTest, OpeningTheShownDocumentAgainGivesItsPageTheKeyboard)
{
    const QString path = dir.filePath(QStringLiteral("Keys.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(2)));
    }
    // A widget has the keyboard only while its window is the active one, so hasFocus() below needs
    // this window made active first.
    QApplication::setActiveWindow(window.get());
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->controller().note() && window->isDocumentShown(); }));
    QWidget *canvas = pane->controller().widget();
    ASSERT_TRUE(test::spinUntil([&] { return canvas->hasFocus(); })) << "the opened document has the keyboard";
    auto *grid = window->findChild<library::LibraryGridView *>();
    ASSERT_NE(grid, nullptr);
    grid->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(grid->hasFocus());
    // The id is that of the note already shown. The grid has the focus at this moment, so the wait
    // can succeed only if the open moves it back to the canvas.
    window->openNote(pane->controller().note()->objectID(), 0);
    EXPECT_TRUE(test::spinUntil([&] { return canvas->hasFocus(); }));

    // Tab, a key command of the window, moves the keyboard on from a control that does not answer it.
    grid->setFocus(Qt::TabFocusReason);
    QAction *tab = nullptr;
    for (QAction *action : window->findChildren<QAction *>())
        if (action->shortcut() == QKeySequence(Qt::Key_Tab))
            tab = action;
    ASSERT_NE(tab, nullptr);
    // A disabled QAction ignores trigger(), and the focus has just changed, so the enabled states
    // are worked out again before the action is set off.
    window->updateActions();
    tab->trigger();
    EXPECT_FALSE(grid->hasFocus()) << "Tab moved the keyboard on";
}

// The page grid changed the pages (a page turned, one deleted): the note is loaded again, and the reader
// stays on their page at their zoom instead of starting over at page 1.
TEST(ReadingPositionTest, TheSameSpotOfTheSamePageAtTheSameZoomAfterThePagesChanged)
{
    // A page 612 wide and 792 high. Turned by 90 degrees it lies 792 wide and 612 high, so in a
    // column of pages it takes up 612 of height.
    const pdf::PageGeometry letter{QRectF(0, 0, 612, 792), QRectF(0, 0, 612, 792), 0};
    pdf::PageGeometry turned = letter;
    turned.rotation = 90;
    const pdf::NoteLayout three(std::vector<std::optional<pdf::PageGeometry>>(3, letter));
    // Half way down page 3 at zoom 2.
    const ReadingPosition position{2, QPointF(30, (2 * 792 + 396) * 2), three};
    struct Case {
        const char *name;
        std::vector<std::optional<pdf::PageGeometry>> after;
        double expectedY;
    };
    // The position is 396, half a page, into the third page: (1584 + 396) * 2 = 3960. With the
    // first page turned, 612 replaces one 792 above it and the same spot is at (612 + 792 + 396) *
    // 2 = 3600. With only two pages left, the spot moves to the same depth of the second: (792 +
    // 396) * 2 = 2376.
    const Case cases[] = {
        {"the same pages", {letter, letter, letter}, (2 * 792 + 396) * 2},
        {"the first page turned", {turned, letter, letter}, (612 + 792 + 396) * 2},
        {"the last page deleted: the last one left", {letter, letter}, (792 + 396) * 2},
    };
    for (const Case &c : cases) {
        const QPointF offset = position.offsetIn(pdf::NoteLayout(c.after));
        EXPECT_DOUBLE_EQ(offset.y(), c.expectedY) << c.name;
        EXPECT_DOUBLE_EQ(offset.x(), 30) << c.name;
    }
}

TEST_F(NoteCanvasPaneTest, LoadingThePagesAgainKeepsTheReadersPageAndZoom)
{
    const QString path = dir.filePath(QStringLiteral("Six.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(6)));
    }
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    canvas::NoteCanvasView &view = pane->controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.document() && view.document()->layout.pageCount() == 6; }));
    test::spinFor(300);  // the opening zoom has been applied
    const double opening = view.noteViewport().zoomScale();
    // Half as much again as the opening zoom, so a reload that fell back to the opening zoom would
    // show up as a different number.
    view.setZoomScale(opening * 1.5);
    // Three and a half pages of 792 down, in view units at the new zoom: the middle of the fourth
    // page. At a zoom of 1 that would be 2772.
    view.setContentOffset(QPointF(view.noteViewport().contentOffset().x(), 3.5 * 792 * opening * 1.5));
    // A copy, not a reference, because the view's own viewport may change with the reload it is
    // compared with.
    const canvas::NoteViewport before = view.noteViewport();
    pane->reloadPagesKeepingPosition();
    // A wait of fixed length: the wish is that nothing moves, and there is no event to wait for
    // that would show it.
    test::spinFor(300);
    EXPECT_DOUBLE_EQ(view.noteViewport().zoomScale(), before.zoomScale());
    EXPECT_NEAR(view.noteViewport().contentOffset().y(), before.contentOffset().y(), 0.5);
}

TEST_F(NoteCanvasPaneTest, ThePageStripFollowsTheEditorAndMovesPages)
{
    const QString path = dir.filePath(QStringLiteral("Three.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        fixtures::FixturePage page;
        page.squareAnnotation = true;
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(3, page)));
    }
    defaults->setBool(QStringLiteral("showThumb"), true);  // the user shows the sidebar
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    pages::PageStripPanel &strip = pane->pageStrip();
    // The condition also does work: each time round it asks the strip to notice a new document.
    // Strip and editor are both waited for, since either can be the later to know of three pages.
    ASSERT_TRUE(test::spinUntil([&] {
        strip.reloadIfDocumentChanged();
        return strip.view().pages().size() == 3 && pane->controller().pdfView().layout().pageCount() == 3;
    }));
    pane->showPage(2);
    EXPECT_TRUE(test::spinUntil([&] { return strip.selection().selectedIdx() == 2; })) << "the strip follows the editor";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        // The shot measures the canvas as well as the strip: both have drawn what they show (the page's
        // tiles are drawn off the main thread, later than the strip's thumbnails on a busy machine).
        ASSERT_TRUE(test::spinUntil([&] { return strip.view().thumbnailsSettled() && pane->controller().canvas().isSharp(); }));
        const QString shot = testsupport::saveScreenshot(window.get(), QStringLiteral("notepane-strip-") + suffix);
        ASSERT_FALSE(shot.isEmpty());
        // The canvas shows the page in either look: paper-white with the document's red square on it.
        QWidget *canvas = &pane->controller().canvas();
        // Counts only the pixels of the screenshot that lie under the canvas. Grey values of 250
        // and more are taken for paper, strong red with little green and blue for the square; the
        // limits of 5 and 2 percent leave room for the margins and for a page shown in part.
        const double paper = testsupport::shareOfPixels(shot, window.get(), canvas,
                                                        [](QColor c) { return qGray(c.rgb()) >= 250; });
        const double square = testsupport::shareOfPixels(shot, window.get(), canvas, [](QColor c) {
            return c.red() > 200 && c.green() < 60 && c.blue() < 60;
        });
        EXPECT_GT(paper, 0.05) << suffix.toStdString();
        EXPECT_GT(square, 0.02) << suffix.toStdString();
    });
    // Moves the third page to the front. The token is read right after the call and is then seen
    // to change, because the PDF in its new order is stored later; the count of three shows that
    // the page was moved and not copied.
    ASSERT_TRUE(strip.movePage(2, 0));
    auto note = pane->controller().note();
    const QString before = note->pdftoken().value_or(QString());
    EXPECT_TRUE(test::spinUntil([&] { return note->pdftoken().value_or(QString()) != before; }));
    EXPECT_EQ(pages::notePageLayout(*note).pageCount(), 3);
    window->closeNotePane();
}

// The toolbar of the pane and the editor under it: one tool, one undo history.
// The window of one flavour (the edition flags read the process's bundle identifier) with a plain
// one-page note open.
class FlavouredPaneTest : public NoteCanvasPaneTest {
public:
    // The bundle identifier belongs to the whole process. It is put back after the window is gone,
    // since the window may still ask the edition flags while it closes, and it has to be put back
    // or the next test would run with this one's identifier.
    void TearDown() override
    {
        NoteCanvasPaneTest::TearDown();
        app::setCurrentBundleIdentifier(savedIdentifier);
    }
    // Replaces the window SetUp made by one of the wanted flavour and returns its pane once the
    // one page is laid out and the slide is over, or nullptr if one of these waits runs out. It
    // can be called twice in a test: both windows share the store and the settings, and Plain.pdf
    // is written anew. It returns nullptr instead of asserting because GoogleTest's ASSERT macros
    // need a function that returns void.
    NoteCanvasPane *openInFlavour(bool notes)
    {
        if (window)
            test::spinUntil([&] { return window->pendingImports() == 0; }, 30000);
        window.reset();
        const app::Flavour flavour = notes ? app::notesFlavour() : app::pdfFlavour();
        // The edition flags read the identifier, so it is set before the window and its toolbars
        // are built.
        app::setCurrentBundleIdentifier(flavour.bundleIdentifier);
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(flavour, *manager, *defaults, std::move(factories));
        window->resize(1400, 800);
        window->show();
        testsupport::settleLayout(window.get());
        const QString path = dir.filePath(QStringLiteral("Plain.pdf"));
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return nullptr;
            file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(1)));
        }
        window->importPickedFiles({path}, QString());
        auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
        if (!pane || !test::spinUntil([&] { return pane->controller().pdfView().layout().pageCount() == 1; }))
            return nullptr;
        // The pane has slid in: its bar has its width, not one of the slide's.
        if (!test::spinUntil([&] { return !window->paneStack().isAnimating(); }))
            return nullptr;
        testsupport::settleLayout(window.get());
        return pane;
    }

    const QString savedIdentifier = app::currentBundleIdentifier();
};

// The framed buttons of the pane's bar (the notes flavour's own bar, the PDF flavour's toolbar row)
// stand apart from each other and from the pen's tools, and the last keeps clear of the window's edge.
TEST_F(FlavouredPaneTest, TheBarsFramedButtonsStandApartAndClearOfTheEdge)
{
    for (const bool notes : {false, true}) {
        SCOPED_TRACE(notes ? "notes flavour" : "PDF flavour");
        NoteCanvasPane *pane = openInFlavour(notes);
        ASSERT_NE(pane, nullptr);
        QWidget *root = pane->paneWidget();
        // Gives a button's rectangle in the pane's coordinates, and a null one if the button is
        // not there or is hidden, so that the checks for null below cover both.
        const auto frameOf = [root](const char *name) {
            auto *widget = root->findChild<QWidget *>(QString::fromLatin1(name));
            return widget && widget->isVisible() ? QRect(widget->mapTo(root, QPoint()), widget->size()) : QRect();
        };
        const QRect drawTools = frameOf("drawTools");
        const QRect pages = frameOf("showPageGrid");
        ASSERT_FALSE(drawTools.isNull());
        ASSERT_FALSE(pages.isNull());
        // QRect::right() is the last column inside the rectangle, so buttons that touch differ by
        // 1. A difference of 4 means three free columns between them.
        EXPECT_GE(pages.left() - drawTools.right(), 4) << "\"Draw Tools\" and \"Pages\" touch";
        if (notes) {
            const QRect select = frameOf("toolSelect");
            ASSERT_FALSE(select.isNull());
            EXPECT_GE(select.left() - pages.right(), 4) << "\"Pages\" and \"Select\" touch";
        } else {
            // width() - 1 is the last column of the pane: in a pane 1400 wide the button may reach
            // column 1391 at most. In this flavour "Pages" is the last button; in the notes
            // flavour "Select" follows it.
            EXPECT_GE(root->width() - 1 - pages.right(), 8) << "\"Pages\" touches the window's edge";
        }
        window->closeNotePane();
    }
}

// The notes flavour's "Select" is the selector tool, whose drag draws the lasso: chosen at once or after
// the pen, it leaves the pen input selecting and the editor in the lasso's mode.
TEST_F(FlavouredPaneTest, TheNotesSelectButtonChoosesTheLasso)
{
    NoteCanvasPane *pane = openInFlavour(true);
    ASSERT_NE(pane, nullptr);
    const auto button = [pane](const char *name) {
        return pane->paneWidget()->findChild<QAbstractButton *>(QString::fromLatin1(name));
    };
    ASSERT_NE(button("toolSelect"), nullptr);
    ASSERT_NE(button("toolPen"), nullptr);
    editor::EditorActions &actions = pane->controller().actions();
    peninput::NotePenInput &input = pane->controller().penInput();
    // With toolSelect as the first click, Select is pressed twice in a row and has to stay chosen;
    // it does not let go the way the tablet toolbar's ToolSelect does on its second press.
    for (const char *before : {"toolSelect", "toolPen"}) {
        SCOPED_TRACE(before);
        button(before)->click();
        button("toolSelect")->click();
        EXPECT_EQ(actions.currentTool(), toolbars::AnnotationTool::Selector);
        EXPECT_EQ(actions.currentMode(), editor::CASENAME::CREATESELECTOR);
        EXPECT_EQ(input.tool(), peninput::DrawingTool::None);
        EXPECT_TRUE(button("toolSelect")->isChecked());
    }
    button("toolPen")->click();
    EXPECT_EQ(actions.currentTool(), toolbars::AnnotationTool::Brush) << "the pen still draws after it";
    EXPECT_EQ(input.tool(), peninput::DrawingTool::Pen);
    window->closeNotePane();
}

// The notes flavour's brush strip marks a preset only while the pen writes with it: not under the
// lasso a note opens with, nor under the eraser; the pen gets its preset back.
TEST_F(FlavouredPaneTest, TheNotesBrushStripMarksAPresetOnlyWhileThePenIsChosen)
{
    NoteCanvasPane *pane = openInFlavour(true);
    ASSERT_NE(pane, nullptr);
    auto *row = pane->paneWidget()->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_NE(row, nullptr);
    const toolbars::SwatchStrip *brushes = row->brushStrip()->mBrushCollectionView;
    peninput::NotePenInput &input = pane->controller().penInput();
    ASSERT_EQ(input.tool(), peninput::DrawingTool::None);
    // -1 means that no row is marked. A note of this flavour opens with the lasso, so nothing is
    // marked before the pen is first chosen; the pen then starts on row 0.
    EXPECT_EQ(brushes->markedRow(), -1) << "the lasso marks a pen preset";
    choosePenTool(pane->controller(), peninput::DrawingTool::Pen);
    EXPECT_EQ(brushes->markedRow(), 0);
    // Row 2 and not the row 0 the pen starts with, so the last check tells a preset that was
    // remembered from one that was set back.
    row->brushStrip()->chooseRow(2);
    EXPECT_EQ(brushes->markedRow(), 2);
    for (const auto tool : {peninput::DrawingTool::Eraser, peninput::DrawingTool::None,
                            peninput::DrawingTool::Connector}) {
        choosePenTool(pane->controller(), tool);
        EXPECT_EQ(brushes->markedRow(), -1) << int(tool);
    }
    choosePenTool(pane->controller(), peninput::DrawingTool::Pen);
    EXPECT_EQ(brushes->markedRow(), 2) << "the pen's preset comes back";
    window->closeNotePane();
}

// Adds to the base fixture ways to open a note and wait until it is ready for use. They return
// nullptr when the file cannot be written or the wait runs out, so the callers assert the pane
// before they use it.
class NoteToolbarAdapterTest : public NoteCanvasPaneTest {
public:
    NoteCanvasPane *openPlainNote(const QString &name)
    {
        return openPdf(name, fixtures::makePdf(std::vector<fixtures::FixturePage>(1)), 1);
    }
    // Four pages saying "nothing here", but for the texts given by page index.
    NoteCanvasPane *openTextNote(const QString &name, const std::map<int, QString> &texts)
    {
        // The indexes in texts have to lie in 0 to 3: operator[] on the vector checks nothing.
        // Each text is a single line starting at (72, 100).
        std::vector<fixtures::TextPage> pages(4, fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("nothing here")}}});
        for (const auto &[index, text] : texts)
            pages[size_t(index)] = fixtures::TextPage{{{QPointF(72, 100), text}}};
        return openPdf(name, fixtures::makeTextPdf(pages), 4);
    }
    NoteCanvasPane *openPdf(const QString &name, const QByteArray &bytes, int pageCount)
    {
        const QString path = dir.filePath(name);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return nullptr;
            file.write(bytes);
        }
        window->importPickedFiles({path}, QString());
        auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
        // Shown at once from the import's copy; the cases here start once the pages are stored and the
        // pane has grown from its cell to its place (until then the canvas shows a fraction of the page).
        if (!pane || !test::spinUntil([&] {
                // pageCount has to be the number of pages in bytes; with a wrong one the condition
                // is not met and the wait runs out. pendingImports and showsImportCopy are both
                // asked, because the pane is shown from a copy before the stored pages take over.
                return window->pendingImports() == 0 && !pane->controller().pdfView().showsImportCopy() &&
                       pane->controller().pdfView().layout().pageCount() == pageCount &&
                       !window->paneStack().isAnimating();
            }))
            return nullptr;
        return pane;
    }
    // Reads the border's colour from the stored object, not from the overlay. It answers false for
    // an object that is no annotation and for a colour that cannot be read, so it can be polled
    // while a save is on its way.
    bool shapeHasBorder(const store::ObjectID &id, const QColor &color)
    {
        auto shape = std::dynamic_pointer_cast<persistence::Annotation>(
            manager->mainThreadManagedObjectContext()->objectWithID(id));
        const auto stored =
            shape ? values::colorFromString(shape->color().value_or(QString())) : std::nullopt;
        return stored && values::isSimilar(*stored, color);
    }
};

TEST_F(NoteToolbarAdapterTest, AToolbarPressSetsTheEditorsToolAndModeAndAKeyMovesTheToolbar)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Tools.pdf"));
    ASSERT_NE(pane, nullptr);
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    editor::EditorActions &actions = pane->controller().actions();
    using editor::CASENAME;
    using toolbars::AnnotationTool;
    using toolbars::ToolbarItem;

    // The presses run on one toolbar in this order, each starting from the state the last one
    // left. Select pressed after Text chooses the lasso; pressed once more, with the lasso still
    // chosen, it gives None and WAITING.
    const struct {
        ToolbarItem button;
        AnnotationTool tool;
        CASENAME mode;
    } presses[] = {
        {ToolbarItem::ToolBrush, AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST},
        {ToolbarItem::ToolSelect, AnnotationTool::Selector, CASENAME::CREATESELECTOR},
        {ToolbarItem::ToolText, AnnotationTool::Text, CASENAME::WAITING},
        {ToolbarItem::ToolSelect, AnnotationTool::Selector, CASENAME::CREATESELECTOR},
        {ToolbarItem::ToolSelect, AnnotationTool::None, CASENAME::WAITING},  // a second press lets go
    };
    for (const auto &press : presses) {
        toolbar.pressToolButton(press.button);
        EXPECT_EQ(actions.currentTool(), press.tool) << int(press.button);
        EXPECT_EQ(actions.currentMode(), press.mode) << int(press.button);
        EXPECT_EQ(toolbar.currentAnnotationTool(), press.tool) << int(press.button);
    }

    // The pen and the eraser share AnnotationTool::Brush, and the lasso and the text tool both
    // have no drawing tool, so a key is told apart by the two values together.
    const struct {
        int key;
        AnnotationTool tool;
        editor::DrawingTool drawing;
    } keys[] = {
        {Qt::Key_P, AnnotationTool::Brush, editor::DrawingTool::Pen},
        {Qt::Key_L, AnnotationTool::Selector, editor::DrawingTool::None},
        {Qt::Key_E, AnnotationTool::Brush, editor::DrawingTool::Eraser},
        {Qt::Key_H, AnnotationTool::Highlight, editor::DrawingTool::Highlighter},
        {Qt::Key_T, AnnotationTool::Text, editor::DrawingTool::None},
    };
    for (const auto &row : keys) {
        QKeyEvent event(QEvent::KeyPress, row.key, Qt::NoModifier);
        QCoreApplication::sendEvent(&pane->controller().canvas(), &event);
        EXPECT_EQ(actions.currentTool(), row.tool) << row.key;
        EXPECT_EQ(actions.drawingTool(), row.drawing) << row.key;
        EXPECT_EQ(toolbar.currentAnnotationTool(), row.tool) << "the toolbar follows key " << row.key;
    }
    window->closeNotePane();
    EXPECT_EQ(toolbar.currentAnnotationTool(), AnnotationTool::None) << "closing the note lets the tool go";
}

TEST_F(NoteToolbarAdapterTest, EachShapeButtonAddsTheShapeItsLookNames)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Shapes.pdf"));
    ASSERT_NE(pane, nullptr);
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    overlay::FloatingView &overlay = pane->controller().floatingView();
    using I = toolbars::ToolbarItem;
    using K = annotations::AnnotationKind;
    const std::pair<I, K> buttons[] = {{I::Shape0, K::Square}, {I::Shape1, K::RoundRect}, {I::Shape2, K::Circle},
                                       {I::Shape3, K::Line},   {I::Shape4, K::Triangle},  {I::Shape5, K::Bubble}};
    const QMap<K, QString> names = {{K::Square, QStringLiteral("Rectangle")}, {K::RoundRect, QStringLiteral("Rounded rectangle")},
                                    {K::Circle, QStringLiteral("Oval")},      {K::Line, QStringLiteral("Line")},
                                    {K::Triangle, QStringLiteral("Triangle")}, {K::Bubble, QStringLiteral("Speech bubble")}};
    for (const auto &[button, kind] : buttons) {
        SCOPED_TRACE(names.value(kind).toStdString());
        // The tooltip is the look's name for the button; it is compared with the kind that the
        // press then adds, so a button with the wrong name or the wrong shape fails.
        EXPECT_EQ(toolbars::itemLook(button).tip, names.value(kind));
        // A new shape comes selected. Without letting go of the one before, the wait for one
        // selected record could be met by the old shape before the new one exists.
        overlay.deselectAll();
        toolbar.itemClicked(button);
        ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
        EXPECT_EQ(overlay.selectedRecords().front().kind, kind);
    }
}

TEST_F(NoteToolbarAdapterTest, EveryAddFieldButtonOfTheFormBuilderOpensItsScreen)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Form.pdf"));
    ASSERT_NE(pane, nullptr);
    pane->toolbar().model().pressToolButton(toolbars::ToolbarItem::ToolFormBuilder);
    QCoreApplication::processEvents();
    // Five of the six screens share the object name formbuild, so the name finds the dialog and
    // the title tells which one it is.
    const struct {
        const char *button;
        const char *screen;
        const char *title;
    } rows[] = {
        {"toolbarAddWidgetQuick", "formbuildquickstartviewcontroller", "Quick Start"},
        {"toolbarAddTextInputBox", "formbuild", "Text Input Box Properties"},
        {"toolbarAddButton", "formbuild", "Button Properties"},
        {"toolbarAddCheckbox", "formbuild", "Checkbox Properties"},
        {"toolbarAddRadio", "formbuild", "Radio Properties"},
        {"toolbarAddChoices", "formbuild", "Choices Properties"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.button);
        auto *button = pane->toolbar().findChild<QAbstractButton *>(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        button->click();
        QDialog *shown = nullptr;
        // The dialogs are windows of their own, so they are looked for among the application's
        // top-level widgets. One that is hidden but not yet deleted is passed over.
        ASSERT_TRUE(test::spinUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(w);
                    dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(row.screen))
                    shown = dialog;
            return shown != nullptr;
        }));
        EXPECT_EQ(shown->windowTitle(), QString::fromLatin1(row.title));
        // Closed before the next row: with the same object name, a dialog left open could be found
        // again in place of the next one.
        shown->reject();
        QCoreApplication::processEvents();
    }
}

TEST_F(NoteToolbarAdapterTest, FileFillInFormOpensThePdfInTheFillInScreen)
{
    bool offered = false;
    for (QAction *action : window->menuBar()->findChildren<QAction *>())
        offered = offered || action->text() == QStringLiteral("Fill In Form…");
    EXPECT_TRUE(offered);
    const QString path = dir.filePath(QStringLiteral("application.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fillfixtures::makeRealWorldForm());
    }
    // Over an open note: the screen is the window's top pane, over the note's.
    NoteCanvasPane *note = openPlainNote(QStringLiteral("Beneath.pdf"));
    ASSERT_NE(note, nullptr);
    // The note pane's place in the stack, as a rectangle so that two of them compare in one step.
    // Only left and width come from the stack; 0 and 1 fill the rest. A pane that is not in the
    // stack gives an empty rectangle, which does not equal one with a width.
    const auto notePlace = [&] {
        const int index = window->paneStack().indexOf(note);
        return index < 0 ? QRectF() : QRectF(window->paneStack().views()[size_t(index)].leftValue, 0,
                                             window->paneStack().views()[size_t(index)].widthValue, 1);
    };
    const QRectF placed = notePlace();
    ASSERT_TRUE(window->openFillInForm(path));
    // A QPointer turns null when the screen is deleted; that is how the test sees further down
    // that Exit destroys it and does not just hide it.
    QPointer<forms::fill::FillInFormScreen> screen = window->fillInFormScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), QStringLiteral("FormEditViewController"));
    EXPECT_EQ(screen->window(), window.get()) << "a pane of the main window, not a window of its own";
    ASSERT_NE(window->paneStack().topController(), nullptr);
    EXPECT_EQ(window->paneStack().topController()->paneKind(), PaneKind::FormEdit);
    // Three things are waited for: the slide is over, the screen is shown and its pages are ready.
    // The geometry read next could otherwise be one from the middle of the slide.
    ASSERT_TRUE(test::spinUntil([&] { return !window->paneStack().isAnimating() && screen->isVisible() && screen->pagesReady(); }));
    const QRect shown(screen->mapTo(window.get(), QPoint(0, 0)), screen->size());
    EXPECT_TRUE(window->rect().contains(shown)) << "it lies inside the window";
    EXPECT_GE(shown.width(), note->paneWidget()->width() - 1) << "covering the note's pane";
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("application.pdf"))) << "the form names the window";
    EXPECT_TRUE(window->isActionEnabled(MenuAction::Share)) << "Share saves the filled copy";
    EXPECT_TRUE(window->isActionEnabled(MenuAction::ClosePDF)) << "Close leaves the screen";
    EXPECT_FALSE(window->isActionEnabled(MenuAction::Undo)) << "the note's commands wait beneath it";

    // Draw opens the brush popover; its colour and width go into the next stroke.
    screen->drawButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return screen->brushDetail() && screen->brushDetail()->isVisible(); }));
    inkpanels::BrushDetailViewController *detail = screen->brushDetail();
    EXPECT_EQ(detail->brush(), screen->brush()) << "the popover edits the screen's pen";
    EXPECT_FALSE(detail->btnDelete->isVisible()) << "no preset buttons: nothing here to edit or delete";
    // The popover's own handlers are called with its own views as senders, as a pick in them would
    // do. Size 6 also sets the smallest width to a fifth of it, 6 / 5 = 1.2.
    detail->sizeSelectViewDidSelect(detail->mSizeSelectView, 6);
    auto red = std::make_shared<toolbars::ColorItem>();
    red->mColor = Qt::red;
    detail->didSelectColor(detail->mColorSelectView, red);
    EXPECT_EQ(screen->brush()->defaultBrushSize, 6);
    EXPECT_DOUBLE_EQ(screen->brush()->minBrushSize, 6.0 / 5);
    EXPECT_EQ(screen->brush()->color, QColor(Qt::red));
    testsupport::saveScreenshot(window.get(), QStringLiteral("fill-in-form-pane-brush"));
    forms::fill::FillPageView *page = screen->pageViews().front();
    // Builds a mouse event in the page's coordinates with the matching global position. buttons
    // says what is still held, which is why the release passes NoButton.
    const auto send = [&](QEvent::Type type, const QPointF &p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, p, page->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(page, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(40, 60), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(90, 80), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(140, 70), Qt::NoButton);
    // Press, move and release make one stroke, and it carries the red and the 6 picked above, so
    // the popover's values reached the drawing.
    ASSERT_EQ(screen->model().strokes().size(), 1);
    EXPECT_EQ(screen->model().strokes().front().color, QColor(Qt::red));
    EXPECT_EQ(screen->model().strokes().front().width, 6);

    // Done, then Exit: the pane goes and the note is shown again, unchanged.
    QTimer::singleShot(0, [] {
        // Done asks its question in a message box that holds the click below until it is answered.
        // The timer, queued before the click, runs in the box's own event loop and presses Exit
        // there.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QStringLiteral("Exit"))
                        b->click();
    });
    screen->doneButton()->click();
    EXPECT_TRUE(test::spinUntil([&] { return !window->fillInFormScreen() && !screen; }));
    EXPECT_EQ(window->paneStack().topController(), window->notePane());
    EXPECT_TRUE(test::spinUntil([&] { return !window->paneStack().isAnimating(); }));
    test::spinFor(300);
    EXPECT_EQ(notePlace(), placed) << "the note is where it stood before";
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Beneath"))) << "the note names it again";

    // A second form opened over the first takes its place; the window may close with it open.
    ASSERT_TRUE(window->openFillInForm(path));
    QPointer<forms::fill::FillInFormScreen> first = window->fillInFormScreen();
    // Counted with one form open and compared after the second, so the count shows a replacement
    // and not a second pane on top. The test ends with the form still open, and TearDown then
    // closes the window with it.
    const size_t panes = window->paneStack().views().size();
    ASSERT_TRUE(window->openFillInForm(path));
    EXPECT_TRUE(test::spinUntil([&] { return !first; })) << "the first screen goes";
    EXPECT_NE(window->fillInFormScreen(), nullptr);
    EXPECT_EQ(window->paneStack().views().size(), panes);
}

TEST_F(NoteToolbarAdapterTest, AToolbarColourOnTheSelectedShapeIsOneUndoStepAndTheButtonsFollowSaves)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Shapes.pdf"));
    ASSERT_NE(pane, nullptr);
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    overlay::FloatingView &overlay = pane->controller().floatingView();
    test::spinFor(200);  // the editor reads the new note's history after it opened
    EXPECT_FALSE(toolbar.isUndoEnabled()) << "a new note has nothing to undo";
    EXPECT_FALSE(toolbar.isRedoEnabled());

    // A shape kind with nothing selected adds a selected shape in the toolbar's style; its save enables undo.
    toolbar.itemClicked(toolbars::ToolbarItem::Shape2);
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
    const QList<overlay::IndexedRecord> selected = overlay.selectedRecords();
    // A group has several members, and the colour is read from a single object, so the test makes
    // sure the selected record is no group.
    ASSERT_FALSE(selected.front().isGroup);
    const store::ObjectID shape = selected.front().objectID;
    // Counted with the shape in place: one undo later the number has to be the same, two undos
    // later one less.
    const int records = int(overlay.index().size());
    EXPECT_TRUE(test::spinUntil([&] { return toolbar.isUndoEnabled(); }))
        << "the undo button follows the save";
    EXPECT_TRUE(shapeHasBorder(shape, Qt::red));

    // With a shape selected, a picked colour goes to that shape and is saved; this is the second
    // step of the history, after the one that added the shape.
    toolbar.borderColorPicked(Qt::blue);
    ASSERT_TRUE(test::spinUntil([&] { return shapeHasBorder(shape, Qt::blue); }));

    // Counts finished history steps, since undoClicked can return before the undo is done. A wait
    // for steps == 2 cannot be met by the first undo.
    int steps = 0;
    pane->controller().setHistoryStepFinished([&] { ++steps; });
    toolbar.undoClicked();
    ASSERT_TRUE(test::spinUntil([&] { return steps == 1; }));
    EXPECT_TRUE(test::spinUntil([&] { return shapeHasBorder(shape, Qt::red); }))
        << "one undo takes the colour back";
    EXPECT_EQ(int(overlay.index().size()), records) << "and leaves the shape";
    EXPECT_TRUE(test::spinUntil([&] { return toolbar.isRedoEnabled() && toolbar.isUndoEnabled(); }));

    toolbar.undoClicked();
    ASSERT_TRUE(test::spinUntil([&] { return steps == 2; }));
    EXPECT_TRUE(test::spinUntil([&] { return int(overlay.index().size()) == records - 1; }))
        << "then the shape goes";
    EXPECT_TRUE(test::spinUntil([&] { return !toolbar.isUndoEnabled() && toolbar.isRedoEnabled(); }));
    window->closeNotePane();
}

TEST_F(NoteToolbarAdapterTest, SelectingAShapeShowsItsKindBorderAndFillOnTheToolbar)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Styles.pdf"));
    ASSERT_NE(pane, nullptr);
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    overlay::FloatingView &overlay = pane->controller().floatingView();
    // Kind 4 is the triangle of the Shape4 button, green is the fill and blue the border, as the
    // checks below read them back. The width of 6.7 shows on the toolbar as 6: the fraction is
    // dropped, not rounded.
    ASSERT_TRUE(overlay.additions().addShape(QPointF(120, 120), 4, Qt::green, Qt::blue, 6.7));
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
    const QString triangle = overlay.selectedRecords().front().recordName;
    overlay.deselectAll();
    ASSERT_TRUE(overlay.additions().addShape(QPointF(300, 300), 0, Qt::transparent, Qt::red, 2));
    // One selected record is not enough as a condition; its name must differ too, or the triangle
    // could still be taken for the new shape.
    ASSERT_TRUE(test::spinUntil([&] {
        return overlay.selectedRecords().size() == 1 && overlay.selectedRecords().front().recordName != triangle;
    }));
    const QString square = overlay.selectedRecords().front().recordName;
    EXPECT_EQ(toolbar.shape().selectedShapeIdx, 0) << "the new shape's selection shows its kind";

    overlay.setSelection({triangle});
    EXPECT_EQ(toolbar.shape().selectedShapeIdx, 4);
    EXPECT_EQ(toolbar.shape().selectedShapeBorderColor, QColor(Qt::blue));
    EXPECT_EQ(toolbar.shape().selectedShapeBackColor, QColor(Qt::green));
    EXPECT_EQ(toolbar.shape().selectedShapeBorderSize, 6) << "whole points only";

    // The same two shapes in both orders: the last name in the list decides what the toolbar
    // shows, 4 for the triangle, then 0 for the square.
    overlay.setSelection({square, triangle});
    EXPECT_EQ(toolbar.shape().selectedShapeIdx, 4) << "the last selected shape decides";
    overlay.setSelection({triangle, square});
    EXPECT_EQ(toolbar.shape().selectedShapeIdx, 0);
    EXPECT_EQ(toolbar.shape().selectedShapeBorderColor, QColor(Qt::red));

    // Letting go keeps what the row shows; a new shape from the row takes the style last shown.
    overlay.deselectAll();
    EXPECT_EQ(toolbar.shape().selectedShapeBorderColor, QColor(Qt::red));
    EXPECT_EQ(pane->controller().actions().shapes().borderSize(), 2);
    window->closeNotePane();
}

TEST_F(NoteToolbarAdapterTest, TheEraserOpensItsOptionsTheFirstTimeAndWhenChosenAgainAndThePenReadsThem)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Eraser.pdf"));
    ASSERT_NE(pane, nullptr);
    toolbars::ToolbarDelegate *delegate = pane->toolbar().model().delegate();
    ASSERT_NE(delegate, nullptr);
    auto *host = pane->paneWidget()->findChild<inkpanels::DrawToolsHost *>();
    ASSERT_NE(host, nullptr);
    inkpanels::IEraserOptionsController *options = host->eraserOptions();
    ASSERT_NE(options, nullptr);
    const auto shown = [&] { return options->isVisible(); };

    // The options open in two cases: at the first choice of the eraser and when it is chosen while
    // it already is the tool. Going to the brush and back, in the middle, is neither.
    delegate->eraserSelected();
    EXPECT_EQ(pane->controller().actions().drawingTool(), editor::DrawingTool::Eraser);
    EXPECT_TRUE(shown()) << "the first choice ever opens the options";
    options->dismissPopover();
    delegate->toolSelected(toolbars::AnnotationTool::Brush);
    delegate->eraserSelected();
    EXPECT_FALSE(shown()) << "choosing it after another brush does not";
    delegate->eraserSelected();
    EXPECT_TRUE(shown()) << "choosing it while it is the tool does";

    options->switchFor(inkpanels::EraserOptionsEnum::eraseShapes)->setChecked(true);
    const auto read = pane->controller().penInput().eraserOptions();
    ASSERT_TRUE(read.has_value()) << "the eraser reads the options shown";
    // The second argument is each time the opposite of the answer expected, so an answer that
    // merely handed it back would fail.
    EXPECT_TRUE(read->isOn(peninput::EraserOptionsEnum::eraseShapes, false));
    EXPECT_TRUE(read->isOn(peninput::EraserOptionsEnum::erasePens, false));
    EXPECT_FALSE(read->isOn(peninput::EraserOptionsEnum::erasePhotos, true));
    options->dismissPopover();
    window->closeNotePane();
}

// While the eraser erases, chosen by its item or its key, the brush row marks no pen preset and shows
// the eraser item as chosen; the pen, by its button or a preset, gets its preset back.
TEST_F(NoteToolbarAdapterTest, TheBrushRowShowsTheEraserWhileItErasesAndThePenGetsItsPresetBack)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("EraserShown.pdf"));
    ASSERT_NE(pane, nullptr);
    auto *row = pane->paneWidget()->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_NE(row, nullptr);
    toolbars::SwatchStrip *brushes = row->brushStrip()->mBrushCollectionView;
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    toolbars::ToolbarDelegate *delegate = toolbar.delegate();
    ASSERT_NE(delegate, nullptr);
    auto *host = pane->paneWidget()->findChild<inkpanels::DrawToolsHost *>();
    ASSERT_NE(host, nullptr);
    const auto pressKey = [&](Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&pane->controller().canvas(), &press);
    };
    // Row 2 is chosen, not the first, so that the pen getting its own preset back differs from a
    // fall back to row 0.
    toolbar.pressToolButton(toolbars::ToolbarItem::ToolBrush);
    row->brushStrip()->chooseRow(2);
    ASSERT_EQ(brushes->markedRow(), 2);

    // Two ways to the eraser and two back to the pen. In the second pair the pen comes back
    // through a click on the row that was marked before; that click has to change the tool even
    // though the preset is the same.
    const struct {
        const char *what;
        std::function<void()> chooseEraser;
        std::function<void()> choosePen;
    } cases[] = {
        {"the row's eraser item, then the pen key", [&] { delegate->eraserSelected(); }, [&] { pressKey(Qt::Key_P); }},
        {"the eraser key, then a click on the pen's preset", [&] { pressKey(Qt::Key_E); },
         [&] { emit brushes->rowClicked(2); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.chooseEraser();
        if (host->eraserOptions())
            host->eraserOptions()->dismissPopover();
        ASSERT_EQ(pane->controller().actions().drawingTool(), editor::DrawingTool::Eraser);
        EXPECT_EQ(brushes->markedRow(), -1) << "a pen preset stays marked while the eraser erases";
        EXPECT_TRUE(toolbar.isEraserSelected()) << "the eraser item is not shown as chosen";
        c.choosePen();
        ASSERT_EQ(pane->controller().actions().drawingTool(), editor::DrawingTool::Pen);
        EXPECT_EQ(brushes->markedRow(), 2) << "the pen's preset does not come back";
        EXPECT_FALSE(toolbar.isEraserSelected());
    }
    window->closeNotePane();
}

// A preset clicked in the brush strip while a stroke and a shape are selected: the pen takes the preset
// and the stroke is drawn again with it in one undo step; the shape keeps its look. Clicked with nothing
// selected, the preset changes no stroke and adds no undo step.
TEST_F(NoteToolbarAdapterTest, APresetClickedWithStrokesSelectedRestylesThemInOneUndoStep)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Restyle.pdf"));
    ASSERT_NE(pane, nullptr);
    editor::NoteEditorController &controller = pane->controller();
    overlay::FloatingView &overlay = controller.floatingView();
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    auto *row = pane->paneWidget()->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_NE(row, nullptr);
    toolbars::SwatchStrip *strip = row->brushStrip()->mBrushCollectionView;
    const QList<std::shared_ptr<ink::BrushBase>> presets = row->brushStrip()->model().brushes();
    // The stroke is drawn with `drawn` and restyled with the first preset, whose colour differs.
    int drawn = 1;
    // Looks for the first preset whose colour differs from that of preset 0. With two equal
    // colours the checks by colour could not tell a restyled stroke from an untouched one. If all
    // were equal, drawn would end at presets.size(), which the assertion after the loop catches.
    while (drawn < presets.size() && presets[drawn]->color == presets[0]->color)
        ++drawn;
    ASSERT_LT(drawn, presets.size()) << "the default presets have more than one colour";
    test::spinFor(200);  // the editor reads the new note's history after it opened

    // One stroke drawn through the canvas, and one shape.
    toolbar.pressToolButton(toolbars::ToolbarItem::ToolBrush);
    emit strip->rowClicked(drawn);
    QWidget *viewport = controller.canvas().viewport();
    // Points are given in the note's coordinates and turned into view points at the current zoom.
    // The events go to the canvas's viewport with their global position.
    const auto send = [&](QEvent::Type type, const QPointF &note, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = controller.canvas().noteViewport().viewPointOf(note);
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(80, 100), Qt::LeftButton, Qt::LeftButton);
    // Twenty moves of 10 each take the pen from x = 80 to 280 along a wave 8 high, so the stroke
    // is more than a straight line between two points.
    for (int i = 1; i <= 20; ++i)
        send(QEvent::MouseMove, QPointF(80 + 10 * i, 100 + 8 * std::sin(i * 0.4)), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(280, 100), Qt::LeftButton, Qt::NoButton);
    // Stores the stroke before the shape is added, which makes them two steps in that order. The
    // end of the test counts on it: the last undo takes away the shape and leaves the stroke.
    controller.flushPendingSaves();
    toolbar.itemClicked(toolbars::ToolbarItem::Shape2);
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().size() == 2 && toolbar.isUndoEnabled(); }));
    QString stroke, shape;
    // The record of kind BeautyInk is the stroke, the other the shape. Both names are checked
    // afterwards, so two records of one kind would fail there.
    for (const overlay::IndexedRecord &record : overlay.index().records())
        (record.kind == annotations::AnnotationKind::BeautyInk ? stroke : shape) = record.recordName;
    ASSERT_FALSE(stroke.isEmpty());
    ASSERT_FALSE(shape.isEmpty());
    // Goes by name through the index on each call, so it reads the object as it is now. The result
    // of find() is followed without a check: stored() may be asked only for a name that is in the
    // index.
    const auto stored = [&](const QString &name) {
        return std::dynamic_pointer_cast<persistence::Annotation>(
            manager->mainThreadManagedObjectContext()->objectWithID(overlay.index().find(name)->objectID));
    };
    const auto hasColor = [&](const QString &name, const QColor &color) {
        auto record = stored(name);
        const auto read = record ? values::colorFromString(record->color().value_or(QString())) : std::nullopt;
        return read && values::isSimilar(*read, color);
    };
    ASSERT_TRUE(hasColor(stroke, presets[drawn]->color));
    const std::optional<QString> shapeColor = stored(shape)->color();
    const std::optional<QByteArray> strokePoints = stored(stroke)->drawpoints();

    int steps = 0;
    controller.setHistoryStepFinished([&] { ++steps; });
    overlay.setSelection({stroke, shape});
    emit strip->rowClicked(0);
    ASSERT_TRUE(controller.penInput().selectedBrush());
    EXPECT_EQ(controller.penInput().selectedBrush()->recordName, presets[0]->recordName) << "the pen takes it";
    ASSERT_TRUE(test::spinUntil([&] { return hasColor(stroke, presets[0]->color); })) << "the stroke follows";
    // Colour, brush name and width are all taken from the preset. The width is stored as a float,
    // so the preset's size is converted before it is compared.
    EXPECT_EQ(annotations::brushName(*stored(stroke)), presets[0]->name);
    EXPECT_FLOAT_EQ(stored(stroke)->linewidth().value_or(0), float(presets[0]->defaultBrushSize));
    EXPECT_EQ(stored(shape)->color(), shapeColor) << "the shape is left alone";

    toolbar.undoClicked();
    ASSERT_TRUE(test::spinUntil([&] { return steps == 1; }));
    EXPECT_TRUE(test::spinUntil([&] { return hasColor(stroke, presets[drawn]->color); })) << "one undo brings it back";
    EXPECT_EQ(stored(stroke)->drawpoints(), strokePoints);
    EXPECT_EQ(int(overlay.index().size()), 2) << "and keeps both objects";

    // Nothing selected: only the pen changes.
    overlay.deselectAll();
    // First the other preset, then preset 0 again, so the second click really changes the pen. The
    // wait gives a change of the stroke time to show before it is ruled out.
    emit strip->rowClicked(drawn);
    emit strip->rowClicked(0);
    EXPECT_EQ(controller.penInput().selectedBrush()->recordName, presets[0]->recordName);
    test::spinFor(200);
    EXPECT_TRUE(hasColor(stroke, presets[drawn]->color));
    // The history holds the stroke and then the shape. If a click had added a step, this undo
    // would take that one back and two records would remain.
    toolbar.undoClicked();
    ASSERT_TRUE(test::spinUntil([&] { return steps == 2; }));
    EXPECT_TRUE(test::spinUntil([&] { return overlay.index().size() == 1; }))
        << "the undo after it takes the shape away: the click was no step";
    window->closeNotePane();
}

TEST_F(NoteToolbarAdapterTest, TheClearButtonsEmptyThePageInViewOrTheNoteAndAutoDeselectGivesBackThePen)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Clear.pdf"));
    ASSERT_NE(pane, nullptr);
    overlay::FloatingView &overlay = pane->controller().floatingView();
    ASSERT_TRUE(overlay.additions().addShape(QPointF(120, 120), 2, Qt::transparent, Qt::red, 2));
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
    // The eraser is chosen first because clearing is part of its options, and because the pen
    // coming back afterwards shows only if another tool was chosen before.
    pane->toolbar().model().delegate()->eraserSelected();
    auto *host = pane->paneWidget()->findChild<inkpanels::DrawToolsHost *>();
    ASSERT_NE(host, nullptr);
    host->eraserOptions()->eraserOptionCellClearPage();
    // No page is named, so the question is about the whole note; the list is empty only when
    // nothing clearable is left on it.
    EXPECT_TRUE(test::spinUntil([&] { return editor::recordsToClear(overlay.index(), std::nullopt).isEmpty(); }))
        << "the page in view is emptied";
    EXPECT_EQ(pane->controller().actions().drawingTool(), editor::DrawingTool::Pen)
        << "auto-deselect (on by default) gives the pen back";
    // The answer is the number of objects cleared. Nothing is left after the page was emptied, and
    // after the note is closed there is nothing to clear, so both calls give 0.
    EXPECT_EQ(pane->clearAnnotations(false), 0) << "nothing is left to clear";
    window->closeNotePane();
    EXPECT_EQ(pane->clearAnnotations(false), 0) << "without a note nothing happens";
}

TEST_F(NoteToolbarAdapterTest, TheMenusToolPagingThumbnailAndSelectAllCommandsActOnTheOpenNote)
{
    NoteCanvasPane *pane = openTextNote(QStringLiteral("Commands.pdf"), {{0, QStringLiteral("words of the first page")}});
    ASSERT_NE(pane, nullptr);
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    editor::NoteEditorController &editor = pane->controller();
    editor::EditorActions &actions = editor.actions();
    const canvas::NoteViewport &viewport = editor.canvas().noteViewport();
    // Select All needs the text of the page, and it may be read only after the note opens. The
    // table does not wait, so the text has to be there before its rows start.
    ASSERT_TRUE(test::spinUntil([&] { return editor.pageText().selection().pageText(0) != nullptr; })) << "the first page's text";
    using editor::CASENAME;
    using toolbars::AnnotationTool;

    // Each helper returns a condition to run after the command. The parameters are captured by
    // value because they are gone by then; the rest lives as long as the test and is captured by
    // reference.
    const auto tool = [&](AnnotationTool expected, CASENAME mode) {
        return [&, expected, mode] {
            return toolbar.currentAnnotationTool() == expected && actions.currentTool() == expected &&
                   actions.currentMode() == mode;
        };
    };
    QPointF offset;  // the view's offset before each command
    // Four fifths of a page at the zoom shown (the strip shown or hidden changes the fitting zoom).
    const double pageHeight = editor.pdfView().layout().pageRect(0).height();
    // The way is measured from the offset taken before the command: one step down on a page 792
    // high at zoom 1 is 0.8 * 792 = 633.6, give or take half a unit.
    const auto paged = [&](int pages) {
        return [&, pages] {
            const double by = pages * 0.8 * pageHeight * viewport.zoomScale();
            return std::abs(viewport.contentOffset().y() - (offset.y() + by)) < 0.5;
        };
    };
    const auto stripShown = [&](bool shown) {
        return [&, shown] {
            return pane->pageStrip().isVisibleTo(pane->paneWidget()) == shown &&
                   defaults->boolIfPresent(QStringLiteral("showThumb")) == shown;
        };
    };
    // The order of the rows matters. Shapes twice shows the toggle, the strip is shown and then
    // hidden again before the paging starts, and two steps down are followed by two up, which
    // brings the first page, the one with the text, back into view for Select All.
    const struct {
        const char *what;
        MenuAction action;
        std::function<bool()> effect;
    } rows[] = {
        {"Edit Text presses the edit-text item", MenuAction::Command1, tool(AnnotationTool::EditText, CASENAME::PDFEITTEXTSHOULD)},
        {"Text presses the text button", MenuAction::Command2, tool(AnnotationTool::Text, CASENAME::WAITING)},
        {"Draw presses the pen", MenuAction::Command3, tool(AnnotationTool::Brush, CASENAME::DRAWING_PENCILNOTEXIST)},
        {"Selector presses the lasso", MenuAction::Command4, tool(AnnotationTool::Selector, CASENAME::CREATESELECTOR)},
        {"Photos presses the image button and shows the photo strip", MenuAction::Command5,
         [&] {
             return tool(AnnotationTool::Image, CASENAME::WAITING)() &&
                    toolbar.secondRow().strip == toolbars::SecondRowStrip::Photos;
         }},
        {"Shapes presses the shapes button and shows the shape kinds", MenuAction::Command6,
         [&] { return tool(AnnotationTool::Shapes, CASENAME::WAITING)() && pane->toolbar().isPlaced(toolbars::ToolbarItem::Shape0); }},
        {"Shapes again lets the tool go, as a second click does", MenuAction::Command6, tool(AnnotationTool::None, CASENAME::WAITING)},
        {"Show/Hide Thumbnail shows the strip hidden so far", MenuAction::Command7, stripShown(true)},
        {"and hides it again", MenuAction::Command7, stripShown(false)},
        {"Page Down scrolls four fifths of a page", MenuAction::PageDown, paged(1)},
        {"again", MenuAction::PageDown, paged(1)},
        {"Page Up comes back", MenuAction::PageUp, paged(-1)},
        {"to the top", MenuAction::PageUp, paged(-1)},
        {"Select All selects the text of the page in view", MenuAction::SelectAll,
         [&] { return editor.pageText().hasSelection() && actions.currentMode() == CASENAME::PDFTEXTSELECTED; }},
    };
    for (const auto &row : rows) {
        EXPECT_TRUE(window->isActionEnabled(row.action)) << row.what;
        offset = viewport.contentOffset();
        window->performAction(row.action);
        // The effect is checked at once, without a wait: these commands have done their work when
        // performAction returns.
        EXPECT_TRUE(row.effect()) << row.what;
    }
    EXPECT_EQ(editor.pageText().selection().selectedText().trimmed(), QStringLiteral("words of the first page"))
        << "the page in view is the first";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();

    // A notebook's pages hold no page text: nothing answers Select All there.
    window->closeNotePane();
    window->paneStack().animationFinished();
    createNotebook(*window, QString());
    // The pane and its editor are used again for the next note, so the reference taken at the
    // start now shows the notebook.
    ASSERT_TRUE(test::spinUntil([&] { return editor.note() && editor.note()->isNotebook().value_or(false); }));
    EXPECT_FALSE(window->isActionEnabled(MenuAction::SelectAll));
    EXPECT_TRUE(window->isActionEnabled(MenuAction::PageDown));
}

TEST_F(NoteToolbarAdapterTest, TheThumbnailItemHidesTheSidebarAndRemembersIt)
{
    // The first title follows from whether the strip is shown: Hide while it is, Show while it is
    // not. A title that is not in the list is read as no choice.
    EXPECT_EQ(sidebarChoices(true), (QStringList{QStringLiteral("Hide Sidebar"), QStringLiteral("Show Thumbnails View")}));
    EXPECT_EQ(sidebarChoices(false).front(), QStringLiteral("Show Sidebar"));
    EXPECT_EQ(sidebarChoice(QStringLiteral("Show Thumbnails View")), SidebarChoice::ShowThumbnailGrid);
    EXPECT_EQ(sidebarChoice(QStringLiteral("Thumbnails")), SidebarChoice::None);

    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Sidebar.pdf"));
    ASSERT_NE(pane, nullptr);
    // Not set is a state of its own, apart from false. It counts as hidden, and the setting is
    // written when the first choice is made.
    ASSERT_FALSE(defaults->boolIfPresent(QStringLiteral("showThumb")).has_value());
    // isVisibleTo asks whether the strip would show if the pane did, so it does not depend on the
    // pane's place in the window.
    EXPECT_FALSE(pane->pageStrip().isVisibleTo(pane->paneWidget())) << "hidden until the user shows it";
    pane->applySidebarChoice(QStringLiteral("Show Sidebar"));
    EXPECT_TRUE(pane->pageStrip().isVisibleTo(pane->paneWidget()));
    EXPECT_EQ(defaults->boolIfPresent(QStringLiteral("showThumb")), true);
    pane->applySidebarChoice(QStringLiteral("Hide Sidebar"));
    EXPECT_FALSE(pane->pageStrip().isVisibleTo(pane->paneWidget()));
    EXPECT_EQ(defaults->boolIfPresent(QStringLiteral("showThumb")), false);
    window->closeNotePane();
    window->paneStack().animationFinished();
    // Opened again, the note pane keeps the last choice.
    pane = openPlainNote(QStringLiteral("Sidebar2.pdf"));
    // The last choice was Hide, so the setting is false by now and not unset; the strip stays away
    // for a different reason than at the start.
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->pageStrip().isVisibleTo(pane->paneWidget()));
    window->closeNotePane();
}

// Share on the toolbar exports the open note, and the save dialog offers the title it has in the library.
TEST_F(NoteToolbarAdapterTest, ShareOnTheToolbarExportsTheOpenNote)
{
    QStringList asked;
    WindowPrompts prompts;
    prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
    // Answers the question for a path at once: it notes the name offered and gives back a fixed
    // file in the test's directory.
    prompts.pickExportPath = [&](const QString &, const QString &suggested) {
        asked << suggested;
        return dir.filePath(QStringLiteral("exported.pdf"));
    };
    window->setPrompts(prompts);
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Shared.pdf"));
    ASSERT_NE(pane, nullptr);
    pane->toolbar().model().delegate()->exportNote();
    // A finished job leaves a null pointer, and so does one that did not start; the count of names
    // asked for tells the two apart.
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), QStringLiteral("Shared.pdf"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("exported.pdf"))));
    EXPECT_TRUE(alerts.isEmpty());
    window->closeNotePane();
    window->paneStack().animationFinished();

    // A new notebook is stored as "untitled": the dialog offers the title the library shows for it.
    createNotebook(*window, QString());
    editor::NoteEditorController &editor = pane->controller();
    ASSERT_TRUE(test::spinUntil([&] { return editor.note() && editor.note()->isNotebook().value_or(false); }));
    const std::shared_ptr<persistence::Note> notebook = editor.note();
    ASSERT_EQ(notebook->name(), QStringLiteral("untitled"));
    // The second way in: by the note's id through the window instead of the toolbar. The file goes
    // to the same path as before, so only the name offered is checked.
    window->shareNotes({notebook->objectID()});
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }));
    ASSERT_EQ(asked.size(), 2);
    // The stored name, untitled, is not what is offered; the row's title in the library is, turned
    // into a file name by exportFileName.
    EXPECT_EQ(asked.back(), noteexport::exportFileName(librarytree::documentRowTitle(*notebook)));
    EXPECT_TRUE(asked.back().startsWith(QStringLiteral("Note "))) << asked.back().toStdString();
    EXPECT_FALSE(asked.back().contains(u':')) << "a file name never holds the time's colons";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    window->closeNotePane();
}

// The search bar is made when a search first needs it: an open that never searches has none, and the
// first search brings it whole, in its place right below the strips, its field, steps, Done and list
// with it.
TEST_F(NoteToolbarAdapterTest, TheSearchBarIsMadeWholeInItsPlaceWhenFirstNeeded)
{
    NoteCanvasPane *pane = openTextNote(QStringLiteral("Fruit.pdf"), {{0, QStringLiteral("an apple a day")}});
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->paneWidget()->findChild<NoteSearchBar *>(), nullptr) << "not made before a search";

    pane->toolbar().model().delegate()->openSearch();
    const QList<NoteSearchBar *> bars = pane->paneWidget()->findChildren<NoteSearchBar *>();
    ASSERT_EQ(bars.size(), 1);
    NoteSearchBar *bar = bars.front();
    // searchBar() makes the bar when there is none yet; here it has to give back the one that
    // openSearch made and not a second.
    EXPECT_EQ(&pane->searchBar(), bar) << "made once";
    EXPECT_TRUE(bar->isVisibleTo(pane->paneWidget()));
    auto *column = qobject_cast<QBoxLayout *>(pane->paneWidget()->layout());
    ASSERT_NE(column, nullptr);
    auto *strips = pane->paneWidget()->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_NE(strips, nullptr);
    EXPECT_EQ(column->indexOf(bar), column->indexOf(strips) + 1) << "right below the strips";
    ASSERT_NE(bar->field(), nullptr);
    EXPECT_EQ(bar->field()->placeholderText(), QStringLiteral("Search"));
    QStringList buttons;
    // Only direct children are asked for: buttons nested in the field or the list do not belong to
    // the bar's own three. A button with a tooltip is named by it, one without by its text.
    for (const QAbstractButton *button : bar->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        buttons << (button->toolTip().isEmpty() ? button->text() : button->toolTip());
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Previous"), QStringLiteral("Next"), QStringLiteral("Done")}));
    ASSERT_NE(bar->hits(), nullptr);
    EXPECT_FALSE(bar->hits()->isVisibleTo(bar)) << "no hits before a search ran";

    bar->field()->setText(QStringLiteral("apple"));
    // Sent by hand, the signal that Enter sends starts the search. It runs on after the call, so
    // both the hit and the end of the search are waited for; the hit alone could be there while
    // pages are still being read.
    emit bar->field()->returnPressed();
    ASSERT_TRUE(test::spinUntil([&] { return bar->hits()->count() == 1 && !bar->isSearching(); }, std::chrono::seconds(20)));
    bar->close();
    EXPECT_FALSE(bar->isVisibleTo(pane->paneWidget()));
    pane->toolbar().model().delegate()->openSearch();
    EXPECT_EQ(pane->paneWidget()->findChildren<NoteSearchBar *>().size(), 1) << "the same bar comes back";
    EXPECT_TRUE(bar->isVisibleTo(pane->paneWidget()));
    bar->close();
}

TEST_F(NoteToolbarAdapterTest, TheSearchItemSearchesTheOpenNoteAndAHitShowsItsPage)
{
    NoteCanvasPane *pane = openTextNote(QStringLiteral("Fruit.pdf"), {{3, QStringLiteral("an apple a day")}});
    ASSERT_NE(pane, nullptr);
    NoteSearchBar &bar = pane->searchBar();
    EXPECT_FALSE(bar.isVisibleTo(pane->paneWidget()));

    pane->toolbar().model().delegate()->openSearch();
    EXPECT_TRUE(bar.isVisibleTo(pane->paneWidget()));
    // Capital letters against "apple" on the page: the search does not mind the case. The page
    // with index 3 is listed as Page 4.
    bar.field()->setText(QStringLiteral("APPLE"));
    emit bar.field()->returnPressed();
    ASSERT_TRUE(test::spinUntil([&] { return bar.hits()->count() == 1 && !bar.isSearching(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(bar.hits()->item(0)->text().startsWith(QStringLiteral("Page 4"))) << bar.hits()->item(0)->text().toStdString();
    // The search itself may already have moved to the hit, so the view is sent back to the first
    // page; only the tap can then bring the fourth into view.
    pane->controller().showPage(0);
    emit bar.hits()->itemActivated(bar.hits()->item(0));
    const QRectF shown = pane->controller().canvas().noteViewport().visibleNoteRect();
    EXPECT_TRUE(shown.intersects(pane->controller().pdfView().layout().pageRect(3))) << "the hit's page is shown";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::settleLayout(window.get());
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("note-search") + suffix);
    });

    bar.close();
    EXPECT_FALSE(bar.isVisibleTo(pane->paneWidget())) << "Done hides the bar";
    // The bar keeps its object when closed but not its hits: opened again by the menu's command,
    // it has an empty list.
    window->performAction(MenuAction::Search);
    EXPECT_TRUE(bar.isVisibleTo(pane->paneWidget())) << "Ctrl+F opens it again";
    EXPECT_EQ(bar.hits()->count(), 0) << "with nothing left of the last search";

    window->closeNotePane();
    EXPECT_FALSE(bar.isVisibleTo(pane->paneWidget())) << "closing the note ends the search";
}

TEST_F(NoteToolbarAdapterTest, NotebooksAreSearchedAtTheOpenTextListsWidthElseAtTheWidthThePanesGive)
{
    // Nothing open: the library grid's x + a tenth of its width, less 160.
    ASSERT_EQ(window->paneStack().views().size(), 1u);
    // A copy of the only pane's place in the stack. A grid at 0 and 2000 wide, for example, gives
    // 0 + 200 - 160 = 40.
    const ViewInfo grid = window->paneStack().views().front();
    EXPECT_DOUBLE_EQ(window->noteContentWidth(), grid.leftValue + 0.1 * grid.widthValue - 160);
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Wide.pdf"));
    ASSERT_NE(pane, nullptr);
    EXPECT_DOUBLE_EQ(window->noteContentWidth(), pane->controller().textListWidth()) << "the shown text list's";
    EXPECT_DOUBLE_EQ(window->noteContentWidth(), 612);
    window->closeNotePane();
    window->paneStack().animationFinished();

    // The panes' layouter puts a notebook's hits on their pages: paragraphs over three pages, a word
    // of one in the middle of the second.
    auto &context = *manager->mainThreadManagedObjectContext();
    auto &factories = manager->factories();
    // Built straight in the store, not through the window: a note flagged as a notebook, then
    // block, column, group and paragraphs under it. The layout reads this tree.
    auto note = factories.createNote(nullptr, context, false);
    note->setIsNotebook(true);
    auto block = context.insertNewObject<persistence::TBlock>();
    block->setRecordName(QStringLiteral("TBlock.search"));
    block->setParent(note);
    auto group = factories.createParagraphGroup(factories.createColumn(block));
    // The x closes each word, so w1x is not also found inside w11x and the search for one word has
    // one hit. The filler makes each paragraph long enough to wrap, and the sixty together fill
    // three pages.
    for (int i = 0; i < 60; ++i) {
        auto paragraph = factories.createParagraph(group);
        paragraph->setRecordName(QStringLiteral("TParagraph.search%1").arg(i));
        paragraph->setOrder(i + 1);
        paragraph->setAttributedText(text::AttributedString(
            QStringLiteral("w%1x ").arg(i) + QStringLiteral("filler words to wrap the line ").repeated(6)));
    }
    const search::DocumentSearch::NotebookLayout laidOut = layOutNotebookForSearch(factories, *note, 612);
    ASSERT_EQ(laidOut.pageFrames.size(), 3);
    // Takes the first paragraph that lies more than 20 inside the second page at top and bottom,
    // so its page is beyond doubt. A name without a frame gives an empty rectangle, which starts
    // at 0 and is passed over.
    int chosen = -1;
    for (int i = 0; i < 60 && chosen < 0; ++i) {
        const QRectF cell = laidOut.cellFrames.value(QStringLiteral("TParagraph.search%1").arg(i));
        if (cell.top() > laidOut.pageFrames[1].top() + 20 && cell.bottom() < laidOut.pageFrames[1].bottom() - 20)
            chosen = i;
    }
    ASSERT_GE(chosen, 0);
    // The layouter gets the same 612 as the layout above. At another width the lines would break
    // elsewhere and the hit could fall on another page than the one expected.
    search::DocumentSearch documentSearch(manager->mainThreadManagedObjectContext(), dir.filePath(QStringLiteral("index")),
                                          notebookSearchLayouter(factories, 612));
    bool done = false;
    documentSearch.finished = [&] { done = true; };
    documentSearch.startSearch(note->objectID(), QStringLiteral("Book"), true, QStringLiteral("w%1x").arg(chosen), {},
                               [] { return false; });
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    ASSERT_EQ(documentSearch.list().results().size(), 1);
    const auto &hit = documentSearch.list().results().front();
    // Pages count from 0, so 1 is the second page. The point is in the page's own coordinates,
    // hence the rectangle from (0, 0) with the frame's size and not the frame itself.
    EXPECT_EQ(hit->firstPageIdx, 1);
    ASSERT_TRUE(hit->firstPagePt.has_value());
    EXPECT_TRUE(QRectF(QPointF(0, 0), laidOut.pageFrames[1].size()).contains(*hit->firstPagePt));
}

TEST_F(NoteToolbarAdapterTest, SteppingThroughTheHitsHighlightsEachHitsWordAndDoneTakesTheHighlightAway)
{
    NoteCanvasPane *pane = openTextNote(QStringLiteral("Apples.pdf"),
                                        {{1, QStringLiteral("apple trees")}, {3, QStringLiteral("an apple a day")}});
    ASSERT_NE(pane, nullptr);
    editor::NoteEditorController &editor = pane->controller();
    NoteSearchBar &bar = pane->searchBar();
    pane->toolbar().model().delegate()->openSearch();
    bar.field()->setText(QStringLiteral("apple"));
    emit bar.field()->returnPressed();
    ASSERT_TRUE(test::spinUntil([&] { return bar.hits()->count() == 2 && !bar.isSearching(); }, std::chrono::seconds(20)));
    QToolButton *next = nullptr;
    for (QToolButton *button : bar.findChildren<QToolButton *>())
        if (button->toolTip() == QStringLiteral("Next"))
            next = button;
    ASSERT_NE(next, nullptr);

    const pdf::NoteLayout layout = editor.pdfView().layout();
    // The text under a highlight's rectangle, read along its middle from edge to edge.
    const auto textUnder = [&](const QRectF &rect) {
        // Makes a selection of its own and drags it along the rectangle's middle, so the editor's
        // selection stays as it is. Half a unit is left out at both ends to keep the letters next
        // to the word out of it. A drag that cannot begin or end gives an empty answer.
        pdfview::PageTextSelection read(layout, [&](int page) { return editor.pageText().selection().pageText(page); });
        const double y = rect.center().y();
        if (!read.beginDrag(QPointF(rect.left() + 0.5, y)) || !read.endDrag(QPointF(rect.right() - 0.5, y)))
            return QString();
        return read.selectedText();
    };
    const auto highlighted = [&] { return editor.pdfView().searchHighlight(); };
    // ASSERT in a lambda leaves only the lambda. The calls are therefore wrapped in
    // ASSERT_NO_FATAL_FAILURE, which ends the test as well.
    const auto expectWordHighlightedOn = [&](int page) {
        ASSERT_TRUE(test::spinUntil([&] {
            return highlighted().size() == 1 && layout.pageRect(page).contains(highlighted().front());
        })) << "the hit's word highlighted on page " << page;
        EXPECT_EQ(textUnder(highlighted().front()), QStringLiteral("apple"));
        EXPECT_TRUE(editor.canvas().noteViewport().visibleNoteRect().intersects(highlighted().front())) << "in view";
    };
    // The first hit is shown when the search ends; a tap on its row shows it again and lets Next step on.
    ASSERT_NO_FATAL_FAILURE(expectWordHighlightedOn(1));
    emit bar.hits()->itemActivated(bar.hits()->item(0));
    ASSERT_NO_FATAL_FAILURE(expectWordHighlightedOn(1));
    ASSERT_TRUE(next->isEnabled());
    // The hits are on the pages with index 1 and 3, so one step on leaves the first and passes
    // over a page without a hit.
    next->click();
    ASSERT_NO_FATAL_FAILURE(expectWordHighlightedOn(3));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::settleLayout(window.get());
        ASSERT_TRUE(test::spinUntil([&] { return editor.canvas().isSharp(); }));
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("note-search-highlight-") + suffix);
    });

    bar.close();
    EXPECT_TRUE(highlighted().isEmpty()) << "Done takes the highlight away";
}

TEST_F(NoteToolbarAdapterTest, AStampOfTheStripGoesOnThePageSelected)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Stamped.pdf"));
    ASSERT_TRUE(pane);
    auto *row = window->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(test::spinUntil([&] { return row->stampStrip()->model().count() == 4; }));
    const double zoom = pane->controller().canvas().noteViewport().zoomScale();
    ASSERT_TRUE(row->stampStrip()->model().tap(2));
    QList<std::shared_ptr<persistence::Annotation>> stamps;
    ASSERT_TRUE(test::spinUntil([&] {
        // Fetched anew each time round. An object that still has changes is not yet saved, so
        // hasChanges() makes the wait last until the stamp is stored.
        stamps = persistence::fetchObjects<persistence::Annotation>(
            persistence::predicateFor(QStringLiteral("type == %@"), {QStringLiteral("/CustomStamp")}),
            *manager->mainThreadManagedObjectContext());
        return stamps.size() == 1 && !stamps.front()->hasChanges();
    }));
    const auto &stamp = stamps.front();
    EXPECT_EQ(stamp->caption(), std::optional<QString>(QStringLiteral("CONFIDENTIAL")));
    EXPECT_EQ(stamp->boxStyle(), std::optional<int>(0));
    EXPECT_EQ(stamp->capitalized(), std::optional<bool>(true));
    ASSERT_TRUE(stamp->fontSize());
    // The font size is stored in the page's units, which the zoom scales: at a zoom of 1.5 it
    // would be 12 / 1.5 = 8, seen as 12.
    EXPECT_NEAR(*stamp->fontSize(), 12.0 / zoom, 1e-3) << "12 points on screen";
    overlay::FloatingView &overlay = pane->controller().floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
    EXPECT_EQ(overlay.selectedRecords().front().recordName, stamp->recordName().value_or(QString()))
        << "the placed stamp is selected";
}

TEST_F(NoteToolbarAdapterTest, TheCompactSearchPageShowsTheHitStepsThroughTheHitsAndDoneEndsTheSearch)
{
    NoteCanvasPane *pane = openTextNote(QStringLiteral("Orchard.pdf"),
                                        {{1, QStringLiteral("apple trees")}, {3, QStringLiteral("an apple a day")}});
    ASSERT_NE(pane, nullptr);
    // A narrow window: the compact toolbar replaces the wide one.
    window->setMinimumWidth(200);
    QWidget *paneWidget = pane->paneWidget();
    // The pane need not be as wide as the window, so the window is made narrower by what the pane
    // has over 280, then measured again: a window of 1200 with a pane of 900 becomes 580. Up to
    // six rounds are allowed because the pane need not shrink by the same amount; 200 is the lower
    // limit.
    for (int step = 0; step < 6 && paneWidget->width() > 300; ++step) {
        window->resize(std::max(window->width() - (paneWidget->width() - 280), 200), window->height());
        testsupport::settleLayout(window.get());
    }
    toolbars::ICyclePhoneToolbarController &compact = pane->compactToolbar();
    ASSERT_TRUE(compact.isCompact()) << "pane " << paneWidget->width();
    toolbars::CompactToolbarModel &model = compact.model();

    // The search tool's page: a click on its field opens the search of the open note.
    compact.carousel().scrollToItem(9, 0.0);
    QWidget *page = compact.pageWidget(toolbars::CyclePage::Search);
    // The carousel moves to the page, so the page on show and the end of the movement are both
    // waited for; until then the field may not be in its place.
    ASSERT_TRUE(test::spinUntil([&] { return compact.pageOnShow() == page && !compact.host().isAnimating(); }));
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("compactSearchField"));
    ASSERT_TRUE(field && field->isVisible());
    // The release alone is sent: it is the event on which the field opens the search.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &release);
    NoteSearchBar &bar = pane->searchBar();
    ASSERT_TRUE(bar.isVisibleTo(paneWidget));

    // The search ends on the first hit: the page shows the count and the term.
    bar.field()->setText(QStringLiteral("apple"));
    emit bar.field()->returnPressed();
    ASSERT_TRUE(test::spinUntil([&] { return bar.hits()->count() == 2 && !bar.isSearching(); }, std::chrono::seconds(20)));
    // The number of hits in brackets, then the term. The index counts from 0, so 0 is the first
    // hit; the line takes the field's place on the page.
    EXPECT_EQ(model.searchPage().resultLine(), QStringLiteral("(2) apple"));
    EXPECT_EQ(model.searchPage().currentIndex(), 0);
    auto *line = page->findChild<QLabel *>(QStringLiteral("compactSearchLine"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(field->isVisible());
    const auto showsPage = [&](int index) {
        return pane->controller().canvas().noteViewport().visibleNoteRect().intersects(
            pane->controller().pdfView().layout().pageRect(index));
    };

    // Next moves the editor to the second hit and the bar's list with it; previous comes back.
    auto *previous = page->findChild<QToolButton *>(QStringLiteral("compactSearchPrevious"));
    auto *next = page->findChild<QToolButton *>(QStringLiteral("compactSearchNext"));
    // The steps do not run round: previous is off at the first hit, next at the last.
    EXPECT_FALSE(previous->isEnabled());
    next->click();
    EXPECT_TRUE(showsPage(3)) << "the second hit's page";
    // The editor, the bar's list and the compact page hold one place among the hits; a step on the
    // compact page has to move the other two as well.
    EXPECT_EQ(bar.hits()->currentRow(), 1);
    EXPECT_EQ(model.searchPage().currentIndex(), 1);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::settleLayout(window.get());
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("note-search-compact-") + suffix);
    });
    previous->click();
    EXPECT_TRUE(showsPage(1)) << "the first hit's page";
    EXPECT_EQ(bar.hits()->currentRow(), 0);

    // A hit chosen in the bar's list is followed by the page too.
    emit bar.hits()->itemActivated(bar.hits()->item(1));
    EXPECT_EQ(model.searchPage().currentIndex(), 1);

    // Done ends the search: the bar goes and the page shows its field again.
    page->findChild<QToolButton *>(QStringLiteral("compactSearchDone"))->click();
    EXPECT_FALSE(bar.isVisibleTo(paneWidget));
    EXPECT_TRUE(model.searchPage().showsSearchField());
    EXPECT_TRUE(field->isVisible());
}

}  // namespace
}  // namespace mainwindow

namespace mainwindow {
namespace {

TEST_F(NoteCanvasPaneTest, TheChooserOpensOnThePaperSideAndPreviewsOnTheEditorsPage)
{
    const QString path = dir.filePath(QStringLiteral("Two.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        fixtures::FixturePage wide;
        // Wider than high, 842 by 595, so the blank paper of 612 by 792 cannot be taken for a page
        // of the file.
        wide.mediaBox = QRectF(0, 0, 842, 595);
        file.write(fixtures::makePdf({wide, wide}));
    }
    window->importPickedFiles({path}, QString());
    auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
    ASSERT_NE(pane, nullptr);
    // The pages stored: the preview below is of the stored pages, not of the import's copy.
    ASSERT_TRUE(test::spinUntil([&] {
        return window->pendingImports() == 0 && !pane->controller().pdfView().showsImportCopy() &&
               pane->controller().pdfView().layout().pageCount() == 2;
    }));
    // The token is noted before the preview; that it stays the same shows that the preview is
    // drawn but not stored.
    const QString token = pane->controller().note()->pdftoken().value_or(QString());

    // What the toolbar's "Paper Background" item and the page grid's "Paper" button run.
    pane->showCoverPanel();
    pages::CoverChooserHead *chooser = pane->coverChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_FALSE(chooser->isWindow()) << "a head panel of the note pane, not a window";
    QWidget *noteView = pane->controller().widget();
    ASSERT_TRUE(test::spinUntil([&] { return chooser->height() > 0 && noteView->height() > 0; }));
    // The chooser's lower edge against the note's upper edge, both in the pane's coordinates; they
    // may touch but not overlap.
    EXPECT_LE(chooser->mapTo(pane->paneWidget(), QPoint(0, chooser->height())).y(),
              noteView->mapTo(pane->paneWidget(), QPoint(0, 0)).y())
        << "above the note";
    EXPECT_FALSE(chooser->panel().chooser().isCovering()) << "opens on the paper side";

    // The blank paper (612 x 792) shows on the editor's first page; nothing is stored.
    chooser->panel().itemTapped(pages::CoverStrip::Papers, 0);
    EXPECT_EQ(pane->controller().pdfView().layout().pageRect(0).size(), QSizeF(612, 792));
    EXPECT_EQ(pane->controller().pdfView().layout().pageRect(1).size(), QSizeF(842, 595));
    EXPECT_EQ(pane->controller().note()->pdftoken().value_or(QString()), token);

    // Watches the chooser after the close: it can be deleted a little later, from the event loop,
    // so chooser itself is not used again.
    QPointer<pages::CoverChooserHead> alive(chooser);
    window->closeNotePane();
    EXPECT_TRUE(test::spinUntil([&] { return alive.isNull(); })) << "the chooser goes with its note";
}

TEST_F(NoteToolbarAdapterTest, TheCompactSheetBorrowsTheLibraryWhileUpAndGivesItBackWhenTheNoteCloses)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Sheet.pdf"));
    ASSERT_NE(pane, nullptr);
    window->setMinimumWidth(200);
    QWidget *paneWidget = pane->paneWidget();
    for (int step = 0; step < 6 && paneWidget->width() > 300; ++step) {
        window->resize(std::max(window->width() - (paneWidget->width() - 280), 200), window->height());
        testsupport::settleLayout(window.get());
    }
    ASSERT_TRUE(pane->compactToolbar().isCompact());
    toolbars::CyclePanelSheet &sheet = pane->panelSheet();
    QWidget *library = window->libraryPane()->paneWidget();
    // The library's parent at home. The sheet shows the library by giving it another parent, so
    // comparing parents tells where it is.
    QWidget *home = library->parentWidget();

    // Up: the library is in the panel. A note opened (from the library there) shows with the sheet down
    // and the library back home.
    sheet.slideTo(toolbars::PanelSlide::Stop::Open, false);
    EXPECT_EQ(sheet.hostedLibrary(), library);
    EXPECT_TRUE(sheet.panel()->isAncestorOf(library));
    pane->openNote(pane->controller().note()->objectID(), 0);
    EXPECT_TRUE(sheet.slide().isClosed());
    EXPECT_EQ(library->parentWidget(), home);

    // Up again, then the note pane closes: the library is back in the window and shows.
    sheet.slideTo(toolbars::PanelSlide::Stop::Open, false);
    // This time the sheet is still up when the note closes, so the close itself has to give the
    // library back; otherwise it would disappear together with the sheet it sits in.
    ASSERT_EQ(sheet.hostedLibrary(), library);
    window->closeNotePane();
    ASSERT_TRUE(test::spinUntil([&] { return window->paneStack().indexOf(window->notePane()) < 0; }));
    testsupport::settleLayout(window.get());
    EXPECT_EQ(library->parentWidget(), home);
    EXPECT_TRUE(library->isVisible());
    EXPECT_EQ(sheet.hostedLibrary(), nullptr);
}

// Narrowed, the pane's preset strips move onto the compact toolbar's brush, text and stamp pages and the
// settings page's Sidebar brings the page strip back as "showThumb" now says; widened, the strips go
// back to the wide toolbar's rows and the page strip stays as the user left it.
TEST_F(NoteToolbarAdapterTest, NarrowedTheStripsAreOnTheCompactPagesAndSidebarShowsThePageStrip)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Narrow.pdf"));
    ASSERT_NE(pane, nullptr);
    auto *row = window->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_TRUE(row);
    window->setMinimumWidth(200);
    QWidget *paneWidget = pane->paneWidget();
    const int wideWidth = window->width();
    for (int step = 0; step < 6 && paneWidget->width() > 300; ++step) {
        window->resize(std::max(window->width() - (paneWidget->width() - 280), 200), window->height());
        testsupport::settleLayout(window.get());
    }
    toolbars::ICyclePhoneToolbarController &compact = pane->compactToolbar();
    ASSERT_TRUE(compact.isCompact()) << "pane " << paneWidget->width();
    // The groups are not built twice: the same widgets get another parent, so the strips seen here
    // are the ones the wide toolbar had.
    EXPECT_EQ(row->brushGroup()->parentWidget(), compact.pageWidget(toolbars::CyclePage::Brush));
    EXPECT_EQ(row->textGroup()->parentWidget(), compact.pageWidget(toolbars::CyclePage::Text));
    EXPECT_EQ(row->stampGroup()->parentWidget(), compact.pageWidget(toolbars::CyclePage::Stamp));
    EXPECT_FALSE(row->isVisibleTo(paneWidget)) << "no strips row of its own while narrow";
    // Looked up inside the brush group, so the pointer stays good when the group changes its
    // parent and can be asked again after the window is widened.
    QWidget *addPen = row->brushGroup()->findChild<QWidget *>(QStringLiteral("addPen"));
    ASSERT_TRUE(addPen);
    EXPECT_TRUE(addPen->isHidden()) << "the compact brush page has no add button in this flavour";

    EXPECT_FALSE(pane->pageStrip().isVisibleTo(paneWidget));
    const toolbars::PageButton sidebar{toolbars::PageAction::ShowSidebar, toolbars::ToolbarItem::FixedSpace, {}, {}};
    // Three presses: shown, hidden, shown again. The last leaves the strip on, so that the widened
    // window has something to keep.
    compact.model().pagePressed(sidebar);
    EXPECT_EQ(defaults->boolIfPresent(QStringLiteral("showThumb")), std::optional<bool>(true));
    EXPECT_TRUE(pane->pageStrip().isVisibleTo(paneWidget)) << "the settings page brings the page strip back";
    compact.model().pagePressed(sidebar);
    EXPECT_FALSE(pane->pageStrip().isVisibleTo(paneWidget));
    compact.model().pagePressed(sidebar);

    window->resize(wideWidth, window->height());
    testsupport::settleLayout(window.get());
    ASSERT_FALSE(compact.isCompact());
    EXPECT_NE(row->brushGroup()->parentWidget(), compact.pageWidget(toolbars::CyclePage::Brush));
    EXPECT_EQ(addPen->isHidden(), app::isNoteEdition()) << "the wide row's add button is back";
    EXPECT_TRUE(compact.pageWidget(toolbars::CyclePage::Text)->findChild<QLabel *>(QStringLiteral("compactPageHint"))
                    ->isVisibleTo(compact.pageWidget(toolbars::CyclePage::Text)))
        << "the text page shows its hint again";
    EXPECT_TRUE(pane->pageStrip().isVisibleTo(paneWidget)) << "as the user left it last";
    window->closeNotePane();
}

// The open note renamed elsewhere (the library, another device): the bar and the toolbar show the new
// name without reopening it.
TEST_F(NoteToolbarAdapterTest, RenamingTheOpenNoteRetitlesThePaneAndTheToolbar)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Before.pdf"));
    ASSERT_NE(pane, nullptr);
    auto *title = pane->paneWidget()->findChild<QLabel *>(QStringLiteral("noteTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(pane->toolbar().model().documentTitle(), QStringLiteral("Before"));
    const store::ObjectID id = pane->controller().note()->objectID();
    // The change is made in a writing context of its own, as one from elsewhere would be; the pane
    // is not told of it and has to hear of it through the save.
    auto writing = manager->newWritingContext();
    writing->performAndWait([&] {
        // An object belongs to its context, so the note is fetched again by its id in the one that
        // writes. ASSERT leaves the lambda only; the waits below then fail.
        auto note = std::dynamic_pointer_cast<persistence::Note>(writing->objectWithID(id));
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("After"));
    });
    manager->saveBackgroundManagedObjectContext(writing, true, {}, {}, {});
    EXPECT_TRUE(test::spinUntil([&] { return pane->toolbar().model().documentTitle() == QStringLiteral("After"); }));
    // The pane's label follows the same change a moment later, on the pane's own turn of the event loop.
    EXPECT_TRUE(test::spinUntil([&] { return title->text() == QStringLiteral("After"); })) << title->text().toStdString();
    window->closeNotePane();
    EXPECT_TRUE(pane->toolbar().model().documentTitle().isEmpty());
}

// The page grid of a note that another window (or machine) deletes closes with the note's pane.
TEST_F(NoteToolbarAdapterTest, ThePageGridClosesWhenItsNoteIsDeletedElsewhere)
{
    NoteCanvasPane *pane = openPlainNote(QStringLiteral("Gone.pdf"));
    ASSERT_NE(pane, nullptr);
    const store::ObjectID id = pane->controller().note()->objectID();
    bool opened = false;
    bool closed = false;
    // The grid runs its own event loop: the note is deleted from inside it.
    QTimer::singleShot(0, window.get(), [&] {
        // Runs inside the grid's loop. If no grid shows, it returns and opened stays false, which
        // is what the first check reports.
        auto *grid = window->findChild<pages::PageGridDialog *>();
        if (!grid || !test::spinUntil([&] { return grid->isVisible(); }))
            return;
        opened = true;
        auto writing = manager->newWritingContext();
        writing->performAndWait([&] { writing->deleteObject(writing->objectWithID(id)); });
        manager->saveBackgroundManagedObjectContext(writing, false, {}, {}, {});
        closed = test::spinUntil([&] { return !grid->isVisible(); }, 10000);
        // showPageGrid returns only when the grid is closed. If the deletion did not close it,
        // reject() does, so the test fails instead of hanging.
        if (!closed)
            grid->reject();
    });
    pane->showPageGrid();
    EXPECT_TRUE(opened) << "the grid did not open";
    EXPECT_TRUE(closed) << "the grid stayed open over a deleted note";
    EXPECT_FALSE(pane->controller().note()) << "the note's pane closed";
    EXPECT_FALSE(window->openNoteRecordName());
}

// An object added to a page draws that page's picture in the strip again, and only that one.
TEST_F(NoteToolbarAdapterTest, AnEditDrawsThePictureOfItsPageInTheStripAgain)
{
    NoteCanvasPane *pane = openPdf(QStringLiteral("Two.pdf"), fixtures::makePdf(std::vector<fixtures::FixturePage>(2)), 2);
    ASSERT_NE(pane, nullptr);
    // The setting alone does not change the open pane here, so the strip is told to read it again.
    defaults->setBool(QStringLiteral("showThumb"), true);
    pane->showStripAsDefaultsSay();
    testsupport::settleLayout(window.get());
    pages::PageStripPanel &strip = pane->pageStrip();
    ASSERT_TRUE(strip.isVisible());
    ASSERT_TRUE(test::spinUntil([&] { return strip.view().pages().size() == 2 && strip.view().thumbnailsSettled(); }));
    // QImage shares its data, so these are cheap copies that keep the picture and its cache key
    // after the strip has drawn a new one.
    const QImage first = strip.view().pages()[0]->thumb;
    const QImage second = strip.view().pages()[1]->thumb;
    ASSERT_FALSE(second.isNull());
    const QRectF page = pane->controller().pdfView().layout().pageRect(1);
    ASSERT_TRUE(pane->controller().floatingView().additions().addShape(page.center(), 0, Qt::red, Qt::red, 20));
    // Thumbnails can be settled before the edit has reached the strip, so the wait also asks for a
    // picture that differs.
    EXPECT_TRUE(test::spinUntil([&] {
        return strip.view().thumbnailsSettled() && strip.view().pages()[1]->thumb != second;
    })) << "the second page shows the square";
    // The second page is compared by its pixels, the first by its cache key. A picture drawn again
    // would look the same but have a new key, so the key shows that it was not drawn.
    EXPECT_EQ(strip.view().pages()[0]->thumb.cacheKey(), first.cacheKey()) << "the first page is not drawn again";
    window->closeNotePane();
}


// The toolbar's "Edit" item puts the pane in the PDF-edit mode: a click on a paragraph opens its words, the
// toolbar's Done stores them; a click on the image opens it and Done stores its move.
TEST_F(NoteToolbarAdapterTest, TheToolbarsEditModeChangesAParagraphAndMovesAnImage)
{
    NoteCanvasPane *pane = openPdf(QStringLiteral("Editable.pdf"), enginefixtures::editFixture(), 1);
    ASSERT_NE(pane, nullptr);
    editor::NoteEditorController &editor = pane->controller();
    auto *content = dynamic_cast<pdfcontent::PdfContentEditor *>(editor.pdfContentEdit());
    ASSERT_NE(content, nullptr) << "the pane installs the content editor";
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    toolbar.itemClicked(toolbars::ToolbarItem::EditText);
    ASSERT_EQ(editor.currentMode(), editor::CASENAME::PDFEITTEXTSHOULD);
    // Takes a point in the PDF's own coordinates, where y grows upwards, and leads it through the
    // note's to the view's. Press and release fall on the same point, which makes it a click and
    // not a drag.
    const auto clickPage = [&](const QPointF &userPoint) {
        QWidget *viewport = editor.canvas().viewport();
        const QPointF at = editor.canvas().noteViewport().viewPointOf(editor.pdfView().layout().userSpaceToNote(0).map(userPoint));
        QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &release);
    };
    // Opens the stored PDF anew each time and reads the words of its first page, so it shows what
    // was saved and not what is on screen. A failure on the way gives an empty text, which lets it
    // be polled. simplified() turns line breaks into single spaces, so the way the words wrap does
    // not matter.
    const auto storedText = [&] {
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = storage.pdfDocument(*editor.note());
        if (!document)
            return QString();
        pdf::Result<QByteArray> page = document.value().singlePageBytes(0);
        pdf::Result<pdf::ExtractedPageText> text = page ? pdf::extractPageText(page.value(), 0) : page.error();
        return text ? text.value().text.simplified() : QString();
    };

    const auto rowItems = [&] {
        QList<toolbars::ToolbarItem> items;
        for (const auto &entry : toolbar.secondRow().items)
            items << entry.item;
        return items;
    };
    const QList<toolbars::ToolbarItem> editRow = rowItems();
    const QList<toolbars::ToolbarItem> doneRow{toolbars::ToolbarItem::Flex1, toolbars::ToolbarItem::EditPDFDone,
                                               toolbars::ToolbarItem::Flex2};
    ASSERT_NE(editRow, doneRow);
    clickPage(QPointF(90, 703));
    ASSERT_TRUE(content->session().isTextOpen());
    EXPECT_EQ(rowItems(), doneRow) << "an open edit leaves only Done in the toolbar's row";
    // Typing in the words brings the accessory bar; its "Edit Font " puts the font editor in the
    // keyboard's place.
    content->textEditor()->setFocus(Qt::OtherFocusReason);
    // The bar comes with the focus and not with the click, so it is waited for. The first press on
    // its font item puts up the input view, the second takes it down again.
    ASSERT_TRUE(test::spinUntil([&] { return content->accessoryBar() && content->accessoryBar()->isVisible(); }));
    content->accessoryBar()->fontItem()->click();
    ASSERT_NE(content->inputView(), nullptr);
    EXPECT_TRUE(content->inputView()->isVisible());
    content->accessoryBar()->fontItem()->click();
    EXPECT_EQ(content->inputView(), nullptr);
    content->textEditor()->setPlainText(QStringLiteral("Edited from the toolbar"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveWindowScreenshot(window.get(), QStringLiteral("pdfedit-mainwindow-paragraph") + suffix).isEmpty());
    });
    toolbar.itemClicked(toolbars::ToolbarItem::EditPDFDone);
    // Done can return before the page is stored, so the stored text is read until the new words
    // are in it. The mode stays that of the edit tool: Done closes the paragraph, not the tool.
    ASSERT_TRUE(test::spinUntil([&] { return storedText().contains(QLatin1String("Edited from the toolbar")); }));
    EXPECT_EQ(editor.currentMode(), editor::CASENAME::PDFEITTEXTSHOULD);
    EXPECT_EQ(rowItems(), editRow) << "the Edit tool's own row is back";

    test::spinFor(1500);  // the view reloads the stored page and draws it again
    clickPage(QPointF(400, 350));
    ASSERT_TRUE(content->session().isImageOpen());
    // Moves the box 50 to the left and neither up nor down, so that Done has a change of the image
    // to store.
    content->moveInPlaceEditorBox(-50, 0);
    test::spinFor(500);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveWindowScreenshot(window.get(), QStringLiteral("pdfedit-mainwindow-image") + suffix).isEmpty());
    });
    EXPECT_EQ(rowItems(), doneRow);
    toolbar.itemClicked(toolbars::ToolbarItem::EditPDFDone);
    EXPECT_FALSE(content->session().isOpen());
    EXPECT_EQ(rowItems(), editRow);
    // The session closes at once, but the save runs on; no pending saves means that the page with
    // the moved image is written. The text is read once more after it, to see that the image's
    // save kept the paragraph's change.
    ASSERT_TRUE(test::spinUntil([&] { return manager->pendingSaves() == 0; })) << "the moved image is stored";
    EXPECT_TRUE(storedText().contains(QLatin1String("Edited from the toolbar")));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(' ').toStdString();
}

}  // namespace
}  // namespace mainwindow
