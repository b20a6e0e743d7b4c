/*
 * Checks the picture helpers: turning, flipping, fitting, filling, tinting, cutting into tiles and
 * drawing text. Most tests start from a picture with a different colour in each quarter and look
 * at the middle of each quarter afterwards, so a wrong turn or flip shows as swapped letters.
 * Sizes are checked in pixels together with the device pixel ratio, because some helpers keep the
 * scale of a picture and others return one pixel per point. Where a helper has nothing to do, the
 * tests ask for the very same image back, not just an equal one.
 */
#include "persistence/ImageHelpers.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace persistence {

namespace {

// Colours of the four quadrants of the stored bitmap.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// The order matters: operator<< below uses the value as an index into its string of letters, so a
// new entry needs a letter at the same place.
enum class C { R, G, B, Y, Clear, Other };

// A picture of pixelSize pixels at the scale, red | green over blue | yellow.
QImage quadrantPicture(QSize pixelSize, qreal scale = 1, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(pixelSize, format);
    const int hw = pixelSize.width() / 2, hh = pixelSize.height() / 2;
    for (int y = 0; y < pixelSize.height(); ++y)
        for (int x = 0; x < pixelSize.width(); ++x)
            image.setPixelColor(x, y, y < hh ? (x < hw ? kRed : kGreen) : (x < hw ? kBlue : kYellow));
    // Sets the scale without touching the pixels: 40 x 20 pixels at scale 2 count as 20 x 10
    // points.
    image.setDevicePixelRatio(scale);
    return image;
}

// Takes the place as fractions of the width and height, so one check fits pictures of any size.
// Both must stay below 1, since 1 would already lie outside the picture.
C colourAt(const QImage &image, double fx, double fy)
{
    const QColor c = image.pixelColor(int(fx * image.width()), int(fy * image.height()));
    // Asked before the colours, because a transparent pixel still has colour values and could pass
    // for one of them.
    if (c.alpha() < 20)
        return C::Clear;
    // Leaves room for the losses of JPEG and of smooth scaling. The four colours differ by 255 in
    // at least one channel, so they cannot be confused.
    auto near = [](int a, int b) { return std::abs(a - b) < 60; };
    auto is = [&](const QColor &k) {
        return near(c.red(), k.red()) && near(c.green(), k.green()) && near(c.blue(), k.blue());
    };
    if (is(kRed))
        return C::R;
    if (is(kGreen))
        return C::G;
    if (is(kBlue))
        return C::B;
    if (is(kYellow))
        return C::Y;
    return C::Other;
}

struct Quadrants {
    C upperLeft, upperRight, lowerLeft, lowerRight;
    bool operator==(const Quadrants &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Quadrants &q)
{
    // One letter for each value of C, in the order of the enum, so a failed comparison prints
    // something like "BR/YG".
    const char *names = "RGBYCO";
    return out << names[int(q.upperLeft)] << names[int(q.upperRight)] << "/" << names[int(q.lowerLeft)]
               << names[int(q.lowerRight)];
}

// Samples the middle of each quarter, as far as possible from the seams, where scaling may blend
// two colours.
Quadrants quadrantsOf(const QImage &image)
{
    return {colourAt(image, 0.25, 0.25), colourAt(image, 0.75, 0.25), colourAt(image, 0.25, 0.75),
            colourAt(image, 0.75, 0.75)};
}

// QImage copies share their data and cache key until one is changed, so equal keys mean the input
// itself came back. A redrawn picture with identical pixels would not pass.
bool sameImage(const QImage &a, const QImage &b)
{
    return a.cacheKey() == b.cacheKey();
}

}  // namespace

// -- fixedOrientation -------------------------------------------------------------------------------

TEST(FixedOrientation, TurnsEachOrientationUpright)
{
    using enum C;
    // Each row gives the quarters as seen after turning, upper pair first. For Right the bitmap
    // turns clockwise: the blue lower left corner comes to the upper left, giving B R over Y G,
    // and 40 x 20 becomes 20 x 40.
    const struct {
        ImageOrientation orientation;
        Quadrants shown;  // of the stored R G / B Y bitmap, 40 x 20 pixels
        QSize pixels;
    } cases[] = {
        {ImageOrientation::UpMirrored, {G, R, Y, B}, {40, 20}},
        {ImageOrientation::Down, {Y, B, G, R}, {40, 20}},
        {ImageOrientation::DownMirrored, {B, Y, R, G}, {40, 20}},
        {ImageOrientation::Right, {B, R, Y, G}, {20, 40}},
        {ImageOrientation::Left, {G, Y, R, B}, {20, 40}},
        {ImageOrientation::LeftMirrored, {R, B, G, Y}, {20, 40}},
        {ImageOrientation::RightMirrored, {Y, G, B, R}, {20, 40}},
    };
    const QImage stored = quadrantPicture({40, 20});
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.orientation));
        const QImage upright = fixedOrientation(stored, c.orientation);
        EXPECT_EQ(upright.size(), c.pixels);
        EXPECT_DOUBLE_EQ(upright.devicePixelRatio(), 1);
        EXPECT_EQ(quadrantsOf(upright), c.shown);
        EXPECT_TRUE(hasAlpha(upright));
    }
}

