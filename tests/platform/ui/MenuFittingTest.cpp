/*
 * Checks that a menu is made wide enough for its titles when the style draws a larger font than
 * the one the menu measured with. The first two tests force that mismatch through a shared helper,
 * pop the menu up and compare the ink in one row with the width the title needs at the drawn size.
 * The last test removes the mismatch and expects the fitting to change nothing.
 */
#include "platform/ui/MenuFitting.h"
#include "support/MenuInk.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// A menu font of a size nothing else in the process uses, so that no font engine of its pixel size
// exists yet.
QFont unusedMenuFont(const QWidget &menu, double pointSize)
{
    // Only the size changes. That it is unused rests on the callers, which pass 10.5 and 11.25, so
    // a further test needs a size of its own.
    QFont font = menu.font();
    font.setPointSizeF(pointSize);
    return font;
}

int inkWidth(QMenu &menu, QAction *action)
{
    return testsupport::inkWidthOfRow(menu, menu.grab().toImage(), action);
}

TEST(MenuFitting, EveryTitleIsDrawnWholeWhenTheStyleDrawsLargerThanTheMenuMeasured)
{
    QMenu menu;
    const QStringList titles = {QStringLiteral("Copy"), QStringLiteral("Strikethrough"),
                                QStringLiteral("Select Paragraph"), QStringLiteral("Edit PDF Text")};
    for (const QString &title : titles)
        menu.addAction(title);
    // Index 2 is "Select Paragraph", the longest title; reordering the list breaks this.
    QAction *widest = menu.actions().at(2);
    const QFont font = unusedMenuFont(menu, 10.5);
    testsupport::drawAtItsPixelSizeOnAPdfPage(font, menu.logicalDpiY());
    menu.setFont(font);
    // Guards the setup: without a larger resolved size the later checks would prove nothing.
    EXPECT_GT(QFontInfo(font).pointSizeF(), font.pointSizeF()) << "the style draws larger than the menu measures";
    QFont drawn = menu.font();
    drawn.setPointSizeF(QFontInfo(menu.font()).pointSizeF());
    const double whole = QFontMetricsF(drawn).horizontalAdvance(widest->text());
    const int unfittedWidth = menu.sizeHint().width();

    ui::fitMenuToItems(menu);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_GE(menu.width(), unfittedWidth);
    // Ink lacks the blank edges of the outer glyphs, so it may fall slightly short of the advance.
    EXPECT_GE(inkWidth(menu, widest), whole - 4) << "the widest title is drawn whole, not cut in the middle";
    menu.close();
}

// The menu bar's menus are fitted each time they open: sizes can grow after they were built.
TEST(MenuFitting, AMenuFittedWhenShownDrawsItsTitlesWholeAfterTheSizesGrew)
{
    QMenu menu;
    QAction *guide = menu.addAction(QStringLiteral("Pagewright Guide"));
    menu.addAction(QStringLiteral("Zoom Out"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    const QFont font = unusedMenuFont(menu, 11.25);
    menu.setFont(font);
    // Hooked up before the size grows, so only a fit made at popup can pass.
    ui::fitMenuWhenShown(menu);
    testsupport::drawAtItsPixelSizeOnAPdfPage(font, menu.logicalDpiY());
    QFont drawn = font;
    drawn.setPointSizeF(QFontInfo(font).pointSizeF());
    ASSERT_GT(drawn.pointSizeF(), font.pointSizeF());

    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_GE(inkWidth(menu, guide), QFontMetricsF(drawn).horizontalAdvance(guide->text()) - 4);
    menu.close();
}

TEST(MenuFitting, AMenuWhoseItemsFitKeepsItsWidth)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select Paragraph"));
    QFont font = menu.font();
    font.setPointSizeF(QFontInfo(menu.font()).pointSizeF());
    menu.setFont(font);  // measured and drawn alike
    const int width = menu.sizeHint().width();
    ui::fitMenuToItems(menu);
    // Zero is Qt's default, so no minimum was set.
    EXPECT_EQ(menu.minimumWidth(), 0);
    EXPECT_EQ(menu.sizeHint().width(), width);
}

}  // namespace
