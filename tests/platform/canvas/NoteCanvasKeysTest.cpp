#include "CanvasFixtures.h"

#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/RendererPool.h"
#include "support/WaitHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>

using canvas::NoteCanvasView;

namespace {

void pressCanvasKey(NoteCanvasView &view, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&view, &press);
}

}  // namespace

// Keys typed into an item of the scene (a notebook's paragraph, a text box) are its own: Space inserts a
// space and the arrows, Home and End move the caret instead of scrolling the note. Without such an item
// Space pages down.
TEST(NoteCanvasKeysTest, AnItemBeingTypedInTakesSpaceArrowsHomeAndEndBeforeTheScrolling)
{
    foundation::WorkScheduler scheduler(2);
    pdf::RendererPool pool(4);
    auto document = canvasfixtures::canvasDocument(canvasfixtures::makeTextPdf(5), QStringLiteral("keys"));
    ASSERT_TRUE(document);
    {
        NoteCanvasView view(scheduler, pool);
        view.resize(800, 600);
        view.setDocument(document);
        view.setZoomScale(1);
        view.show();
        // Keys reach the scene's focus item only in the active window.
        view.activateWindow();
        QApplication::setActiveWindow(&view);
        view.setFocus();
        QApplication::processEvents();

        auto *typing = new QGraphicsTextItem;
        typing->setTextInteractionFlags(Qt::TextEditorInteraction);
        typing->setPos(100, 100);
        view.scene()->addItem(typing);
        typing->setFocus();
        ASSERT_EQ(view.scene()->focusItem(), typing);

        const struct {
            int key;
            QString text;
        } keys[] = {{Qt::Key_A, QStringLiteral("a")}, {Qt::Key_Space, QStringLiteral(" ")},
                    {Qt::Key_B, QStringLiteral("b")}, {Qt::Key_Home, {}},
                    {Qt::Key_Right, {}},              {Qt::Key_Space, QStringLiteral(" ")},
                    {Qt::Key_End, {}},                {Qt::Key_C, QStringLiteral("c")}};
        for (const auto &k : keys)
            pressCanvasKey(view, k.key, k.text);
        test::spinFor(100);
        EXPECT_EQ(typing->toPlainText(), QStringLiteral("a  bc"));
        EXPECT_DOUBLE_EQ(view.noteViewport().contentOffset().y(), 0);


        // Without an item being typed in, Space pages down.
        typing->clearFocus();
        pressCanvasKey(view, Qt::Key_Space, QStringLiteral(" "));
        test::spinFor(300);
        EXPECT_GT(view.noteViewport().contentOffset().y(), 100);
        EXPECT_EQ(typing->toPlainText(), QStringLiteral("a  bc"));
        view.close();
        view.tileLoader().cancelAll();
    }
    scheduler.waitUntilAllFinished();
    test::spinFor(20);
}
