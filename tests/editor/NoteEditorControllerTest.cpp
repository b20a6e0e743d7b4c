// The note editor over a real note: both layers on one scene in their order, the overlay's frames on
// the pages shown, clicks selecting, the editor's keys deleting, copying and pasting, and undo and redo
// through the note's stored history.

#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"
#include "Screenshot.h"
#include "PopupMenuCatcher.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/MyCustomShape.h"
#include "annotations/AnnotationValues.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "ink/BrushBase.h"
#include "inkcanvas/PenState.h"
#include "overlay/FloatingView.h"
#include "overlay/PageFrames.h"
#include "overlay/PageSeparatorsItem.h"
#include "pdfview/IPDFView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "pdfview/FailingFetches.h"
#include "platform/canvas/NoteCanvasView.h"
#include "values/ColorStrings.h"

#include "pdfview/PageTextItem.h"
#include "pdfview/PageTextLayer.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

using namespace editor;
namespace kinds = annotations::kinds;

class NoteEditorControllerTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(3));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        // A square on the second page, one on the first.
        first = square(QRectF(60, 60, 120, 80));
        second = square(QRectF(100, 792 + 100, 150, 90));
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        controller->setHistoryStepFinished([this] { ++historySteps; });
    }
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

    std::shared_ptr<persistence::Annotation> square(const QRectF &rect)
    {
        auto a = annotation(kinds::Square, rect);
        annotations::setCustomShape(*a, annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kRectangle, rect));
        a->setColor(values::stringFromColor(QColor(200, 40, 40)));
        a->setLinewidth(3);
        return a;
    }

    void openAndWait()
    {
        ASSERT_TRUE(controller->openNote(note->objectID(), 1));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 3; }));
        ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(name(second)) != nullptr; }));
    }
    static QString name(const std::shared_ptr<persistence::Annotation> &a) { return a->recordName().value_or(QString()); }

    void click(const QPointF &notePoint)
    {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        QMouseEvent press(QEvent::MouseButtonPress, at, controller->canvas().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &press);
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&controller->canvas(), &event);
    }
    void stepAndWait(int k, Qt::KeyboardModifiers modifiers)
    {
        const int before = historySteps;
        key(k, modifiers);
        ASSERT_TRUE(test::spinUntil([&] { return historySteps > before; }));
        settle();
    }

    QWidget window;
    std::unique_ptr<NoteEditorController> controller;
    std::shared_ptr<persistence::Annotation> first;
    std::shared_ptr<persistence::Annotation> second;
    int historySteps = 0;
};

TEST_F(NoteEditorControllerTest, TheOverlayLiesAboveThePagesWithFramesOnThePagesShown)
{
    openAndWait();
    const pdf::NoteLayout layout = controller->pdfView().layout();
    const QList<QRectF> frames = controller->floatingView().pageFrames().pageRects();
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[i], layout.pageRect(i));
    EXPECT_TRUE(controller->floatingView().pageFrames().mask().has_value()) << "a PDF note clips its overlay to its pages";

    // The overlay's items stand above the page layer on the canvas's one scene.
    canvas::NoteCanvasView &view = controller->canvas();
    const double pagesZ = view.pageLayer().zValue();
    bool overlayFound = false;
    for (QGraphicsItem *item : view.scene()->items())
        if (!item->parentItem() && item != &view.pageLayer() && item->zValue() == canvas::NoteCanvasView::kOverlayLayerZ)
            overlayFound = true;
    EXPECT_TRUE(overlayFound);
    EXPECT_LT(pagesZ, canvas::NoteCanvasView::kOverlayLayerZ);

    // Opened at its second page, the page filling the view's width.
    EXPECT_NEAR(view.noteViewport().contentOffset().y(), layout.pageRect(1).top() * view.noteViewport().zoomScale(), 1);
    EXPECT_GT(view.noteViewport().zoomScale(), 1.0);
}

