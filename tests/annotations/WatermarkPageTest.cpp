/*
 * Checks how watermark settings are read and how the text is drawn from them. The settings are one
 * string with fields joined by $W$: text, font size, colour, case flag and an optional rotation.
 * Entries for single pages put the page index in front and are joined by $WW$. The first test
 * compares what watermarkSpec reads; the other two pass such strings to drawWatermark on a white
 * image and measure the pixels that changed.
 */
#include "InkBounds.h"

#include "annotations/WatermarkPage.h"
#include "values/ColorStrings.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>


using annotations::WatermarkPage;
using annotations::watermarkSpec;

namespace {

// The colour field as the settings carry it, made by the converter so that no spelling of it is
// fixed here.
QString red()
{
    return values::stringFromColor(QColor(Qt::red));
}

// What a case should read; a case without it expects no watermark at all. The colour is checked
// apart from the table.
struct Expected {
    QString text;
    double fontSize;
    // EXPECT_DOUBLE_EQ allows almost no difference, so the six decimals in the table are the exact
    // values expected. A more precise quarter of pi would fail.
    double radians;
};

}  // namespace

TEST(WatermarkPageTest, ReadsTheWatermarkSettingsOfThePage)
{
    const QString all = QStringLiteral("Sample$W$40.00$W$") + red() + QStringLiteral("$W$1$W$1");
    // Damaged fields fall back one by one: a size that is no number becomes 55, a flag that is no
    // number acts as 0 and gives capitals, and an unknown rotation gives 0. Fewer than four fields
    // give no watermark.
    const struct {
        const char *name;
        // An entry for the page takes the place of the whole document's settings, even when it is
        // too short to be read. The index must match in full, so entry 1 leaves pages 10 and 11
        // with the document's own text.
        std::optional<QString> all, pages;
        int page;
        // With a last field of %, the text is percent-encoded, so %24W%24 is read as $W$ and does
        // not split. Without that mark, a separator inside the text still has to come back as part
        // of it: a$W$b followed by four fields.
        std::optional<Expected> expected;
    } cases[] = {
        {"as written, turned", all, std::nullopt, 3, Expected{"Sample", 40, 0.785398}},
        {"case flag 0", QStringLiteral("Sample$W$40$W$x$W$0$W$1"), std::nullopt, 0, Expected{"SAMPLE", 40, 0.785398}},
        {"case flag not a number", QStringLiteral("Sample$W$40$W$x$W$no$W$1"), std::nullopt, 0,
         Expected{"SAMPLE", 40, 0.785398}},
        {"font size not a number", QStringLiteral("a$W$big$W$x$W$1$W$0"), std::nullopt, 0, Expected{"a", 55, 0}},
        {"rotation 2", QStringLiteral("a$W$9$W$x$W$1$W$2"), std::nullopt, 0, Expected{"a", 9, -0.785398}},
        {"rotation 3", QStringLiteral("a$W$9$W$x$W$1$W$3.7"), std::nullopt, 0, Expected{"a", 9, 1.570796}},
        {"rotation 4", QStringLiteral("a$W$9$W$x$W$1$W$4"), std::nullopt, 0, Expected{"a", 9, 0}},
        {"rotation a word", QStringLiteral("a$W$9$W$x$W$1$W$left"), std::nullopt, 0, Expected{"a", 9, 0}},
        {"four fields", QStringLiteral("a$W$9$W$x$W$1"), std::nullopt, 0, Expected{"a", 9, 0}},
        {"three fields", QStringLiteral("a$W$9$W$x"), std::nullopt, 0, std::nullopt},
        {"no settings", std::nullopt, std::nullopt, 0, std::nullopt},
        {"the page's own entry", all, QStringLiteral("1$W$Own$W$20$W$x$W$1"), 1, Expected{"Own", 20, 0}},
        {"entry 1 is not page 10", all, QStringLiteral("1$W$Own$W$20$W$x$W$1"), 10,
         Expected{"Sample", 40, 0.785398}},
        {"entry 1 is not page 11", all, QStringLiteral("1$W$Own$W$20$W$x$W$1"), 11,
         Expected{"Sample", 40, 0.785398}},
        {"the first entry wins", all, QStringLiteral("2$W$First$W$20$W$x$W$1$WW$2$W$Second$W$20$W$x$W$1"), 2,
         Expected{"First", 20, 0}},
        {"a short entry hides the whole document's", all, QStringLiteral("0$W$Own$W$20"), 0, std::nullopt},
        {"an encoded text", QStringLiteral("a%24W%24b %25$W$9$W$x$W$1$W$2$W$%"), std::nullopt, 0,
         Expected{"a$W$b %", 9, -0.785398}},
        {"an encoded page entry beside others", all,
         QStringLiteral("1$W$x%24WW%24y$W$9$W$x$W$1$W$3$W$%$WW$2$W$Two$W$9$W$x$W$1$W$0"), 1,
         Expected{"x$WW$y", 9, 1.570796}},
        {"a separator typed before texts were encoded", QStringLiteral("a$W$b$W$9$W$x$W$1$W$2"), std::nullopt, 0,
         Expected{"a$W$b", 9, -0.785398}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto spec = watermarkSpec(c.all, c.pages, c.page);
        ASSERT_EQ(spec.has_value(), c.expected.has_value());
        if (!spec)
            continue;
        EXPECT_EQ(spec->text, c.expected->text);
        EXPECT_DOUBLE_EQ(spec->fontSize, c.expected->fontSize);
        EXPECT_DOUBLE_EQ(spec->radians, c.expected->radians);
    }
    EXPECT_EQ(watermarkSpec(all, std::nullopt, 0)->color, QColor(Qt::red));
    // An unreadable colour does not cancel the watermark; the spec is there, just without a
    // colour.
    EXPECT_FALSE(watermarkSpec(QStringLiteral("a$W$9$W$no colour$W$1"), std::nullopt, 0)->color.has_value());
}

TEST(WatermarkPageTest, DrawsTheTextCentredOnThePageUprightEitherWayUp)
{
    for (bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter painter(&image);
            if (flipped) {  // a painter whose y axis grows upwards, as PDF page space
                // The two calls together map y to 300 - y, so the same page centre is expected
                // both ways.
                painter.translate(0, 300);
                painter.scale(1, -1);
            }
            // There is no rotation field, so the text is level and must come out wider than high.
            WatermarkPage::drawWatermark(QStringLiteral("WWWW$W$40$W$") + red() + QStringLiteral("$W$1"),
                                         std::nullopt, 0, painter, 400, 300, flipped);
        }
        QRect inked;
        // From here to the end of the loop body this name hides the function red(), so the
        // settings string has to be built above it.
        bool red = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel != qRgb(255, 255, 255))
                    inked |= QRect(x, y, 1, 1);
                // Edge pixels are blends of red and white; the limits look for one pixel that is
                // nearly pure red.
                red = red || (qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80);
            }
        }
        ASSERT_FALSE(inked.isEmpty());
        EXPECT_NEAR(inked.center().x(), 200, 6);
        EXPECT_NEAR(inked.center().y(), 150, 12);
        EXPECT_GT(inked.width(), inked.height()) << "the text runs across, not up";
        EXPECT_TRUE(red) << "drawn in the colour of the settings";
    }
}

