// The note pane's bars in a real window narrowed through the toolbar's medium widths, in both flavours:
// every button shown draws its text and icon whole and none lies over another, and the pen, chosen from
// the bar or from its overflow menu, still draws. Screenshots of the real screen in both themes.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "Screenshot.h"
#include "XSession.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "overlay/FloatingView.h"
#include "peninput/NotePenInput.h"
#include "persistence/history/HistoryManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/TextFixtures.h"
#include "support/UndoingManager.h"
#include "support/WaitHelpers.h"
#include "toolbars/compact/CompactToolbarModel.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "toolbars/toolbar/views/ElidingLabel.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class ToolbarWidthsWindowTest : public ::testing::TestWithParam<bool> {
public:
    bool notesFlavour() const { return GetParam(); }
    QString flavourName() const { return notesFlavour() ? QStringLiteral("notes") : QStringLiteral("pdf"); }

    void SetUp() override
    {
        if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(dir.isValid());
        savedBundleIdentifier = app::currentBundleIdentifier();
        const app::Flavour &flavour = notesFlavour() ? app::notesFlavour() : app::pdfFlavour();
        app::setCurrentBundleIdentifier(flavour.bundleIdentifier);
        windowManager.emplace();
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), historyOwner);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("toolbar-widths"), dir.path());
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(flavour, *manager, *defaults, std::move(factories));
        WindowPrompts prompts;
        prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
        prompts.question = [](const QString &, const QStringList &, std::function<void(int)> answer) { answer(0); };
        window->setPrompts(prompts);
        QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [this](const QString &name) { opened = name; });
        window->resize(1100, 820);
        window->move(40, 40);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    }
    void TearDown() override
    {
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
        windowManager.reset();
        if (savedBundleIdentifier)
            app::setCurrentBundleIdentifier(*savedBundleIdentifier);
    }

    NoteCanvasPane &pane() { return *static_cast<NoteCanvasPane *>(window->notePane()); }

    void screenshot(const QString &name)
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            const QRect frame = window->frameGeometry();
            const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(
                testsupport::saveImage(shot, QStringLiteral("toolbarwidths-%1-%2-%3").arg(flavourName(), name, theme))
                    .isEmpty());
        });
    }

    // The buttons of the pane's bars as shown: every visible button of the note pane outside the
    // scrolling views (the canvas, the preset strips), whose contents scroll by design.
    QList<QAbstractButton *> barButtons()
    {
        QList<QAbstractButton *> shown;
        for (QAbstractButton *button : pane().paneWidget()->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            bool scrolls = false;
            for (QWidget *up = button->parentWidget(); up && !scrolls; up = up->parentWidget())
                scrolls = qobject_cast<QAbstractScrollArea *>(up) != nullptr;
            if (!scrolls)
                shown.append(button);
        }
        return shown;
    }

    // Laid out at `width`: the window has it and the pane's buttons have stopped moving.
    void waitUntilSettled(int width)
    {
        ASSERT_TRUE(test::spinUntil([&] {
            if (window->width() != width)
                return false;
            const QList<QAbstractButton *> before = barButtons();
            QList<QRect> frames;
            for (QAbstractButton *button : before)
                frames.append(QRect(button->mapToGlobal(QPoint()), button->size()));
            test::spinFor(300);
            const QList<QAbstractButton *> after = barButtons();
            if (after != before)
                return false;
            for (qsizetype i = 0; i < after.size(); ++i)
                if (QRect(after[i]->mapToGlobal(QPoint()), after[i]->size()) != frames[i])
                    return false;
            return true;
        })) << width << ": window " << window->width();
    }

    // Each shown button is at least as wide as it asks to be (so its text and icon are drawn whole) and
    // lies over no other.
    void expectBarsWhole(int width)
    {
        const QList<QAbstractButton *> buttons = barButtons();
        EXPECT_FALSE(buttons.isEmpty()) << width;
        const auto frameOf = [](QWidget *widget) { return QRect(widget->mapToGlobal(QPoint()), widget->size()); };
        for (QAbstractButton *button : buttons) {
            EXPECT_LE(button->sizeHint().width(), button->width())
                << width << ": \"" << button->text().toStdString() << "\" (" << button->objectName().toStdString()
                << ") is squeezed";
            EXPECT_TRUE(window->rect().contains(QRect(button->mapTo(window.get(), QPoint()), button->size())))
                << width << ": " << button->objectName().toStdString() << " lies outside the window";
            for (QAbstractButton *other : buttons) {
                if (other == button || other->isAncestorOf(button) || button->isAncestorOf(other))
                    continue;
                EXPECT_FALSE(frameOf(button).intersects(frameOf(other)))
                    << width << ": " << button->objectName().toStdString() << " lies over "
                    << other->objectName().toStdString();
            }
        }
    }

    void click(QWidget *widget)
    {
        ASSERT_TRUE(widget && widget->isVisible());
        EXPECT_TRUE(test::spinUntil([&] {
            moveTo(widget->mapToGlobal(widget->rect().center()) + QPoint(1, 0));
            moveTo(widget->mapToGlobal(widget->rect().center()));
            return widget->underMouse();
        })) << widget->objectName().toStdString() << " never under the pointer";
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }

    // Clicks the entry of the menu that just opened.
    void chooseFromOpenMenu(const QString &entry)
    {
        QMenu *menu = nullptr;
        ASSERT_TRUE(test::spinUntil([&] {
            menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == entry)
                chosen = action;
        ASSERT_TRUE(chosen) << "the overflow menu holds " << entry.toStdString();
        const QPoint at = menu->mapToGlobal(menu->actionGeometry(chosen).center());
        moveTo(at + QPoint(1, 0));
        moveTo(at);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }

    // The pen as a user chooses it at this width: the bar's own pen button, the toolbar's pen item or,
    // once the bar or the row has moved it away, the pen entry of their overflow menu; Ctrl+3 where the
    // compact toolbar stands in for the row.
    void choosePen()
    {
        editor::NoteEditorController &controller = pane().controller();
        if (controller.penInput().tool() == peninput::DrawingTool::Pen)
            return;
        toolbars::IPadToolbarController &toolbar = pane().toolbar();
        auto *pen = pane().paneWidget()->findChild<QAbstractButton *>(QStringLiteral("toolPen"));
        auto *barOverflow = pane().paneWidget()->findChild<QAbstractButton *>(QStringLiteral("noteBarOverflow"));
        if (pen && pen->isVisible()) {
            click(pen);
        } else if (pen && barOverflow && barOverflow->isVisible()) {
            click(barOverflow);
            chooseFromOpenMenu(QStringLiteral("Pen"));
        } else if (QAbstractButton *brush = toolbar.button(toolbars::ToolbarItem::ToolBrush); brush && brush->isVisible()) {
            click(brush);
        } else if (toolbar.isVisible() && toolbar.overflowItems().contains(toolbars::ToolbarItem::ToolBrush)) {
            click(toolbar.button(toolbars::ToolbarItem::Overflow));
            chooseFromOpenMenu(QStringLiteral("Pen"));
        } else {
            xdo({QStringLiteral("key"), QStringLiteral("ctrl+3")});
        }
        EXPECT_TRUE(test::spinUntil([&] { return controller.penInput().tool() == peninput::DrawingTool::Pen; }))
            << "the pen was not chosen";
    }

    // A zigzag dragged with the mouse across the middle of the page in view.
    void dragAcrossPage()
    {
        canvas::NoteCanvasView &view = pane().controller().canvas();
        const QPoint start = view.viewport()->mapToGlobal(view.viewport()->rect().center() - QPoint(60, 0));
        moveTo(start);
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 50);
        for (int step = 1; step <= 8; ++step)
            moveTo(start + QPoint(step * 12, (step % 2) * 16), 30);
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 300);
        window->flushPendingSaves([] {});
    }

    // A stroke drawn with the mouse across the middle of the page in view reaches the overlay.
    void expectPenDraws(int width)
    {
        editor::NoteEditorController &controller = pane().controller();
        const int before = int(controller.floatingView().index().size());
        dragAcrossPage();
        EXPECT_TRUE(test::spinUntil([&] { return int(controller.floatingView().index().size()) == before + 1; }))
            << width << ": the pen drew nothing";
    }

    QTemporaryDir dir;
    std::optional<QString> savedBundleIdentifier;
    std::optional<testsupport::WindowManager> windowManager;
    std::shared_ptr<persistence::HistoryManager> historyOwner = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QStringList alerts;
    QString opened;
};