TEST_F(NoteEditorControllerTest, AnOpenNoteShowsItsPageEdgesAndClipsItsObjectsToThePages)
{
    overlay::HostLayers &hosts = controller->floatingView().hosts();
    auto *draw = static_cast<overlay::HostItem *>(hosts.host(overlay::HostLayer::Draw));
    openAndWait();
    ASSERT_NE(hosts.separators(), nullptr);
    EXPECT_EQ(hosts.separators()->separators().size(), 2u) << "a line between each two of the three pages";
    ASSERT_TRUE(draw->clipShape().has_value());
    EXPECT_EQ(*draw->clipShape(), *controller->floatingView().pageFrames().mask());

    controller->closeNote();
    EXPECT_TRUE(hosts.separators()->separators().empty()) << "nothing of the closed note stays";
    EXPECT_FALSE(draw->clipShape().has_value());
}

TEST_F(NoteEditorControllerTest, AClickSelectsDeleteDeletesAndUndoAndRedoGoThroughTheHistory)
{
    openAndWait();
    click(QRectF(100, 792 + 100, 150, 90).center());
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(second)});
    EXPECT_TRUE(controller->hasSelection());

    key(Qt::Key_Delete);
    settle();
    EXPECT_FALSE(controller->hasSelection());
    EXPECT_EQ(notesAnnotations().size(), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(name(second)) == nullptr; }));

    stepAndWait(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(notesAnnotations().size(), 2) << "undo brought the square back";
    EXPECT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(name(second)) != nullptr; }));

    stepAndWait(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(notesAnnotations().size(), 1) << "redo deleted it again";

    // A click on nothing deselects; Escape too.
    click(QRectF(60, 60, 120, 80).center());
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(first)});
    click(QPointF(500, 700));
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    click(QRectF(60, 60, 120, 80).center());
    key(Qt::Key_Escape);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
}

TEST_F(NoteEditorControllerTest, CopyAndPasteThroughTheClipboardAddOneObject)
{
    openAndWait();
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(NoteEditorController::pasteboardHasAnnotations());
    EXPECT_FALSE(controller->perform(EditorCommand::Paste)) << "nothing to paste";
    EXPECT_FALSE(controller->perform(EditorCommand::Copy)) << "nothing selected";

    click(QRectF(60, 60, 120, 80).center());
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(NoteEditorController::pasteboardHasAnnotations());
    key(Qt::Key_V, Qt::ControlModifier);
    // The paste is written on another queue: wait for it, then make sure it was one object.
    EXPECT_TRUE(test::spinUntil([&] { return notesAnnotations().size() >= 3; }));
    settle();
    EXPECT_EQ(notesAnnotations().size(), 3);
}

TEST_F(NoteEditorControllerTest, ClosingEmptiesBothLayersAndAnUnknownNoteOpensNothing)
{
    openAndWait();
    click(QRectF(60, 60, 120, 80).center());
    controller->closeNote();
    EXPECT_FALSE(controller->openNoteRecordName().has_value());
    EXPECT_FALSE(controller->floatingView().isOpen());
    EXPECT_FALSE(controller->pdfView().hasDocument());
    EXPECT_FALSE(controller->hasSelection());
    EXPECT_FALSE(controller->perform(EditorCommand::Undo)) << "no note, no undo";

    auto other = manager->factories().createNote(nullptr, *main(), false);
    const store::ObjectID temporary = other->objectID();
    main()->deleteObject(other);
    EXPECT_FALSE(controller->openNote(temporary, 0));
    EXPECT_FALSE(controller->openNoteRecordName().has_value());
}

