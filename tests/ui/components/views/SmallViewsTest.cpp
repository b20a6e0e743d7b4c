/*
 * Tests a group of small widgets: round and masked image views, a shadow strip, overlays that let
 * clicks through, an image view that refuses focus and a plain item with bounds and transform.
 * Drawing is checked by rendering onto a transparent image and reading single pixels, so alpha
 * shows what was painted. Click handling is checked by asking the window which child lies at a
 * point. The last test puts the widgets on one sheet and saves it for each theme.
 */
#include "Screenshot.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/views/CircleImageView.h"
#include "ui/components/views/CircularView.h"
#include "ui/components/views/IScreenImageView.h"
#include "ui/components/views/PassthroughView.h"
#include "ui/components/views/UIViewWithShadow.h"
#include "ui/components/views/WybDynamicItem.h"

#include <QPainter>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace components;

namespace {

QImage renderOnClear(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before any alpha value read from
    // it means something.
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

QImage checkerImage()
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Blue covers the whole image first, then orange goes over the top left and bottom right
    // quarters. Tests rely on this layout to know which colour to expect at a point.
    painter.fillRect(0, 0, 40, 40, QColor(40, 120, 200));
    painter.fillRect(0, 0, 20, 20, QColor(240, 160, 40));
    painter.fillRect(20, 20, 20, 20, QColor(240, 160, 40));
    return image;
}

TEST(CircularViewTest, KeepsItselfRoundAndFillsWithItsTint)
{
    CircularView view(QRectF(0, 0, 10, 30));
    // The radius is half the shorter side: 10 / 2 = 5 here, and 24 / 2 = 12 after the change of
    // geometry below.
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 5);
    EXPECT_FALSE(view.backgroundColor().isValid());
    view.setTintColor(Qt::red);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::red));
    view.setGeometry(0, 0, 40, 24);
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 12);
    // Tinted through the property too, as the page dots do.
    view.setProperty("tintColor", QColor(Qt::green));
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::green));

    view.resize(30, 30);
    const QImage image = renderOnClear(view);
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::green));
    // In a circle of radius 15 round (15, 15), the corner pixel is about 19 away from the centre
    // and so stays transparent.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    view.resize(0, 0);
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 0);
}

TEST(CircleImageViewTest, ShapeAndBorderFollowTheImageAndTheSetting)
{
    CircleImageView view;
    view.resize(40, 40);
    EXPECT_FALSE(view.isRoundRect());
    // Resizing the hidden view has not built a mask yet; the explicit layout pass below does that.
    EXPECT_FALSE(view.hasShapeMask());
    view.layoutSubviews();
    ASSERT_TRUE(view.hasShapeMask());
    // The border depends on an image, and none has been set so far, while the mask exists without
    // one.
    EXPECT_FALSE(view.borderPath().has_value());
    // The oval is cut at the corners.
    EXPECT_FALSE(view.shapeMaskPath().contains(QPointF(2, 2)));
    EXPECT_TRUE(view.shapeMaskPath().contains(QPointF(20, 20)));

    view.setImage(checkerImage());
    view.layoutSubviews();
    // The second pass in a row checks that laying out again keeps the border equal to the mask.
    view.layoutSubviews();
    ASSERT_TRUE(view.borderPath().has_value());
    EXPECT_EQ(*view.borderPath(), view.shapeMaskPath());

    EXPECT_TRUE(view.setProperty("isRoundRect", true));
    view.layoutSubviews();
    // Together the two points bound the corner rounding. With circular corners, (2, 2) inside
    // allows a radius up to about 6.8, and (0.5, 0.5) outside demands more than about 1.7.
    EXPECT_TRUE(view.shapeMaskPath().contains(QPointF(2, 2)));
    EXPECT_FALSE(view.shapeMaskPath().contains(QPointF(0.5, 0.5)));
    EXPECT_EQ(*view.borderPath(), view.shapeMaskPath());

    // Without an image the border of the previous pass goes.
    view.setImage(QImage());
    view.layoutSubviews();
    EXPECT_FALSE(view.borderPath().has_value());
}

