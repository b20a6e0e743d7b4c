/*
 * Checks that a value survives encodeArchive followed by decodeArchive. kRoundTripCases holds
 * functions that build values, from single scalars to a nested tree with typed objects, and the
 * parameterised test compares the decoded value, its type and its re-encoded bytes with the
 * original. The tests after it look closer at single points: float width, a signalling NaN, the
 * time zone of dates and the instances that typed objects carry.
 */
#include "ArchiveTestSupport.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace foundation;
using archive_test::Marker;

namespace {

struct RoundTripCase {
    const char *name;
    // A function instead of a value, so registries and archive values are built while the test
    // runs and not during static initialisation, where the order between source files is not
    // fixed.
    std::function<ArchiveValue()> make;
};

void PrintTo(const RoundTripCase &testCase, std::ostream *out)
{
    *out << testCase.name;
}

// levels counts the innermost empty array, so the loop starts at 1: nestedArrays(3) wraps twice
// and gives [[[]]].
ArchiveValue nestedArrays(int levels)
{
    ArchiveValue value = ArchiveArray{};
    for (int i = 1; i < levels; ++i) {
        value = ArchiveArray{value};
    }
    return value;
}

ArchiveValue markerValue(const Marker &marker)
{
    return archive_test::markerRegistry().toValue(marker);
}

// Shaped like stored entity data: attribute dictionaries holding typed objects, children lists and
// nested archives as bytes.
ArchiveValue entityLikeTree()
{
    const Marker arrow{QStringLiteral("arrow ➜"), {{0, 0}, {12.5, 30}, {-3, 1e-9}}, 2.5f};
    ArchiveDictionary child{
        {QStringLiteral("recordName"), "Annotation.0F8FAD5B"},
        {QStringLiteral("boundx1"), 10.25f},
        {QStringLiteral("contents"), markerValue(arrow)},
        {QStringLiteral("linkURL"), ArchiveValue::null()},
        {QStringLiteral("added"), QDateTime::fromMSecsSinceEpoch(978307200123, QTimeZone::utc())}};
    ArchiveDictionary children{{QStringLiteral("Annotation.0F8FAD5B"), child},
                               {QStringLiteral("Annotation.empty"), ArchiveDictionary{}}};
    // The nested archive is plain bytes to the outer one and must come back as bytes, not as the
    // array inside it. The last marker covers a typed object with an empty label and outline.
    return ArchiveArray{
        ArchiveDictionary{{QStringLiteral("annotations"), children},
                          {QStringLiteral("parent"), ""},
                          {QStringLiteral("isGroup"), true},
                          {QStringLiteral("nested"), encodeArchive(ArchiveArray{1, 2.0, 3.0f})}},
        ArchiveArray{ArchiveValue::fromRect({1, 2, 3, 4}), ArchiveValue::fromSize({5, 6}),
                     ArchiveColor{0.2f, 0.4f, 0.8f, 1}},
        markerValue(Marker{QString(), {}, 0}),
    };
}

const RoundTripCase kRoundTripCases[] = {
    {"NullMarker", [] { return ArchiveValue::null(); }},
    {"True", [] { return ArchiveValue(true); }},
    {"False", [] { return ArchiveValue(false); }},
    {"Zero", [] { return ArchiveValue(0); }},
    {"SmallIntegers",
     [] {
         // Both sides of each step in the size of the CBOR argument: 23 fits in the head byte, 24
         // takes one more byte, 256 two and 65536 four. A negative n is stored as -1 - n, so -24
         // becomes 23 and still fits, while -25 becomes 24 and does not.
         return ArchiveValue(ArchiveArray{1, 23, 24, 255, 256, 65535, 65536, -1, -24, -25});
     }},
    {"LargeIntegers",
     [] {
         // The cast comes before the shift because 1 << 32 does not fit a 32-bit int. 2^32 is the
         // first value that needs an eight-byte argument.
         return ArchiveValue(ArchiveArray{qint64(1) << 32, -(qint64(1) << 40)});
     }},
    {"Int64Max", [] { return ArchiveValue(std::numeric_limits<qint64>::max()); }},
    {"Int64Min", [] { return ArchiveValue(std::numeric_limits<qint64>::min()); }},
    {"Float32", [] { return ArchiveValue(0.1f); }},
    {"Float32Extremes",
     [] {
         // lowest() is the most negative float; min() would be the smallest positive normal one.
         // The built-in == takes -0.0f and 0.0f as equal, so it is the comparison of re-encoded
         // bytes that is sure to notice a sign lost in decoding.
         return ArchiveValue(ArchiveArray{std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::lowest(),
                                          std::numeric_limits<float>::denorm_min(), -0.0f});
     }},
    {"Float32NonFinite",
     [] {
         // NaN is unequal to itself under the built-in ==, so this passes only if ArchiveValue's
         // own comparison treats matching NaNs as equal.
         return ArchiveValue(ArchiveArray{std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::quiet_NaN()});
     }},
    {"Float64", [] { return ArchiveValue(0.1); }},
    // A double that a float holds exactly must stay a double.
    {"Float64ExactInFloat", [] { return ArchiveValue(1.5); }},
    {"Float64Extremes",
     [] {
         return ArchiveValue(ArchiveArray{std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::denorm_min(), -0.0});
     }},
    {"Float64NonFinite",
     [] {
         return ArchiveValue(ArchiveArray{std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN()});
     }},
    {"EmptyString", [] { return ArchiveValue(QString()); }},
    {"UnicodeString", [] { return ArchiveValue(QStringLiteral("Grüße ✓ 日本語 𝄞 emoji 🖋")); }},
    {"StringWithNul", [] { return ArchiveValue(QString(QStringLiteral("a%1b")).arg(QChar(0))); }},
    {"EmptyBytes", [] { return ArchiveValue(QByteArray()); }},
    {"BinaryBytes", [] { return ArchiveValue(QByteArray("\x00\xff\x80 raw\x00", 8)); }},
    {"LongBytes", [] { return ArchiveValue(QByteArray(70000, '\x5a')); }},
    {"DateEpoch", [] { return ArchiveValue(QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc())); }},
    {"DateWithMilliseconds",
     [] { return ArchiveValue(QDateTime(QDate(2001, 1, 1), QTime(0, 0, 0, 7), QTimeZone::utc())); }},
    {"DateBeforeEpoch",
     [] { return ArchiveValue(QDateTime(QDate(1900, 3, 1), QTime(12, 30), QTimeZone::utc())); }},
    {"DateInOffsetZone",
     [] { return ArchiveValue(QDateTime(QDate(2024, 6, 30), QTime(23, 59, 59, 999), QTimeZone(5 * 3600))); }},
    {"DateExtremes",
     [] {
         return ArchiveValue(
             ArchiveArray{QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::max(), Qt::UTC),
                          QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() + 1, Qt::UTC)});
     }},
    {"EmptyArray", [] { return ArchiveValue(ArchiveArray{}); }},
    {"MixedArray",
     [] {
         // The same 1 as integer, float32, float64, text and bytes, so a reader that merges types
         // is caught.
         return ArchiveValue(ArchiveArray{ArchiveValue(), 1, 1.0f, 1.0, "1", QByteArray("1")});
     }},
    {"EmptyDictionary", [] { return ArchiveValue(ArchiveDictionary{}); }},
    {"DictionaryKeys",
     [] {
         // An empty key is legal. The last key lies outside the basic plane, so it is two QChars
         // in memory and four bytes as UTF-8.
         return ArchiveValue(ArchiveDictionary{{QString(), 0},
                                               {QStringLiteral("Zebra"), 1},
                                               {QStringLiteral("apple"), 2},
                                               {QStringLiteral("ключ"), 3},
                                               {QStringLiteral("𝄞"), 4}});
     }},
    {"Colour",
     [] {
         return ArchiveValue(ArchiveColor{0.2f, 0.4f, 0.8f, 1});
     }},
    {"WideGamutColour",
     [] {
         // Components outside 0 to 1 must come through unclamped.
         return ArchiveValue(ArchiveColor{-0.052f, 1.02f, 0, 1});
     }},
    {"TransparentBlack", [] { return ArchiveValue(ArchiveColor{}); }},
    {"Point",
     [] {
         return ArchiveValue::fromPoint({12.5, 30});
     }},
    {"PointNonFinite",
     [] {
         return ArchiveValue::fromPoint({std::numeric_limits<double>::quiet_NaN(), -1e308});
     }},
    {"Size",
     [] {
         return ArchiveValue::fromSize({612, 792});
     }},
    {"NegativeSize",
     [] {
         // A negative width must be stored as it is, not normalised or turned into an empty size.
         return ArchiveValue::fromSize({-1, 0});
     }},
    {"Rect",
     [] {
         return ArchiveValue::fromRect({40, -0.5, 0.1, 1e10});
     }},
    {"TypedObject",
     [] {
         return markerValue(Marker{QStringLiteral("box"), {{1, 2}, {3.5, 4}}, 0.75});
     }},
    {"EntityLikeTree", entityLikeTree},
    {"DeepestAllowedNesting", [] { return nestedArrays(ArchiveLimits().maxDepth); }},
};

class ArchiveRoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(ArchiveRoundTripTest, decodesToTheSameValueAndReencodesToTheSameBytes)
{
    const ArchiveValue original = GetParam().make();
    const QByteArray archive = encodeArchive(original);

    const ArchiveResult<ArchiveValue> decoded = decodeArchive(archive, archive_test::markerRegistry());

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    EXPECT_EQ(decoded.value(), original);
    // Type and bytes are checked on top of equality, so the test does not rest on operator==
    // telling every difference apart.
    EXPECT_EQ(decoded->type(), original.type());
    EXPECT_EQ(encodeArchive(decoded.value()), archive);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, ArchiveRoundTripTest, testing::ValuesIn(kRoundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase> &info) { return info.param.name; });

TEST(ArchiveRoundTrip, keepsSingleAndDoublePrecisionApart)
{
    const ArchiveValue single(0.3f);
    const ArchiveValue twice(0.3);
    const ArchiveRegistry none;

    const ArchiveResult<ArchiveValue> a = decodeArchive(encodeArchive(single), none);
    const ArchiveResult<ArchiveValue> b = decodeArchive(encodeArchive(twice), none);

    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(a->type(), ArchiveValue::Type::Float32);
    EXPECT_EQ(b->type(), ArchiveValue::Type::Float64);
    // 0.3f widened to double is about 0.3000000119, not 0.3, so this fails if the single was
    // turned into the double 0.3 on the way.
    EXPECT_EQ(a->toDouble(), double(0.3f));
    EXPECT_EQ(b->toDouble(), 0.3);
    EXPECT_NE(a.value(), b.value());
}

