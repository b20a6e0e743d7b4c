// A text box typed on a PDF page in a real window on an X server (xdotool's synthetic input): its
// 12-point text is as high on screen as the page's own 12-point text, the caret stands at the end of the
// typed text, a selection covers it, and composed input (an input method's commit) types into the box.
// Screenshots in both themes. Needs an X server and xdotool (run under xvfb-run with
// QT_QPA_PLATFORM=xcb); skips itself otherwise.

#include "overlay/OverlayStoreFixture.h"
#include "EditorWindow.h"
#include "Screenshot.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/NoteEditorController.h"
#include "pdfview/IPDFView.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

using namespace editor;

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans");
// The page's own line of capitals: 12-point text with its baseline here.
const QPointF kPageTextBaseline(40, 60);
// Where the text box is placed (it is centred there).
const QPointF kBoxPoint(200, 110);

// One Letter page with a line of 12-point capitals.
QByteArray pageWithTwelvePointText()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.setFont(QFont(kFamily, 12));
    painter.drawText(kPageTextBaseline, QStringLiteral("HHHHHH"));
    painter.end();
    return bytes;
}

// The rows and columns of pixels darker than mid grey inside `area`.
QRect inkBounds(const QImage &image, const QRect &area)
{
    QRect ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

}  // namespace

class TextBoxRealWindowTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        if (const QString unavailable = editortest::xSessionUnavailableReason(); !unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        ASSERT_TRUE(QFontDatabase::hasFamily(kFamily)) << "scripts/bootstrap installs fonts-dejavu-core";
        // Text boxes type in Helvetica by default: the same face as the page's text makes the heights comparable.
        QFont::insertSubstitution(QStringLiteral("Helvetica"), kFamily);
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(pageWithTwelvePointText());
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        ASSERT_NO_FATAL_FAILURE(shown.open(*manager, history.get(), note->objectID(), 1));
        controller->canvas().setZoomScale(3);
        test::spinFor(800);
        shown.activate();
    }
    void TearDown() override
    {
        shown.close();
        if (manager)
            OverlayStoreFixture::TearDown();
        QFont::removeSubstitutions(QStringLiteral("Helvetica"));
    }
    static void xdo(const QStringList &arguments, int settleMs = 200) { editortest::xdo(arguments, settleMs); }
    // Where a note point shows, in the window's pixels and on the screen.
    QPoint windowPixelOf(const QPointF &notePoint)
    {
        canvas::NoteCanvasView &view = controller->canvas();
        return view.viewport()->mapTo(window.get(), view.noteViewport().viewPointOf(notePoint).toPoint());
    }
    QPoint globalOf(const QPointF &notePoint) { return window->mapToGlobal(windowPixelOf(notePoint)); }

    // Chooses the text tool by its key and double-clicks at `kBoxPoint`, which places a box there.
    void placeBoxWithTheTextTool()
    {
        xdo({QStringLiteral("key"), QStringLiteral("t")});
        const QPoint at = globalOf(kBoxPoint);
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, 60);
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")},
            600);
    }
    QRect windowRectOf(const QRectF &noteRect)
    {
        return QRect(windowPixelOf(noteRect.topLeft()), windowPixelOf(noteRect.bottomRight()));
    }
    QImage grab()
    {
        test::spinFor(300);
        return window->screen()
            ->grabWindow(0, window->geometry().x(), window->geometry().y(), window->width(), window->height())
            .toImage();
    }

    editortest::EditorWindow shown;
    std::unique_ptr<QWidget> &window = shown.window;
    std::unique_ptr<NoteEditorController> &controller = shown.controller;
};

