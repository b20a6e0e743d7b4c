/*
 * Checks the geometry and behaviour of a button that stacks its picture above its title. The pure
 * functions come first: imageAboveTitleInsets turns two sizes and a spacing into edge insets, and
 * buttonContentLayout applies such insets to content that otherwise sits centred side by side. The
 * button tests then read the same kind of layout from a real widget, to measure its gap and to
 * find the pixel to sample.
 */
#include "ui/components/controls/EdgeInsetButton.h"
#include "ui/components/controls/ButtonLayout.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace components {

namespace {

TEST(ImageAboveTitleInsets, FollowTheFramesOfPictureAndTitle)
{
    // EdgeInsets lists top, left, bottom, right. The picture's top is -(16 + 6) = -22 and its
    // right is minus the title's width; the title's left is minus the picture's width and its
    // bottom is -(24 + 6) = -30.
    const ImageAboveTitleInsets insets = imageAboveTitleInsets({24, 24}, {40, 16}, 6);
    EXPECT_EQ(insets.image, (EdgeInsets{-22, 0, 0, -40}));
    EXPECT_EQ(insets.title, (EdgeInsets{0, -24, -30, 0}));
}

TEST(ButtonContentLayout, StackedInsetsStandThePictureAboveTheTitle)
{
    struct Case {
        QSizeF image;
        QSizeF title;
        double spacing;
    };
    const QRectF bounds(0, 0, 110, 44);
    for (const Case &c :
         {Case{{24, 24}, {40, 16}, 6}, Case{{20, 14}, {80, 18}, 0}, Case{{30, 30}, {10, 12}, 3}}) {
        // In the first case the unshifted row is 64 wide and starts at x 23. Insets move a part by
        // half their difference, so the picture goes 20 right to 43..67 and the title 12 left to
        // 35..75, both centred on 55.
        const ImageAboveTitleInsets insets = imageAboveTitleInsets(c.image, c.title, c.spacing);
        const ButtonContentLayout layout =
            buttonContentLayout(bounds, c.image, c.title, insets.image, insets.title);
        EXPECT_DOUBLE_EQ(layout.image.center().x(), bounds.center().x());
        EXPECT_DOUBLE_EQ(layout.title.center().x(), bounds.center().x());
        EXPECT_DOUBLE_EQ(layout.title.top() - layout.image.bottom(), c.spacing);
        EXPECT_DOUBLE_EQ((layout.image.top() + layout.title.bottom()) / 2, bounds.center().y())
            << "the stack is centred";
        EXPECT_EQ(layout.image.size(), c.image);
    }
}

TEST(ButtonContentLayout, WithoutInsetsPictureAndTitleSitSideBySide)
{
    const ButtonContentLayout layout = buttonContentLayout({0, 0, 100, 40}, {20, 20}, {40, 10}, {}, {});
    EXPECT_EQ(layout.image, QRectF(20, 10, 20, 20));
    EXPECT_EQ(layout.title, QRectF(40, 15, 40, 10));

    // A caller nudging the picture: 11 more on its left moves it 5.5 to the right.
    const ButtonContentLayout nudged =
        buttonContentLayout({0, 0, 100, 40}, {20, 20}, {40, 10}, {0, 11, 0, 0}, {});
    EXPECT_DOUBLE_EQ(nudged.image.left(), 25.5);
}

TEST(NavigationBarButton, IsAFixedStackedButtonThatCallsItsAction)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::black);
    int taps = 0;
    QWidget bar;
    EdgeInsetButton *button = makeNavigationBarButton(
        QIcon(picture), QStringLiteral("Text"), [&] { ++taps; }, &bar);
    EXPECT_EQ(button->size(), QSize(110, 44));
    EXPECT_EQ(button->parentWidget(), &bar);
    EXPECT_EQ(button->font().pixelSize(), 14);

    const ButtonContentLayout layout = button->contentLayout();
    EXPECT_NEAR(layout.title.top() - layout.image.bottom(), 6, 1e-9);
    EXPECT_NEAR(layout.image.center().x(), 55, 1e-9);
    EXPECT_TRUE(QRectF(button->rect()).contains(layout.image));

    button->click();
    EXPECT_EQ(taps, 1);

    EdgeInsetButton *silent = makeNavigationBarButton(QIcon(picture), QStringLiteral("Text"));
    silent->click();  // no action: nothing happens
    delete silent;
}

TEST(NavigationBarButton, PaintsThePictureInTheTint)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::black);
    EdgeInsetButton *button = makeNavigationBarButton(QIcon(picture), QString());
    button->setImageTint(QColor(Qt::red));
    const QImage image = button->grab().toImage();
    const QPoint center = button->contentLayout().image.center().toPoint();
    // The layout is in logical points and the grabbed image in device pixels, so the point is
    // scaled before sampling.
    EXPECT_EQ(image.pixelColor(center * image.devicePixelRatio()), QColor(Qt::red));
    delete button;
}

}  // namespace

}  // namespace components
