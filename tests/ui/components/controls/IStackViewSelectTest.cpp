/*
 * Checks how a selection view marks one item of a stack and separates its neighbours. The first
 * tests feed hand-built layouts and options to stackSelectDrawing, which returns an optional ring,
 * an optional bar and a list of separator lines without needing a widget. The last test builds
 * real widgets, lets IStackViewSelect read their frames through currentLayout, and checks that
 * currentDrawing follows the same rules.
 */
#include "ui/components/controls/IStackViewSelect.h"

#include "support/Screenshot.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace components;

namespace {

// A single row of four 40-point items, 10 points apart, at the view's origin.
StackSelectLayout singleRow()
{
    StackSelectLayout layout;
    StackSelectRow row;
    for (int i = 0; i < 4; ++i) {
        const QRectF frame(i * 50, 0, 40, 40);
        // The row lies at the view's origin, so an item's frame in the row and its frame in the
        // view are equal.
        row.items.append({frame, frame});
        layout.arrangedFrames.append(frame);
    }
    layout.rows.append(row);
    return layout;
}

// Two rows of three 30-point items; the second row starts 40 points down; the stack sits at (5, 5).
StackSelectLayout grid()
{
    StackSelectLayout layout;
    layout.grid = true;
    for (int r = 0; r < 2; ++r) {
        StackSelectRow row;
        row.originInView = QPointF(5, 5 + r * 40);
        for (int c = 0; c < 3; ++c) {
            const QRectF inRow(c * 35, 0, 30, 30);
            row.items.append({inRow, inRow.translated(row.originInView)});
        }
        layout.rows.append(row);
        // In a grid the arranged frames are whole rows, not items: each is 100 wide, since the
        // last item spans 70 to 100.
        layout.arrangedFrames.append(QRectF(0, r * 40, 100, 30));
    }
    return layout;
}

StackSelectOptions options(int index, bool circle, bool separators = false, int columns = 3)
{
    StackSelectOptions o;
    o.selectedIdx = index;
    o.drawCircleSelection = circle;
    o.drawSeparator = separators;
    o.numberOfColumns = columns;
    return o;
}

TEST(StackSelectDrawing, marksTheChosenItem)
{
    const QSizeF view(200, 44);
    // Item 2 has the frame (100, 0, 40, 40), and the ring is that frame drawn in by 1 on each
    // side. The bar spans item 1 from 50 to 90 and lies 2 above the bottom of the 44-high view.
    EXPECT_EQ(stackSelectDrawing(singleRow(), view, options(2, true)).ring, QRectF(101, 1, 38, 38));
    EXPECT_EQ(stackSelectDrawing(singleRow(), view, options(1, false)).bar, QLineF(50, 42, 90, 42));

    // In a grid of three columns, index 4 is the second item of the second row.
    EXPECT_EQ(stackSelectDrawing(grid(), view, options(4, true)).ring, QRectF(41, 46, 28, 28));
    // The item's x range within its row is 35 to 65, which the bar uses, while its frame in the
    // view ends at y 75, one above the bar.
    EXPECT_EQ(stackSelectDrawing(grid(), view, options(4, false)).bar, QLineF(35, 76, 65, 76));
}

TEST(StackSelectDrawing, nothingToMarkDrawsNoMark)
{
    const QSizeF view(200, 44);
    struct Case {
        const char *name;
        StackSelectLayout layout;
        StackSelectOptions options;
    };
    // An index outside the stack must give no mark instead of reading past a list: index 6 with
    // three columns means row 2, and only rows 0 and 1 exist. With zero columns no row can be
    // worked out at all.
    const Case cases[] = {
        {"no choice", singleRow(), options(-1, true)},
        {"past the items", singleRow(), options(4, true)},
        {"past the rows", grid(), options(6, false)},
        {"grid without columns", grid(), options(1, true, false, 0)},
        {"empty stack", StackSelectLayout(), options(0, true)},
    };
    for (const Case &c : cases) {
        const StackSelectDrawing drawing = stackSelectDrawing(c.layout, view, c.options);
        EXPECT_FALSE(drawing.ring.has_value()) << c.name;
        EXPECT_FALSE(drawing.bar.has_value()) << c.name;
        EXPECT_TRUE(drawing.separators.isEmpty()) << c.name;
    }
}

TEST(StackSelectDrawing, separatorsLieInTheGapsAcrossTheMiddleHalf)
{
    // Separators do not depend on a selection. The first gap runs from 40 to 50, so its line is at
    // 45, and the middle half of a height of 40 is 10 to 30.
    const StackSelectDrawing drawing =
        stackSelectDrawing(singleRow(), QSizeF(200, 40), options(-1, false, true));
    ASSERT_EQ(drawing.separators.size(), 3);
    EXPECT_EQ(drawing.separators[0], QLineF(45, 10, 45, 30));
    EXPECT_EQ(drawing.separators[1].x1(), 95);
    EXPECT_EQ(drawing.separators[2].x1(), 145);

    StackSelectLayout one = singleRow();
    // The row still holds four items, so this also shows that separators are counted from
    // arrangedFrames. One frame has no gap.
    one.arrangedFrames.resize(1);
    EXPECT_TRUE(stackSelectDrawing(one, QSizeF(200, 40), options(-1, false, true)).separators.isEmpty());
}

class Swatch : public QWidget {
public:
    explicit Swatch(const QColor &color) : m_color(color) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        // The circle is 24 wide inside the 36-wide widget, which leaves 5 clear points between it
        // and the 34-wide ring.
        painter.drawEllipse(QRectF(rect()).adjusted(6, 6, -6, -6));
    }

private:
    QColor m_color;
};