TEST_F(TextBoxRealWindowTest, TypedTwelvePointTextIsAsHighAsThePagesOwnAndTheCaretFollowsIt)
{
    placeBoxWithTheTextTool();
    annotations::FreeTextBoxItem *box = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (box = controller->freeTextEditing().editingBox()) != nullptr; }))
        << "a double click with the text tool places a text box and starts its editing";
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("HHHHHH")}, 600);
    ASSERT_EQ(box->attributedText().string(), QStringLiteral("HHHHHH"));
    ASSERT_TRUE(box->isEditing());

    // Where the caret is drawn: after the last typed glyph, from the line's top to its bottom.
    const QTextBlock block = box->document()->begin();
    const QTextLine line = block.layout()->lineAt(0);
    const QPointF blockOrigin = box->document()->documentLayout()->blockBoundingRect(block).topLeft();
    const QPoint caretTop = windowPixelOf(
        box->mapToScene(blockOrigin + QPointF(line.cursorToX(box->textCursor().position()), line.y())));
    const QPoint caretBottom = windowPixelOf(box->mapToScene(
        blockOrigin + QPointF(line.cursorToX(box->textCursor().position()), line.y() + line.height())));

    // The page's capitals and the typed ones (the caret left out), measured on the screen at zoom 3.
    QImage shot = grab();
    testsupport::saveImage(shot, QStringLiteral("text-box-window-measured"));
    const QRect pageText = inkBounds(shot, windowRectOf(QRectF(kPageTextBaseline - QPointF(5, 20), QSizeF(120, 26))));
    QRect typedArea = windowRectOf(box->sceneBoundingRect().adjusted(5, 5, -5, -5));
    typedArea.setRight(caretTop.x() - 3);
    const QRect typedText = inkBounds(shot, typedArea);
    ASSERT_FALSE(pageText.isEmpty());
    ASSERT_FALSE(typedText.isEmpty());
    EXPECT_NEAR(double(typedText.height()) / pageText.height(), 1.0, 0.08)
        << "typed " << typedText.height() << " pixels high, the page's own " << pageText.height();
    EXPECT_NEAR(double(typedText.width()) / pageText.width(), 1.0, 0.08)
        << "typed " << typedText.width() << " pixels wide, the page's own " << pageText.width();
    EXPECT_NEAR(caretTop.x(), typedText.right(), 3 * 1.5) << "the caret within a unit and a half of the ink";
    EXPECT_LE(caretTop.y(), typedText.top());
    EXPECT_GE(caretBottom.y(), typedText.bottom());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        EXPECT_FALSE(testsupport::saveImage(grab(), QStringLiteral("text-box-window-typed-%1").arg(theme)).isEmpty());
    });

    // Shift+Home selects the typed line; the selection is drawn over it.
    xdo({QStringLiteral("key"), QStringLiteral("shift+Home")}, 400);
    EXPECT_EQ(box->textCursor().selectedText(), QStringLiteral("HHHHHH"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        EXPECT_FALSE(testsupport::saveImage(grab(), QStringLiteral("text-box-window-selected-%1").arg(theme)).isEmpty());
    });

    // An input method's composition, then its commit, type into the box at the caret.
    xdo({QStringLiteral("key"), QStringLiteral("End")}, 200);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QInputMethodEvent preedit(QStringLiteral("e"), {});
    QCoreApplication::sendEvent(focus, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00e9"));
    QCoreApplication::sendEvent(focus, &commit);
    test::spinFor(300);
    EXPECT_EQ(box->attributedText().string(), QStringLiteral("HHHHHH\u00e9"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        EXPECT_FALSE(testsupport::saveImage(grab(), QStringLiteral("text-box-window-composed-%1").arg(theme)).isEmpty());
    });
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
}

// At zoom 1 the canvas draws a box's text unscaled, where a hinted font snapped the height of its glyphs to
// whole pixels (9 for a 12-point I, whose outline is 8.75 units high). Typed bars are measured on the
// screen to a fraction of a pixel: every pixel's darkness is the share of it the bars cover, so the ink
// over the ink of a row the bars fill is their height.
TEST_F(TextBoxRealWindowTest, TypedTextAtZoomOneIsItsFontsOwnHeight)
{
    controller->canvas().setZoomScale(1);
    test::spinFor(500);
    const canvas::NoteViewport &viewport = controller->canvas().noteViewport();
    const double pixelsPerUnit =
        (viewport.viewPointOf(QPointF(100, 100)).y() - viewport.viewPointOf(QPointF(100, 0)).y()) / 100;
    ASSERT_NEAR(pixelsPerUnit, 1, 1e-9) << "zoom 1 shows a unit as a pixel";
    placeBoxWithTheTextTool();
    annotations::FreeTextBoxItem *box = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (box = controller->freeTextEditing().editingBox()) != nullptr; }));
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("IIIIII")}, 600);
    ASSERT_EQ(box->attributedText().string(), QStringLiteral("IIIIII"));

    const QTextBlock block = box->document()->begin();
    const QTextLine line = block.layout()->lineAt(0);
    const QPointF blockOrigin = box->document()->documentLayout()->blockBoundingRect(block).topLeft();
    const QPoint caret = windowPixelOf(
        box->mapToScene(blockOrigin + QPointF(line.cursorToX(box->textCursor().position()), line.y())));
    QRect typedArea = windowRectOf(box->sceneBoundingRect().adjusted(5, 5, -5, -5));
    typedArea.setRight(caret.x() - 3);
    const QImage shot = grab().copy(typedArea).convertToFormat(QImage::Format_ARGB32);
    double ink = 0;
    double fullRow = 0;
    for (int y = 0; y < shot.height(); ++y) {
        double row = 0;
        for (int x = 0; x < shot.width(); ++x)
            row += (255 - qGray(shot.pixel(x, y))) / 255.0;
        ink += row;
        fullRow = std::max(fullRow, row);
    }
    ASSERT_GT(fullRow, 0);
    QFont large(kFamily);
    large.setPixelSize(1000);
    QPainterPath outline;
    outline.addText(0, 0, large, QStringLiteral("I"));
    const double expected = outline.boundingRect().height() * 12 / 1000;
    EXPECT_NEAR(ink / fullRow, expected, 0.1) << "the typed I's on the screen against the font's at 12 units";
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        EXPECT_FALSE(testsupport::saveImage(grab(), QStringLiteral("text-box-window-zoom-1-%1").arg(theme)).isEmpty());
    });
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
}
