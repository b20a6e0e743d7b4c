/*
 * Measures whether an unchecked check box can be seen against its window in each theme. The helper
 * grabs the window and compares the indicator's pixels with the window colour; the test runs it on
 * a box given to keepIndicatorVisible and uses an untouched box as the reference for the light
 * theme.
 */
#include "support/Screenshot.h"
#include "ui/components/controls/IndicatorContrast.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace components {
namespace {

// How far the drawn indicator's greys reach from the window's own colour around it.
int indicatorContrast(QWidget *window, QCheckBox *box)
{
    testsupport::settleLayout(window);
    const QImage shown = window->grab().toImage();
    QStyleOptionButton option;
    option.initFrom(box);
    // The style gives the indicator in the box's own coordinates, so it is moved into those of the
    // grabbed window.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                .translated(box->mapTo(window, QPoint()));
    const int ground = window->palette().color(QPalette::Window).lightness();
    const qreal ratio = shown.devicePixelRatio();
    // The largest difference counts, not the average, because an empty box may be little more than
    // a thin outline. On a ground of 240, one outline pixel of 180 gives 60.
    int most = 0;
    for (int y = indicator.top(); y <= indicator.bottom(); ++y)
        for (int x = indicator.left(); x <= indicator.right(); ++x)
            most = std::max(most, std::abs(shown.pixelColor(QPointF(x, y).toPoint() * ratio).lightness() - ground));
    return most;
}

// An unchecked switch shows its box in both looks, and follows the look as it changes.
TEST(IndicatorContrast, AnUncheckedBoxStandsOutInTheDarkLookAndTheLightOneIsLeftAlone)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *plain = new QCheckBox(&window);
    auto *kept = new QCheckBox(&window);
    layout->addWidget(plain);
    layout->addWidget(kept);
    // Called once, before the themes are switched, so the box has to follow later changes by
    // itself.
    keepIndicatorVisible(kept);
    window.show();
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        SCOPED_TRACE(suffix.toStdString());
        testsupport::saveScreenshot(&window, QStringLiteral("indicator-contrast-") + suffix);
        EXPECT_GE(indicatorContrast(&window, kept), 40) << "the unchecked box is hard to see";
        if (theme == testsupport::Theme::light) {
            EXPECT_EQ(kept->palette(), plain->palette()) << "the light look is left as the style draws it";
        }
    });
}

}  // namespace
}  // namespace components
