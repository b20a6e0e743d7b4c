// The note editor in a real window on an X server: tools chosen by keys, a stroke drawn with the mouse,
// undone and redone with the keys, the lasso drawn round it, through xdotool's synthetic input.
// A right click on a shape and "Cover" from the canvas menu.
// Screenshots in both themes. Needs an X server and xdotool (run under xvfb-run with
// QT_QPA_PLATFORM=xcb); skips itself otherwise.

#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"
#include "Screenshot.h"

#include "editor/EditorActions.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "peninput/NotePenInput.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cmath>

using namespace editor;
using toolbars::AnnotationTool;

class EditorRealWindowTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(2));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        save(false);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), window.get());
        layout->addWidget(controller->widget());
        window->resize(900, 700);
        window->move(30, 30);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->windowHandle()->isExposed(); }));
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 2; }));
        test::spinFor(500);
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
        controller->widget()->setFocus();
    }
    void TearDown() override
    {
        controller.reset();
        window.reset();
        if (manager)
            OverlayStoreFixture::TearDown();
    }
    void xdo(const QStringList &arguments, int settleMs = 200)
    {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        ASSERT_TRUE(process.waitForFinished(10000));
        test::spinFor(settleMs);
    }
    QPoint globalOf(const QPointF &notePoint)
    {
        canvas::NoteCanvasView &view = controller->canvas();
        return view.viewport()->mapToGlobal(view.noteViewport().viewPointOf(notePoint).toPoint());
    }
    void moveTo(const QPointF &notePoint, int settleMs = 30)
    {
        const QPoint at = globalOf(notePoint);
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, settleMs);
    }
    void drag(const QList<QPointF> &points)
    {
        moveTo(points.first());
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 60);
        for (const QPointF &p : points.mid(1))
            moveTo(p);
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 400);
    }
    void screenshot(const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            const QImage shot = window->screen()->grabWindow(0, window->geometry().x(), window->geometry().y(),
                                                             window->width(), window->height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("editor-window-%1-%2").arg(name, theme)).isEmpty());
        });
    }
    int inkCount()
    {
        int count = 0;
        for (const auto &a : notesAnnotations())
            count += a->type() == annotations::kinds::BeautyInk;
        return count;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<NoteEditorController> controller;
};

TEST_F(EditorRealWindowTest, KeysChooseToolsAStrokeIsDrawnUndoneRedoneAndLassoed)
{
    xdo({QStringLiteral("key"), QStringLiteral("p")});
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST);
    EXPECT_EQ(controller->penInput().tool(), peninput::NotePenInput::Tool::Pen);
    QList<QPointF> wave;
    for (int i = 0; i <= 24; ++i)
        wave << QPointF(120 + i * 12, 220 + 40 * std::sin(i / 3.0));
    drag(wave);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; }, 8000)) << "the stroke was stored";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); })) << "the undo state follows";
    screenshot(QStringLiteral("drawn"));

    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 0; })) << "Ctrl+Z takes the stroke back while drawing";
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canRedo(); }));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return inkCount() == 1; })) << "Ctrl+Shift+Z brings it back";

    xdo({QStringLiteral("key"), QStringLiteral("l")});
    EXPECT_EQ(controller->currentMode(), CASENAME::CREATESELECTOR);
    QList<QPointF> loop;
    for (int i = 0; i <= 36; ++i)
        loop << QPointF(260 + 220 * std::cos(i * 3.14159265 / 18), 220 + 110 * std::sin(i * 3.14159265 / 18));
    drag(loop);
    EXPECT_EQ(controller->floatingView().selection().size(), 1) << "the lasso caught the stroke";
    EXPECT_EQ(controller->currentMode(), CASENAME::ANNOTATIONSELECTEDBYSELECTOR);
    screenshot(QStringLiteral("lassoed"));

    xdo({QStringLiteral("key"), QStringLiteral("t")});
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty()) << "the idle mode drops the selection";
    EXPECT_EQ(controller->actions().currentTool(), AnnotationTool::Text);

    // With the text tool a double click places a text box and types into it.
    moveTo(QPointF(330, 60));
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
         QStringLiteral("80"), QStringLiteral("1")}, 800);
    ASSERT_TRUE(test::spinUntil([&] { return controller->freeTextEditing().isEditing(); })) << "a new box is edited";
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Hello")}, 400);
    screenshot(QStringLiteral("typing"));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 600);
    EXPECT_FALSE(controller->freeTextEditing().isEditing());
    controller->floatingView().deselectAll();

    // A shape of the current style, then its border colour changed and undone by key.
    ASSERT_EQ(controller->actions().setShapeKind(2), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    EXPECT_EQ(controller->actions().setShapeBorderColor(QColor(20, 120, 40)), 1);
    test::spinFor(600);
    screenshot(QStringLiteral("shape"));
    const int annotationsBefore = int(notesAnnotations().size());
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 600);
    EXPECT_TRUE(test::spinUntil([&] { return int(notesAnnotations().size()) == annotationsBefore - 1; }))
        << "two undos take back the colour and the shape";
}

// A right click on a shape opens the canvas menu; "Cover" chosen with the mouse lays a card over it.
TEST_F(EditorRealWindowTest, ARightClickOnAShapeAndCoverLayACardOverIt)
{
    controller->setNotesFlavour(true);
    ASSERT_EQ(controller->actions().setShapeKind(0), 1);
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().selection().size() == 1; }));
    const overlay::IndexedRecord shape = controller->floatingView().selectedRecords().first();
    controller->floatingView().deselectAll();
    test::spinFor(400);

    // The menu runs its own event loop: it is looked at and used from inside it.
    QStringList offered;
    QStringList selectedInMenu;
    QTimer::singleShot(700, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        selectedInMenu = controller->floatingView().selection();
        QAction *cover = nullptr;
        for (QAction *action : menu->actions()) {
            offered << action->text();
            if (action->text() == QStringLiteral("Cover"))
                cover = action;
        }
        // One shot with the menu open (switching themes would close it).
        const QImage shot = window->screen()->grabWindow(0).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("editor-window-canvas-menu")).isEmpty());
        if (!cover) {
            menu->close();
            return;
        }
        const QPoint onItem = menu->mapToGlobal(menu->actionGeometry(cover).center());
        xdo({QStringLiteral("mousemove"), QString::number(onItem.x()), QString::number(onItem.y())}, 200);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    });
    moveTo(shape.bounds.center());
    xdo({QStringLiteral("click"), QStringLiteral("3")}, 3000);
    EXPECT_EQ(selectedInMenu, QStringList{shape.recordName}) << "the right click selected the shape";
    ASSERT_TRUE(offered.contains(QStringLiteral("Cover"))) << offered.join(", ").toStdString();

    const auto card = [&]() -> const overlay::IndexedRecord * {
        for (const overlay::IndexedRecord &r : controller->floatingView().index().records())
            if (r.isGroup && r.isCovering && !r.isCoveringHidden)
                return &controller->floatingView().index().records().find(r.recordName).value();
        return nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return card() != nullptr; }, 8000)) << "a card covers the shape";
    EXPECT_EQ(card()->bounds, shape.bounds);
    EXPECT_TRUE(controller->floatingView().selection().isEmpty());
    screenshot(QStringLiteral("covered"));
}