// The page text on the canvas: a double click selects a word, Ctrl+C copies it, a drag selects across
// lines, Escape clears, and the edit menu's "Highlight" stores a highlight that is drawn over the text.
class NoteEditorTextTest : public NoteEditorControllerTest {
public:
    // The note point in the middle of a word of a page (`along` of its width from its left edge).
    QPointF wordAt(int page, const QString &word, int occurrence = 0, double along = 0.5)
    {
        const auto text = controller->pageText().selection().pageText(page);
        const pdf::TextRange range = text->find(word, Qt::CaseSensitive).at(size_t(occurrence));
        const QRectF box = text->boundingBox(range);
        const pdf::NoteLayout layout = controller->pdfView().layout();
        return layout.pageToNote(page).map(QPointF(box.left() + along * box.width(), box.center().y()) +
                                           pdf::cropOriginInPage(layout.geometry(page)));
    }
    void mouse(QEvent::Type type, const QPointF &notePoint, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, controller->canvas().viewport()->mapToGlobal(at), button, buttons, modifiers);
        event.setTimestamp(++clock * 10);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &event);
    }
    void openWithText()
    {
        openAndWait();
        controller->pageText().setMenuPresenter([this](const std::vector<pdfview::EditMenuItem> &items, const QRectF &) {
            menus.push_back(items);
        });
        // The page shown (the second) has its text built off the main thread.
        ASSERT_TRUE(test::spinUntil([&] { return controller->pageText().selection().pageText(1) != nullptr; }));
    }

    quint64 clock = 1000;
    std::vector<std::vector<pdfview::EditMenuItem>> menus;
};

TEST_F(NoteEditorTextTest, ADoubleClickSelectsAWordThatCtrlCCopiesAndADragSelectsAcrossLines)
{
    openWithText();
    const QPointF quick = wordAt(1, "quick", 6);
    for (int press = 0; press < 2; ++press) {
        mouse(QEvent::MouseButtonPress, quick);
        mouse(QEvent::MouseButtonRelease, quick);
    }
    EXPECT_EQ(controller->pageText().selection().selectedText(), "quick");
    ASSERT_FALSE(menus.empty()) << "the edit menu opens over the selection";
    EXPECT_EQ(menus.back().front().title, "Copy");
    EXPECT_EQ(controller->pageText().item().selectionRects().size(), 1);
    QGuiApplication::clipboard()->clear();
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "quick");

    // A third click in the run selects the line.
    mouse(QEvent::MouseButtonPress, quick);
    mouse(QEvent::MouseButtonRelease, quick);
    EXPECT_EQ(controller->pageText().selection().selectedText(), "Line 7 of page 2: the quick brown fox jumps over the lazy dog.");

    key(Qt::Key_Escape);
    EXPECT_FALSE(controller->pageText().hasSelection());

    // A drag from "brown" on line 7 to "lazy" on line 8 (both below the square), shown live, set when it ends.
    clock += 1000;
    mouse(QEvent::MouseButtonPress, wordAt(1, "brown", 6, 0.1));
    mouse(QEvent::MouseMove, wordAt(1, "fox", 7));
    EXPECT_EQ(controller->pageText().item().selectionRects().size(), 2) << "the live range covers both lines";
    EXPECT_FALSE(controller->pageText().hasSelection());
    mouse(QEvent::MouseButtonRelease, wordAt(1, "lazy", 7, 0.9));
    const QString text = controller->pageText().selection().selectedText();
    EXPECT_TRUE(text.contains("rown fox jumps over the lazy dog.\nLine 8 of page 2: the quick brown fox jumps over the laz"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("dog.", Qt::CaseSensitive) && text.count("dog.") > 1) << "ends on line 8 before its end";
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
}

