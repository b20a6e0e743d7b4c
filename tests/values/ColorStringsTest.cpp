/*
 * Checks the strict number parser and the colour text, which is red, green, blue and alpha with
 * three decimals, joined by @@. Colours are taken from text to QColor and back, and texts already
 * in the stored form must come out unchanged. The malformed texts, and one with a surplus
 * component, also go through colorFromStringForwarder, which must agree with colorFromString. The
 * last part tests isSimilar on both sides of its limit of 0.01 per component.
 */
#include "values/ColorStrings.h"
#include "values/FloatParsing.h"

#include <QRgba64>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <limits>
#include <string>

namespace values {

namespace {

// Sets a locale whose decimal sign is a comma for the life of the object, when one is installed.
class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        // A null name only asks for the current locale. The answer is copied into a string because
        // later setlocale calls may overwrite the buffer it points to.
        m_previous = std::setlocale(LC_ALL, nullptr);
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"}) {
            // A failed call returns null and leaves the locale as it was, so the names can be
            // tried in turn; the first one installed wins.
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                return;
            }
        }
    }
    // The locale belongs to the whole process, so it must be put back on every way out of the
    // test, the early return of GTEST_SKIP included.
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

struct ParseCase {
    const char *text;
    // Empty means that the text must be refused, which is not the same as reading it as 0.
    std::optional<float> expected;
};

TEST(ParseFloat, ReadsOnlyAWholeCLocaleNumber)
{
    // Hexadecimal is read: 0x1p3 is 1 times 2 to the power of 3, so 8. 1e60 is beyond the range of
    // a float and gives infinity rather than a failure. White space on either side refuses the
    // text, although strtof by itself would skip it in front.
    const ParseCase cases[] = {
        {"0.5", 0.5f},
        {"-1e3", -1000.0f},
        {"+2", 2.0f},
        {".25", 0.25f},
        {"7.", 7.0f},
        {"0x1p3", 8.0f},
        {"-0.000", -0.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"1e60", std::numeric_limits<float>::infinity()},
        {"", std::nullopt},
        {" 0.5", std::nullopt},
        {"\t0.5", std::nullopt},
        {"0.5 ", std::nullopt},
        {"0,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"\xd9\xa1", std::nullopt},  // ARABIC-INDIC DIGIT ONE
        {"0.5\xc2\xa0", std::nullopt},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> value = parseFloat(QString::fromUtf8(c.text));
        ASSERT_EQ(value.has_value(), c.expected.has_value());
        if (value) {
            EXPECT_EQ(*value, *c.expected);
            // 0 and -0 compare equal, so the -0.000 case needs this look at the sign bit.
            EXPECT_EQ(std::signbit(*value), std::signbit(*c.expected));
        }
    }
}

// Plain decimals take a faster path than other forms: it must round exactly as the C conversion does,
// also on the halfway cases between two floats and two doubles, and keep the sign of zero.
TEST(ParseFloat, PlainDecimalsReadAsTheCConversionReadsThem)
{
    // The two halfway cases for floats round in different directions: 16777217 lies between
    // 16777216 and 16777218 and goes down, 16777219 lies between 16777218 and 16777220 and goes
    // up. Code that rounds halves one way would fail one of them.
    const char *const texts[] = {
        "0.1", "0.200", "1.000", "0.333", "-0.000", "0", "-7", "7.", ".5", "-.5", "000123.4500",
        "16777217",                  // halfway between two floats: ties to even
        "16777219", "0.100000001490116119384765625", "0.10000000149011612",
        "9007199254740993",          // halfway between two doubles
        "123456789012345678901234",  // the longest plain text taken the fast way
        "1234567890123456789012345", // one longer
        "0.00000000000000000000001", "-99999999999999999999.9"};
    // The explicit C locale keeps the expected values independent of the locale the process runs
    // in.
    locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const std::optional<float> f = parseFloat(QString::fromLatin1(text));
        const std::optional<double> d = parseDouble(QString::fromLatin1(text));
        ASSERT_TRUE(f.has_value());
        ASSERT_TRUE(d.has_value());
        // The expected float comes straight from the text, not from the double: rounding first to
        // double and then to float can end on a neighbouring float.
        const float expectedFloat = strtof_l(text, nullptr, c);
        const double expectedDouble = strtod_l(text, nullptr, c);
        EXPECT_EQ(std::memcmp(&*f, &expectedFloat, sizeof(float)), 0) << *f << " " << expectedFloat;
        EXPECT_EQ(std::memcmp(&*d, &expectedDouble, sizeof(double)), 0) << *d << " " << expectedDouble;
    }
    freelocale(c);
    // These consist only of digits, points and minus signs, or of nothing, so looking at the
    // characters alone would let them through.
    for (const char *text : {"-", ".", "-.", "1.2.3", "--1", "1-", "0.5.", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseFloat(QString::fromLatin1(text)).has_value());
        EXPECT_FALSE(parseDouble(QString::fromLatin1(text)).has_value());
    }
}