TEST(CircleImageViewTest, DrawsOnlyInsideTheCircle)
{
    CircleImageView view(checkerImage());
    view.resize(40, 40);
    const QImage image = renderOnClear(view);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // View and image are both 40 by 40, so image quarters map straight to view pixels: x 10 falls
    // in the orange top left quarter and x 30 in the blue top right one.
    EXPECT_EQ(image.pixelColor(10, 12), QColor(240, 160, 40));
    EXPECT_EQ(image.pixelColor(30, 12), QColor(40, 120, 200));
}

TEST(UIViewWithShadowTest, DrawsOnlyTheShadowAlongItsRightEdge)
{
    UIViewWithShadow view(QRectF(0, 0, 40, 500));
    EXPECT_EQ(view.shadowColor(), ui::namedColor(QStringLiteral("myshadowcolor")));
    const QImage image = renderOnClear(view);
    // The shape that casts the shadow starts at x 40, just past the right edge of the view, so
    // what falls inside the view is its shadow.
    EXPECT_EQ(view.rt(), QRectF(40, 0, 40, 500));
    const int nearEdge = image.pixelColor(38, 250).alpha();
    const int middle = image.pixelColor(30, 250).alpha();
    const int farLeft = image.pixelColor(5, 250).alpha();
    // The shadow must weaken from right to left and be gone at x 5.
    EXPECT_GT(nearEdge, middle);
    EXPECT_GT(middle, farLeft);
    EXPECT_EQ(farLeft, 0);
    // Only the shadow: never the fill colour itself.
    EXPECT_NE(image.pixelColor(39, 250).rgb(), UIViewWithShadow::fillColor().rgb());
}

TEST(UIViewWithShadowTest, ZeroSizedViewDrawsNothing)
{
    UIViewWithShadow view;
    EXPECT_EQ(view.rt(), QRectF());
    view.resize(40, 0);
    view.layoutSubviews();
    EXPECT_TRUE(view.rt().isEmpty());
    // A 40 by 0 QImage is null from the start, so this mainly checks that rendering the empty view
    // gets through.
    EXPECT_TRUE(renderOnClear(view).isNull());
}

TEST(BlurredRectangleTest, KeepsItsColourAndFadesOut)
{
    const QImage image = blurredRectangle(QSizeF(20, 20), QColor(0, 0, 255, 200), 10);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre.blue(), 255);
    // The colour goes in with alpha 200; the limit of 150 leaves room for the blur to lower it a
    // little at the centre.
    EXPECT_GT(centre.alpha(), 150);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

// Provides a window filled by one child. SetUp creates that child first, so views added by the
// tests stack above it, and finding it at a point proves that the click passed through them.
class PassthroughTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 200);
        behind = new QWidget(&window);
        behind->setGeometry(0, 0, 200, 200);
    }
    QWidget window;
    QWidget *behind = nullptr;
};

TEST_F(PassthroughTest, EmptyAreaLetsClicksThroughToWhatIsBehind)
{
    auto *overlay = new PassthroughView(&window);
    overlay->setGeometry(0, 0, 200, 200);
    // The overlay is on top here but has no children yet, so the whole of it must let the point
    // through.
    EXPECT_EQ(window.childAt(50, 50), behind);
    auto *button = new QPushButton(overlay);
    button->setGeometry(10, 10, 60, 30);
    window.show();
    EXPECT_EQ(window.childAt(20, 20), button);
    EXPECT_EQ(window.childAt(150, 150), behind);
    // The hit area follows the button.
    button->move(100, 100);
    // The moved button covers x 100 to 159 and y 100 to 129. Its old place must give way at the
    // same time.
    EXPECT_EQ(window.childAt(120, 110), button);
    EXPECT_EQ(window.childAt(20, 20), behind);
    delete button;
    EXPECT_EQ(window.childAt(120, 110), behind);
}