// Selected page text is the mode of its own (PDFTEXTSELECTED), entered when text is selected and left when
// the selection goes: Escape, a click on blank paper, an object clicked (which is then the selection). A
// click on a word that selects nothing changes no mode, and the pen's mode stays the pen's.
TEST_F(NoteEditorTextTest, SelectedPageTextIsAModeOfItsOwnLeftWhenTheSelectionGoes)
{
    openWithText();
    QList<CASENAME> modes;
    QObject::connect(&controller->actions(), &EditorActions::modeChanged, [&](CASENAME mode) { modes << mode; });
    auto clickAt = [&](const QPointF &point) {
        clock += 1000;  // never the next click of a row
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
    };
    auto doubleClickAt = [&](const QPointF &point) {
        clickAt(point);
        mouse(QEvent::MouseButtonPress, point);
        mouse(QEvent::MouseButtonRelease, point);
    };
    const QPointF quick = wordAt(1, "quick", 6);
    const QPointF blank(560, 792 + 40);

    doubleClickAt(quick);
    ASSERT_EQ(controller->pageText().selection().selectedText(), "quick");
    EXPECT_EQ(controller->currentMode(), CASENAME::PDFTEXTSELECTED);
    key(Qt::Key_Escape);
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING) << "Escape cleared the selection";

    clock += 1000;
    mouse(QEvent::MouseButtonPress, wordAt(1, "brown", 6, 0.1));
    mouse(QEvent::MouseMove, wordAt(1, "fox", 7));
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING) << "nothing is selected while the drag runs";
    mouse(QEvent::MouseButtonRelease, wordAt(1, "lazy", 7, 0.9));
    ASSERT_TRUE(controller->pageText().hasSelection());
    EXPECT_EQ(controller->currentMode(), CASENAME::PDFTEXTSELECTED) << "the drag's selection";
    clickAt(blank);
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING) << "a click on blank paper";

    doubleClickAt(quick);
    ASSERT_EQ(controller->currentMode(), CASENAME::PDFTEXTSELECTED);
    clickAt(QRectF(100, 792 + 100, 150, 90).center());
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(second)}) << "the square clicked stays selected";
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTED);
    clickAt(blank);
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);

    modes.clear();
    clickAt(quick);
    EXPECT_FALSE(controller->pageText().hasSelection());
    EXPECT_TRUE(modes.isEmpty()) << "a click on a word selects nothing and changes no mode";

    controller->actions().chooseTool(toolbars::AnnotationTool::Brush);
    ASSERT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST) << "the pen keeps drawing";
}

// A stroke of the text highlighter brush highlights the text from its first to its last point in the
// brush's colour, leaves no ink, and changes no selection.
TEST_F(NoteEditorTextTest, ATextHighlighterStrokeHighlightsTheTextItRunsAlong)
{
    openWithText();
    inkcanvas::ApplePencilReachability1::shared().setPencilReachable(false);
    auto brush = ink::BrushBase::highlighterTextPreset(QString());
    brush->color = QColor(255, 128, 0);
    controller->penInput().setPenBrush(brush);
    controller->actions().chooseDrawingTool(editor::DrawingTool::Pen);
    int written = 0;
    QObject::connect(&controller->pageText(), &pdfview::PageTextLayer::markupWritten, [&] { ++written; });
    const QPointF from = wordAt(1, "quick", 6, 0.05), to = wordAt(1, "lazy", 6, 0.95);
    mouse(QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 10; ++i)
        mouse(QEvent::MouseMove, from + (to - from) * i / 10 + QPointF(0, (i % 2) * 3));
    mouse(QEvent::MouseButtonRelease, to);
    ASSERT_TRUE(test::spinUntil([&] { return written == 1; })) << "the highlight was written";
    settle();
    const auto all = notesAnnotations();
    ASSERT_EQ(std::count_if(all.begin(), all.end(), [](const auto &a) { return a->type() == kinds::Highlight; }), 1);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto &a) { return a->type() == kinds::BeautyInk; }), 0)
        << "no ink is stored";
    ASSERT_TRUE(test::spinUntil([&] { return controller->pageText().item().marks().size() == 1; }));
    const pdfview::DrawnMark mark = controller->pageText().item().marks().front();
    EXPECT_TRUE(mark.noteRect.adjusted(-1, -1, 1, 1).contains(wordAt(1, "fox", 6))) << "over the words between";
    EXPECT_FALSE(mark.noteRect.adjusted(-1, -1, 1, 1).contains(wordAt(1, "dog", 6))) << "not past the last point";
    for (const auto &a : all) {
        if (a->type() == kinds::Highlight) {
            EXPECT_EQ(values::colorFromString(a->color().value_or(QString())).value_or(QColor()).red(), 255)
                << "in the brush's colour";
        }
    }
    EXPECT_FALSE(controller->pageText().hasSelection()) << "the shown selection is left alone";
}