TEST(ParseFloat, NotANumberIsANumberAndAnEmbeddedNulIsNot)
{
    // The parser accepts nan as a value; it is colorFromString that refuses a colour containing
    // it.
    const std::optional<float> nan = parseFloat(u"nan");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    // The length of 3 keeps the nul and the 5 inside the view, so a parser that stopped at the nul
    // would wrongly read 1. The literal is split because \05 would be a single octal escape.
    EXPECT_FALSE(parseFloat(QStringView(u"1\0"
                                        "5",
                                        3))
                     .has_value());
}

TEST(ParseFloat, IgnoresTheProcessLocale)
{
    CommaDecimalLocale locale;
    if (!locale.active()) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(parseFloat(u"0.5"), 0.5f);
    // A conversion that followed the comma locale would take this text as one half and stop at the
    // point in 0.5.
    EXPECT_FALSE(parseFloat(u"0,5").has_value());
    EXPECT_EQ(stringFromColor(QColor::fromRgbF(0.2f, 0.4f, 0.8f, 1.0f)),
              QStringLiteral("0.200@@0.400@@0.800@@1.000"));
}

struct ColorWriteCase {
    const char *name;
    QColor color;
    const char *expected;
};

TEST(StringFromColor, WritesFourComponentsWithThreeDecimals)
{
    QColor extended = QColor::fromRgbF(-0.052f, 1.02f, 0.0f, 1.0f);
    // Rounding is to the nearest thousandth: 0.12345 gives 0.123 and 0.9996 gives 1.000. -0.0004
    // rounds to zero but keeps its minus sign. A colour held as hue, saturation and value is
    // written by its red, green and blue.
    const ColorWriteCase cases[] = {
        {"red", QColor::fromRgbF(1, 0, 0, 1), "1.000@@0.000@@0.000@@1.000"},
        {"mid-blue", QColor::fromRgbF(0.2f, 0.4f, 0.8f, 1), "0.200@@0.400@@0.800@@1.000"},
        {"rounds down", QColor::fromRgbF(0.12345f, 0, 0, 0.5f), "0.123@@0.000@@0.000@@0.500"},
        {"rounds up", QColor::fromRgbF(0.9996f, 0.0006f, 0, 1), "1.000@@0.001@@0.000@@1.000"},
        {"negative zero", QColor::fromRgbF(-0.0004f, 0.5f, 0.5f, 1), "-0.000@@0.500@@0.500@@1.000"},
        {"wide gamut unclamped", extended, "-0.052@@1.020@@0.000@@1.000"},
        {"transparent", QColor(Qt::transparent), "0.000@@0.000@@0.000@@0.000"},
        {"invalid colour", QColor(), "0.000@@0.000@@0.000@@0.000"},
        {"hsv colour", QColor::fromHsvF(0, 1, 1, 1), "1.000@@0.000@@0.000@@1.000"},
    };
    for (const ColorWriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stringFromColor(c.color), QString::fromLatin1(c.expected));
    }
}

TEST(ColorFromString, ReadsFourComponentsInOrder)
{
    const std::optional<QColor> color = colorFromString(u"0.200@@0.400@@0.800@@0.500");
    ASSERT_TRUE(color.has_value());
    const std::array<double, 4> components = rgbaComponents(*color);
    const double expected[] = {0.2, 0.4, 0.8, 0.5};
    for (size_t i = 0; i < 4; ++i) {
        // The tolerance leaves room for QColor's 16-bit components, whose step is 1/65535, about
        // 0.000015.
        EXPECT_NEAR(components[i], expected[i], 1e-4) << i;
    }
}

TEST(ColorFromString, IgnoresComponentsAfterTheFourth)
{
    // The fifth piece need not even be a number, while junk among the first four would refuse the
    // text.
    const std::optional<QColor> color = colorFromString(u"0.1@@0.2@@0.3@@0.4@@junk");
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(stringFromColor(*color), QStringLiteral("0.100@@0.200@@0.300@@0.400"));
    EXPECT_EQ(colorFromStringForwarder(u"0.1@@0.2@@0.3@@0.4@@junk"), color);
}

TEST(ColorFromString, RejectsMalformedText)
{
    // Doubled separators leave an empty component, which is refused and not skipped: the last text
    // has an empty fourth piece even though 0.4 follows. 70000 is finite, but above 65504, the
    // largest half-precision float, which is the form QColor uses outside 0 to 1.
    const char *cases[] = {
        "",
        "0.1@@0.2@@0.3",
        " 0.5@@0.1@@0.1@@1.0",
        "0.5@@0.1@@0.1@@1.0 ",
        "0.5@@@@0.1@@1.0",
        "0.5@0.1@0.1@1.0",
        "0,5@@0,1@@0,1@@1,0",
        "red@@green@@blue@@alpha",
        "nan@@0.000@@0.000@@1.000",
        "inf@@0.000@@0.000@@1.000",
        "70000@@0.000@@0.000@@1.000",
        "0.1@@0.2@@0.3@@@@0.4",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(colorFromString(QString::fromLatin1(text)).has_value());
        EXPECT_FALSE(colorFromStringForwarder(QString::fromLatin1(text)).has_value());
    }
}

