/*
 * Checks where drawPageText puts text by looking at the pixels it leaves. drawnInk draws a string
 * into a room on an enlarged white picture and returns the bounds of the dark pixels in page
 * units, which the test compares with the metrics of the same font. Capital H serves as the probe
 * because it stands on the baseline and reaches the capital height, so its ink shows both.
 */
#include "InkBounds.h"

#include "platform/text/PageTextDrawing.h"
#include "forms/WidgetLayout.h"
#include "platform/text/PageTextLayout.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString kDrawingFont = QStringLiteral("DejaVu Sans");
// Drawn at four pixels per page unit, so that a unit's worth of error shows.
constexpr double kUnitPixels = 4;
// Leaves 20 units free on the left, the right and below, and 10 above, so text that runs out of
// the room still shows in the picture.
const QRectF kRoom(20, 10, 100, 30);

// The text drawn into kRoom on a white picture 140 × 60 units; the bounds of its dark pixels in units.
QRectF drawnInk(const QString &text, int flags, const QRectF &room = kRoom)
{
    QImage image(QSize(140, 60) * int(kUnitPixels), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kUnitPixels, kUnitPixels);
    painter.setPen(Qt::black);
    text::drawPageText(painter, room, flags, text, forms::fieldFont(kDrawingFont, 12));
    // Painting has to end before the pixels are read.
    painter.end();
    return testsupport::darkInkBounds(image, kUnitPixels);
}

}  // namespace

TEST(PageTextDrawingTest, PlacesTextAsDrawTextDoesInPageUnits)
{
    // Another font put in its place would have other metrics, so the test stops here without it.
    ASSERT_TRUE(QFontDatabase::hasFamily(kDrawingFont)) << "scripts/bootstrap installs fonts-dejavu-core";
    const QFont font = forms::fieldFont(kDrawingFont, 12);
    const QFontMetricsF metrics = text::pageFontMetrics(font);
    const double advance = text::pageTextAdvance(font, QStringLiteral("HHH"));
    EXPECT_NEAR(advance, 3 * text::pageTextAdvance(font, QStringLiteral("H")), 1e-6) << "advances add up";

    const QRectF left = drawnInk(QStringLiteral("HHH"), Qt::AlignLeft | Qt::AlignTop);
    ASSERT_FALSE(left.isEmpty());
    EXPECT_NEAR(left.left(), kRoom.left(), 1.5) << "a side bearing from the left edge";
    EXPECT_NEAR(left.bottom(), kRoom.top() + metrics.ascent(), 0.5) << "the baseline an ascent below the top";
    EXPECT_NEAR(left.height(), metrics.capHeight(), 0.5) << "12-unit capitals";

    const QRectF right = drawnInk(QStringLiteral("HHH"), Qt::AlignRight | Qt::AlignTop);
    EXPECT_NEAR(right.right(), kRoom.right(), 1.5);
    EXPECT_NEAR(right.width(), left.width(), 0.3);

    const QRectF centred = drawnInk(QStringLiteral("HHH"), Qt::AlignCenter);
    EXPECT_NEAR(centred.center().x(), kRoom.center().x(), 0.5);
    // The line's full height is centred, not its ink: half of what the room leaves over lies above
    // the line, and the baseline is an ascent further down.
    EXPECT_NEAR(centred.bottom(), kRoom.top() + (kRoom.height() - metrics.height()) / 2 + metrics.ascent(), 0.5)
        << "the line centred in the room";

    const QRectF bottom = drawnInk(QStringLiteral("HHH"), Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_NEAR(bottom.bottom(), kRoom.bottom() - metrics.descent(), 0.5);

    const QRectF wide = drawnInk(QStringLiteral("HHH HHH HHH HHH HHH"), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_LT(wide.left(), kRoom.left()) << "an unwrapped line wider than the room runs out on both sides";
    EXPECT_GT(wide.right(), kRoom.right());

    // The width holds one HHH with 2 units to spare but not both words, so the line has to break
    // at the space.
    const QRectF wrapped = drawnInk(QStringLiteral("HHH HHH"), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                    QRectF(20, 10, advance + 2, 40));
    // The ink runs from the top of the first line's capitals to the second baseline: one line
    // height plus one capital height.
    EXPECT_NEAR(wrapped.height(), metrics.height() + metrics.capHeight(), 1) << "two lines";
    const QRectF broken = drawnInk(QStringLiteral("HHH\nHHH"), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_NEAR(broken.height(), wrapped.height(), 0.3) << "a line break starts a line";

    const QRectF rightToLeft = drawnInk(QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"), Qt::AlignLeft);
    ASSERT_FALSE(rightToLeft.isEmpty()) << "right-to-left text is drawn in the room";
    // Left alignment means the left edge for this text too; it is not mirrored to the right.
    EXPECT_NEAR(rightToLeft.left(), kRoom.left(), 1.5);
}
