/*
 * Checks that decodeArchive turns bad input into an error with a fitting message instead of a
 * value. A table of hand-written inputs covers headers, scalars, lengths, dictionaries, tags,
 * typed objects and nesting. Further tests take an archive made by encodeArchive and cut it short,
 * extend it or overwrite single bytes. The last ones lower ArchiveLimits until a good archive no
 * longer fits, and check the byte offset in the message.
 */
#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

using namespace foundation;
using archive_test::archiveWithBody;
using archive_test::Marker;

namespace {

struct MalformedCase {
    const char *name;
    // The complete input, header included. archiveWithBody puts the valid header in front of a hex
    // body; the header cases spell the bytes out instead. QByteArrayLiteral takes its length from
    // the literal, so the zero byte in FormatVersionZero does not end the data.
    QByteArray data;
    // A fragment the error message must contain, so each case fails for the reason it tests.
    const char *reason;
};

void PrintTo(const MalformedCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// Our tags as written on the wire: major type 6 with a four-byte argument.
#define DATE_TAG "da01c0de01"
// The tags are string literals, so writing one next to hex digits joins them at compile time:
// COLOUR_TAG "6161" becomes da01c0de026161, the colour tag around the text "a".
#define COLOUR_TAG "da01c0de02"
#define POINT_TAG "da01c0de03"
#define SIZE_TAG "da01c0de04"
#define RECT_TAG "da01c0de05"
#define OBJECT_TAG "da01c0de06"
// 1.0 in both widths. Colours need single precision and points, sizes and rects need double, so
// swapping the two gives a payload that is well-formed CBOR but wrong for its tag.
#define FLOAT32_ONE "fa3f800000"
#define FLOAT64_ONE "fb3ff0000000000000"
// "Marker" as a text string, and a field map that the marker coder accepts.
#define MARKER_NAME "664d61726b6572"
// Reads as a map of two entries, label = "a" and outline = an empty array. Cases that test
// something other than the fields rely on it being acceptable, or they could fail for the wrong
// reason.
#define MARKER_FIELDS "a2656c6162656c6161676f75746c696e6580"

// Builds raw bytes, not hex: 0x81 opens an array of one item and 0x80 is an empty array. levels
// counts the innermost one too, so 3 gives 81 81 80 and 1 gives 80 alone.
QByteArray nestedArrayBody(int levels)
{
    return QByteArray(levels - 1, '\x81') + QByteArray(1, '\x80');
}

// Several numbers sit just past an edge. 1b8000000000000000 is 2^63, one above the largest int64,
// and 3b8000000000000000 is -1 - 2^63, one below the smallest. In MapCountNeedsTwoBytesPerEntry
// the map claims 3 entries with 3 bytes left; a key and a value take at least 2 bytes, so 6 are
// needed, and a check of one byte per entry would let it through. ObjectVersionHuge is 2^32, which
// would become 0 if cut to 32 bits. Both depth cases build 65 levels against the limit of 64, the
// dictionaries as 64 one-entry maps around an empty one.
const MalformedCase kMalformedCases[] = {
    // Header
    {"Empty", QByteArray(), "not an archive"},
    {"ShortHeader", QByteArrayLiteral("IWK"), "not an archive"},
    {"BadMagic", QByteArrayLiteral("IWKB\x01\xf6"), "not an archive"},
    {"PlainCbor", QByteArray::fromHex("f6"), "not an archive"},
    {"FormatVersionZero", QByteArrayLiteral("IWKA\x00\xf6"), "invalid archive format version 0"},
    {"NewerFormatVersion", QByteArrayLiteral("IWKA\x02\xf6"), "newer than the supported version 1"},
    {"HeaderOnly", QByteArrayLiteral("IWKA\x01"), "holds no value"},
    {"TrailingGarbage", archiveWithBody("f6f6"), "trailing bytes"},
    {"TrailingAfterContainer", archiveWithBody("8101ff"), "trailing bytes"},
    // Scalars outside the format
    {"HalfFloat", archiveWithBody("f93c00"), "half-precision"},
    {"Undefined", archiveWithBody("f7"), "unsupported simple value"},
    {"SimpleValue", archiveWithBody("f0"), "unsupported simple value"},
    {"ReservedAdditionalInfo", archiveWithBody("1c"), "malformed"},
    {"UnsignedBeyondInt64", archiveWithBody("1b8000000000000000"), "integer out of range"},
    {"NegativeBeyondInt64", archiveWithBody("3b8000000000000000"), "integer out of range"},
    {"LargestNegativeArgument", archiveWithBody("3bffffffffffffffff"), "integer out of range"},
    {"InvalidUtf8Text", archiveWithBody("62c328"), "text string"},
    {"UnknownStandardTag", archiveWithBody("c100"), "unknown tag 1"},
    {"UnknownOwnTag", archiveWithBody("da01c0de0700"), "unknown tag"},
    {"TagWithoutPayload", archiveWithBody(COLOUR_TAG), "malformed"},
    // Indefinite lengths are never written
    {"IndefiniteArray", archiveWithBody("9ff6ff"), "indefinite-length"},
    {"IndefiniteMap", archiveWithBody("bf6161f6ff"), "indefinite-length"},
    {"IndefiniteText", archiveWithBody("7f616161ff"), "indefinite-length"},
    {"IndefiniteBytes", archiveWithBody("5f4101ff"), "indefinite-length"},
    // Absurd lengths and counts
    {"HugeTextLength", archiveWithBody("7b7fffffffffffffff61"), "exceeds the remaining"},
    {"HugeBytesLength", archiveWithBody("5affffffff00"), "exceeds the remaining"},
    {"HugeArrayCount", archiveWithBody("9b00000000fffffffff6"), "exceeds the remaining"},
    {"HugeMapCount", archiveWithBody("bbffffffffffffffff6161f6"), "exceeds the remaining"},
    {"MapCountNeedsTwoBytesPerEntry", archiveWithBody("a3616101"), "exceeds the remaining"},
    {"ArrayShorterThanDeclared", archiveWithBody("830102"), "malformed"},
    {"HugeCountInsideDictionary", archiveWithBody("a161619b00000000fffffffff6"), "exceeds the remaining"},
    // Dictionaries
    {"IntegerKey", archiveWithBody("a101f6"), "expected a text string"},
    {"DuplicateKey", archiveWithBody("a26161f66161f5"), "duplicate dictionary key 'a'"},
    {"InvalidUtf8Key", archiveWithBody("a162c32801"), "text string"},
    // Wrong payloads of our tags
    {"ColourAroundString", archiveWithBody(COLOUR_TAG "6161"), "colour"},
    {"ColourWithThreeFloats", archiveWithBody(COLOUR_TAG "83" FLOAT32_ONE FLOAT32_ONE FLOAT32_ONE), "colour"},
    {"ColourWithDoubles", archiveWithBody(COLOUR_TAG "84" FLOAT64_ONE FLOAT64_ONE FLOAT64_ONE FLOAT64_ONE),
     "colour"},
    {"ColourWithIntegers", archiveWithBody(COLOUR_TAG "8401010101"), "colour"},
    {"PointWithSingles", archiveWithBody(POINT_TAG "82" FLOAT32_ONE FLOAT32_ONE), "point"},
    {"PointWithThreeDoubles", archiveWithBody(POINT_TAG "83" FLOAT64_ONE FLOAT64_ONE FLOAT64_ONE), "point"},
    {"SizeAroundNull", archiveWithBody(SIZE_TAG "f6"), "size"},
    {"RectAroundMap", archiveWithBody(RECT_TAG "a0"), "rect"},
    {"RectAroundIndefiniteArray",
     archiveWithBody(RECT_TAG "9f" FLOAT64_ONE FLOAT64_ONE FLOAT64_ONE FLOAT64_ONE "ff"), "rect"},
    {"DateAroundString", archiveWithBody(DATE_TAG "6131"), "date"},
    {"DateAroundFloat", archiveWithBody(DATE_TAG FLOAT64_ONE), "date"},
    {"DateAroundTag", archiveWithBody(DATE_TAG DATE_TAG "00"), "date"},
    {"DateIntegerOutOfRange", archiveWithBody(DATE_TAG "1bffffffffffffffff"), "integer out of range"},
    // Typed objects
    {"ObjectAroundMap", archiveWithBody(OBJECT_TAG "a0"), "object"},
    {"ObjectWithTwoItems", archiveWithBody(OBJECT_TAG "82" MARKER_NAME "01"), "object"},
    {"ObjectWithFourItems", archiveWithBody(OBJECT_TAG "84" MARKER_NAME "01" MARKER_FIELDS "f6"), "object"},
    {"ObjectClassNotText",
     archiveWithBody(OBJECT_TAG "8301"
                                "01" MARKER_FIELDS),
     "expected a text string"},
    {"ObjectEmptyClassName",
     archiveWithBody(OBJECT_TAG "8360"
                                "01" MARKER_FIELDS),
     "without a class name"},
    {"ObjectVersionZero", archiveWithBody(OBJECT_TAG "83" MARKER_NAME "00" MARKER_FIELDS),
     "invalid version 0"},
    {"ObjectVersionNegative", archiveWithBody(OBJECT_TAG "83" MARKER_NAME "20" MARKER_FIELDS),
     "positive version"},
    {"ObjectVersionHuge", archiveWithBody(OBJECT_TAG "83" MARKER_NAME "1b0000000100000000" MARKER_FIELDS),
     "invalid version"},
    {"ObjectVersionFloat", archiveWithBody(OBJECT_TAG "83" MARKER_NAME FLOAT64_ONE MARKER_FIELDS),
     "positive version"},
    {"ObjectFieldsArray", archiveWithBody(OBJECT_TAG "83" MARKER_NAME "0180"), "expected a dictionary"},
    {"ObjectNewerClassVersion", archiveWithBody(OBJECT_TAG "83" MARKER_NAME "02" MARKER_FIELDS),
     "version 2 is newer than the supported version 1"},
    {"UnknownClass", archiveWithBody(OBJECT_TAG "8365536861706501a0"), "unknown class 'Shape'"},
    {"FieldsRejectedByCoder", archiveWithBody(OBJECT_TAG "83" MARKER_NAME "01a0"),
     "label and outline are required"},
    {"UnknownClassDeepInside", archiveWithBody("81a1616181" OBJECT_TAG "8365536861706501a0"),
     "unknown class"},
    {"ObjectInsideObjectRejected",
     archiveWithBody(OBJECT_TAG "83" MARKER_NAME "01a365696e6e6572" OBJECT_TAG "83" MARKER_NAME "01a0"
                                "656c6162656c6161676f75746c696e6580"),
     "label and outline are required"},
    // Wrong type one level down inside a valid container
    {"ColourAroundStringInDictionary", archiveWithBody("a16163" COLOUR_TAG "6161"), "colour"},
    {"PointWithStringInArray", archiveWithBody("8201" POINT_TAG "82" FLOAT64_ONE "6161"), "point"},
    // Nesting
    {"ArraysPastDepthLimit", archiveWithBody(nestedArrayBody(65).toHex().constData()),
     "nested deeper than 64"},
    {"DictionariesPastDepthLimit",
     archiveWithBody(
         (QByteArray(64, '\0').replace('\0', QByteArray::fromHex("a16161")) + QByteArray::fromHex("a0"))
             .toHex()
             .constData()),
     "nested deeper than 64"},
};

#undef DATE_TAG
#undef COLOUR_TAG
#undef POINT_TAG
#undef SIZE_TAG
#undef RECT_TAG
#undef OBJECT_TAG
#undef FLOAT32_ONE
#undef FLOAT64_ONE
#undef MARKER_NAME
#undef MARKER_FIELDS

class ArchiveMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(ArchiveMalformedTest, isRejectedWithAReason)
{
    const MalformedCase &testCase = GetParam();

    // Marker is registered here, so cases with a Marker object get past the class lookup and reach
    // the check they are about.
    const ArchiveResult<ArchiveValue> result = decodeArchive(testCase.data, archive_test::markerRegistry());

    ASSERT_FALSE(result.ok()) << "decoded as " << testing::PrintToString(result.value());
    // Only a fragment is compared, so the wording and byte offset around it may change without
    // touching the table.
    EXPECT_TRUE(result.errorMessage().contains(QLatin1String(testCase.reason)))
        << "error: " << result.errorMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Inputs, ArchiveMalformedTest, testing::ValuesIn(kMalformedCases),
                         [](const testing::TestParamInfo<MalformedCase> &info) { return info.param.name; });

// Holds one of everything, so every truncation point cuts through a different kind of item.
QByteArray smallArchiveOfEveryKind()
{
    const ArchiveRegistry registry = archive_test::markerRegistry();
    // -300000 is stored as 299999 with a four-byte argument, and the text holds a two-byte
    // character, so cuts also fall inside arguments and inside a character. The date names no time
    // zone, but the archive holds milliseconds since the epoch, so the bytes do not depend on the
    // machine's zone.
    return encodeArchive(ArchiveDictionary{
        {QStringLiteral("n"), ArchiveValue::null()},
        {QStringLiteral("b"), true},
        {QStringLiteral("i"), -300000},
        {QStringLiteral("f"), 0.5f},
        {QStringLiteral("d"), 0.25},
        {QStringLiteral("s"), "tëxt"},
        {QStringLiteral("y"), QByteArray("\x01\x02", 2)},
        {QStringLiteral("t"), QDateTime::fromMSecsSinceEpoch(1700000000000)},
        {QStringLiteral("c"), ArchiveColor{0.1f, 0.2f, 0.3f, 0.4f}},
        {QStringLiteral("p"), QPointF(1, 2)},
        {QStringLiteral("z"), QSizeF(3, 4)},
        {QStringLiteral("r"), QRectF(5, 6, 7, 8)},
        {QStringLiteral("a"), ArchiveArray{1, ArchiveArray{}}},
        {QStringLiteral("o"), registry.toValue(Marker{QStringLiteral("m"), {{9, 10}}, 2})},
    });
}

TEST(ArchiveTruncation, everyProperPrefixIsAnErrorAndTheWholeDecodes)
{
    const QByteArray archive = smallArchiveOfEveryKind();
    const ArchiveRegistry registry = archive_test::markerRegistry();

    // Checked first, because a fault in the whole archive could make the prefixes fail too, and
    // the loop would then prove nothing.
    ASSERT_TRUE(decodeArchive(archive, registry).ok());
    // Starts at the empty input and ends one byte short of the full archive. The outermost map
    // states its entry count up front, so a cut after it leaves a declared entry incomplete.
    for (qsizetype length = 0; length < archive.size(); ++length) {
        const ArchiveResult<ArchiveValue> result = decodeArchive(archive.first(length), registry);
        EXPECT_FALSE(result.ok()) << "prefix of " << length << " bytes decoded";
    }
    // The added zero byte is a well-formed CBOR integer on its own, so this shows that even a
    // valid second value is refused.
    EXPECT_FALSE(decodeArchive(archive + QByteArray(1, '\0'), registry).ok());
}

// Every single-byte corruption must decode or fail cleanly; the sanitizers catch anything worse.
TEST(ArchiveCorruption, singleByteChangesNeverCrash)
{
    const QByteArray archive = smallArchiveOfEveryKind();
    const ArchiveRegistry registry = archive_test::markerRegistry();
    // Some of these change how the following bytes are read: 0x7b, 0x9b and 0xbb, for example,
    // announce an eight-byte length or count, so ordinary content after them may be taken as a
    // huge number.
    const char replacements[] = {'\x00', '\x01', '\x17', '\x18', '\x1b', '\x3b', '\x5b', '\x7b', '\x9b',
                                 '\xbb', '\xda', '\xf9', '\xfa', '\xfb', '\xff', '\x80', '\xa0', '\x7f'};

    int rejected = 0;
    for (qsizetype position = 0; position < archive.size(); ++position) {
        for (char replacement : replacements) {
            QByteArray corrupted = archive;
            corrupted[position] = replacement;
            // Success is allowed: the replacement can equal the old byte or change only a number
            // or a letter, which leaves a valid archive with another value.
            rejected += decodeArchive(corrupted, registry).ok() ? 0 : 1;
        }
    }
    // Guards against a decoder that accepts everything; an exact count would depend on the
    // contents of the sample.
    EXPECT_GT(rejected, 0);
}

TEST(ArchiveLimitsTest, elementCountAboveTheLimitIsRejected)
{
    const ArchiveValue tenIntegers = ArchiveArray{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const QByteArray archive = encodeArchive(tenIntegers);
    ArchiveLimits limits;

    limits.maxElements = 11;  // the array itself and its ten elements
    EXPECT_TRUE(decodeArchive(archive, ArchiveRegistry(), limits).ok());

    limits.maxElements = 10;
    const ArchiveResult<ArchiveValue> result = decodeArchive(archive, ArchiveRegistry(), limits);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.errorMessage().contains(QLatin1String("more than 10 values")));
}

TEST(ArchiveLimitsTest, dictionaryKeysCountAsElements)
{
    const QByteArray archive =
        encodeArchive(ArchiveDictionary{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}});
    ArchiveLimits limits;

    // One dictionary, two keys and two values make 5.
    limits.maxElements = 5;
    EXPECT_TRUE(decodeArchive(archive, ArchiveRegistry(), limits).ok());
    limits.maxElements = 4;
    EXPECT_FALSE(decodeArchive(archive, ArchiveRegistry(), limits).ok());
}

TEST(ArchiveLimitsTest, typedObjectsCountTowardsTheDepth)
{
    const ArchiveRegistry registry = archive_test::markerRegistry();
    // Array -> object -> outline array -> point: four levels.
    const QByteArray archive =
        encodeArchive(ArchiveArray{registry.toValue(Marker{QStringLiteral("x"), {{1, 2}}, 1})});
    ArchiveLimits limits;

    // The limit is inclusive. The point counts as a level of its own, so with 3 it is the point
    // that no longer fits.
    limits.maxDepth = 4;
    EXPECT_TRUE(decodeArchive(archive, registry, limits).ok());
    limits.maxDepth = 3;
    EXPECT_FALSE(decodeArchive(archive, registry, limits).ok());
}

TEST(ArchiveErrors, messageNamesTheByteOffset)
{
    // Header (5 bytes), array header at 5, the half float at 6.
    const ArchiveResult<ArchiveValue> result =
        decodeArchive(archive_test::archiveWithBody("81f93c00"), ArchiveRegistry());

    ASSERT_FALSE(result.ok());
    // The offset is that of the item's first byte, not of the position after it, and it leads the
    // message.
    EXPECT_TRUE(result.errorMessage().startsWith(QLatin1String("at byte 6:")))
        << result.errorMessage().toStdString();
}

}  // namespace