TEST_F(NoteEditorTextTest, RepeatedClicksOnASelectedObjectKeepItAndSelectNoPageTextBelowIt)
{
    openWithText();
    // The square on the second page lies over its text.
    const QPointF onSquare = QRectF(100, 792 + 100, 150, 90).center();
    for (int press = 0; press < 3; ++press) {
        mouse(QEvent::MouseButtonPress, onSquare);
        mouse(QEvent::MouseButtonRelease, onSquare);
        EXPECT_EQ(controller->floatingView().selection(), QStringList{name(second)}) << "click " << press + 1;
        EXPECT_FALSE(controller->pageText().hasSelection()) << "click " << press + 1;
    }

    // A double click away from the selection leaves it; the next run selects words again.
    clock += 1000;
    const QPointF quick = wordAt(1, "quick", 15);
    for (int press = 0; press < 2; ++press) {
        mouse(QEvent::MouseButtonPress, quick);
        mouse(QEvent::MouseButtonRelease, quick);
    }
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_EQ(controller->pageText().selection().selectedText(), "quick");
}

TEST_F(NoteEditorTextTest, HighlightFromTheEditMenuIsStoredAndDrawnAndAClickOnAnObjectStillSelectsIt)
{
    openWithText();
    const QPointF fox = wordAt(1, "fox", 6);
    for (int press = 0; press < 2; ++press) {
        mouse(QEvent::MouseButtonPress, fox);
        mouse(QEvent::MouseButtonRelease, fox);
    }
    ASSERT_EQ(controller->pageText().selection().selectedText(), "fox");
    const auto items = controller->pageText().editMenuItems();
    ASSERT_TRUE(std::any_of(items.begin(), items.end(), [](const auto &item) { return item.title == "Highlight"; }));
    int written = 0;
    QObject::connect(&controller->pageText(), &pdfview::PageTextLayer::markupWritten, [&] { ++written; });
    controller->pageText().perform(pdfview::EditMenuAction::Highlight);
    ASSERT_TRUE(test::spinUntil([&] { return written == 1; }));
    settle();
    const auto all = notesAnnotations();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const auto &a) { return a->type() == kinds::Highlight; }), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->pageText().item().marks().size() == 1; }));
    const pdfview::DrawnMark mark = controller->pageText().item().marks().front();
    EXPECT_EQ(mark.kind, annotations::AnnotationKind::Highlight);
    EXPECT_TRUE(mark.noteRect.adjusted(-1, -1, 1, 1).contains(fox)) << "drawn over the word";
    EXPECT_FALSE(controller->pageText().hasSelection()) << "marking clears the selection";

    // Now the menu over the highlighted word offers "Unhighlight".
    clock += 1000;
    for (int press = 0; press < 2; ++press) {
        mouse(QEvent::MouseButtonPress, fox);
        mouse(QEvent::MouseButtonRelease, fox);
    }
    const auto again = controller->pageText().editMenuItems();
    EXPECT_TRUE(std::any_of(again.begin(), again.end(), [](const auto &item) { return item.title == "Unhighlight"; }));

    // A click on an object takes the object and drops the text selection.
    clock += 1000;
    mouse(QEvent::MouseButtonPress, QRectF(100, 792 + 100, 150, 90).center());
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(second)});
    EXPECT_FALSE(controller->pageText().hasSelection());
}

// A fetch of the page view that fails is told to the user in the editor's window, and the note stays
// shown.
TEST_F(NoteEditorControllerTest, AFailedFetchOfThePageViewIsReportedInTheWindowAndTheNoteStaysShown)
{
    openAndWait();
    ASSERT_TRUE(test::breakEntityTable(note->objectID(), QStringLiteral("PDFSlice")));
    controller->pdfView().setUpFetchedResultsControllers();
    QMessageBox *shown = nullptr;
    for (QMessageBox *box : window.findChildren<QMessageBox *>())
        if (box->isVisible() && box->text().startsWith(QStringLiteral("AnnotationView fetchResultController: fetch failed ")))
            shown = box;
    ASSERT_NE(shown, nullptr) << "an alert over the editor";
    EXPECT_TRUE(shown->text().contains(QStringLiteral("PDFSlice"))) << shown->text().toStdString();
    shown->accept();
    EXPECT_TRUE(controller->pdfView().hasDocument());
    EXPECT_EQ(controller->pdfView().layout().pageCount(), 3);
    EXPECT_EQ(controller->note()->objectID(), note->objectID()) << "the note is still open";
    click(QRectF(100, 792 + 100, 150, 90).center());
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(second)}) << "and still edited";
}