TEST_F(PassthroughTest, PassViewTakesClicksOnlyWhereItsFirstChildLies)
{
    auto *pass = new PassView(&window);
    pass->setGeometry(0, 0, 200, 200);
    EXPECT_EQ(window.childAt(50, 50), behind);
    auto *first = new QWidget(pass);
    first->setGeometry(0, 0, 100, 100);
    auto *second = new QWidget(pass);
    second->setGeometry(120, 120, 50, 50);
    window.show();
    EXPECT_EQ(window.childAt(50, 50), first);
    // The point lies inside the second child, which spans 120 to 169 on both axes, yet the area of
    // the first child alone decides.
    EXPECT_EQ(window.childAt(130, 130), behind);
}

TEST(IScreenImageViewTest, NeverTakesFocus)
{
    QWidget window;
    auto *view = new IScreenImageView(checkerImage(), &window);
    window.show();
    EXPECT_FALSE(view->canBecomeFocused());
    EXPECT_FALSE(view->canBecomeFirstResponder());
    EXPECT_EQ(view->focusPolicy(), Qt::NoFocus);
    // A focus policy of NoFocus governs tabbing and clicking, so an explicit request for focus is
    // tried separately.
    view->setFocus();
    EXPECT_FALSE(view->hasFocus());
}

TEST(WybDynamicItemTest, StartsWithUnitBoundsAndAZeroTransform)
{
    WybDynamicItem item;
    EXPECT_EQ(item.bounds(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(item.center(), QPointF(0, 0));
    const QTransform t = item.transform();
    // A default QTransform is the identity with m11 and m22 at 1, so these checks tell the zero
    // matrix apart from a transform that was left at its default.
    EXPECT_EQ(t.m11(), 0);
    EXPECT_EQ(t.m12(), 0);
    EXPECT_EQ(t.m21(), 0);
    EXPECT_EQ(t.m22(), 0);
    EXPECT_EQ(t.dx(), 0);
    EXPECT_EQ(t.dy(), 0);
    item.setCenter(QPointF(3, 4));
    item.setTransform(QTransform::fromScale(2, 2));
    EXPECT_EQ(item.center(), QPointF(3, 4));
    EXPECT_EQ(item.transform(), QTransform::fromScale(2, 2));
}

TEST(SmallViewsTest, Screenshots)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        QWidget sheet;
        sheet.resize(330, 120);
        sheet.setAutoFillBackground(true);

        auto *dot = new CircularView(QRectF(10, 10, 40, 40), &sheet);
        dot->setTintColor(QColor(61, 172, 247));
        // A 60 by 24 view gets a radius of 12, which draws a capsule and not a circle.
        auto *capsule = new CircularView(QRectF(10, 70, 60, 24), &sheet);
        capsule->setTintColor(QColor(209, 209, 214));
        auto *avatar = new CircleImageView(checkerImage(), &sheet);
        avatar->setGeometry(80, 10, 60, 60);
        auto *tag = new CircleImageView(checkerImage(), &sheet);
        tag->setIsRoundRect(true);
        tag->setGeometry(150, 10, 60, 60);
        auto *plain = new IScreenImageView(checkerImage(), &sheet);
        plain->setGeometry(80, 80, 30, 30);
        auto *shadow = new UIViewWithShadow(QRectF(230, 0, 40, 120), &sheet);
        (void)shadow;
        auto *pass = new PassthroughView(&sheet);
        pass->setGeometry(280, 10, 40, 100);
        auto *passButton = new QPushButton(QStringLiteral("ok"), pass);
        // Button coordinates are relative to the overlay, so it appears at (280, 50) on the sheet.
        passButton->setGeometry(0, 40, 40, 24);
        EXPECT_FALSE(testsupport::saveScreenshot(&sheet, QStringLiteral("small_views_") + theme).isEmpty());
    });
}

}  // namespace
