/*
 * Checks the conversion between a list of floats and raw bytes, four little-endian bytes for each
 * float, in both directions. Reading reports no failure: bytes at the end that do not fill a group
 * of four are dropped.
 */
#include "values/FloatArrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace values {

namespace {

struct FloatReadCase {
    const char *name;
    QByteArray bytes;
    QList<float> expected;
};

TEST(FloatArrayFromData, ReadsWholeLittleEndianGroupsOfFour)
{
    // The bytes 00 00 80 3f stand for 0x3f800000, which is 1.0. Seven bytes hold one whole group
    // and three left over, so they give one float.
    const FloatReadCase cases[] = {
        {"empty", QByteArray(), {}},
        {"one float", QByteArray::fromHex("0000803f"), {1.0f}},
        {"too short", QByteArray::fromHex("000080"), {}},
        {"two floats", QByteArray::fromHex("0000803f00000040"), {1.0f, 2.0f}},
        {"seven bytes", QByteArray::fromHex("0000803f000000"), {1.0f}},
        {"nine bytes", QByteArray::fromHex("0000803f00000040ff"), {1.0f, 2.0f}},
        {"negative and fraction", QByteArray::fromHex("000000bf0000c842"), {-0.5f, 100.0f}},
    };
    for (const FloatReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(floatArrayFromData(c.bytes), c.expected);
    }
}

TEST(FloatArrayFromData, BytesSurviveARoundTripBitForBit)
{
    const QList<float> values{0.0f,
                              -0.0f,
                              1.5f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::quiet_NaN(),
                              -123456.75f};
    const QByteArray bytes = dataFromFloatArray(values);
    ASSERT_EQ(bytes.size(), values.size() * 4);
    // 0 and -0 differ only in the sign bit, which little-endian order puts in the fourth byte.
    EXPECT_EQ(bytes.left(8), QByteArray::fromHex("0000000000000080"));
    const QList<float> read = floatArrayFromData(bytes);
    ASSERT_EQ(read.size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Bytes are compared because NaN never equals itself and 0 equals -0.
        EXPECT_EQ(std::memcmp(&read[i], &values[i], sizeof(float)), 0) << i;
    }
}

}  // namespace

}  // namespace values