// The page view's notices reach the window: a note moved to the Trash while it is open says so over
// the editor and closes; one deleted closes (its notice waits for a synchronisation, which never runs
// here).
TEST_F(NoteEditorControllerTest, ANoteMovedToTheTrashOrDeletedWhileOpenClosesWithItsNotice)
{
    for (const bool trashed : {true, false}) {
        SCOPED_TRACE(trashed ? "moved to the Trash" : "deleted");
        openAndWait();
        int closed = 0;
        controller->setClosePane([&] { ++closed; });
        if (trashed) {
            auto trash = manager->factories().createFolder(nullptr, QStringLiteral("Trash"), *main(), false, {}, 0, 0);
            trash->setRecordName(QStringLiteral("Folder.Trash"));
            note->setParent(manager->factories().availableFolderGroup(trash, *main(), false));
        } else {
            main()->deleteObject(note);
        }
        save(false);
        ASSERT_TRUE(test::spinUntil([&] { return closed > 0; }));
        QStringList shown;
        for (QMessageBox *box : window.findChildren<QMessageBox *>()) {
            if (box->isVisible()) {
                shown.append(box->text());
                box->accept();
            }
        }
        if (trashed)
            EXPECT_EQ(shown, QStringList{QStringLiteral("This PDF has been deleted. It could still be in the Trash")});
        else
            EXPECT_TRUE(shown.isEmpty()) << shown.join(' ').toStdString();
        controller->closeNote();
    }
}

// A link to a place in the note (as the import of a PDF's go-to stores it) is followed by a click in the
// resting mode: the view moves to the target, no menu opens; a link whose target does not read moves
// nothing.
TEST_F(NoteEditorTextTest, AClickOnAGoToLinkMovesTheViewToItsPage)
{
    openWithText();
    const auto wordRect = [&](const QString &word, int line) {
        return QRectF(wordAt(1, word, line, 0.0), wordAt(1, word, line, 1.0)).adjusted(0, -5, 0, 5);
    };
    auto toThird = annotation(kinds::Link, wordRect("quick", 6));
    toThird->setLinkPage(2);
    auto broken = annotation(kinds::Link, wordRect("quick", 9));
    broken->setLinkPage(2);
    broken->setLinkPoint(QStringLiteral("{72; 700}"));
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return controller->pageText().mirror().shown().size() == 2; }));
    int menus = 0;
    controller->pageText().setLinkMenuPresenter([&](const pdfview::PageLinkHit &, const QPointF &) { ++menus; });
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    const canvas::NoteViewport &viewport = controller->canvas().noteViewport();
    const QPointF before = viewport.contentOffset();

    mouse(QEvent::MouseButtonPress, wordAt(1, "quick", 9));
    mouse(QEvent::MouseButtonRelease, wordAt(1, "quick", 9));
    EXPECT_EQ(viewport.contentOffset(), before) << "a target that does not read goes nowhere";

    clock += 1000;
    mouse(QEvent::MouseButtonPress, wordAt(1, "quick", 6));
    mouse(QEvent::MouseButtonRelease, wordAt(1, "quick", 6));
    const double top = controller->pdfView().layout().pageRect(2).top();
    EXPECT_NEAR(viewport.contentOffset().y(), top * viewport.zoomScale() - viewport.contentInsets().top(), 0.5)
        << "the third page's top at the top of the view";
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    EXPECT_FALSE(controller->pageText().hasSelection());
}

