/*
 * Paints a PageTextItem from a scene into a small image in each theme and compares single pixels
 * with the application's colour for selected strokes. The item gets its extent and selection once,
 * before the theme loop, and is not touched again, so a colour fixed when the selection was made
 * would fail as soon as the theme changes.
 */
#include "pdfview/PageTextItem.h"

#include "platform/ui/ColorAssets.h"
#include "support/Screenshot.h"

#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

using pdfview::PageTextItem;

namespace {

QImage painted(QGraphicsScene &scene)
{
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 100, 40), QRectF(0, 0, 100, 40));
    return image;
}

QColor overWhite(QColor colour, double alpha)
{
    return QColor::fromRgbF(float(colour.redF() * alpha + 1 - alpha),
                            float(colour.greenF() * alpha + 1 - alpha),
                            float(colour.blueF() * alpha + 1 - alpha));
}

bool near(QRgb shown, const QColor &wanted)
{
    return std::abs(qRed(shown) - wanted.red()) <= 2 && std::abs(qGreen(shown) - wanted.green()) <= 2 &&
           std::abs(qBlue(shown) - wanted.blue()) <= 2;
}

}  // namespace

// The selection and its handles take the selection colour of the look they are painted in: a selection
// made in the light look is drawn in the dark look's colour once the application turns dark.
TEST(PageTextItemTest, TheSelectionIsPaintedInTheSelectionColourOfTheCurrentLook)
{
    QGraphicsScene scene;
    auto *item = new PageTextItem;
    // The scene takes ownership, so the test does not delete the item.
    scene.addItem(item);
    item->setExtent(QRectF(0, 0, 100, 40));
    item->setSelection({QRectF(20, 10, 50, 20)}, std::make_pair(QPointF(20, 20), QPointF(70, 20)));
    const ui::ColorAsset asset =
        *ui::ColorAssets::application().asset(QStringLiteral("color_stroke_selected"));
    ASSERT_NE(asset.light, asset.dark);
    testsupport::forEachTheme([&](testsupport::Theme theme, const QString &suffix) {
        SCOPED_TRACE(suffix.toStdString());
        const QColor solid = theme == testsupport::Theme::dark ? asset.dark : asset.light;
        const QImage image = painted(scene);
        // (45, 20) is the centre of the selected rectangle; x 90 is past its right edge at 70.
        EXPECT_TRUE(near(image.pixel(45, 20), overWhite(solid, 0.3)))
            << QColor(image.pixel(45, 20)).name().toStdString();
        EXPECT_TRUE(near(image.pixel(20, 20), solid))
            << "the start handle's bar " << QColor(image.pixel(20, 20)).name().toStdString();
        EXPECT_EQ(image.pixel(90, 20), qRgb(255, 255, 255)) << "nothing beside the selection";
    });
}