TEST(WatermarkPageTest, TheTextIsAsHighInPageUnitsAsItsPointSize)
{
    // The painter draws one pixel per page unit on an image of the screen's resolution: a 40-point
    // watermark's capitals are the font's cap height at 40 units, not at 40 points of that image.
    QFont large(QStringLiteral("Helvetica"));
    // Measured at 1000 pixels and divided again, the cap height loses little to rounding. A factor
    // of 0.7 would ask for 28 units at size 40.
    large.setPixelSize(1000);
    const double capHeightFactor = QFontMetricsF(large).capHeight() / 1000;
    for (const double size : {20.0, 40.0, 72.0}) {
        SCOPED_TRACE(size);
        QImage image(800, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // H is flat at top and bottom, so the height of the ink is the cap height without
            // overshoot.
            WatermarkPage::drawWatermark(QStringLiteral("HHHH$W$") + QString::number(size) + QStringLiteral("$W$")
                                             + red() + QStringLiteral("$W$1"),
                                         std::nullopt, 0, painter, 800, 300, false);
        }
        // Pure red has a qGray of 87 and white 255, so a limit of 160 takes pixels that are a
        // little more than half covered and leaves out faint edges.
        const QRectF ink = testsupport::inkBounds(image, 1, [](QRgb pixel) { return qGray(pixel) < 160; });
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.height(), capHeightFactor * size, 1.5);
    }
}
