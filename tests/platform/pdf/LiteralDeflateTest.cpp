#include "platform/pdf/LiteralDeflate_p.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>

namespace {

// What a zlib reader (the one qpdf and most PDF readers use) gives back; empty with a null array when
// it refuses the stream.
QByteArray inflated(const QByteArray &packed, qsizetype expectedSize)
{
    // qUncompress wants the size first, big-endian.
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian(quint32(expectedSize), framed.data());
    return qUncompress(framed + packed);
}

// Byte k repeated as often as the Fibonacci numbers from 1, 2 on: with the end of the block (counted
// once) the unlimited Huffman tree is a chain, as deep as there are bytes, far deeper than deflate's
// fifteen bits allow.
QByteArray fibonacciBytes(int symbols)
{
    QByteArray out;
    qsizetype a = 1, b = 2;
    for (int k = 0; k < symbols; ++k) {
        out.append(a, char('A' + k));
        const qsizetype next = a + b;
        a = b;
        b = next;
    }
    return out;
}

QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator random(7);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char(random.bounded(256));
    return out;
}

// Path numbers as a drawing writes them.
QByteArray pathNumbers(int curves)
{
    QRandomGenerator random(3);
    QByteArray out = "q\n1 0 0 -1 68.59 780.01 cm\n0.078 0.157 0.627 rg\n1.126 22.765 m\n";
    for (int i = 0; i < curves; ++i) {
        for (int n = 0; n < 6; ++n)
            out += QByteArray::number(random.bounded(60000) / 1000.0, 'f', 3) + ' ';
        out += "c\n";
    }
    return out + "f\nQ\n";
}

TEST(LiteralDeflate, LongCodesRightAfterTheBlockHeadStayWhole)
{
    // The first four bytes are the rarest (the longest codes, up to fourteen bits). Bytes of other
    // values after them, each as common as the next, change how many bits the block's head takes, so
    // that among the cases the head ends at every place within a 32-bit word.
    for (int extra = 0; extra < 64; ++extra) {
        SCOPED_TRACE(extra);
        QByteArray data = fibonacciBytes(14);
        for (int v = 0; v < extra; ++v)
            data.append(qsizetype(400 + 37 * v), char('a' + v % 26 + (v / 26) * 128));
        const QByteArray packed = pdf::detail::literalDeflated(data.constData(), data.size());
        EXPECT_EQ(inflated(packed, data.size()), data);
    }
}

}  // namespace

TEST(LiteralDeflate, ReadersGetBackExactlyTheBytes)
{
    const struct {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"nothing", QByteArray()},
        {"one byte", QByteArray("x")},
        {"one byte value, many times", QByteArray(100000, 'z')},
        {"two byte values", QByteArray("abababababbbbbbbbbbbbbbbbbbba")},
        {"every byte value once", [] {
             QByteArray all;
             for (int b = 0; b < 256; ++b)
                 all.append(char(b));
             return all;
         }()},
        {"frequencies deeper than fifteen bits", fibonacciBytes(24)},
        {"random bytes", randomBytes(300000)},
        {"path numbers", pathNumbers(20000)},
        {"path numbers, not a multiple of four bytes", pathNumbers(20001) + "f\n Q"},
        {"codes as long as four of them fit the buffer", fibonacciBytes(14)},
        {"fourteen-bit codes and a few bytes after", fibonacciBytes(14) + "ABC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray packed = pdf::detail::literalDeflated(c.data.constData(), c.data.size());
        ASSERT_GE(packed.size(), 6) << "a zlib header and trailer at least";
        EXPECT_EQ((quint8(packed[0]) * 256 + quint8(packed[1])) % 31, 0) << "a valid zlib header";
        const QByteArray back = inflated(packed, c.data.size());
        EXPECT_FALSE(back.isNull() && !c.data.isEmpty()) << "the reader refused the stream";
        EXPECT_EQ(back, c.data);
    }
}

TEST(LiteralDeflate, PathNumbersPackToLessThanHalfAndRandomBytesStayNearTheirSize)
{
    const QByteArray numbers = pathNumbers(20000);
    const QByteArray packedNumbers = pdf::detail::literalDeflated(numbers.constData(), numbers.size());
    EXPECT_LT(packedNumbers.size(), numbers.size() / 2);

    // Bytes that no code can shorten cost at most their own size and the block's head.
    const QByteArray random = randomBytes(100000);
    const QByteArray packedRandom = pdf::detail::literalDeflated(random.constData(), random.size());
    EXPECT_LT(packedRandom.size(), random.size() + random.size() / 50 + 400);
}
