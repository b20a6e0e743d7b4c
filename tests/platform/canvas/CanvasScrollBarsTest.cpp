/*
 * Checks the numbers behind the canvas's scroll bars and the bars themselves. The first test feeds
 * a NoteViewport to scrollBarState and compares range, page step and value for each axis; the
 * second shows a real view and checks that offset and bar follow each other.
 */
#include "CanvasFixtures.h"

#include "platform/canvas/CanvasScrollBars.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/RendererPool.h"

#include <gtest/gtest.h>

#include <QScrollBar>

using canvas::NoteViewport;
using canvas::ScrollBarState;

TEST(CanvasScrollBarsTest, ABarShowsTheOffsetsRangeAlongItsAxisAndIsNeededOnlyWhenTheNoteIsLonger)
{
    struct Case {
        const char *name;
        double zoom;
        QPointF offset;
        QMarginsF insets;
        ScrollBarState vertical;
        ScrollBarState horizontal;
    };
    // A view of 800 x 600 over ten letter pages (612 x 7920 points).
    const Case cases[] = {
        {"at the top", 1, QPointF(0, 0), {}, {0, 7320, 600, 0}, {-94, -94, 800, -94}},
        {"scrolled, with a top inset", 1, QPointF(0, 1000.4), QMarginsF(0, 50, 0, 0), {-50, 7320, 600, 1000}, {-94, -94, 800, -94}},
        {"zoomed wider than the view", 2, QPointF(100, 200), {}, {0, 15240, 600, 200}, {0, 424, 800, 100}},
    };
    for (const Case &c : cases) {
        NoteViewport viewport;
        viewport.setViewSize(QSizeF(800, 600));
        viewport.setContentSize(QSizeF(612, 7920));
        viewport.setContentInsets(c.insets);
        viewport.setZoomScale(c.zoom);
        viewport.setContentOffset(c.offset);
        EXPECT_EQ(canvas::scrollBarState(viewport, Qt::Vertical), c.vertical) << c.name;
        EXPECT_EQ(canvas::scrollBarState(viewport, Qt::Horizontal), c.horizontal) << c.name;
        EXPECT_TRUE(c.vertical.needed()) << c.name;
        EXPECT_EQ(c.horizontal.needed(), c.zoom > 1) << c.name;
    }
    NoteViewport onePage;
    onePage.setViewSize(QSizeF(800, 900));
    onePage.setContentSize(QSizeF(612, 792));
    EXPECT_FALSE(canvas::scrollBarState(onePage, Qt::Vertical).needed()) << "a page shorter than the view";
}

// The canvas shows where in a long note one is, and its bar scrolls it.
TEST(CanvasScrollBarsTest, TheCanvasBarFollowsTheViewAndScrollsIt)
{
    // The workers end before the renderers they use go.
    pdf::RendererPool pool(2);
    foundation::WorkScheduler scheduler(1);
    canvas::NoteCanvasView view(scheduler, pool);
    view.resize(800, 600);
    view.show();
    QScrollBar *bar = view.findChild<QScrollBar *>(QStringLiteral("canvasVerticalScrollBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "nothing to scroll without a note";
    view.setDocument(canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(10), QStringLiteral("bars")));
    // At this zoom a letter page is 612 wide in a view of 800, which is why the horizontal bar
    // stays hidden to the end.
    view.setZoomScale(1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().right(), view.viewport()->geometry().right()) << "over the view's trailing edge";
    EXPECT_EQ(view.viewport()->size(), QSize(800, 600)) << "the bar takes no room from the pages";

    view.setContentOffset(QPointF(0, 3000));
    EXPECT_EQ(bar->value(), 3000);
    // Now the other direction: moving the bar has to change the view's offset.
    bar->setValue(1200);
    EXPECT_DOUBLE_EQ(view.noteViewport().contentOffset().y(), 1200);
    EXPECT_FALSE(view.findChild<QScrollBar *>(QStringLiteral("canvasHorizontalScrollBar"))->isVisible());
}
