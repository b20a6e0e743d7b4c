/*
 * Pins the stored byte format: the table pairs values with the exact CBOR body they must encode
 * to, and the parameterised test runs encodeArchive over it. The two tests at the end go the other
 * way and decode bodies that encodeArchive would not produce, because the reader accepts more than
 * the writer emits. They involve no typed objects, so an empty ArchiveRegistry is enough.
 */
#include "ArchiveTestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace foundation;

namespace {

// Archives are stored and synced: these bytes must never change. A failure here means the format
// changed and needs a new format version, not a new expectation.
struct FormatCase {
    const char *name;
    ArchiveValue value;
    const char *bodyHex;
};

void PrintTo(const FormatCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// The body is what follows the header. CBOR stores a negative n as -1 - n, so -500 is written as
// 499, which is 01f3 after the head 39. 1.5f and 1.5 are separate cases since the width of a float
// is part of the format.
const FormatCase kFormatCases[] = {
    {"Null", ArchiveValue::null(), "f6"},
    {"True", true, "f5"},
    {"Integer", 500, "1901f4"},
    {"NegativeInteger", -500, "3901f3"},
    {"Float32", 1.5f, "fa3fc00000"},
    {"Float64", 1.5, "fb3ff8000000000000"},
    {"String", "añ", "63 61 c3 b1"},
    {"Bytes", QByteArray("\x00\xff", 2), "42 00 ff"},
    {"Date", QDateTime::fromMSecsSinceEpoch(1000, QTimeZone::utc()), "da01c0de01 1903e8"},
    {"Colour", ArchiveColor{1, 0, 0, 1}, "da01c0de02 84 fa3f800000 fa00000000 fa00000000 fa3f800000"},
    {"Point", QPointF(1, 2), "da01c0de03 82 fb3ff0000000000000 fb4000000000000000"},
    {"Size", QSizeF(1, 2), "da01c0de04 82 fb3ff0000000000000 fb4000000000000000"},
    {"Rect", QRectF(0, 0, 1, 2),
     "da01c0de05 84 fb0000000000000000 fb0000000000000000 fb3ff0000000000000 fb4000000000000000"},
    {"Array", ArchiveArray{1, "a"}, "82 01 6161"},
    {"DictionaryKeysAscending", ArchiveDictionary{{QStringLiteral("b"), 1}, {QStringLiteral("a"), 2}},
     "a2 6161 02 6162 01"},
    {"Object", ArchiveObject{QStringLiteral("Pt"), 3, {{QStringLiteral("x"), 1}}, {}},
     "da01c0de06 83 625074 03 a1 6178 01"},
};

class ArchiveFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ArchiveFormatTest, writesTheDocumentedBytes)
{
    // fromHex skips characters that are not hex digits, so the spaces in bodyHex only group the
    // bytes.
    const QByteArray expected = QByteArrayLiteral("IWKA\x01") + QByteArray::fromHex(GetParam().bodyHex);
    EXPECT_EQ(encodeArchive(GetParam().value).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Values, ArchiveFormatTest, testing::ValuesIn(kFormatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return info.param.name; });

TEST(ArchiveFormat, readsDictionaryKeysInAnyOrder)
{
    // The body holds b = 2 before a = 1, the reverse of the order the writer uses.
    const ArchiveResult<ArchiveValue> decoded =
        decodeArchive(archive_test::archiveWithBody("a2616202616101"), ArchiveRegistry());

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(decoded.value(),
              ArchiveValue(ArchiveDictionary{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}}));
}

TEST(ArchiveFormat, readsNonMinimalIntegerEncodings)
{
    // 1 written with an eight-byte argument: valid CBOR, though we always write the shortest form.
    const ArchiveResult<ArchiveValue> decoded =
        decodeArchive(archive_test::archiveWithBody("1b0000000000000001"), ArchiveRegistry());

    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.value(), ArchiveValue(1));
}

}  // namespace