// A search hit is scrolled into view at once and its word highlighted once the page's text is built; the
// next hit replaces the highlight and the end of the search takes it away.
TEST_F(NoteEditorTextTest, ASearchHitIsHighlightedOnItsPageAndClearedWhenTheSearchEnds)
{
    openWithText();
    const pdf::NoteLayout layout = controller->pdfView().layout();
    // The hit's two points as the search gives them: the edges of its first and last character at their
    // middle, in the page's space (y upwards).
    const auto hitPoints = [&](int page, const QPointF &left, const QPointF &right) {
        const QTransform toPageSpace = layout.noteToPage(page) * QTransform(1, 0, 0, -1, 0, layout.pageRect(page).height());
        return std::pair{toPageSpace.map(left), toPageSpace.map(right)};
    };
    const auto highlighted = [&] { return controller->pdfView().searchHighlight(); };

    const QPointF foxLeft = wordAt(1, "fox", 4, 0.0), foxRight = wordAt(1, "fox", 4, 1.0);
    const auto [from, to] = hitPoints(1, foxLeft, foxRight);
    controller->showSearchResult(1, from, 1, to);
    ASSERT_TRUE(test::spinUntil([&] { return highlighted().size() == 1; }));
    EXPECT_NEAR(highlighted().front().left(), foxLeft.x(), 0.5);
    EXPECT_NEAR(highlighted().front().right(), foxRight.x(), 0.5);
    EXPECT_TRUE(highlighted().front().contains(wordAt(1, "fox", 4))) << "the word, not its line";

    // A hit on the last page, far below: shown at once, highlighted once that page's text is built.
    controller->showSearchResult(2, QPointF(50, 676), 2, QPointF(200, 676));  // along its first line
    EXPECT_TRUE(highlighted().isEmpty()) << "the last hit's highlight goes at once";
    EXPECT_TRUE(controller->canvas().noteViewport().visibleNoteRect().intersects(layout.pageRect(2)));
    ASSERT_TRUE(test::spinUntil([&] { return !highlighted().isEmpty(); }));
    for (const QRectF &rect : highlighted())
        EXPECT_TRUE(layout.pageRect(2).intersects(rect));

    controller->clearSearchHighlight();
    EXPECT_TRUE(highlighted().isEmpty());
    // A hit without points (a text box's) shows its page and highlights nothing.
    controller->showSearchResult(0, std::nullopt, 0, std::nullopt);
    settle();
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_NEAR(controller->canvas().noteViewport().contentOffset().y(), 0, 0.5);
}

namespace {

void mouse(QWidget *viewport, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
    QCoreApplication::sendEvent(viewport, &event);
}

}  // namespace

TEST_F(NoteEditorControllerTest, MouseDragsMoveAndResizeTheSelectionOneUndoStepEach)
{
    openAndWait();
    controller->showPage(0);
    canvas::NoteCanvasView &view = controller->canvas();
    QWidget *viewport = view.viewport();
    const auto at = [&](const QPointF &note) { return view.noteViewport().viewPointOf(note); };
    const QRectF start(60, 60, 120, 80);

    // A press on an unselected object selects it; moving it drags it along.
    const int rows = historyRows();
    mouse(viewport, QEvent::MouseButtonPress, at(start.center()), Qt::LeftButton);
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(first)});
    for (int step = 1; step <= 5; ++step)
        mouse(viewport, QEvent::MouseMove, at(start.center() + QPointF(6 * step, 4 * step)), Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, at(start.center() + QPointF(30, 20)), Qt::NoButton);
    const QRectF moved = start.translated(30, 20);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(name(first));
        return r && (r->bounds.topLeft() - moved.topLeft()).manhattanLength() < 0.01;
    }));
    settle();
    EXPECT_EQ(historyRows(), rows + 1);

    // A click without moving stores nothing: a second tap on the selection opens its menu.
    {
        PopupMenuCatcher menus;
        mouse(viewport, QEvent::MouseButtonPress, at(moved.center()), Qt::LeftButton);
        mouse(viewport, QEvent::MouseButtonRelease, at(moved.center()), Qt::NoButton);
        EXPECT_TRUE(test::spinUntil([&] { return menus.opened > 0; }));
        EXPECT_TRUE(menus.titles.contains(QStringLiteral("Delete"))) << menus.titles.join(", ").toStdString();
        settle();
    }
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(first)});

    // The frame's far corner resizes: with Shift the proportions are free.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveScreenshot(&window, QStringLiteral("editor_selection_frame_") + suffix);
    });
    mouse(viewport, QEvent::MouseButtonPress, at(moved.bottomRight() - QPointF(1, 1)), Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        mouse(viewport, QEvent::MouseMove, at(moved.bottomRight() + QPointF(10 * step, 0)), Qt::LeftButton,
              Qt::ShiftModifier);
    mouse(viewport, QEvent::MouseButtonRelease, at(moved.bottomRight() + QPointF(40, 0)), Qt::NoButton);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(name(first));
        return r && std::abs(r->bounds.width() - 160) < 3;
    }));
    settle();
    EXPECT_EQ(historyRows(), rows + 2);

    // Undo takes the resize back, then the move.
    stepAndWait(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(name(first));
        return r && std::abs(r->bounds.width() - 120) < 0.01;
    }));
}