TEST(FixedOrientation, AgreesWithTheOrientationAJpegFileRecords)
{
    // Qt's own reader applies a file's EXIF orientation when asked to; the raw bitmap turned by the
    // orientation read back must give the same picture.
    QByteArray plain;
    {
        // The block ends the writer and the buffer before the finished bytes are copied and
        // changed below.
        QBuffer out(&plain);
        out.open(QIODevice::WriteOnly);
        QImageWriter writer(&out, "jpeg");
        writer.setQuality(100);
        // RGB32, since JPEG stores no transparency.
        ASSERT_TRUE(writer.write(quadrantPicture({64, 32}, 1, QImage::Format_RGB32)));
    }
    // Starts at 2 because 1 means upright and would leave nothing to turn. The counter is a char
    // so that it can be appended to the payload as a single byte.
    for (char exifOrientation = 2; exifOrientation <= 8; ++exifOrientation) {
        SCOPED_TRACE(int(exifOrientation));
        // An APP1 segment holding one big-endian TIFF directory with the orientation tag (0x0112).
        const QByteArray payload =
            QByteArray("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25) + exifOrientation +
            QByteArray(6, '\0');
        // A fresh copy in each round, so every file holds just one orientation segment.
        QByteArray file = plain;
        // Goes in behind the two-byte marker that opens a JPEG. The payload is 25 + 1 + 6 = 32
        // bytes and the length field counts its own two bytes as well, so it says 34, which fits
        // the one byte written for it.
        file.insert(2, QByteArray("\xFF\xE1\0", 3) + char(payload.size() + 2) + payload);

        QBuffer rawIn(&file);
        QImageReader raw(&rawIn, "jpeg");
        // Qt then leaves the bitmap as stored but still reports the orientation through
        // transformation(). The size check that follows would catch a quarter turn applied anyway.
        raw.setAutoTransform(false);
        const QImage bitmap = raw.read();
        ASSERT_EQ(bitmap.size(), QSize(64, 32));
        const ImageOrientation orientation = imageOrientationFrom(raw.transformation());
        // A segment that Qt could not read would leave the picture upright, and the comparison
        // would then pass without testing anything.
        ASSERT_NE(orientation, ImageOrientation::Up);

        QBuffer shownIn(&file);
        QImageReader shown(&shownIn, "jpeg");
        shown.setAutoTransform(true);
        const QImage expected = shown.read();

        const QImage upright = fixedOrientation(bitmap, orientation);
        EXPECT_EQ(upright.size(), expected.size());
        EXPECT_EQ(quadrantsOf(upright), quadrantsOf(expected));
    }
}

TEST(FixedOrientation, KeepsThePointSizeAndDropsTheScale)
{
    // 300 x 200 points shown, stored turned (200 x 300 points) at scale 2.
    const QImage stored = quadrantPicture({400, 600}, 2);
    // The pixel count drops with the scale: 400 x 600 pixels at scale 2 are 200 x 300 points, and
    // the result has one pixel per point.
    const QImage upright = fixedOrientation(stored, ImageOrientation::Right);
    EXPECT_EQ(upright.size(), QSize(300, 200));
    EXPECT_DOUBLE_EQ(upright.devicePixelRatio(), 1);

    // Part points are cut off: 150.5 x 100.5 points become 150 x 100 pixels.
    EXPECT_EQ(fixedOrientation(quadrantPicture({301, 201}, 2), ImageOrientation::Down).size(),
              QSize(150, 100));
}

TEST(FixedOrientation, ReturnsUprightAndEmptyPicturesAsTheyAre)
{
    const QImage upright = quadrantPicture({40, 20}, 2);
    // Up is not redrawn, so here the scale of 2 survives as well, unlike with every turned
    // picture.
    EXPECT_TRUE(sameImage(fixedOrientation(upright, ImageOrientation::Up), upright));
    EXPECT_TRUE(fixedOrientation(QImage(), ImageOrientation::Left).isNull());
    // Half a point high: no whole pixel to draw into.
    const QImage sliver = quadrantPicture({40, 1}, 2);
    EXPECT_TRUE(sameImage(fixedOrientation(sliver, ImageOrientation::Down), sliver));
}

TEST(FixedOrientation, KeepsDeepColourAndTheColourSpace)
{
    QImage deep = quadrantPicture({40, 20}, 1, QImage::Format_RGBA64);
    // Only labels the pixels with the colour space and converts nothing, so the result must carry
    // the same label.
    deep.setColorSpace(QColorSpace::DisplayP3);
    const QImage upright = fixedOrientation(deep, ImageOrientation::Down);
    // Sixteen bits a channel stay sixteen; the ordinary ARGB32 picture further down comes back
    // with eight.
    EXPECT_EQ(upright.format(), QImage::Format_RGBA64_Premultiplied);
    EXPECT_EQ(upright.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(fixedOrientation(quadrantPicture({40, 20}), ImageOrientation::Down).format(),
              QImage::Format_RGBA8888_Premultiplied);
}

// -- flips ------------------------------------------------------------------------------------------

TEST(Flips, VerticalKeepsTheScaleAndHorizontalDropsIt)
{
    using enum C;
    const QImage picture = quadrantPicture({40, 20}, 2);

    // All 40 x 20 pixels and the scale stay, which is why flipping twice can give back every
    // pixel.
    const QImage upsideDown = flippedVertically(picture);
    EXPECT_EQ(upsideDown.size(), QSize(40, 20));
    EXPECT_DOUBLE_EQ(upsideDown.devicePixelRatio(), 2);
    EXPECT_EQ(quadrantsOf(upsideDown), (Quadrants{B, Y, R, G}));

    // Drawn at one pixel per point: 40 x 20 pixels at scale 2 become 20 x 10 at scale 1, so this
    // flip loses detail on a dense picture.
    const QImage mirrored = flippedHorizontally(picture);
    EXPECT_EQ(mirrored.size(), QSize(20, 10));
    EXPECT_DOUBLE_EQ(mirrored.devicePixelRatio(), 1);
    EXPECT_EQ(quadrantsOf(mirrored), (Quadrants{G, R, Y, B}));

    // Flipping twice gives back every pixel.
    EXPECT_EQ(flippedVertically(upsideDown).convertToFormat(QImage::Format_ARGB32), picture);
}

TEST(Flips, KeepTransparency)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be filled before just half of it is painted.
    picture.fill(Qt::transparent);
    // The temporary painter ends with the statement, so nothing is painting on the picture when
    // the flips read it.
    QPainter(&picture).fillRect(0, 0, 20, 10, kRed);  // opaque top half only
    EXPECT_EQ(colourAt(flippedVertically(picture), 0.5, 0.25), C::Clear);
    EXPECT_EQ(colourAt(flippedVertically(picture), 0.5, 0.75), C::R);
    // The sideways flip leaves top and bottom in place, so the lower half has to stay clear.
    EXPECT_EQ(colourAt(flippedHorizontally(picture), 0.5, 0.75), C::Clear);
}

// -- scaledToFit ------------------------------------------------------------------------------------

TEST(ScaledToFit, ShrinksOnlyWhatDoesNotFit)
{
    // The maximum is in points and limits the longer side: 800 x 600 against 400 is halved
    // whichever way round it lies. A size equal to the maximum already fits. A maximum of zero,
    // below zero or NaN means no limit.
    const struct {
        QSize pixels;
        qreal scale;
        qreal maximum;
        bool unchanged;
        QSize result;  // pixels at scale 1
    } cases[] = {
        {{800, 600}, 1, 1000, true, {}},
        {{800, 600}, 1, 800, true, {}},
        {{800, 600}, 1, 400, false, {400, 300}},
        {{600, 800}, 1, 400, false, {300, 400}},
        {{1600, 1200}, 2, 1000, true, {}},  // 800 x 600 points
        {{1600, 1200}, 2, 400, false, {400, 300}},
        {{1000, 333}, 1, 400, false, {400, 134}},  // 133.2 points high: the part pixel counts
        {{800, 600}, 1, 0, true, {}},
        {{800, 600}, 1, -5, true, {}},
        {{800, 600}, 1, std::numeric_limits<qreal>::quiet_NaN(), true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pixels.width() << "x" << c.pixels.height() << " max " << c.maximum);
        const QImage picture = quadrantPicture(c.pixels, c.scale);
        const QImage fitted = scaledToFit(picture, c.maximum);
        // Unchanged also means that the scale stays, so the 1600 x 1200 picture keeps its 2; a
        // shrunk one has one pixel per point.
        if (c.unchanged) {
            EXPECT_TRUE(sameImage(fitted, picture));
            continue;
        }
        EXPECT_EQ(fitted.size(), c.result);
        EXPECT_DOUBLE_EQ(fitted.devicePixelRatio(), 1);
        EXPECT_EQ(quadrantsOf(fitted), (Quadrants{C::R, C::G, C::B, C::Y}));
    }
}

// -- aspectFilled -----------------------------------------------------------------------------------

TEST(AspectFilled, CoversTheFrameAndCutsTheOverflowEqually)
{
    // The larger of the two ratios decides. For 100 x 50 in 200 x 200 they are 2 and 4, so the
    // picture is drawn at 400 x 200 and starts at (200 - 400) / 2 = -100.
    const struct {
        QSizeF picture, target;
        QRectF drawn;
    } cases[] = {
        {{100, 50}, {50, 50}, {-25, 0, 100, 50}},
        {{50, 100}, {50, 50}, {0, -25, 50, 100}},
        {{100, 50}, {200, 200}, {-100, 0, 400, 200}},
        {{612, 792}, {612, 792}, {0, 0, 612, 792}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aspectFillRect(c.picture, c.target), c.drawn)
            << c.picture.width() << "x" << c.picture.height();
}

TEST(AspectFilled, DrawsTheMiddleIntoAnOpaquePictureOfTheTargetSize)
{
    // Four upright stripes red, green, blue, yellow, 25 points each; a square frame keeps the middle two.
    QImage stripes(100, 50, QImage::Format_ARGB32);
    const QColor colours[] = {kRed, kGreen, kBlue, kYellow};
    for (int i = 0; i < 4; ++i)
        QPainter(&stripes).fillRect(i * 25, 0, 25, 50, colours[i]);

    // The frame is in points, so scale 2 makes it 100 x 100 pixels. The height fits as it is, and
    // the width loses 25 points on each side, which are exactly the red and the yellow stripe.
    const QImage filled = aspectFilled(stripes, QSizeF(50, 50), 2);
    EXPECT_EQ(filled.size(), QSize(100, 100));
    EXPECT_DOUBLE_EQ(filled.devicePixelRatio(), 2);
    EXPECT_FALSE(hasAlpha(filled));
    // The outer samples, at 0.1 and 0.9, would show red or yellow if the cut were not centred.
    EXPECT_EQ(colourAt(filled, 0.1, 0.5), C::G);
    EXPECT_EQ(colourAt(filled, 0.4, 0.5), C::G);
    EXPECT_EQ(colourAt(filled, 0.6, 0.5), C::B);
    EXPECT_EQ(colourAt(filled, 0.9, 0.5), C::B);
}

TEST(AspectFilled, TransparentPartsBecomeBlackAndBadFramesGiveNothing)
{
    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage filled = aspectFilled(clear, QSizeF(20, 20), 1);
    EXPECT_EQ(filled.pixelColor(10, 10), QColor(Qt::black));

    const QImage picture = quadrantPicture({10, 10});
    // A frame without width or a scale of 0 gives a null picture.
    EXPECT_TRUE(aspectFilled(picture, QSizeF(0, 20), 1).isNull());
    EXPECT_TRUE(aspectFilled(picture, QSizeF(20, 20), 0).isNull());
    // A null picture is no bad frame: the result still has the target size, so callers cannot tell
    // from the size that there was nothing to draw.
    EXPECT_EQ(aspectFilled(QImage(), QSizeF(20, 20), 1).size(), QSize(20, 20));
}

// -- tinted -----------------------------------------------------------------------------------------

TEST(Tinted, FillsTheShapeAndKeepsItsTransparency)
{
    // Opaque red on the left, half-transparent green in the middle, clear on the right; scale 2.
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        // The painter has to end before the scale is set. On a picture of scale 2 the rectangles
        // would count in points and cover twice as many pixels each way.
        QPainter painter(&picture);
        painter.fillRect(0, 0, 10, 10, kRed);
        painter.fillRect(10, 0, 10, 10, QColor(0, 255, 0, 128));
    }
    picture.setDevicePixelRatio(2);

    const QImage tint = tinted(picture, kBlue);
    EXPECT_EQ(tint.size(), QSize(30, 10));
    EXPECT_DOUBLE_EQ(tint.devicePixelRatio(), 2);
    EXPECT_EQ(tint.pixelColor(5, 5), kBlue);
    // The tint replaces the colour and keeps the transparency: blue at full strength, no red, and
    // about half opaque. The tolerance allows for rounding when colours are multiplied by their
    // alpha.
    const QColor middle = tint.pixelColor(15, 5);
    EXPECT_NEAR(middle.alpha(), 128, 2);
    EXPECT_EQ(middle.blue(), 255);
    EXPECT_EQ(middle.red(), 0);
    EXPECT_EQ(tint.pixelColor(25, 5).alpha(), 0);
}

TEST(Tinted, PicturesWithoutAreaComeBackAsTheyAre)
{
    EXPECT_TRUE(tinted(QImage(), kBlue).isNull());
    const QImage picture = quadrantPicture({10, 10});
    // The counterpart to the null picture: one with an area must come back as a new image.
    EXPECT_FALSE(sameImage(tinted(picture, kBlue), picture));
}

// -- tiles ------------------------------------------------------------------------------------------

TEST(Tiles, CountsAndSizesFollowTheRemainders)
{
    // Tiles start one tile width apart but are one point larger, so 100 gives 101 and neighbours
    // overlap. The last column or row gets just the remainder: 250 gives 101, 101 and 50, while
    // 200 divides evenly and gives two full tiles. At scale 2 everything doubles in pixels, so 101
    // points are 202 pixels and a remainder of 50 is 100.
    const struct {
        QSize pixels;
        qreal scale;
        qreal tileWidth, tileHeight;
        int columns, rows;
        QList<QSize> tilePixels;  // row by row
    } cases[] = {
        {{250, 100}, 1, 100, 100, 3, 1, {{101, 101}, {101, 101}, {50, 101}}},
        {{200, 100}, 1, 100, 100, 2, 1, {{101, 101}, {101, 101}}},
        {{250, 250},
         1,
         100,
         100,
         3,
         3,
         {{101, 101},
          {101, 101},
          {50, 101},
          {101, 101},
          {101, 101},
          {50, 101},
          {101, 50},
          {101, 50},
          {50, 50}}},
        {{50, 40}, 1, 100, 100, 1, 1, {{50, 40}}},
        {{500, 200}, 2, 100, 100, 3, 1, {{202, 202}, {202, 202}, {100, 202}}},
        {{501, 200}, 2, 100, 100, 3, 1, {{202, 202}, {202, 202}, {100, 202}}},  // 250.5: remainder cut to 50
        {{300, 100},
         1,
         100,
         40,
         3,
         3,
         {{101, 41}, {101, 41}, {101, 41}, {101, 41}, {101, 41}, {101, 41}, {101, 20}, {101, 20}, {101, 20}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixels.width() << "x" << c.pixels.height() << " @" << c.scale
                                        << " in " << c.tileWidth << "x" << c.tileHeight);
        const ImageTiles result = tiles(quadrantPicture(c.pixels, c.scale), c.tileWidth, c.tileHeight);
        EXPECT_EQ(result.columns, c.columns);
        EXPECT_EQ(result.rows, c.rows);
        // Stops here on a wrong count, since the loop uses the index for both lists.
        ASSERT_EQ(result.tiles.size(), c.tilePixels.size());
        for (qsizetype i = 0; i < result.tiles.size(); ++i) {
            EXPECT_EQ(result.tiles[i].size(), c.tilePixels[i]) << "tile " << i;
            EXPECT_DOUBLE_EQ(result.tiles[i].devicePixelRatio(), c.scale);
        }
    }
}

TEST(Tiles, EachTileShowsItsPartOfThePictureRowByRow)
{
    // Every pixel of the picture has its own colour, so a tile's pixels say where they came from.
    QImage picture(250, 150, QImage::Format_ARGB32);
    // The width stays below 256, so red alone gives x and green gives y, while blue is 50
    // throughout.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y, x / 256 * 100 + 50));
    const ImageTiles result = tiles(picture, 100, 100);
    ASSERT_EQ(result.columns, 3);
    ASSERT_EQ(result.rows, 2);
    // Must hold before the loops, which reach tiles up to index 5.
    ASSERT_EQ(result.tiles.size(), 6);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QImage &tile = result.tiles[row * 3 + column];
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            // The four corners are enough to show a tile that is shifted, scaled or one pixel
            // short.
            for (const QPoint p : {QPoint(0, 0), QPoint(tile.width() - 1, 0), QPoint(0, tile.height() - 1),
                                   QPoint(tile.width() - 1, tile.height() - 1)}) {
                // Tiles start every 100 pixels although they are 101 wide: the last pixel of tile
                // 0 and the first of tile 1 both come from x 100. What lies outside the picture
                // has to be clear.
                const QPoint source(column * 100 + p.x(), row * 100 + p.y());
                if (picture.rect().contains(source))
                    EXPECT_EQ(tile.pixel(p), picture.pixel(source)) << p.x() << "," << p.y();
                else
                    EXPECT_EQ(qAlpha(tile.pixel(p)), 0) << p.x() << "," << p.y();
            }
        }
    }
}

