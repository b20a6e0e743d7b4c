/*
 * Checks keyboard movement in the grid at two levels. The first test calls the pure index
 * arithmetic of movedFocusIndex with plain numbers; the second drives a real LibraryGridView in a
 * shown window, sending it key events and watching its focus index, its painted picture and its
 * itemActivated signal. The widget test needs the window active before focus is set, because
 * hasFocus depends on it.
 */
#include "library/GridKeyboard.h"
#include "library/LibraryGridView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace library {
namespace {

TEST(GridKeyboardTest, TheKeysMoveTheFocusFromCellToCellAndStopAtTheEnds)
{
    struct Case {
        const char *name;
        int current;
        GridKey key;
        int expected;
    };
    // Ten cells in rows of four, two rows in view.
    const Case cases[] = {
        {"right", 1, GridKey::Right, 2},        {"right off the end", 9, GridKey::Right, 9},
        {"left off the start", 0, GridKey::Left, 0}, {"down a row", 1, GridKey::Down, 5},
        {"down into the short last row", 6, GridKey::Down, 9}, {"up from the first row", 2, GridKey::Up, 0},
        {"up a row", 7, GridKey::Up, 3},        {"home", 6, GridKey::Home, 0},
        {"end", 2, GridKey::End, 9},            {"page down", 1, GridKey::PageDown, 9},
        {"page up", 9, GridKey::PageUp, 1},     {"from a cell that went", 14, GridKey::Left, 8},
    };
    // The cells lie as 0-3, 4-7 and 8-9, and a move is clamped to them: Down from 6 gives 10 and
    // is held at 9, PageDown from 1 adds two rows of 4 and lands on 9, and a stale 14 is first
    // held at 9, so Left gives 8.
    for (const Case &c : cases)
        EXPECT_EQ(movedFocusIndex(c.current, c.key, 4, 10, 2), c.expected) << c.name;
    EXPECT_FALSE(movedFocusIndex(0, GridKey::Right, 4, 0)) << "no cells";
}

IconItemPtr documentCell(int number)
{
    auto item = std::make_shared<IconItem>();
    item->recordID = QStringLiteral("doc-%1").arg(number);
    item->type = IconItem::Document;
    item->title = QStringLiteral("Document %1").arg(number);
    return item;
}

void press(QWidget &widget, int key)
{
    // sendEvent delivers synchronously, so the event can live on the stack and the result can be
    // checked right after the call.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// A person without a mouse: Tab reaches the grid, the focused cell shows a ring, the arrows move it and
// Return opens it.
TEST(GridKeyboardTest, TabReachesTheGridWhichRingsTheFocusedCellAndReturnOpensIt)
{
    QWidget window;
    window.resize(900, 700);
    auto *grid = new LibraryGridView(&window);
    grid->resize(900, 700);
    grid->setItems({documentCell(0), documentCell(1), documentCell(2)});
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->focusPolicy(), Qt::TabFocus) << "Tab reaches it; a click opens a cell, whose document takes the keys";
    grid->clearFocus();
    QCoreApplication::processEvents();
    // The picture without focus is the baseline: nothing but the focus changes before the second
    // grab, so a difference between them is the ring.
    const QImage unfocused = grid->viewport()->grab().toImage();
    grid->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    EXPECT_NE(grid->viewport()->grab().toImage(), unfocused) << "the focused cell is ringed";

    QList<int> activated;
    QObject::connect(grid, &LibraryGridView::itemActivated, grid, [&](int index) { activated.append(index); });
    press(*grid, Qt::Key_Right);
    EXPECT_EQ(grid->focusIndex(), 1);
    press(*grid, Qt::Key_Return);
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated.first(), 1);
    press(*grid, Qt::Key_Enter);
    EXPECT_EQ(activated.size(), 2);
    // The focus was on index 1, which a list of one cell no longer has.
    grid->setItems({documentCell(0)});
    EXPECT_EQ(grid->focusIndex(), 0) << "the focus stays on a cell that is there";
}

}  // namespace
}  // namespace library
