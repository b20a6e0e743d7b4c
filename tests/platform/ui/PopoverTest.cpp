#include "platform/ui/Popover.h"

#include "Screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

struct PopoverFixture : testing::Test {
    QWidget window;
    QWidget *button = new QWidget(&window);
    QLabel *content = new QLabel(QStringLiteral("First option"));
    ui::Popover popover{content};
    int dismissals = 0;

    PopoverFixture()
    {
        window.resize(800, 600);
        button->setGeometry(380, 100, 40, 20);
        window.show();
        popover.setSourceView(button);
        popover.setSourceRect(QRect(0, 0, 40, 20));
        popover.setPreferredContentSize(QSize(179, 179));
        popover.setDismissHandler([this] { ++dismissals; });
    }

    QRectF anchorInGlobal() const { return QRectF(button->mapToGlobal(QPoint(0, 0)), QSizeF(40, 20)); }
};

TEST_F(PopoverFixture, presentsNextToItsAnchorWithTheContentInside)
{
    popover.setBackgroundColor(QColor(230, 230, 235));
    popover.present();
    ASSERT_TRUE(popover.isVisible());
    const auto &placement = popover.placement();
    EXPECT_EQ(placement.arrowDirection, ui::PopoverArrowDirection::up);
    EXPECT_EQ(placement.contentFrame.size(), QSizeF(179, 179));
    EXPECT_EQ(placement.arrowTip, QPointF(anchorInGlobal().center().x(), anchorInGlobal().bottom()));
    EXPECT_EQ(content->size(), QSize(179, 179));
    EXPECT_EQ(QRectF(content->mapToGlobal(QPoint(0, 0)), QSizeF(content->size())), placement.contentFrame);
    testsupport::saveScreenshot(&popover, QStringLiteral("popover-below-anchor"));
}

TEST_F(PopoverFixture, permittedDirectionsAreHonoured)
{
    popover.setPermittedArrowDirections(ui::PopoverArrowDirection::right);
    popover.present();
    EXPECT_EQ(popover.placement().arrowDirection, ui::PopoverArrowDirection::right);
    EXPECT_LE(popover.placement().contentFrame.right(), anchorInGlobal().left());
}

TEST_F(PopoverFixture, dismissalIsReportedOnceWhicheverWayItCloses)
{
    popover.present();
    popover.dismiss();
    EXPECT_FALSE(popover.isVisible());
    popover.dismiss();
    EXPECT_EQ(dismissals, 1);

    popover.present();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&popover, &escape);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(dismissals, 2);

    popover.present();
    popover.close();  // as when the user clicks outside the popup
    EXPECT_EQ(dismissals, 3);
}

TEST_F(PopoverFixture, tinyWindowShrinksTheContentButKeepsAPopover)
{
    window.resize(200, 150);
    button->setGeometry(80, 20, 40, 20);
    popover.present();
    const auto &placement = popover.placement();
    EXPECT_TRUE(placement.shrunk);
    const QRectF windowRect(window.mapToGlobal(QPoint(0, 0)), QSizeF(window.size()));
    EXPECT_TRUE(windowRect.contains(placement.contentFrame));
    // Below the anchor there is room for 87 of the 179 points of height.
    EXPECT_EQ(placement.arrowDirection, ui::PopoverArrowDirection::up);
    EXPECT_EQ(placement.contentFrame.size(), QSizeF(179, 87));
    EXPECT_EQ(content->size(), QSize(179, 87));
}

}  // namespace
