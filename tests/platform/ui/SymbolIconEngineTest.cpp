/*
 * Checks the icons made by SymbolIcons::icon() through the public QIcon interface. Pixmaps
 * requested at several sizes and modes are compared pixel by pixel with SymbolIcons::image(),
 * which serves as the reference, and by cache key to see whether a picture was drawn again. Both
 * sides pass through plain() first, so that only size and pixels can make them differ.
 */
#include "platform/ui/SymbolIconEngine.h"
#include "platform/ui/SymbolIcons.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using ui::SymbolConfiguration;
using ui::SymbolIcons;

namespace {

const QString kTrash = QStringLiteral("trash");

QImage plain(const QPixmap &pixmap)
{
    // QImage counts pictures of different formats as unequal even when they look the same, so both
    // sides are brought to one format.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    return image;
}

QImage plain(QImage image)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.0);
    return image;
}

// Whether every fully opaque pixel has the colour, and there is at least one.
bool inkIsAll(const QImage &image, QColor color)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Partly transparent edge pixels are left out: their colour is stored multiplied by
            // alpha and comes back rounded, so it may not match exactly.
            if (qAlpha(p) != 255)
                continue;
            ++opaque;
            if (qRed(p) != color.red() || qGreen(p) != color.green() || qBlue(p) != color.blue())
                return false;
        }
    // Without this an empty picture would pass for one of the right colour.
    return opaque > 0;
}

TEST(SymbolIconEngine, picturesAtEachSizeAreTheSymbolDrawnAtThatSize)
{
    const QIcon icon = SymbolIcons::icon(kTrash, 24, Qt::blue);
    struct Case {
        int side;
        double ratio;
    } const cases[] = {{24, 1.0}, {48, 2.0}, {36, 1.5}};
    // The symbol's nominal size stays 24 and only the ratio grows, so the reference for 36 pixels
    // is 24 at 1.5. This shows that the icon is drawn anew at that size, not stretched from the
    // 24-pixel picture.
    for (const Case &c : cases) {
        const QImage expected = plain(SymbolIcons::image(kTrash, SymbolConfiguration{24}, Qt::blue, c.ratio));
        const QImage drawn = plain(icon.pixmap(QSize(c.side, c.side)));
        ASSERT_EQ(drawn.size(), QSize(c.side, c.side)) << c.side;
        EXPECT_EQ(drawn, expected) << c.side;
    }
    // A request that is not square gets the largest square inside it; sizes are capped.
    EXPECT_EQ(icon.actualSize(QSize(40, 30)), QSize(30, 30));
    EXPECT_EQ(icon.pixmap(QSize(40, 30)).size(), QSize(30, 30));
    EXPECT_EQ(icon.actualSize(QSize(100000, 100000)), QSize(1024, 1024));
    EXPECT_TRUE(icon.pixmap(QSize(0, 0)).isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(24, 24), QSize(48, 48)}));
}

TEST(SymbolIconEngine, aPictureIsDrawnOncePerSizeAndMode)
{
    const QIcon icon = SymbolIcons::icon(kTrash, 24, Qt::black);
    const QPixmap first = icon.pixmap(QSize(24, 24));
    // Equal cache keys mean that both pixmaps share the same data, so the second request was
    // served without drawing. Another size or mode must have a key of its own.
    EXPECT_EQ(icon.pixmap(QSize(24, 24)).cacheKey(), first.cacheKey());
    EXPECT_NE(icon.pixmap(QSize(48, 48)).cacheKey(), first.cacheKey());
    EXPECT_NE(icon.pixmap(QSize(24, 24), QIcon::Disabled).cacheKey(), first.cacheKey());
    // A copy of the icon shares what was drawn until either draws more.
    const QIcon copy = icon;
    EXPECT_EQ(copy.pixmap(QSize(24, 24)).cacheKey(), first.cacheKey());
}

TEST(SymbolIconEngine, disabledPicturesUseTheirOwnColourOrTheGreyedForm)
{
    const QColor tint(20, 120, 200);
    const QColor muted(160, 160, 160);
    const QIcon withColour = SymbolIcons::icon(kTrash, 24, tint, muted);
    EXPECT_TRUE(inkIsAll(plain(withColour.pixmap(QSize(24, 24))), tint));
    EXPECT_TRUE(inkIsAll(plain(withColour.pixmap(QSize(24, 24), QIcon::Disabled)), muted));
    // Only the disabled mode takes the second colour; an active icon keeps the normal tint.
    EXPECT_TRUE(inkIsAll(plain(withColour.pixmap(QSize(24, 24), QIcon::Active)), tint));

    // With no second colour given, the disabled picture is derived from the normal one: the same
    // size, but no longer in the plain tint.
    const QIcon greyed = SymbolIcons::icon(kTrash, 24, tint);
    const QImage normal = plain(greyed.pixmap(QSize(24, 24)));
    const QImage disabled = plain(greyed.pixmap(QSize(24, 24), QIcon::Disabled));
    ASSERT_EQ(disabled.size(), normal.size());
    EXPECT_NE(disabled, normal);
    EXPECT_FALSE(inkIsAll(disabled, tint));
}

TEST(SymbolIconEngine, paintingDrawsASharpSquareCentredInTheRectangle)
{
    const QIcon icon = SymbolIcons::icon(kTrash, 24, Qt::black);
    for (const double ratio : {1.0, 2.0}) {
        QImage canvas(QSize(60, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(ratio);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, QRect(0, 0, 60, 40));
        painter.end();

        // The square of 40 points sits in the middle, drawn at the canvas's own resolution.
        const QImage expected = plain(SymbolIcons::image(kTrash, SymbolConfiguration{24}, Qt::black, 40.0 / 24 * ratio));
        // The spare width is 60 - 40 = 20, so the square starts at x = 10. The copy is in device
        // pixels, hence the multiplication: at ratio 2 it starts at 20 and is 80 wide.
        const QImage square = plain(canvas).copy(QRect(QPoint(10, 0) * ratio, QSize(40, 40) * ratio));
        EXPECT_EQ(square, expected) << ratio;
        const QImage left = plain(canvas).copy(QRect(0, 0, int(10 * ratio), int(40 * ratio)));
        EXPECT_EQ(left.pixelColor(0, 0).alpha(), 0) << ratio;
    }
}

}  // namespace