TEST_P(ToolbarWidthsWindowTest, EveryBarButtonShowsWholeThroughTheMediumWidthsAndThePenStillDraws)
{
    const QString path = dir.filePath(QStringLiteral("Quarterly Figures.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        std::vector<fixtures::TextPage> pages(2, fixtures::TextPage{{{QPointF(72, 120), QStringLiteral("Figures")}}});
        file.write(fixtures::makeTextPdf(pages, 18));
    }
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    ASSERT_TRUE(test::spinUntil([&] { return pane().controller().canvas().isSharp(); }));

    for (const int width : {549, 480, 420, 360, 300}) {
        window->resize(width, window->height());
        waitUntilSettled(width);
        expectBarsWhole(width);
        choosePen();
        waitUntilSettled(width);  // a sliding page of the compact toolbar has come to rest
        expectBarsWhole(width);  // the pen's second row, too
        expectPenDraws(width);
        screenshot(QString::number(width));
        // The PDF flavour's other second rows with words in them: edit text, text and shapes.
        if (!notesFlavour() && pane().toolbar().isVisible()) {
            const struct {
                const char *key;
                toolbars::AnnotationTool tool;
            } rows[] = {{"ctrl+1", toolbars::AnnotationTool::EditText},
                        {"ctrl+2", toolbars::AnnotationTool::Text},
                        {"ctrl+6", toolbars::AnnotationTool::Shapes}};
            for (const auto &row : rows) {
                xdo({QStringLiteral("key"), QString::fromLatin1(row.key)});
                ASSERT_TRUE(test::spinUntil([&] { return pane().toolbar().model().currentAnnotationTool() == row.tool; }))
                    << width << ": " << row.key;
                waitUntilSettled(width);
                expectBarsWhole(width);
                if (row.tool == toolbars::AnnotationTool::Shapes)
                    screenshot(QStringLiteral("%1-shapes").arg(width));
            }
        }
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// The window narrowed until the compact toolbar takes over, and widened again: each time the mode comes to
// rest, with the text tool on the compact toolbar and no tool on the wide one.
TEST_P(ToolbarWidthsWindowTest, TheToolComesToRestWhenTheOtherToolbarTakesOver)
{
    const QString path = dir.filePath(QStringLiteral("Rest.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makeTextPdf({fixtures::TextPage{{{QPointF(72, 120), QStringLiteral("Rest")}}}}, 18));
    }
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    ASSERT_TRUE(test::spinUntil([&] { return pane().controller().canvas().isSharp(); }));
    editor::NoteEditorController &controller = pane().controller();
    window->resize(549, window->height());
    waitUntilSettled(549);
    ASSERT_FALSE(toolbars::showsCompactToolbar(pane().paneWidget()->width()));
    choosePen();
    ASSERT_EQ(controller.actions().currentTool(), toolbars::AnnotationTool::Brush);
    window->resize(300, window->height());
    waitUntilSettled(300);
    ASSERT_TRUE(toolbars::showsCompactToolbar(pane().paneWidget()->width()));
    EXPECT_EQ(controller.actions().currentTool(), toolbars::AnnotationTool::Text);
    EXPECT_EQ(controller.currentMode(), editor::CASENAME::WAITING);
    choosePen();
    window->resize(549, window->height());
    waitUntilSettled(549);
    EXPECT_EQ(controller.actions().currentTool(), toolbars::AnnotationTool::None);
    EXPECT_EQ(controller.currentMode(), editor::CASENAME::WAITING);
}

// The pen-only switch beside the eraser: on, the editor takes the pen-only drawing mode and a mouse drag
// draws nothing (the mouse scrolls and selects; only a pen draws); off again, the mouse draws.
TEST_P(ToolbarWidthsWindowTest, ThePenOnlySwitchKeepsTheMouseFromDrawing)
{
    const QString path = dir.filePath(QStringLiteral("PenOnly.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makeTextPdf(
            {fixtures::TextPage{{{QPointF(72, 120), QStringLiteral("Pen only")}}}}, 18));
    }
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    ASSERT_TRUE(test::spinUntil([&] { return pane().controller().canvas().isSharp(); }));
    editor::NoteEditorController &controller = pane().controller();
    waitUntilSettled(window->width());
    choosePen();
    ASSERT_EQ(controller.currentMode(), editor::CASENAME::DRAWING_PENCILNOTEXIST);
    QAbstractButton *penOnly = pane().toolbar().button(toolbars::ToolbarItem::DrawWithPencil);
    ASSERT_TRUE(penOnly && penOnly->isVisible()) << "the switch stands in the pen's row";

    click(penOnly);
    ASSERT_TRUE(
        test::spinUntil([&] { return controller.currentMode() == editor::CASENAME::DRAWING_PENCILEXIST; }));
    EXPECT_TRUE(pane().toolbar().model().shouldDrawWithPencil());
    EXPECT_EQ(controller.penInput().tool(), peninput::DrawingTool::Pen) << "the pen stays chosen";
    screenshot(QStringLiteral("pen-only"));
    const int before = int(controller.floatingView().index().size());
    dragAcrossPage();
    test::spinFor(500);
    EXPECT_EQ(int(controller.floatingView().index().size()), before) << "the mouse drew with the switch on";

    click(penOnly);
    ASSERT_TRUE(test::spinUntil(
        [&] { return controller.currentMode() == editor::CASENAME::DRAWING_PENCILNOTEXIST; }));
    expectPenDraws(window->width());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// The notes flavour's window as it opens at twice the scale on a 1920×1080 screen (720 by 520 points; the
// ctest entry mainwindow_window_xvfb_scale2 runs this case under QT_SCALE_FACTOR=2): the bar keeps the
// start of the document's name, moving buttons into its overflow first, and the stamp strip, too narrow
// for its stamps, shows a button at its end that brings the last one ("SIGN HERE") into view.
TEST_P(ToolbarWidthsWindowTest, ANarrowNotesWindowKeepsTheNameAndReachesEveryStamp)
{
    if (!notesFlavour())
        GTEST_SKIP() << "the PDF flavour's bar is the toolbar's top row";
    const QString path = dir.filePath(QStringLiteral("Quarterly Figures Report.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makeTextPdf({fixtures::TextPage{{{QPointF(72, 120), QStringLiteral("Figures")}}}}, 18));
    }
    window->resize(720, 520);
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty() && window->pendingImports() == 0; }));
    ASSERT_TRUE(test::spinUntil([&] { return pane().controller().canvas().isSharp(); }));
    waitUntilSettled(720);
    expectBarsWhole(720);

    auto *title = pane().paneWidget()->findChild<toolbars::ElidingLabel *>(QStringLiteral("noteTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(title->shownText().startsWith(QStringLiteral("Quarterly Fi"))) << title->shownText().toStdString();

    auto *stamps = pane().paneWidget()->findChild<toolbars::ToolbarStampDataSource *>();
    ASSERT_NE(stamps, nullptr);
    ASSERT_TRUE(stamps->isVisible());
    toolbars::SwatchStrip &strip = *stamps->collectionView;
    const int last = strip.count() - 1;
    ASSERT_GE(last, 1);
    const auto lastInView = [&] {
        const QRectF cell = strip.stripLayout().cellRect(last);
        return cell.left() >= 0 && cell.right() <= strip.width() + 0.5;
    };
    ASSERT_FALSE(lastInView()) << "the window is wide enough for every stamp: nothing to show";
    ASSERT_TRUE(strip.stripLayout().hasCellsAfter(strip.width())) << "cells out of view, and no button shows it";
    screenshot(QStringLiteral("notes-720-stamps-cut"));
    for (int press = 0; press < strip.count() && strip.stripLayout().hasCellsAfter(strip.width()); ++press) {
        const QPoint button = strip.mapToGlobal(QPoint(strip.width() - 6, strip.height() / 2));
        moveTo(button + QPoint(-1, 0));
        moveTo(button);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    }
    EXPECT_TRUE(lastInView()) << "the end button never brought the last stamp into view";
    EXPECT_TRUE(strip.stripLayout().hasCellsBefore()) << "and the strip shows a way back";
    screenshot(QStringLiteral("notes-720-stamps-paged"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, ToolbarWidthsWindowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Notes" : "Pdf"; });

}  // namespace
}  // namespace mainwindow
