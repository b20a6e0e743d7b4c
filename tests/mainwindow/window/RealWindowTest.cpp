// The Pagewright window on a real X server: a three-page PDF with an ink stroke, a highlight and a square
// is imported and opened on the note canvas, scrolled with the wheel, zoomed with Ctrl+wheel, its square
// clicked, deleted and brought back with Ctrl+Z, all through xdotool's synthetic input under openbox;
// the stores are then read with SQLite. Screenshots of the real screen in both themes.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "mainwindow/ImportFixture.h"
#include "PagewrightWindowFixture.h"
#include "platform/pdf/AnnotationFixtures.h"

#include "Screenshot.h"
#include "XSession.h"
#include "environment/Environment.h"
#include "environment/Flavour.h"
#include "platform/ui/ColorAssets.h"
#include "editor/NoteEditorController.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "mainwindow/ShareJob.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/pdf/Document.h"
#include "overlay/FloatingView.h"
#include "persistence/history/HistoryManager.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/UserDefaults.h"
#include "ink/BrushBase.h"
#include "peninput/NotePenInput.h"
#include "toolbars/pickers/ColorButtons.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/ToolbarBrushDataSource.h"
#include "toolbars/strips/ToolbarTextDataSource.h"
#include "toolbars/compact/CarouselLook.h"
#include "toolbars/compact/CycleTools.h"
#include "toolbars/compact/views/CompactPageWidgets.h"
#include "toolbars/compact/views/ICyclePhoneToolbarController.h"
#include "toolbars/compact/views/CyclePanelSheet.h"
#include "toolbars/toolbar/views/ElidingLabel.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QAbstractButton>
#include <QToolButton>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <cmath>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

const QRectF kSquarePdfRect(150, 400, 200, 150);  // on the second page, PDF space (y up)

QByteArray annotatedPdf()
{
    fixtures::AnnotatedPdf pdf(std::vector<QRectF>(3, QRectF(0, 0, 612, 792)));
    for (int i = 0; i < 3; ++i) {
        // Grey bars standing for lines of text, and a frame a little inside the page edge.
        std::string content = "0.85 g\n";
        for (int line = 0; line < 20; ++line)
            content += "72 " + std::to_string(680 - line * 28) + " " + std::to_string(300 + (line * 37) % 160) + " 10 re f\n";
        content += "0.6 G 1 w 36 36 540 720 re S\n";
        pdf.page(i).replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf.pdf(), content));
    }
    pdf.annotate(0, "<< /Type /Annot /Subtype /Ink /Rect [100 480 320 610] /C [0 0 1] /BS << /W 4 >> "
                    "/InkList [[110 550 160 600 210 500 260 600 310 550]] >>");
    pdf.annotate(0, "<< /Type /Annot /Subtype /Highlight /Rect [72 676 380 694] /C [1 0.9 0] "
                    "/QuadPoints [72 694 380 694 72 676 380 676] >>");
    pdf.annotate(1, "<< /Type /Annot /Subtype /Square /Rect [150 400 350 550] /C [0 0.5 0] /IC [0.3 0.9 0.3] "
                    "/BS << /W 4 >> >>");
    QPDFWriter writer(pdf.pdf());
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

class RealWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("real-window-test"), QSize(1200, 860)); }

    // `prepare` runs once each theme is applied and `finish` after its shot: a popover opened by
    // `prepare` then takes the picture around its bubble in the theme of the shot.
    void screenshot(const QString &name, const std::function<void()> &prepare = {},
                    const std::function<void()> &finish = {})
    {
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            test::spinFor(300);
            if (prepare) {
                prepare();
                test::spinFor(400);  // what it opened is mapped and drawn
            }
            const QImage shot = window->screen()->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
                                                             window->frameGeometry().width(),
                                                             window->frameGeometry().height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("realwindow-%1-%2").arg(name, theme)).isEmpty());
            if (finish)
                finish();
        });
    }
    // The rows of the stores' Annotation tables, read with the sqlite3 program.
    QStringList storedAnnotations(const QString &column)
    {
        QStringList rows;
        const QDir data(dir.filePath(QStringLiteral("data")));
        for (const QString &file : data.entryList({QStringLiteral("*.sqlite")}, QDir::Files)) {
            QProcess sqlite;
            sqlite.start(QStringLiteral("sqlite3"),
                         {data.filePath(file), QStringLiteral("SELECT \"%1\" FROM Annotation;").arg(column)});
            sqlite.waitForFinished(10000);
            if (sqlite.exitCode() != 0)
                continue;  // a store without the table
            for (const QByteArray &line : sqlite.readAllStandardOutput().split('\n'))
                if (!line.trimmed().isEmpty())
                    rows.append(QString::fromUtf8(line.trimmed()));
        }
        return rows;
    }

};

