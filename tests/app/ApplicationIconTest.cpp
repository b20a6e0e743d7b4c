#include "app/ApplicationIcon.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <gtest/gtest.h>

// Each flavour's icon is bundled and draws: some of it is opaque, some (the rounded corners) is not.
TEST(ApplicationIcon, EachFlavourHasADrawnIcon)
{
    for (const app::Flavour &flavour : {app::notesFlavour(), app::pdfFlavour()}) {
        SCOPED_TRACE(flavour.executableName.toStdString());
        const QIcon icon = app::applicationIcon(flavour);
        ASSERT_FALSE(icon.isNull());
        const QImage image = icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(64, 64));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner";
        EXPECT_EQ(qAlpha(image.pixel(32, 32)), 255) << "middle";
    }
}

TEST(ApplicationIcon, TheFlavoursLookDifferent)
{
    const QImage notes = app::applicationIcon(app::notesFlavour()).pixmap(32, 32).toImage();
    const QImage pdf = app::applicationIcon(app::pdfFlavour()).pixmap(32, 32).toImage();
    EXPECT_NE(notes, pdf);
}

// The window system takes the sizes it always asks of a scalable icon, and each is the bundled picture
// drawn whole at that size, every time it is asked for; the greyed form is greyed.
TEST(ApplicationIcon, EachSizeIsThePictureDrawnAtThatSize)
{
    const app::Flavour flavour = app::pdfFlavour();
    const QIcon icon = app::applicationIcon(flavour);
    EXPECT_TRUE(icon.availableSizes().isEmpty());
    QFile file(QStringLiteral(":/app/icons/%1.svg").arg(flavour.bundleIdentifier));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QSvgRenderer renderer(file.readAll());
    for (const int side : {16, 32, 64, 128}) {
        SCOPED_TRACE(side);
        QImage expected(side, side, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter painter(&expected);
        renderer.render(&painter);
        painter.end();
        const QImage drawn = icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(icon.pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
            << "asked again";
    }
    const QImage normal = icon.pixmap(32, 32).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    EXPECT_EQ(disabled.size(), QSize(32, 32));
    EXPECT_NE(disabled, normal);
    EXPECT_EQ(icon.actualSize(QSize(48, 24)), QSize(24, 24)) << "a square picture fits the smaller side";
}
