// A text box edited in place on the note editor's canvas: a double click on the selected box starts it,
// keys go to the box (not to the editor's commands), the preset bar and its presets, Escape ends it, the
// text is stored as one step of the note's history.

#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"

#include "support/Screenshot.h"

#include "KeyInput.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "editor/EditorActions.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textboxes/FontBase.h"
#include "textstyles/FreeTextAccessoryBar.h"
#include "textstyles/FreeTextBoxSession.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QGraphicsScene>
#include <QWidget>

using namespace editor;
namespace kinds = annotations::kinds;

class FreeTextEditingTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(2));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        box = annotation(kinds::FreeText, kBox);
        text::TextAttributes attributes;
        attributes.font = text::Font{QStringLiteral("Helvetica"), 12, 400, false};
        attributes.foregroundColor = QColor(Qt::black);
        box->setContents(annotations::archivedAttributedText(text::AttributedString(QStringLiteral("Hello"), attributes)));
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
        // The offscreen platform activates no window: the scene takes key input once told it is active.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(controller->canvas().scene(), &activate);
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 2; }));
        ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(name()) != nullptr; }));
    }
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }

    QString name() const { return box->recordName().value_or(QString()); }
    QPoint viewPoint(const QPointF &notePoint) const
    {
        return controller->canvas().noteViewport().viewPointOf(notePoint).toPoint();
    }
    void mouse(QEvent::Type type, const QPointF &notePoint)
    {
        const QPointF at = viewPoint(notePoint);
        QMouseEvent event(type, at, controller->canvas().viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &event);
    }
    void doubleClick(const QPointF &notePoint)
    {
        mouse(QEvent::MouseButtonPress, notePoint);
        mouse(QEvent::MouseButtonRelease, notePoint);
        mouse(QEvent::MouseButtonDblClick, notePoint);
        mouse(QEvent::MouseButtonRelease, notePoint);
    }
    // The record as the main context has it once the save merged into it.
    text::AttributedString storedText() const { return annotations::attributedText(*box); }

    static constexpr QRectF kBox{100, 100, 200, 40};
    QWidget window;
    std::unique_ptr<NoteEditorController> controller;
    std::shared_ptr<persistence::Annotation> box;
};