TEST_F(RealWindowTest, AnImportedDocumentIsScrolledZoomedAndEditedWithMouseAndKeys)
{
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
        GTEST_SKIP() << "sqlite3 is not installed";
    const QString path = dir.filePath(QStringLiteral("Annotated Report.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(annotatedPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    overlay::FloatingView &overlay = controller().floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().size() == 3 && controller().canvas().document(); }))
        << "records shown: " << overlay.index().size();
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    // The pane's placement has played out: the canvas spans the window beside the page strip.
    int stripWidth = 0;
    for (const QWidget *child : window->findChildren<QWidget *>())
        if (child->inherits("pages::PageStripPanel") && child->isVisible())
            stripWidth = child->width();
    EXPECT_TRUE(test::spinUntil([&] { return view.width() >= window->width() - stripWidth - 4; }))
        << view.width() << " beside a strip of " << stripWidth;
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    screenshot(QStringLiteral("opened"));

    // The overlay's frames are the pages the canvas shows.
    const pdf::NoteLayout layout = view.document()->layout;
    ASSERT_EQ(layout.pageCount(), 3);
    ASSERT_EQ(overlay.pageFrames().pageRects().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(overlay.pageFrames().pageRects()[i], layout.pageRect(i));

    // The wheel scrolls down, Ctrl+wheel zooms in around the pointer.
    moveTo(view.viewport()->mapToGlobal(view.viewport()->rect().center()));
    const double offsetBefore = view.noteViewport().contentOffset().y();
    xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("4"), QStringLiteral("--delay"),
         QStringLiteral("60"), QStringLiteral("5")}, 800);
    EXPECT_GT(view.noteViewport().contentOffset().y(), offsetBefore + 100);
    const double zoomBefore = view.noteViewport().zoomScale();
    xdo({QStringLiteral("keydown"), QStringLiteral("ctrl")}, 50);
    xdo({QStringLiteral("click"), QStringLiteral("4")}, 300);
    xdo({QStringLiteral("keyup"), QStringLiteral("ctrl")}, 500);
    EXPECT_GT(view.noteViewport().zoomScale(), zoomBefore * 1.05);
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    screenshot(QStringLiteral("zoomed"));

    // The square: its record lies on the second page where the PDF put it.
    QString square;
    QRectF squareBounds;
    for (const overlay::IndexedRecord *record : overlay.index().tapCandidates())
        if (record->kind == annotations::AnnotationKind::Square) {
            square = record->recordName;
            squareBounds = record->bounds;
        }
    ASSERT_FALSE(square.isEmpty());
    const QRectF page = layout.pageRect(1);
    EXPECT_NEAR(squareBounds.left(), page.left() + kSquarePdfRect.left(), 4);
    EXPECT_NEAR(squareBounds.top(), page.top() + 792 - kSquarePdfRect.bottom(), 4);
    view.scrollRectToVisible(squareBounds.adjusted(-40, -40, 40, 40));
    test::spinFor(400);

    // A click selects it, Delete deletes it, Ctrl+Z brings it back.
    moveTo(globalOf(squareBounds.center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_EQ(overlay.selection(), QStringList{square});
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    screenshot(QStringLiteral("selected"));
    xdo({QStringLiteral("key"), QStringLiteral("Delete")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return !storedAnnotations(QStringLiteral("recordName")).contains(square); }))
        << "the deletion reached the store";
    EXPECT_TRUE(test::spinUntil([&] { return overlay.index().find(square) == nullptr; }));
    EXPECT_EQ(storedAnnotations(QStringLiteral("recordName")).size(), 2);
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return storedAnnotations(QStringLiteral("recordName")).contains(square); }))
        << "undo brought it back";
    EXPECT_TRUE(test::spinUntil([&] { return overlay.index().find(square) != nullptr; }));
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    screenshot(QStringLiteral("undone"));

    // A press on the square and a drag move it; a drag on its rotate handle (the bottom left corner)
    // turns it, snapping to 45 degrees. Each drag is saved once.
    const QRectF restored = overlay.index().find(square)->bounds;
    const QPointF shift(60 / view.noteViewport().zoomScale(), 30 / view.noteViewport().zoomScale());
    moveTo(globalOf(restored.center()));
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 100);
    for (int step = 1; step <= 6; ++step)
        moveTo(globalOf(restored.center() + shift * step / 6.0));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 500);
    EXPECT_EQ(overlay.selection(), QStringList{square});
    EXPECT_TRUE(test::spinUntil([&] {
        const QPointF moved = overlay.index().find(square)->bounds.topLeft() - restored.topLeft();
        return std::abs(moved.x() - shift.x()) < 2 && std::abs(moved.y() - shift.y()) < 2;
    })) << "the move reached the overlay's records";
    const QRectF moved = overlay.index().find(square)->bounds;
    const QPointF centre = moved.center();
    const QPointF handle = moved.bottomLeft() - centre;
    const double turn = 44 * 3.14159265 / 180;
    moveTo(globalOf(moved.bottomLeft()));
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 100);
    for (int step = 1; step <= 6; ++step) {
        const double a = turn * step / 6;
        moveTo(globalOf(centre + 1.5 * QPointF(handle.x() * std::cos(a) - handle.y() * std::sin(a),
                                               handle.x() * std::sin(a) + handle.y() * std::cos(a))));
    }
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 500);
    EXPECT_TRUE(test::spinUntil([&] {
        return std::abs(std::remainder(overlay.index().find(square)->rotation - 45, 360.0)) < 0.01;
    })) << "turned to " << overlay.index().find(square)->rotation;
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    screenshot(QStringLiteral("turned"));
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 500);
    EXPECT_TRUE(test::spinUntil([&] { return std::abs(overlay.index().find(square)->rotation) < 0.01; }))
        << "undo takes the turn back";

    // Quit: every save is written; the stores hold the three annotations.
    bool flushed = false;
    window->flushPendingSaves([&] { flushed = true; });
    ASSERT_TRUE(test::spinUntil([&] { return flushed; }));
    window.reset();
    manager.reset();
    QCoreApplication::processEvents();
    const QStringList stored = storedAnnotations(QStringLiteral("recordName"));
    EXPECT_EQ(stored.size(), 3);
    EXPECT_TRUE(stored.contains(square));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// The PDF program's toolbar shows each preset strip in its tool's second row.
