#include "platform/canvas/MappedPicture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include <memory>
#include <vector>

using namespace canvas;

namespace {

QImage patterned(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 7) & 0xff, (y * 13) & 0xff, (x + y) & 0xff, 0xff));
    }
    return image.convertToFormat(format);
}

// Whether an address lies in one of the process's mappings.
bool isMapped(const void *address)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const auto at = quintptr(address);
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> range = line.split(' ').value(0).split('-');
        if (range.size() != 2)
            continue;
        if (at >= range[0].toULongLong(nullptr, 16) && at < range[1].toULongLong(nullptr, 16))
            return true;
    }
    return false;
}

// Drops pictures of a length no other test uses until every spare kept before has gone back to the
// system; the spares left are of that length.
void pushOutSpares()
{
    std::vector<QImage> copies;
    for (qint64 bytes = 0; bytes <= kSparePictureBytes; bytes += 700 * 400 * 4)
        copies.push_back(mappedCopy(patterned(700, 400, QImage::Format_RGB32)));
}

TEST(MappedPictureTest, TheCopyHasThePicturesPixelsFormatAndRatio)
{
    const struct {
        int width;
        int height;
        QImage::Format format;
    } cases[] = {
        {612, 792, QImage::Format_RGB32},      // a page's tile: one huge page, nearly filled
        {1024, 1024, QImage::Format_RGB32},    // a full tile: two huge pages exactly
        {1024, 600, QImage::Format_RGB32},     // too much of a huge page left over: small pages
        {1, 1, QImage::Format_RGB32},          // smaller than the mapping's header
        {33, 5, QImage::Format_RGB888},        // rows padded to whole words
        {1024, 3, QImage::Format_ARGB32_Premultiplied},
    };
    for (const auto &c : cases) {
        QImage picture = patterned(c.width, c.height, c.format);
        picture.setDevicePixelRatio(2);
        const QImage copy = mappedCopy(picture);
        EXPECT_NE(copy.constBits(), picture.constBits()) << c.width;
        EXPECT_EQ(copy.format(), c.format) << c.width;
        EXPECT_EQ(copy.bytesPerLine(), picture.bytesPerLine()) << c.width;
        EXPECT_EQ(copy.devicePixelRatio(), 2) << c.width;
        EXPECT_EQ(copy, picture) << c.width;
    }
    EXPECT_TRUE(mappedCopy(QImage()).isNull());
}

TEST(MappedPictureTest, TheCopyOutlivesThePictureAndIsUnmappedWhenItsLastCopyGoes)
{
    // Small pages, and huge pages whose mapping was cut to an aligned run.
    for (const QSize size : {QSize(300, 200), QSize(612, 792), QSize(1024, 1024)}) {
        auto picture = std::make_unique<QImage>(patterned(size.width(), size.height(), QImage::Format_RGB32));
        const QImage expected = picture->copy();
        auto copy = std::make_unique<QImage>(mappedCopy(*picture));
        picture.reset();
        const uchar *pixels = copy->constBits();
        const uchar *last = pixels + copy->sizeInBytes() - 1;
        ASSERT_TRUE(isMapped(pixels)) << size.width();
        ASSERT_TRUE(isMapped(last)) << size.width();

        // A copy that is drawn on gets pixels of its own; the shared ones stay as they were.
        QImage shared = *copy;
        {
            QPainter painter(&shared);
            painter.fillRect(shared.rect(), Qt::red);
        }
        EXPECT_EQ(*copy, expected) << size.width();
        EXPECT_NE(shared.constBits(), pixels) << size.width();

        auto kept = std::make_unique<QImage>(*copy);
        copy.reset();
        EXPECT_TRUE(isMapped(pixels)) << "a copy still holds the pixels";
        EXPECT_EQ(*kept, expected) << size.width();
        kept.reset();
        EXPECT_TRUE(isMapped(pixels)) << "kept as a spare";
        pushOutSpares();
        EXPECT_FALSE(isMapped(pixels)) << size.width();
    }
}

TEST(MappedPictureTest, ADroppedPicturesPagesServeTheNextCopyOfItsLengthOnly)
{
    pushOutSpares();
    const QImage first = patterned(612, 792, QImage::Format_RGB32);
    auto copy = std::make_unique<QImage>(mappedCopy(first));
    const uchar *pixels = copy->constBits();
    copy.reset();
    EXPECT_GE(sparePictureBytes(), mappedPictureBytes(first.sizeInBytes()));

    // Another length gets pages of its own; the same length the dropped picture's, with its own pixels.
    const QImage other = patterned(300, 200, QImage::Format_RGB32);
    const QImage otherCopy = mappedCopy(other);
    EXPECT_NE(otherCopy.constBits(), pixels);
    const QImage second = patterned(612, 792, QImage::Format_ARGB32_Premultiplied).mirrored();
    const QImage secondCopy = mappedCopy(second);
    EXPECT_EQ(secondCopy.constBits(), pixels);
    EXPECT_EQ(secondCopy, second);
}

TEST(MappedPictureTest, TheSparePagesStayWithinTheirBoundAndTheOldestGoFirst)
{
    pushOutSpares();
    // Full tiles, 4 MiB each: five of them are more than the spares keep.
    std::vector<QImage> copies;
    for (int i = 0; i < 5; ++i)
        copies.push_back(mappedCopy(patterned(1024, 1024, QImage::Format_RGB32)));
    std::vector<const uchar *> pixels;
    for (const QImage &copy : copies)
        pixels.push_back(copy.constBits());
    copies.clear();
    EXPECT_LE(sparePictureBytes(), kSparePictureBytes);
    EXPECT_GT(sparePictureBytes(), 0);
    EXPECT_FALSE(isMapped(pixels.front())) << "the first dropped went back to the system";
    EXPECT_TRUE(isMapped(pixels.back()));
}

TEST(MappedPictureTest, CountsTheHugePagesAPictureTakes)
{
    constexpr qint64 kHugePage = qint64(2) << 20;
    const struct {
        qint64 pixels;
        qint64 counted;
    } cases[] = {
        {612 * 792 * 4, kHugePage},       // a page's tile at zoom 1: rounded up to its huge page
        {1024 * 1024 * 4, 2 * kHugePage}, // a full tile: exactly two
        {1024 * 600 * 4, 1024 * 600 * 4}, // too much left over: small pages, as it is
        {3 * 4, 3 * 4},
        {0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mappedPictureBytes(c.pixels), c.counted) << c.pixels;
}

TEST(MappedPictureTest, APictureFillingHugePagesStartsOnOne)
{
    constexpr quintptr kHugePage = quintptr(2) << 20;
    const QImage copy = mappedCopy(patterned(1024, 1024, QImage::Format_RGB32));
    EXPECT_EQ(quintptr(copy.constBits()) % kHugePage, 0u);
}

}  // namespace
