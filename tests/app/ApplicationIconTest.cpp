#include "app/ApplicationIcon.h"

#include <QImage>
#include <QPixmap>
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