// A square moved by a drag and brought back by Ctrl+Z: a lasso round the place it was moved to catches
// nothing, and one round where it lies now catches it (the outline used to stay at the moved place, so a
// lasso caught an object lying outside it).
TEST_F(RealWindowTest, ALassoCatchesAnObjectWhereItLiesAfterAMoveIsUndone)
{
    const QString path = dir.filePath(QStringLiteral("Lasso.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(annotatedPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    overlay::FloatingView &overlay = controller().floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.index().size() == 3 && controller().canvas().document(); }));
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    QString square;
    for (const overlay::IndexedRecord *record : overlay.index().tapCandidates())
        if (record->kind == annotations::AnnotationKind::Square)
            square = record->recordName;
    ASSERT_FALSE(square.isEmpty());
    const QRectF original = overlay.index().find(square)->bounds;
    view.scrollRectToVisible(original.adjusted(-40, -40, 40, original.height() + 120));
    test::spinFor(400);

    // A lasso round the square once a few of its outline points have been asked for (a lasso that
    // misses it), then the drag that moves it and the undo that brings it back.
    const auto lassoRound = [&](const QRectF &area) {
        const QPointF centre = area.center();
        const double rx = area.width() / 2 + 20, ry = area.height() / 2 + 20;
        moveTo(globalOf(centre + QPointF(rx, 0)));
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 80);
        for (int step = 1; step <= 24; ++step) {
            const double a = 2 * 3.14159265 * step / 24;
            moveTo(globalOf(centre + QPointF(rx * std::cos(a), ry * std::sin(a))), 30);
        }
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 500);
    };
    // Straight down by its height and more, so that a lasso round either place (20 points out) misses the other.
    const QPointF shift(0, original.height() + 80 / view.noteViewport().zoomScale());
    moveTo(globalOf(original.center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 300);
    ASSERT_EQ(overlay.selection(), QStringList{square});
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 100);
    for (int step = 1; step <= 8; ++step)
        moveTo(globalOf(original.center() + shift * step / 8.0), 40);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 500);
    ASSERT_TRUE(test::spinUntil([&] {
        return (overlay.index().find(square)->bounds.topLeft() - original.topLeft() - shift).manhattanLength() < 3;
    })) << "the drag moved it";
    const QRectF movedTo = overlay.index().find(square)->bounds;
    // The moved place's outline is asked for now, as a lasso near it or a connector would.
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+4")}, 300);
    ASSERT_EQ(controller().penInput().tool(), peninput::DrawingTool::None);
    lassoRound(movedTo);
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selection() == QStringList{square}; })) << "caught where it was moved";
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 300);
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+z")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return (overlay.index().find(square)->bounds.topLeft() - original.topLeft()).manhattanLength() < 1; }))
        << "undo brought it back";
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    if (controller().penInput().tool() != peninput::DrawingTool::None)
        xdo({QStringLiteral("key"), QStringLiteral("ctrl+4")}, 300);

    lassoRound(movedTo);
    test::spinFor(300);
    EXPECT_TRUE(overlay.selection().isEmpty()) << "a lasso round the empty place caught " << overlay.selection().join(',').toStdString();
    screenshot(QStringLiteral("lasso-empty-place"));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 300);
    if (controller().penInput().tool() != peninput::DrawingTool::None)
        xdo({QStringLiteral("key"), QStringLiteral("ctrl+4")}, 300);
    lassoRound(original);
    EXPECT_TRUE(test::spinUntil([&] { return overlay.selection() == QStringList{square}; }))
        << "a lasso round the square caught " << overlay.selection().join(',').toStdString();
    screenshot(QStringLiteral("lasso-caught"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(RealWindowTest, ThePresetStripsInTheToolbarsSecondRowChooseTheBrush)
{
    const QString path = dir.filePath(QStringLiteral("Strips.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(annotatedPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    auto *row = window->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_TRUE(row);
    toolbars::IPadToolbarController &toolbar = static_cast<NoteCanvasPane *>(window->notePane())->toolbar();
    ASSERT_TRUE(test::spinUntil([&] { return controller().canvas().isSharp(); }));
    test::spinFor(800);  // the pane's placement plays out
    EXPECT_EQ(controller().penInput().tool(), peninput::DrawingTool::None) << "opening keeps the tool";
    EXPECT_FALSE(row->isVisible()) << "a wide window has no row of strips of its own";
    EXPECT_FALSE(row->brushGroup()->isVisible()) << "no tool chosen, no strip";
    const auto clickTool = [&](toolbars::ToolbarItem item) {
        QAbstractButton *button = toolbar.button(item);
        ASSERT_TRUE(button && button->isVisible()) << int(item);
        moveTo(button->mapToGlobal(button->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    };
    clickTool(toolbars::ToolbarItem::ToolBrush);
    ASSERT_TRUE(test::spinUntil([&] {
        return row->brushGroup()->isVisible() && row->brushStrip()->mBrushCollectionView->count() == 5;
    }));
    EXPECT_TRUE(toolbar.isAncestorOf(row->brushGroup()));
    toolbars::SwatchStrip *brushes = row->brushStrip()->mBrushCollectionView;
    screenshot(QStringLiteral("strips"));

    // The third preset, by mouse: the pen draws with it, and its first choice shows its details.
    const QPoint third = brushes->mapToGlobal(brushes->stripLayout().cellRect(2).center().toPoint());
    moveTo(third);
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 500);
    EXPECT_EQ(controller().penInput().tool(), peninput::DrawingTool::Pen);
    ASSERT_TRUE(controller().penInput().selectedBrush());
    EXPECT_EQ(controller().penInput().selectedBrush()->customname, QStringLiteral("Fountain Pen_Third"));
    const auto detailShown = [&] {
        return row->brushStrip()->brushDetailViewController() && row->brushStrip()->brushDetailViewController()->isVisible();
    };
    ASSERT_TRUE(test::spinUntil(detailShown));
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
    ASSERT_TRUE(test::spinUntil([&] { return !detailShown(); }));
    // The details open again once in each theme, so the picture around the bubble is of that theme.
    screenshot(
        QStringLiteral("strips-detail"),
        [&] {
            row->brushStrip()->presentBrushDetailPopover(2);
            EXPECT_TRUE(test::spinUntil(detailShown));
        },
        [&] {
            xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
            EXPECT_TRUE(test::spinUntil([&] { return !detailShown(); }));
        });

    // The text tool's row has the text-style strip in place of the brushes: a click marks the preset.
    clickTool(toolbars::ToolbarItem::ToolText);
    ASSERT_TRUE(test::spinUntil([&] { return row->textGroup()->isVisible() && !row->brushGroup()->isVisible(); }));
    toolbars::SwatchStrip *styles = row->textStrip()->mFontCollectionView;
    moveTo(styles->mapToGlobal(styles->stripLayout().cellRect(1).center().toPoint()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    EXPECT_EQ(styles->markedRow(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(RealWindowTest, TheToolbarSwitchesToolsByMouseAndFollowsTheWindowWidth)
{
    const QString path = dir.filePath(QStringLiteral("Toolbar Report.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(annotatedPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    toolbars::IPadToolbarController &toolbar = static_cast<NoteCanvasPane *>(window->notePane())->toolbar();
    // The pane has slid into place: the toolbar stays where it is between two looks.
    ASSERT_TRUE(test::spinUntil([&] {
        const QPoint before = toolbar.mapToGlobal(QPoint());
        test::spinFor(300);
        return toolbar.mapToGlobal(QPoint()) == before && toolbar.mapToGlobal(QPoint()).x() < 100;
    }));
    ASSERT_TRUE(test::spinUntil([&] { return toolbar.isVisible() && toolbar.width() > 685; }))
        << "toolbar width " << toolbar.width();
    EXPECT_EQ(toolbar.model().toolbarState(), toolbars::TOOLBARSTATE::Full);
    EXPECT_EQ(toolbar.model().documentTitle(), QStringLiteral("Toolbar Report"));
    auto clickItem = [&](toolbars::ToolbarItem item) {
        QAbstractButton *button = toolbar.button(item);
        ASSERT_TRUE(button && button->isVisible()) << int(item);
        // Nothing lies over the button (a pane still sliding, a fading overlay) when it is clicked.
        QPoint at;
        EXPECT_TRUE(test::spinUntil([&] {
            at = button->mapToGlobal(button->rect().center());
            return QApplication::widgetAt(at) == button;
        })) << "item " << int(item) << " stays covered";
        // The pointer is over the button as the X server sees it (the button was entered) before it
        // clicks: the window's frame may settle after Qt last placed it.
        EXPECT_TRUE(test::spinUntil([&] {
            moveTo(button->mapToGlobal(button->rect().center()) + QPoint(1, 0));
            moveTo(button->mapToGlobal(button->rect().center()));
            return button->underMouse();
        })) << "item " << int(item) << " never under the pointer";
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    };

    // The pen from the toolbar: the pen input draws, the second row shows the brush items.
    clickItem(toolbars::ToolbarItem::ToolBrush);
    EXPECT_EQ(toolbar.model().currentAnnotationTool(), toolbars::AnnotationTool::Brush);
    EXPECT_EQ(controller().penInput().tool(), peninput::DrawingTool::Pen);
    EXPECT_TRUE(toolbar.isPlaced(toolbars::ToolbarItem::Eraser));
    screenshot(QStringLiteral("toolbar-pen"));

    // A stroke drawn with the mouse enables undo once it is saved; the undo button takes it back.
    const int before = int(controller().floatingView().index().size());
    const QPoint start = view.viewport()->mapToGlobal(view.viewport()->rect().center());
    moveTo(start);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 50);
    for (int step = 1; step <= 8; ++step)
        moveTo(start + QPoint(step * 15, (step % 2) * 20));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 300);
    window->flushPendingSaves([] {});
    ASSERT_TRUE(test::spinUntil([&] { return int(controller().floatingView().index().size()) == before + 1; }))
        << "the stroke reached the overlay";
    ASSERT_TRUE(test::spinUntil([&] { return toolbar.button(toolbars::ToolbarItem::Undo)->isEnabled(); }))
        << "undo follows the save";
    clickItem(toolbars::ToolbarItem::Undo);
    EXPECT_TRUE(test::spinUntil([&] { return int(controller().floatingView().index().size()) == before; }))
        << "the undo button took the stroke back";
    EXPECT_TRUE(test::spinUntil([&] { return toolbar.button(toolbars::ToolbarItem::Redo)->isEnabled(); }));

    // The lasso selects, the shapes tool shows its row; pressing the active tool again returns to none.
    clickItem(toolbars::ToolbarItem::ToolSelect);
    EXPECT_EQ(toolbar.model().currentAnnotationTool(), toolbars::AnnotationTool::Selector);
    EXPECT_EQ(controller().penInput().tool(), peninput::DrawingTool::None);
    clickItem(toolbars::ToolbarItem::ToolShapes);
    EXPECT_TRUE(toolbar.isPlaced(toolbars::ToolbarItem::Shape0));
    screenshot(QStringLiteral("toolbar-shapes"));
    clickItem(toolbars::ToolbarItem::ToolShapes);
    EXPECT_EQ(toolbar.model().currentAnnotationTool(), toolbars::AnnotationTool::None);

    // Narrower windows: medium leaves out share and search; the thumbnail item becomes the more menu. The
    // widths are the toolbar's: the pane's other buttons take the rest of the window.
    const int besideToolbar = window->width() - toolbar.width();
    const struct {
        int toolbarWidth;
        toolbars::TOOLBARSTATE state;
    } widths[] = {{550, toolbars::TOOLBARSTATE::Medium}, {1000, toolbars::TOOLBARSTATE::Full}};
    for (const auto &step : widths) {
        const int windowWidth = step.toolbarWidth + besideToolbar;
        window->resize(windowWidth, window->height());
        ASSERT_TRUE(test::spinUntil([&] { return toolbar.model().toolbarState() == step.state; }))
            << windowWidth << ": window " << window->width() << ", toolbar " << toolbar.width() << " of minimum "
            << toolbar.minimumSizeHint().width() << ", window minimum " << window->minimumSizeHint().width();
        EXPECT_EQ(toolbar.isPlaced(toolbars::ToolbarItem::Share), step.state == toolbars::TOOLBARSTATE::Full);
        EXPECT_TRUE(toolbar.isPlaced(toolbars::ToolbarItem::Thumbnail));
        // The title takes only the room left between undo and "Edit", cut short when it does not fit.
        auto *title = toolbar.findChild<toolbars::ElidingLabel *>(QStringLiteral("noteTitle"));
        ASSERT_TRUE(title);
        const auto frameOf = [&](QWidget *widget) { return QRect(widget->mapTo(&toolbar, QPoint()), widget->size()); };
        for (const auto item : {toolbars::ToolbarItem::Undo, toolbars::ToolbarItem::EditText}) {
            EXPECT_FALSE(frameOf(title).intersects(frameOf(toolbar.button(item))))
                << step.toolbarWidth << ": the title lies over item " << int(item);
        }
        EXPECT_LE(QFontMetricsF(title->font()).horizontalAdvance(title->shownText()),
                  std::max(0, title->contentsRect().width()));
        if (step.state == toolbars::TOOLBARSTATE::Full) {
            EXPECT_EQ(title->shownText(), QStringLiteral("Toolbar Report"));
        }
        screenshot(QStringLiteral("toolbar-%1").arg(step.toolbarWidth));
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

TEST_F(RealWindowTest, ANarrowNotePaneShowsTheCompactToolbarWhosePagesTheMouseReaches)
{
    const QString path = dir.filePath(QStringLiteral("Compact.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(annotatedPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    auto *pane = static_cast<NoteCanvasPane *>(window->notePane());
    toolbars::IPadToolbarController &wide = pane->toolbar();
    toolbars::ICyclePhoneToolbarController &compact = pane->compactToolbar();
    ASSERT_TRUE(test::spinUntil([&] { return wide.isVisible() && !compact.isVisible(); }));
    // A wide window has not made the compact toolbar's pages; they are made as it first narrows.
    EXPECT_FALSE(compact.isBuilt());
    EXPECT_EQ(compact.pageOnShow(), nullptr);
    const int wideWindow = window->width();
    QWidget *paneWidget = compact.parentWidget();

    // Narrowed until the pane is 300 points or less: the compact toolbar replaces the wide one. The
    // window's layout keeps it at least 302 wide (the note pane alone needs 228), so the test lowers the
    // window's own minimum.
    window->setMinimumWidth(200);
    for (int step = 0; step < 6 && paneWidget->width() > 300; ++step) {
        window->resize(std::max(window->width() - (paneWidget->width() - 280), 200), window->height());
        test::spinFor(400);
    }
    ASSERT_LE(paneWidget->width(), 300) << "window " << window->width() << " minimum " << window->minimumSizeHint().width();
    ASSERT_TRUE(test::spinUntil([&] { return compact.isVisible() && !wide.isVisible(); }));
    screenshot(QStringLiteral("compact-text"));

    // Every page by mouse: a click on the button right of the centre turns the carousel to it.
    components::CircularCarousel &carousel = compact.carousel();
    const int count = int(toolbars::cycleTools().size());
    for (int i = 1; i < count; ++i) {
        const double slot = toolbars::CycleCarouselLook::itemWidth(carousel.width());
        const QPoint at = carousel.mapToGlobal(QPoint(int(carousel.width() / 2.0 + toolbars::CycleCarouselLook::translationAtOffset(1, slot)),
                                                      carousel.height() / 2));
        moveTo(at);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
        const toolbars::AnnotationTool tool = toolbars::cycleTools()[i].tool;
        ASSERT_TRUE(test::spinUntil([&] {
            return compact.model().selectedIndex() == i && !compact.host().isAnimating() &&
                   compact.pageOnShow() == compact.pageWidget(*toolbars::cyclePageOfTool(tool));
        })) << toolbars::cycleTools()[i].title.toStdString() << " never came; selected " << compact.model().selectedIndex();
        EXPECT_EQ(wide.model().currentAnnotationTool(), tool);
        // Close whatever the tool opened (a menu, a popover), so the next click reaches the carousel.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (i == 1 || i == 10)
            screenshot(QStringLiteral("compact-%1").arg(toolbars::cycleTools()[i].title.toLower().replace(' ', '-')));
        if (tool == toolbars::AnnotationTool::Shapes) {
            // The border colour opens the colour grid at the compact page's button, not at the hidden
            // wide toolbar.
            auto *border = compact.pageOnShow()->findChild<QAbstractButton *>(QStringLiteral("compact_toolbarShapeBorderColor"));
            ASSERT_TRUE(border);
            // The two colours are round colour buttons: the border a ring of its colour, the fill (clear
            // at first) the crossed-out grey ring.
            auto *ring = qobject_cast<toolbars::CircleColorButton *>(border);
            auto *fill = compact.pageOnShow()->findChild<toolbars::CircleColorButton *>(
                QStringLiteral("compact_toolbarShapeBackColor"));
            ASSERT_TRUE(ring && fill);
            EXPECT_TRUE(ring->isStroke);
            EXPECT_EQ(ring->color, wide.model().shape().selectedShapeBorderColor);
            EXPECT_EQ(fill->showsNoColor(), wide.model().shape().selectedShapeBackColor.alpha() == 0);
            {
                // On screen: the ring's colour where the ring runs, at its left edge, halfway down.
                const QPoint edge = ring->mapToGlobal(QPoint(4, ring->height() / 2));
                const QColor shown = window->screen()->grabWindow(0, edge.x(), edge.y(), 1, 1).toImage().pixelColor(0, 0);
                const QColor wanted = ring->color;
                EXPECT_LT(std::abs(shown.red() - wanted.red()) + std::abs(shown.green() - wanted.green()) +
                              std::abs(shown.blue() - wanted.blue()),
                          120)
                    << "the ring is drawn in the border colour";
            }
            const auto gridShown = [&]() -> QWidget * {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->findChild<QWidget *>(QStringLiteral("shapeBorderColorPicker")))
                        return top;
                return nullptr;
            };
            screenshot(
                QStringLiteral("compact-shape-colours"),
                [&] {
                    moveTo(border->mapToGlobal(border->rect().center()));
                    xdo({QStringLiteral("click"), QStringLiteral("1")}, 500);
                    QWidget *grid = nullptr;
                    ASSERT_TRUE(test::spinUntil([&] { return (grid = gridShown()) != nullptr; }));
                    const QRect button(border->mapToGlobal(QPoint(0, 0)), border->size());
                    EXPECT_LE(std::abs(grid->geometry().center().x() - button.center().x()), grid->width() / 2)
                        << "the grid opens over the button";
                    EXPECT_LT(grid->geometry().top(), button.top()) << "above the button at the bottom";
                },
                [&] {
                    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
                    EXPECT_TRUE(test::spinUntil([&] { return gridShown() == nullptr; }));
                });
        }
    }

    // The settings page's Dark Mode, clicked with the mouse: the whole window redraws in the other look
    // (the pane's bars, the strips, the compact toolbar and a popover opened then), and a second click
    // gives the desktop's look back exactly.
    wide.model().selectTool(toolbars::AnnotationTool::Settings, false);
    ASSERT_TRUE(test::spinUntil([&] {
        return !compact.host().isAnimating() && compact.pageOnShow() == compact.pageWidget(toolbars::CyclePage::Settings);
    }));
    auto *settings = qobject_cast<toolbars::CompactButtonPage *>(compact.pageOnShow());
    ASSERT_TRUE(settings);
    QToolButton *darkMode = settings->button(toolbars::PageAction::DarkMode);
    ASSERT_TRUE(darkMode);
    const QPalette desktop = QApplication::palette();
    const bool desktopPaletteSet = QCoreApplication::testAttribute(Qt::AA_SetPalette);
    const bool desktopDark = ui::currentAppearance() == ui::Appearance::Dark;
    // Lightness of the real screen at a widget's point.
    const auto screenLightness = [&](QWidget *widget, QPoint local) {
        const QPoint at = widget->mapToGlobal(local);
        return QColor(window->screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixel(0, 0)).lightness();
    };
    const QPoint toolbarSpot(3, compact.height() - 3);
    const QPoint barSpot(3, 3);
    const auto shoot = [&](const QString &name) {
        const QImage shot = window->screen()->grabWindow(0, window->frameGeometry().x(), window->frameGeometry().y(),
                                                         window->frameGeometry().width(),
                                                         window->frameGeometry().height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("realwindow-%1").arg(name)).isEmpty());
    };
    EXPECT_EQ(screenLightness(&compact, toolbarSpot) < 128, desktopDark);
    moveTo(darkMode->mapToGlobal(darkMode->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return (ui::currentAppearance() == ui::Appearance::Dark) != desktopDark; }));
    test::spinFor(400);
    EXPECT_EQ(app::Environment::sharedEnvironment().isDarkMode, !desktopDark);
    EXPECT_EQ(screenLightness(&compact, toolbarSpot) < 128, !desktopDark) << "the compact toolbar redraws";
    EXPECT_EQ(screenLightness(paneWidget, barSpot) < 128, !desktopDark) << "the pane's bar redraws";
    shoot(QStringLiteral("compact-settings-switched"));
    // A popover opened in the switched look: the shape colour grid at its button.
    wide.model().selectTool(toolbars::AnnotationTool::Shapes, false);
    ASSERT_TRUE(test::spinUntil([&] {
        return !compact.host().isAnimating() && compact.pageOnShow() == compact.pageWidget(toolbars::CyclePage::Shapes);
    }));
    if (auto *border = compact.pageOnShow()->findChild<QAbstractButton *>(QStringLiteral("compact_toolbarShapeBorderColor"))) {
        moveTo(border->mapToGlobal(border->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 800);
        shoot(QStringLiteral("compact-settings-switched-popover"));
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
    }
    wide.model().selectTool(toolbars::AnnotationTool::Settings, false);
    ASSERT_TRUE(test::spinUntil([&] {
        return !compact.host().isAnimating() && compact.pageOnShow() == compact.pageWidget(toolbars::CyclePage::Settings);
    }));
    moveTo(darkMode->mapToGlobal(darkMode->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return (ui::currentAppearance() == ui::Appearance::Dark) == desktopDark; }));
    test::spinFor(400);
    EXPECT_EQ(QApplication::palette(), desktop);
    EXPECT_EQ(QCoreApplication::testAttribute(Qt::AA_SetPalette), desktopPaletteSet);
    EXPECT_EQ(screenLightness(&compact, toolbarSpot) < 128, desktopDark);
    EXPECT_EQ(screenLightness(paneWidget, barSpot) < 128, desktopDark);
    shoot(QStringLiteral("compact-settings-restored"));
    wide.model().selectTool(toolbars::AnnotationTool::EditText, false);

    // Widened again: the wide toolbar is back, and the tool came to rest for it.
    window->resize(wideWindow, window->height());
    ASSERT_TRUE(test::spinUntil([&] { return wide.isVisible() && !compact.isVisible(); }));
    EXPECT_EQ(wide.model().currentAnnotationTool(), toolbars::AnnotationTool::None);
    screenshot(QStringLiteral("compact-widened"));
}

TEST_F(RealWindowTest, TheCompactToolbarsSheetSlidesUpToShowTheLibraryAndItsSearch)
{
    const QString path = dir.filePath(QStringLiteral("Sheet.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(annotatedPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(),
                     [&](const QString &name) { opened = name; });
    // The lent library and the sheet repaint in a theme's colours before its shot is taken.
    const auto repainted = [] { test::spinFor(700); };
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    auto *pane = static_cast<NoteCanvasPane *>(window->notePane());
    toolbars::CyclePanelSheet &sheet = pane->panelSheet();
    QWidget *paneWidget = sheet.parentWidget();
    QWidget *library = window->libraryPane()->paneWidget();
    QWidget *libraryHome = library->parentWidget();
    ASSERT_FALSE(sheet.isVisible());

    // Narrowed until the note pane is 300 points or less (the window's own minimum lowered as in the
    // compact toolbar's test): the sheet lies closed at the pane's bottom.
    window->setMinimumWidth(200);
    for (int step = 0; step < 6 && paneWidget->width() > 300; ++step) {
        window->resize(std::max(window->width() - (paneWidget->width() - 280), 200), window->height());
        test::spinFor(400);
    }
    ASSERT_LE(paneWidget->width(), 300);
    ASSERT_TRUE(test::spinUntil([&] { return sheet.isVisible() && sheet.slide().isClosed(); }));
    EXPECT_EQ(sheet.y(), paneWidget->height() - int(toolbars::PanelSlide::barHeight()))
        << "the bar at the bottom";
    EXPECT_EQ(library->parentWidget(), libraryHome);

    // The handle dragged up by the mouse past half way: the sheet goes on to the top with the library.
    QWidget *handle = sheet.handle();
    const QPoint grip = handle->mapToGlobal(handle->rect().center());
    moveTo(grip);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 100);
    const int travel = int(sheet.slide().openOffset() * 0.6);
    for (int step = 1; step <= 8; ++step)
        moveTo(grip - QPoint(0, travel * step / 8), 40);
    test::spinFor(200);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 100);
    ASSERT_TRUE(test::spinUntil([&] { return !sheet.isSliding() && sheet.slide().isOpen(); }))
        << "offset " << sheet.slide().offset() << " of " << sheet.slide().openOffset();
    EXPECT_EQ(sheet.mapTo(paneWidget, QPoint(0, 0)).y(), 0);
    EXPECT_EQ(sheet.hostedLibrary(), library);
    EXPECT_TRUE(library->isVisible());
    EXPECT_FALSE(pane->compactToolbar().model().isPDFShown());
    screenshot(QStringLiteral("compact-panel-library"), repainted);

    // The library's own search button: the search screen slides in over it; Cancel slides it out.
    QToolButton *searchButton = nullptr;
    for (QToolButton *button : library->findChildren<QToolButton *>())
        if (button->toolTip() == QStringLiteral("Search") && button->isVisible())
            searchButton = button;
    ASSERT_TRUE(searchButton);
    moveTo(searchButton->mapToGlobal(searchButton->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 100);
    ASSERT_TRUE(test::spinUntil([&] { return sheet.showsSearch() && !sheet.isSearchSliding(); }));
    EXPECT_TRUE(sheet.hostedSearch()->isVisible());
    EXPECT_FALSE(library->isVisible());
    EXPECT_EQ(window->paneStack().indexOf(window->notePane()), int(window->paneStack().views().size()) - 1)
        << "the note pane stays where it was";
    screenshot(QStringLiteral("compact-panel-search"), repainted);
    auto *cancel = sheet.hostedSearch()->findChild<QAbstractButton *>(QStringLiteral("searchCancel"));
    ASSERT_TRUE(cancel);
    moveTo(cancel->mapToGlobal(cancel->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 100);
    ASSERT_TRUE(test::spinUntil([&] { return !sheet.showsSearch() && !sheet.isSearchSliding(); }));
    EXPECT_TRUE(library->isVisible());
    EXPECT_TRUE(sheet.slide().isOpen());

    // A click on the handle takes the sheet down; the library goes back to its place in the window.
    moveTo(handle->mapToGlobal(handle->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 100);
    ASSERT_TRUE(test::spinUntil([&] { return !sheet.isSliding() && sheet.slide().isClosed(); }));
    EXPECT_EQ(library->parentWidget(), libraryHome);
    EXPECT_EQ(sheet.hostedLibrary(), nullptr);
    EXPECT_TRUE(pane->compactToolbar().model().isPDFShown());
    screenshot(QStringLiteral("compact-panel-closed"), repainted);

    // Widened: no sheet.
    window->setMinimumWidth(0);
    window->resize(1200, window->height());
    ASSERT_TRUE(test::spinUntil([&] { return !sheet.isVisible(); }));
}

// A long document: many pages, each with a column of ink strokes.
QByteArray longInkedPdf(int pages, int strokesPerPage)
{
    fixtures::AnnotatedPdf pdf(std::vector<QRectF>(size_t(pages), QRectF(0, 0, 612, 792)));
    for (int i = 0; i < pages; ++i) {
        for (int s = 0; s < strokesPerPage; ++s) {
            const int y = 80 + s * 60;
            pdf.annotate(i, "<< /Type /Annot /Subtype /Ink /Rect [60 " + std::to_string(y) + " 540 " +
                                std::to_string(y + 40) + "] /C [0 0 1] /BS << /W 2 >> /InkList [[70 " +
                                std::to_string(y + 5) + " 200 " + std::to_string(y + 35) + " 380 " +
                                std::to_string(y + 5) + " 530 " + std::to_string(y + 35) + "]] >>");
        }
    }
    QPDFWriter writer(pdf.pdf());
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

TEST_F(RealWindowTest, ALongShareShowsItsProgressIsCancelledWithTheMouseAndThenRunsToTheEnd)
{
    const QString path = dir.filePath(QStringLiteral("Long Notes.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(longInkedPdf(500, 6));
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }, std::chrono::seconds(120)));
    const auto note = persistence::fetchObjectByRecordName<persistence::Note>(opened, *manager->mainThreadManagedObjectContext());
    ASSERT_TRUE(note);

    QStringList picked;
    const QString target = dir.filePath(QStringLiteral("shared.pdf"));
    WindowPrompts prompts;
    prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
    prompts.pickExportPath = [&](const QString &, const QString &suggested) {
        picked.append(suggested);
        return target;
    };
    window->setPrompts(prompts);

    window->shareNotes({note->objectID()});
    ASSERT_NE(window->shareJob(), nullptr) << "the export runs off the main thread";
    QProgressDialog *dialog = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        dialog = window->findChild<QProgressDialog *>();
        return dialog && dialog->isVisible() && dialog->windowHandle() && dialog->windowHandle()->isExposed() &&
               dialog->value() > 0;
    }, std::chrono::seconds(60))) << "a long export shows its progress";
    // The window manager may still move the new dialog: the click goes where it has come to rest.
    test::spinFor(150);
    ASSERT_NE(window->shareJob(), nullptr) << "the export outlasts the wait for its dialog";
    EXPECT_TRUE(dialog->labelText().startsWith(QStringLiteral("Exporting \u201cLong Notes\u201d"))) << dialog->labelText().toStdString();
    EXPECT_EQ(dialog->maximum(), 500);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // The picture is encoded after the click: on a loaded machine the encoding alone can outlast the export.
    const QImage shot = window->screen()->grabWindow(0).toImage();

    auto *cancel = dialog->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    testsupport::xdo({QStringLiteral("mousemove"), QString::number(cancel->mapToGlobal(cancel->rect().center()).x()),
                      QString::number(cancel->mapToGlobal(cancel->rect().center()).y()), QStringLiteral("click"),
                      QStringLiteral("1")});
    EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("realwindow-share-progress")).isEmpty());
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }, std::chrono::seconds(30)))
        << "a cancel stops the export promptly";
    EXPECT_TRUE(picked.isEmpty()) << "a cancelled share asks for no file";
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();

    window->shareNotes({note->objectID()});
    ASSERT_TRUE(test::spinUntil([&] { return window->shareJob() == nullptr; }, std::chrono::seconds(300)));
    EXPECT_EQ(picked, QStringList{QStringLiteral("Long Notes.pdf")});
    QFile shared(target);
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(shared.readAll());
    ASSERT_TRUE(document.ok());
    EXPECT_EQ(document.value().pageCount(), 500);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
