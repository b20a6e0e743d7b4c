// The Pagewright window on a real X server: the keys of the Edit, View and Window menus act on the open
// note, typed with xdotool on the canvas where nothing is being typed. Ctrl+1 to Ctrl+6 press the
// toolbar's tool buttons, Ctrl+7 shows and hides the page strip, Space and Shift+Space page down and up,
// Ctrl+A selects the text of the page in view, and its edit menu shows every item whole. Help ›
// "Pagewright Guide", clicked in the menu bar, imports the bundled guide and opens it.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"

#include "editor/EditorActions.h"
#include "pages/views/PageStripPanel.h"
#include "pdfview/IPDFView.h"
#include "pdfview/PageTextLayer.h"
#include "pdfview/PageTextSelection.h"
#include "peninput/NotePenInput.h"
#include "platform/pdf/TextFixtures.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class MenuKeysWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("menu-keys-window-test"), QSize(1200, 860)); }

    NoteCanvasPane &pane() { return *static_cast<NoteCanvasPane *>(window->notePane()); }
    void key(const QString &keys) { xdo({QStringLiteral("key"), keys}, 300); }
};

}  // namespace

TEST_F(MenuKeysWindowTest, TheMenusKeysChooseToolsPageShowTheStripAndSelectThePagesText)
{
    std::vector<fixtures::TextPage> pages(4, fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("a later page")}}});
    pages[0] = fixtures::TextPage{{{QPointF(72, 100), QStringLiteral("the opening page")}}};
    const QString path = dir.filePath(QStringLiteral("Menu Keys.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makeTextPdf(pages));
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.document() && view.document()->pageCount() == 4 && view.isSharp(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    test::spinFor(800);  // the pane's placement plays out
    // A click on the paper beside the text gives the canvas the keys.
    const QRectF firstPage = controller().pdfView().layout().pageRect(0);
    moveTo(globalOf(firstPage.topLeft() + QPointF(firstPage.width() * 0.8, 300)));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    ASSERT_TRUE(test::spinUntil([&] { return view.hasFocus(); }));

    toolbars::IPadToolbarController &toolbar = pane().toolbar();
    editor::EditorActions &actions = controller().actions();
    using toolbars::AnnotationTool;
    const struct {
        const char *keys;
        AnnotationTool tool;
        toolbars::ToolbarItem shownItem;  // an item of the tool's second row
    } tools[] = {
        {"ctrl+6", AnnotationTool::Shapes, toolbars::ToolbarItem::Shape0},
        {"ctrl+5", AnnotationTool::Image, toolbars::ToolbarItem::ImageSeeAllPhotos},
        {"ctrl+2", AnnotationTool::Text, toolbars::ToolbarItem::AddWatermark},
        {"ctrl+1", AnnotationTool::EditText, toolbars::ToolbarItem::EditPDFLabel},
        {"ctrl+4", AnnotationTool::Selector, toolbars::ToolbarItem::SelectorLabel},
        {"ctrl+3", AnnotationTool::Brush, toolbars::ToolbarItem::Eraser},
    };
    for (const auto &row : tools) {
        key(QString::fromLatin1(row.keys));
        EXPECT_TRUE(test::spinUntil([&] {
            return toolbar.model().currentAnnotationTool() == row.tool && actions.currentTool() == row.tool;
        })) << row.keys;
        EXPECT_TRUE(toolbar.isPlaced(row.shownItem)) << row.keys;
    }
    EXPECT_EQ(controller().penInput().tool(), peninput::DrawingTool::Pen) << "Draw takes the pen";
    key(QStringLiteral("ctrl+3"));
    EXPECT_TRUE(test::spinUntil([&] { return toolbar.model().currentAnnotationTool() == AnnotationTool::None; }))
        << "a second Ctrl+3 lets the pen go, as a second click on its button";

    // Ctrl+7 shows the strip hidden so far, and hides it again.
    QWidget *strip = window->findChild<pages::PageStripPanel *>();
    ASSERT_TRUE(strip);
    ASSERT_FALSE(strip->isVisible());
    key(QStringLiteral("ctrl+7"));
    EXPECT_TRUE(test::spinUntil([&] { return strip->isVisible(); }));
    key(QStringLiteral("ctrl+7"));
    EXPECT_TRUE(test::spinUntil([&] { return !strip->isVisible(); }));
    EXPECT_EQ(defaults->boolIfPresent(QStringLiteral("showThumb")), false);

    // Space pages down by four fifths of a page, Shift+Space back up.
    const canvas::NoteViewport &viewport = view.noteViewport();
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    const double top = viewport.contentOffset().y();
    const double step = 0.8 * firstPage.height() * viewport.zoomScale();
    key(QStringLiteral("space"));
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(viewport.contentOffset().y() - (top + step)) < 0.5; }))
        << viewport.contentOffset().y() << " after Space from " << top << ", a step of " << step;
    key(QStringLiteral("shift+space"));
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(viewport.contentOffset().y() - top) < 0.5; }))
        << viewport.contentOffset().y() << " after Shift+Space";

    // Ctrl+A selects the text of the page in the middle of the view and opens its edit menu; Escape
    // closes the menu, a second Escape lets the text go.
    ASSERT_TRUE(test::spinUntil([&] { return controller().pageText().selection().pageText(0) != nullptr; }));
    key(QStringLiteral("ctrl+a"));
    EXPECT_TRUE(test::spinUntil([&] {
        return controller().pageText().selection().selectedText().trimmed() == QStringLiteral("the opening page");
    })) << controller().pageText().selection().selectedText().toStdString();
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(300);
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("menukeys-select-all-%1").arg(theme)).isEmpty());
    });
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::activePopupWidget() != nullptr; }));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::activePopupWidget() == nullptr; }));
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(test::spinUntil([&] { return !controller().pageText().hasSelection(); }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(MenuKeysWindowTest, TheHelpMenusGuideIsEnabledAndOpensTheGuide)
{
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    QMenuBar *bar = window->menuBar();
    QAction *help = nullptr;
    for (QAction *action : bar->actions())
        if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Help"))
            help = action;
    ASSERT_TRUE(help && help->menu());
    moveTo(bar->mapToGlobal(bar->actionGeometry(help).center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    QMenu *menu = help->menu();
    ASSERT_TRUE(test::spinUntil([&] { return menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed(); }));
    QAction *guide = nullptr;
    for (QAction *action : menu->actions())
        if (action->text() == QStringLiteral("Pagewright Guide"))
            guide = action;
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isEnabled());
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(300);
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("menukeys-help-menu-%1").arg(theme)).isEmpty());
    });
    moveTo(menu->mapToGlobal(menu->actionGeometry(guide).center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    EXPECT_TRUE(window->isDocumentShown());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pagewright Guide Mac — %1").arg(app::pdfFlavour().productName));
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.document() && view.document()->pageCount() >= 2 && view.isSharp(); }));
    test::spinFor(800);  // the pane's placement plays out, for the picture
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(300);
        const QRect frame = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("menukeys-guide-open-%1").arg(theme)).isEmpty());
    });
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace mainwindow