TEST(IStackViewSelect, readsTheStackWidgetsAndDrawsTheRing)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        QWidget panel;
        panel.setAutoFillBackground(true);
        // The size fits the content exactly: five swatches of 36, four gaps of 10 and two margins
        // of 5 make 230, and 36 plus two margins of 8 make 52.
        panel.resize(230, 52);
        auto *select = new IStackViewSelect(&panel);
        select->setGeometry(0, 0, 230, 52);
        // Created after the select view, the stack lies on top of it, so its background has to
        // stay clear for the ring to show through.
        auto *stack = new QWidget(&panel);
        stack->setGeometry(0, 0, 230, 52);
        auto *row = new QHBoxLayout(stack);
        row->setContentsMargins(5, 8, 5, 8);
        row->setSpacing(10);
        const QColor swatches[] = {Qt::black, QColor(229, 57, 53), QColor(67, 160, 71), QColor(30, 136, 229),
                                   QColor(251, 192, 45)};
        for (const QColor &color : swatches)
            row->addWidget(new Swatch(color));
        stack->setAttribute(Qt::WA_TranslucentBackground);
        panel.show();
        // Places the swatches at once, so that currentLayout reads their final frames.
        row->activate();

        select->stackView = stack;
        // Set by name to exercise the Qt properties; the ring checked below depends on both values
        // arriving.
        select->setProperty("selectedIdx", 2);
        select->setProperty("drawCircleSelection", true);
        select->drawSeparator = true;
        const StackSelectLayout layout = select->currentLayout();
        EXPECT_FALSE(layout.grid);
        ASSERT_EQ(layout.rows.size(), 1);
        ASSERT_EQ(layout.rows[0].items.size(), 5);
        const StackSelectDrawing drawing = select->currentDrawing();
        ASSERT_TRUE(drawing.ring.has_value());
        EXPECT_EQ(*drawing.ring, layout.rows[0].items[2].frameInView.adjusted(1, 1, -1, -1));
        EXPECT_EQ(drawing.separators.size(), 4);
        EXPECT_FALSE(
            testsupport::saveScreenshot(&panel, QStringLiteral("stack_view_select_ring_") + theme).isEmpty());

        // A stack of rows is a grid.
        QWidget gridStack;
        auto *rows = new QVBoxLayout(&gridStack);
        for (int r = 0; r < 2; ++r) {
            auto *rowWidget = new QWidget;
            auto *rowLayout = new QHBoxLayout(rowWidget);
            for (int c = 0; c < 3; ++c)
                rowLayout->addWidget(new Swatch(Qt::gray));
            rows->addWidget(rowWidget);
        }
        select->stackView = &gridStack;
        EXPECT_TRUE(select->currentLayout().grid);
        // Cleared while gridStack is still alive, because gridStack is destroyed at the end of
        // this round, before the panel.
        select->stackView = nullptr;
        EXPECT_TRUE(select->currentLayout().rows.isEmpty());
    });
}

}  // namespace