TEST_F(FreeTextEditingTest, ADoubleClickStartsEditingAndKeysTypeIntoTheBoxNotTheEditor)
{
    FreeTextEditingHost &host = controller->freeTextEditing();
    doubleClick(kBox.center());
    ASSERT_TRUE(host.isEditing());
    ASSERT_TRUE(host.accessoryBar());
    EXPECT_TRUE(host.accessoryBar()->isVisible());
    EXPECT_EQ(host.accessoryBar()->fontItems().size(), 5) << "the five default presets";
    EXPECT_EQ(host.accessoryBar()->geometry().bottom(), controller->canvas().viewport()->rect().bottom());

    const int rows = historyRows();
    QWidget *canvas = &controller->canvas();
    sendKey(canvas, Qt::Key_End);
    sendKey(canvas, Qt::Key_Exclam, QStringLiteral("!"));
    sendKey(canvas, Qt::Key_Backspace);
    sendKey(canvas, Qt::Key_Delete);  // at the end: nothing, and not the record
    typeText(canvas, QStringLiteral(" world"));
    EXPECT_EQ(host.editingBox()->attributedText().string(), QStringLiteral("Hello world"));
    EXPECT_NE(controller->floatingView().index().find(name()), nullptr) << "Delete did not delete the box";

    sendKey(canvas, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(host.isEditing());
    QCoreApplication::processEvents();
    EXPECT_FALSE(host.accessoryBar());
    EXPECT_TRUE(test::spinUntil([&] { return storedText().string() == QStringLiteral("Hello world"); }));
    EXPECT_GT(historyRows(), rows) << "stored as steps of the note's history";
}

// The caret and selection of a box being typed in show their style on the toolbar; a font chosen there with
// only a caret in the box restyles the whole box and its record, and the box stays in typing.
TEST_F(FreeTextEditingTest, TheBoxsSelectionShowsItsStyleAndAToolbarFontAtACaretRestylesTheWholeBox)
{
    FreeTextEditingHost &host = controller->freeTextEditing();
    std::shared_ptr<textboxes::FontBase> shown;
    QObject::connect(&controller->actions(), &EditorActions::textStyleShown,
                     [&](const std::shared_ptr<textboxes::FontBase> &style) { shown = style; });
    doubleClick(kBox.center());
    ASSERT_TRUE(host.isEditing());
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown) << "the caret placed by the double click";
    EXPECT_EQ(shown->mFontName, QStringLiteral("Helvetica"));
    EXPECT_EQ(shown->mFontSize, 12);
    QWidget *canvas = &controller->canvas();
    sendKey(canvas, Qt::Key_End);
    shown.reset();
    QKeyEvent select(QEvent::KeyPress, Qt::Key_Home, Qt::ShiftModifier);
    QCoreApplication::sendEvent(canvas, &select);
    ASSERT_TRUE(shown) << "a selection made with the keys";
    EXPECT_EQ(shown->mFontName, QStringLiteral("Helvetica"));
    sendKey(canvas, Qt::Key_End);

    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    auto style = std::make_shared<textboxes::FontBase>(family, true, false, QColor(0, 0, 200), QString(), 30,
                                                       textboxes::FontParagraphType::Body);
    controller->applyFontToSelection(style);
    EXPECT_TRUE(host.isEditing());
    const text::AttributedString restyled = host.editingBox()->attributedText();
    EXPECT_EQ(restyled.string(), QStringLiteral("Hello"));
    for (int at : {0, 4}) {
        EXPECT_EQ(restyled.attributesAt(at).font, (text::Font{family, 30})) << at;
        EXPECT_TRUE(restyled.attributesAt(at).underline) << at;
        EXPECT_EQ(restyled.attributesAt(at).foregroundColor, QColor(0, 0, 200)) << at;
    }
    // The toolbar's turn right after: the box keeps its typing through a focus change of that moment.
    host.editingBox()->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(host.isEditing()) << "held while the toolbar applies the font";
    EXPECT_TRUE(host.editingBox()->hasFocus()) << "and the focus came back";
    sendKey(canvas, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(test::spinUntil([&] { return storedText().attributesAt(0).font == text::Font{family, 30}; }))
        << "the restyled text is stored";
    EXPECT_TRUE(test::spinUntil([&] { return box->fontName() == family; })) << "the record keeps the font's name";
    EXPECT_EQ(box->fontSize(), 30.0f);
}

TEST_F(FreeTextEditingTest, APresetFromTheBarRestylesTheBoxAndAClickOutsideEndsEditing)
{
    FreeTextEditingHost &host = controller->freeTextEditing();
    doubleClick(kBox.center());
    ASSERT_TRUE(host.isEditing());
    textstyles::FreeTextBoxSession *session = host.session();
    ASSERT_TRUE(session);
    host.accessoryBar()->fontItems().at(0)->click();  // "Title", 22 points
    EXPECT_TRUE(host.isEditing()) << "the bar's buttons do not take the focus from the box";
    EXPECT_EQ(session->selectedFontIdx(), 0);
    EXPECT_EQ(host.editingBox()->attributedText().attributesAt(0).font->pointSize, 22);
    settle();
    mouse(QEvent::MouseButtonPress, QPointF(400, 500));
    mouse(QEvent::MouseButtonRelease, QPointF(400, 500));
    settle();
    EXPECT_FALSE(host.isEditing());
    EXPECT_TRUE(test::spinUntil([&] {
        const auto font = storedText().attributesAt(0).font;
        return font && font->pointSize == 22;
    }));
}

TEST_F(FreeTextEditingTest, ScreenshotsWhileEditingInBothThemes)
{
    doubleClick(kBox.center());
    ASSERT_TRUE(controller->freeTextEditing().isEditing());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, QStringLiteral("editor_textbox_editing_") + suffix).isEmpty());
    });
}