TEST_F(NoteEditorControllerTest, ADragHeldNearTheBottomEdgeScrollsTheNoteAndTheObjectFollowsUntilRelease)
{
    openAndWait();
    controller->showPage(0);
    settle();
    canvas::NoteCanvasView &view = controller->canvas();
    QWidget *viewport = view.viewport();
    const auto at = [&](const QPointF &note) { return view.noteViewport().viewPointOf(note); };
    const QRectF start(60, 60, 120, 80);
    const int rows = historyRows();
    const double offsetBefore = view.noteViewport().contentOffset().y();

    // Press the square and drag it to a few pixels above the view's bottom edge; hold it there.
    const QPointF pressAt = at(start.center());
    mouse(viewport, QEvent::MouseButtonPress, pressAt, Qt::LeftButton);
    const QPointF nearBottom(pressAt.x(), view.noteViewport().viewSize().height() - 5);
    for (int step = 1; step <= 4; ++step)
        mouse(viewport, QEvent::MouseMove, pressAt + (nearBottom - pressAt) * step / 4.0, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return view.noteViewport().contentOffset().y() >= offsetBefore + 60; }))
        << "the note scrolls 20 pixels every 0.1 s while the pointer is held in the bottom band";

    // The drag follows the pointer to the note point now under it, then the release ends both.
    mouse(viewport, QEvent::MouseButtonRelease, nearBottom, Qt::NoButton);
    const double offsetAtRelease = view.noteViewport().contentOffset().y();
    const QPointF pointerNote = view.noteViewport().notePointAt(nearBottom);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(name(first));
        return r && std::abs(r->bounds.center().y() - pointerNote.y()) < 2;
    }));
    settle();
    EXPECT_EQ(view.noteViewport().contentOffset().y(), offsetAtRelease) << "no scrolling after the release";
    EXPECT_EQ(historyRows(), rows + 1) << "the whole drag is one undo step";
}

// A handle resize held near the bottom edge leaves the note where it is: only moves and turns scroll.
TEST_F(NoteEditorControllerTest, AResizeHeldNearTheBottomEdgeDoesNotScrollTheNote)
{
    openAndWait();
    controller->showPage(0);
    settle();
    canvas::NoteCanvasView &view = controller->canvas();
    QWidget *viewport = view.viewport();
    const auto at = [&](const QPointF &note) { return view.noteViewport().viewPointOf(note); };
    const QRectF start(60, 60, 120, 80);
    controller->floatingView().setSelection({name(first)});
    const double offsetBefore = view.noteViewport().contentOffset().y();

    const QPointF corner = at(start.bottomRight() - QPointF(1, 1));
    mouse(viewport, QEvent::MouseButtonPress, corner, Qt::LeftButton);
    const QPointF nearBottom(corner.x(), view.noteViewport().viewSize().height() - 5);
    for (int step = 1; step <= 4; ++step)
        mouse(viewport, QEvent::MouseMove, corner + (nearBottom - corner) * step / 4.0, Qt::LeftButton);
    QElapsedTimer held;
    held.start();
    test::spinUntil([&] { return held.elapsed() > 500; });
    EXPECT_EQ(view.noteViewport().contentOffset().y(), offsetBefore) << "no scrolling while a handle resizes";
    mouse(viewport, QEvent::MouseButtonRelease, nearBottom, Qt::NoButton);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto *r = controller->floatingView().index().find(name(first));
        return r && r->bounds.height() > start.height() + 20;
    })) << "the resize itself went through";
}