TEST(Tiles, NothingToCutGivesNoTiles)
{
    const QImage picture = quadrantPicture({100, 100});
    // The first pair names its type so that the others can be plain braces. Zero, negative,
    // infinite and NaN sizes all have to be refused before any count is worked out, since dividing
    // by them gives no usable number.
    for (const auto &[tw, th] : {std::pair<qreal, qreal>{0, 100},
                                 {100, -1},
                                 {std::numeric_limits<qreal>::infinity(), 100},
                                 {std::numeric_limits<qreal>::quiet_NaN(), 100}}) {
        const ImageTiles result = tiles(picture, tw, th);
        EXPECT_EQ(result.columns, 0);
        EXPECT_EQ(result.rows, 0);
        EXPECT_TRUE(result.tiles.isEmpty());
    }
    const ImageTiles none = tiles(QImage(), 100, 100);
    EXPECT_EQ(none.rows, 0);
    EXPECT_TRUE(none.tiles.isEmpty());
}

// -- hasAlpha ---------------------------------------------------------------------------------------

TEST(HasAlpha, OnlyBitmapsWithAnAlphaChannelBesideTheirColours)
{
    // Alpha8 holds transparency but no colours, so it counts as false. The answer depends on the
    // format and not on the pixels, which are never filled here.
    const struct {
        QImage::Format format;
        bool alpha;
    } cases[] = {
        {QImage::Format_ARGB32, true},      {QImage::Format_ARGB32_Premultiplied, true},
        {QImage::Format_RGBA8888, true},    {QImage::Format_RGBA8888_Premultiplied, true},
        {QImage::Format_RGBA64, true},      {QImage::Format_RGB32, false},
        {QImage::Format_RGBX8888, false},   {QImage::Format_RGB888, false},
        {QImage::Format_Grayscale8, false}, {QImage::Format_Alpha8, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hasAlpha(QImage(4, 4, c.format)), c.alpha) << int(c.format);
    EXPECT_FALSE(hasAlpha(QImage()));
}

// -- drawText ---------------------------------------------------------------------------------------

TEST(DrawText, DrawsTheTextInItsColourOnAClearPictureOfItsSize)
{
    QFont font;
    // A size in pixels, so that the glyphs do not depend on the screen's resolution.
    font.setPixelSize(18);
    // The metrics are measured for a picture rather than for the screen, because the helper draws
    // into one; a single pixel is enough for that.
    const QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QSizeF measured = QFontMetricsF(font, &probe).size(0, QStringLiteral("12pt"));

    const QImage text = drawText(QStringLiteral("12pt"), kRed, font, 2);
    // Part pixels are rounded up so that no glyph is cut. The small subtraction keeps
    // floating-point noise from adding a pixel: 40.0000001 has to give 40, not 41.
    EXPECT_EQ(text.size(), QSize(int(std::ceil(measured.width() * 2 - 1e-6)),
                                 int(std::ceil(measured.height() * 2 - 1e-6))));
    EXPECT_DOUBLE_EQ(text.devicePixelRatio(), 2);
    EXPECT_TRUE(hasAlpha(text));
    int inked = 0, clear = 0;
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            const QColor c = text.pixelColor(x, y);
            // Only clear and nearly opaque pixels are counted. The smoothed edges in between are
            // left out, because their colour is rounded too coarsely to compare exactly.
            if (c.alpha() == 0) {
                ++clear;
            } else if (c.alpha() > 200) {
                ++inked;
                // rgb() leaves the alpha out, so a pixel with alpha 201 can still equal the full
                // red.
                EXPECT_EQ(c.rgb(), kRed.rgb());
            }
        }
    }
    EXPECT_GT(inked, 20);
    EXPECT_GT(clear, inked);  // glyphs, not a filled box
}

TEST(DrawText, UsesTheScreenScaleAndGivesNothingForEmptyText)
{
    QFont font;
    font.setPixelSize(18);
    // Without a scale the primary screen's is used, so this test needs a running QGuiApplication
    // with a screen.
    const QImage text = drawText(QStringLiteral("A"), kRed, font);
    EXPECT_FALSE(text.isNull());
    EXPECT_DOUBLE_EQ(text.devicePixelRatio(), qApp->primaryScreen()->devicePixelRatio());
    EXPECT_TRUE(drawText(QString(), kRed, font).isNull());
}

}  // namespace persistence
