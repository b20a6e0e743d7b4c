#include "CanvasFixtures.h"

#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/RendererPool.h"
#include "support/Screenshot.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

using canvas::NoteCanvasView;

namespace {

void sendWheel(NoteCanvasView &view, const QPointF &position, QPoint angle, QPoint pixels = {},
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(position, view.viewport()->mapToGlobal(position), pixels, angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

void sendKey(NoteCanvasView &view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&view, &press);
}

// Lets smooth scrolling finish and the tiles of what is shown arrive.
void settle(NoteCanvasView &view)
{
    test::spinFor(200);
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    test::spinFor(30);
}

QRgb pixelAt(NoteCanvasView &view, QPoint point)
{
    return view.viewport()->grab(QRect(point, QSize(1, 1))).toImage().pixel(0, 0);
}

}  // namespace

TEST(NoteCanvasWindowTest, AFiftyPageNoteScrollsAndZoomsByInputAndIsDrawnSharp)
{
    foundation::WorkScheduler scheduler(3);
    pdf::RendererPool pool(8);
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(50, 7), QStringLiteral("window"));
    ASSERT_TRUE(document);
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        NoteCanvasView view(scheduler, pool);
        view.resize(1000, 700);
        view.setDocument(document);
        view.setZoomLimits(0.25, 6);
        view.setZoomScale(1);
        view.show();
        view.setFocus();
        settle(view);
        // Background grey beside the narrower letter pages (dark in the dark look), white paper on them.
        if (theme == testsupport::Theme::light)
            EXPECT_EQ(qRed(pixelAt(view, QPoint(5, 350))), 246);
        else
            EXPECT_LT(qGray(pixelAt(view, QPoint(5, 350))), 80);
        EXPECT_EQ(pixelAt(view, QPoint(500, 10)), qRgb(255, 255, 255));
        testsupport::saveWindowScreenshot(&view, QStringLiteral("canvas-top-") + suffix);

        // Three wheel notches down, smoothly: 3 x 80 pixels once the scroll settles.
        for (int i = 0; i < 3; ++i)
            sendWheel(view, QPointF(500, 350), QPoint(0, -120));
        settle(view);
        EXPECT_NEAR(view.noteViewport().contentOffset().y(), 240, 0.5);
        // A touchpad's pixel deltas apply at once.
        sendWheel(view, QPointF(500, 350), QPoint(0, -30), QPoint(0, -60));
        EXPECT_NEAR(view.noteViewport().contentOffset().y(), 300, 0.5);

        // Page Down and End, then Home.
        sendKey(view, Qt::Key_PageDown);
        settle(view);
        EXPECT_NEAR(view.noteViewport().contentOffset().y(), 300 + 700 - NoteCanvasView::kLineStep, 0.5);
        sendKey(view, Qt::Key_End);
        settle(view);
        EXPECT_DOUBLE_EQ(view.noteViewport().contentOffset().y(), view.noteViewport().maximumOffset().y());
        testsupport::saveWindowScreenshot(&view, QStringLiteral("canvas-end-") + suffix);
        sendKey(view, Qt::Key_Home);
        EXPECT_DOUBLE_EQ(view.noteViewport().contentOffset().y(), 0);

        // Down to the first landscape page (page 7), then Ctrl+wheel zooms in around the pointer.
        view.scrollRectToVisible(document->pages[6].noteRect.adjusted(0, 0, 0, -400));
        settle(view);
        testsupport::saveWindowScreenshot(&view, QStringLiteral("canvas-landscape-") + suffix);
        const QPointF pointer(300, 200);
        const QPointF under = view.noteViewport().notePointAt(pointer);
        sendWheel(view, pointer, QPoint(0, 240), {}, Qt::ControlModifier);
        EXPECT_NEAR(view.noteViewport().zoomScale(), 1.44, 1e-9);
        EXPECT_NEAR(view.noteViewport().notePointAt(pointer).x(), under.x(), 1e-6);
        EXPECT_NEAR(view.noteViewport().notePointAt(pointer).y(), under.y(), 1e-6);
        // Right after the zoom the old tiles are shown stretched; then the sharp ones arrive.
        testsupport::saveWindowScreenshot(&view, QStringLiteral("canvas-zoomed-stretched-") + suffix);
        settle(view);
        testsupport::saveWindowScreenshot(&view, QStringLiteral("canvas-zoomed-") + suffix);
        view.close();
        view.tileLoader().cancelAll();
    });
    scheduler.waitUntilAllFinished();
    test::spinFor(20);
}

// The desktop's look or the settings' Dark Mode changing while a note is open: the grey around the pages
// follows, and comes back when the look does.
TEST(NoteCanvasWindowTest, TheBackgroundAroundThePagesFollowsAChangeOfLook)
{
    foundation::WorkScheduler scheduler(1);
    pdf::RendererPool pool(2);
    const QPalette original = QApplication::palette();
    QApplication::setPalette(testsupport::themePalette(testsupport::Theme::light));
    NoteCanvasView view(scheduler, pool);
    EXPECT_EQ(view.backgroundBrush().color(), QColor(246, 246, 246));
    QApplication::setPalette(testsupport::themePalette(testsupport::Theme::dark));
    QCoreApplication::processEvents();
    EXPECT_LT(view.backgroundBrush().color().lightness(), 80);
    EXPECT_EQ(view.scene()->backgroundBrush().color(), view.backgroundBrush().color());
    QApplication::setPalette(testsupport::themePalette(testsupport::Theme::light));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.backgroundBrush().color(), QColor(246, 246, 246));
    QApplication::setPalette(original);
}

// A row that comes above the canvas (a tool's options under the toolbar) and goes again: the pages keep
// their place on screen; a note at its top stays at the top, below the row.
TEST(NoteCanvasWindowTest, APageKeepsItsPlaceOnScreenWhenARowComesOrGoesAboveTheCanvas)
{
    // The workers end before the renderers they use go.
    pdf::RendererPool pool(2);
    foundation::WorkScheduler scheduler(1);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QWidget;
    row->setFixedHeight(51);
    row->hide();
    auto *view = new NoteCanvasView(scheduler, pool);
    column->addWidget(row);
    column->addWidget(view, 1);
    window.resize(800, 600);
    view->setDocument(canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(10), QStringLiteral("rows")));
    window.show();
    QCoreApplication::processEvents();
    view->setZoomScale(1);
    // The note's y shown at window row 300.
    const auto noteYAtWindowRow = [&](int y) {
        return view->noteViewport().notePointAt(QPointF(0, y - view->mapTo(&window, QPoint(0, 0)).y())).y();
    };

    view->setContentOffset(QPointF(0, 1500));
    const double shown = noteYAtWindowRow(300);
    for (const bool rowShown : {true, false, true}) {
        row->setVisible(rowShown);
        QCoreApplication::processEvents();
        ASSERT_EQ(view->mapTo(&window, QPoint(0, 0)).y(), rowShown ? 51 : 0);
        EXPECT_DOUBLE_EQ(noteYAtWindowRow(300), shown) << (rowShown ? "row shown" : "row hidden");
    }
    row->hide();
    QCoreApplication::processEvents();

    view->setContentOffset(QPointF(0, 0));
    row->show();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->noteViewport().contentOffset().y(), 0) << "the note's top stays in view";

    // A window made taller moves the canvas's bottom edge only: nothing to keep.
    view->setContentOffset(QPointF(0, 1500));
    window.resize(800, 700);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(view->noteViewport().contentOffset().y(), 1500);
}