TEST(ColorFromString, ClampsAnAlphaAColourCannotHold)
{
    // Red, green and blue may leave the range 0 to 1, but alpha may not: 1.5 becomes 1 and -0.2
    // becomes 0, and the text is still accepted.
    const std::optional<QColor> high = colorFromString(u"0.5@@0.5@@0.5@@1.5");
    const std::optional<QColor> low = colorFromString(u"0.5@@0.5@@0.5@@-0.2");
    ASSERT_TRUE(high && low);
    EXPECT_DOUBLE_EQ(rgbaComponents(*high)[3], 1.0);
    EXPECT_DOUBLE_EQ(rgbaComponents(*low)[3], 0.0);
}

TEST(ColorString, StoredTextsSurviveAReadAndWriteUnchanged)
{
    // Storing a component may change it, but by too little to alter three decimals: 1.093 becomes
    // the half-precision 1119/1024, about 1.09277, which is written as 1.093 again.
    const char *texts[] = {
        "0.200@@0.400@@0.800@@1.000",  "1.000@@0.000@@0.000@@1.000",  "0.000@@0.000@@0.000@@0.000",
        "0.123@@0.456@@0.789@@0.001",  "0.999@@0.001@@0.500@@0.999",  "-0.052@@1.020@@0.000@@1.000",
        "-0.000@@0.500@@0.500@@1.000", "1.093@@-0.227@@0.018@@0.750",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        const std::optional<QColor> color = colorFromString(QString::fromLatin1(text));
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(stringFromColor(*color), QString::fromLatin1(text));
    }
}

TEST(ColorString, ANegativeZeroAlphaIsWrittenAsZeroWhateverFormTheColourTakes)
{
    // Negative components make the colour extended; a clamped alpha of -0 must not keep its sign there,
    // or the text written once would read back as a colour that writes a different text.
    for (const char16_t *text : {u"-0.@@1.0@@-0.0002@@-0.", u"0.5@@0.5@@0.5@@-0.000", u"-0.1@@0.5@@0.5@@-0.3"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        const std::optional<QColor> color = colorFromString(QStringView(text));
        ASSERT_TRUE(color.has_value());
        const QString written = stringFromColor(*color);
        // The separator is part of the ending looked for, so an alpha written as -0.000 would not
        // match.
        EXPECT_TRUE(written.endsWith(u"@@0.000"));
        const std::optional<QColor> reread = colorFromString(written);
        ASSERT_TRUE(reread.has_value());
        EXPECT_EQ(stringFromColor(*reread), written);
    }
}

struct SimilarCase {
    const char *name;
    QColor a;
    QColor b;
    bool similar;
};

// Takes components in steps of 1/65535, the unit QColor stores, so that the cases can sit directly
// on either side of the limit.
QColor rgba16(quint16 r, quint16 g, quint16 b, quint16 a)
{
    return QColor(QRgba64::fromRgba64(r, g, b, a));
}

// The limit applies to the size of each difference on its own. In the case with all just below,
// red differs by 655 upwards and green by 655 downwards, and the colours still count as similar
// although the four differences add up to about 0.04.
TEST(IsSimilar, EveryComponentMustDifferByLessThanOneHundredth)
{
    // 655/65535 is just below 0.01, 656/65535 just above.
    const SimilarCase cases[] = {
        {"equal", rgba16(100, 200, 300, 65535), rgba16(100, 200, 300, 65535), true},
        {"red just below", rgba16(0, 0, 0, 65535), rgba16(655, 0, 0, 65535), true},
        {"red just above", rgba16(0, 0, 0, 65535), rgba16(656, 0, 0, 65535), false},
        {"green just above", rgba16(0, 0, 0, 65535), rgba16(0, 656, 0, 65535), false},
        {"blue just above", rgba16(0, 0, 0, 65535), rgba16(0, 0, 656, 65535), false},
        {"alpha just above", rgba16(0, 0, 0, 65535), rgba16(0, 0, 0, 65535 - 656), false},
        {"all just below", rgba16(1000, 1000, 1000, 1000), rgba16(1655, 345, 1655, 345), true},
        {"invalid against black", QColor(), QColor(0, 0, 0, 0), true},
        {"invalid against white", QColor(), QColor(Qt::white), false},
        {"wide gamut", QColor::fromRgbF(-0.05f, 1.02f, 0, 1), QColor::fromRgbF(0, 1, 0, 1), false},
    };
    for (const SimilarCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSimilar(c.a, c.b), c.similar);
        // Swapping the colours must not change the answer.
        EXPECT_EQ(isSimilar(c.b, c.a), c.similar);
    }
}

}  // namespace

}  // namespace values
