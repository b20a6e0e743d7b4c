/*
 * Draws a 60-point square with a shadow on a white picture and compares single pixels with grey
 * levels worked out from the shadow's offset, blur and opacity. The drawing helper also checks
 * that the painter's transform survives, and the sampling helper turns points into pixels, so the
 * same places can be compared at different scales. The last test draws into a PDF in memory
 * instead and looks at the bytes written.
 */
#include "annotations/BlurredShadow.h"
#include "GoldenImage.h"
#include "annotations/MyCustomShape.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace annotations;

namespace {

// A square shape with a shadow, drawn on white at `scale` pixels per point.
QImage drawnSquare(const QColor &overlay, double scale, bool shadow = true)
{
    // The canvas is 120 points each way, so the square from 20 to 80 leaves 40 points below it for
    // the offset and the blur.
    QImage image(int(120 * scale), int(120 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    auto shape = MyCustomShape::initWithShapeType(ShapeType::kRectangle, {20, 20, 60, 60});
    shape.overlayColor = overlay;
    // Without an outline the fill ends exactly at 80, and samples below it see only shadow and
    // page.
    shape.strokeSize = 0;
    shape.hasShadow = shadow;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    const QTransform before = painter.transform();
    shape.draw(painter);
    EXPECT_EQ(painter.transform(), before) << "the painter's state is restored";
    return image;
}

// Brightness down the column x = 50 (points) below the square, which ends at y = 80.
int greyAt(const QImage &image, double scale, double y)
{
    // One channel is enough because the shadow is neutral grey on white; inside the red fill it
    // would read 255.
    return qRed(image.pixel(int(50 * scale), int(y * scale)));
}

}  // namespace

TEST(BlurredShadowTest, AShapeCastsASoftShadowBelowIt)
{
    const QImage image = drawnSquare(Qt::red, 1);
    EXPECT_TRUE(goldens::matchesGolden(image, QStringLiteral("shape-shadow")));
    // The shadow is the square moved 15 down, blurred with deviation 3.5, at one third black.
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(50, 50)) << "the fill lies over its shadow";
    // One third black on white is 255 × 2/3 = 170. This row is 11 points inside the shadow's edge
    // at 80 + 15 = 95, more than three deviations.
    EXPECT_NEAR(greyAt(image, 1, 84), 170, 6) << "fully in shadow just below the fill";
    // On the edge itself the blur leaves half the shadow: 255 - 85 / 2 is about 212.
    EXPECT_NEAR(greyAt(image, 1, 95), 212, 12) << "half shadow at the shadow's edge";
    EXPECT_GE(greyAt(image, 1, 106), 253) << "clear beyond the blur";
    EXPECT_EQ(image.pixel(50, 15), qRgb(255, 255, 255)) << "nothing above the shape";
    // The edge falls off smoothly: brighter step by step, over many distinct values.
    QList<int> edge;
    // The rows reach 7 points, two deviations, to each side of the edge at 95, where the grey
    // changes most.
    for (int y = 88; y <= 102; ++y)
        edge.append(greyAt(image, 1, y));
    EXPECT_TRUE(std::is_sorted(edge.begin(), edge.end()));
    EXPECT_GE(std::set<int>(edge.begin(), edge.end()).size(), 10u);
    EXPECT_GT(qRed(image.pixel(89, 60)), 250) << "to the side only the blur's fringe";
    EXPECT_LT(qRed(image.pixel(81, 60)), 250);
}

TEST(BlurredShadowTest, TheShadowScalesWithThePainter)
{
    const QImage one = drawnSquare(Qt::red, 1);
    const QImage three = drawnSquare(Qt::red, 3);
    for (double y : {84.0, 90.0, 95.0, 100.0, 106.0})
        EXPECT_NEAR(greyAt(three, 3, y), greyAt(one, 1, y), 8) << "at y = " << y;
}

TEST(BlurredShadowTest, ClearOrHalfClearFillsCastWeakerShadows)
{
    const QImage clear = drawnSquare(Qt::transparent, 1);
    EXPECT_EQ(greyAt(clear, 1, 90), 255) << "a clear fill casts no shadow";
    const QImage half = drawnSquare(QColor(255, 0, 0, 128), 1);
    // Half the fill's opacity halves the shadow's 85 levels; the integer division gives 42, so 213
    // is expected.
    EXPECT_NEAR(greyAt(half, 1, 84), 255 - 85 / 2, 6);
    const QImage none = drawnSquare(Qt::red, 1, false);
    EXPECT_EQ(greyAt(none, 1, 84), 255) << "no shadow unless asked for";
}

TEST(BlurredShadowTest, APdfWriterGetsTheShadowAsAPicture)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, so that the PDF is complete before
        // the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&writer);
        // One unit becomes one point: the 60-point square covers 1000 device pixels at this
        // resolution.
        painter.scale(1200 / 72.0, 1200 / 72.0);
        auto shape = MyCustomShape::initWithShapeType(ShapeType::kRectangle, {20, 20, 60, 60});
        shape.hasShadow = true;
        shape.draw(painter);
    }
    EXPECT_TRUE(buffer.data().contains("/Subtype /Image")) << "the blurred shadow is a picture in the file";
    EXPECT_LT(buffer.size(), 400 * 1024) << "rasterised at a bounded resolution";
}