TEST(ArchiveRoundTrip, aSignallingNaNInAColourReadsAndWritesBackAsTheSameValue)
{
    // A colour whose alpha is the single-precision signalling NaN 0x7f806800.
    const QByteArray stored = QByteArray::fromBase64("SVdLQQGH9ToABJOAAAD6AAAAAPoAAAAA+n+AaAA=");
    const ArchiveRegistry none;
    // Comparison starts from this first decode and not from the stored bytes, because moving a
    // signalling NaN through a float can turn it into a quiet one on some platforms. What counts
    // is that the value is stable from here on.
    const ArchiveResult<ArchiveValue> decoded = decodeArchive(stored, none);
    ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
    const ArchiveResult<ArchiveValue> again = decodeArchive(encodeArchive(decoded.value()), none);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), decoded.value());
    EXPECT_EQ(encodeArchive(again.value()), encodeArchive(decoded.value()));
}

TEST(ArchiveRoundTrip, dateComesBackInUtcAtTheSameInstant)
{
    // At seven hours behind UTC this is 06:59:59.999 on 1 July in UTC, so the day changes as well
    // as the hour, and a mix-up of local and UTC time would show.
    const QDateTime local(QDate(2024, 6, 30), QTime(23, 59, 59, 999), QTimeZone(-7 * 3600));

    const ArchiveResult<ArchiveValue> decoded = decodeArchive(encodeArchive(local), ArchiveRegistry());

    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->toDate().toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
    EXPECT_EQ(decoded->toDate().timeSpec(), Qt::UTC);
}

TEST(ArchiveRoundTrip, decodedTypedObjectsCarryTheirInstances)
{
    const Marker marker{QStringLiteral("inner"), {{1, 1}}, 3};
    const ArchiveValue tree = ArchiveArray{ArchiveDictionary{{QStringLiteral("shape"), markerValue(marker)}}};

    const ArchiveResult<ArchiveValue> decoded =
        decodeArchive(encodeArchive(tree), archive_test::markerRegistry());

    ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
    const ArchiveValue shape = decoded->toArray().value(0).toDictionary().value(QStringLiteral("shape"));
    // Must not be null, as the next line dereferences it. The marker sits two containers deep, so
    // this also shows that instances are attached to nested objects and not just at the top.
    ASSERT_NE(shape.objectInstance<Marker>(), nullptr);
    EXPECT_EQ(*shape.objectInstance<Marker>(), marker);
}

}  // namespace
