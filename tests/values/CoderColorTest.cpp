/*
 * Pins down how a colour is stored in an archive dictionary as four 32-bit floats, whose keys are
 * the caller's prefix followed by _red, _green, _blue and _alpha. Several checks decode the
 * dictionary again and compare the text from stringFromColor, so such a failure may lie in the
 * encoder, the decoder or the text writer. Decoding reports no failure: a component it cannot use
 * reads as zero.
 */
#include "values/CoderColor.h"
#include "values/ColorStrings.h"

#include <gtest/gtest.h>

#include <limits>

namespace values {

namespace {

using foundation::ArchiveDictionary;
using foundation::ArchiveValue;

TEST(CoderColor, WritesFourFloatsUnderThePrefixedKeys)
{
    ArchiveDictionary coder;
    encodeColor(coder, QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.5f), QStringLiteral("strokeColor"));
    // Red and green lie outside 0 to 1 on purpose: they must be stored unclamped. Both colours
    // share one dictionary, so only the prefix keeps them apart.
    encodeColor(coder, QColor::fromRgbF(-0.05f, 1.02f, 0, 1), QStringLiteral("overlayColor"));
    EXPECT_EQ(coder.keys(), (QStringList{"overlayColor_alpha", "overlayColor_blue", "overlayColor_green",
                                         "overlayColor_red", "strokeColor_alpha", "strokeColor_blue",
                                         "strokeColor_green", "strokeColor_red"}));
    for (const ArchiveValue &value : coder) {
        EXPECT_TRUE(value.isFloat32());
    }
    EXPECT_NEAR(coder.value(QStringLiteral("strokeColor_blue")).toFloat(), 0.8f, 1e-4);
    // QColor keeps components outside 0 to 1 as half-precision floats, so -0.05 comes back only
    // approximately.
    EXPECT_NEAR(coder.value(QStringLiteral("overlayColor_red")).toFloat(), -0.05f, 1e-3);

    EXPECT_EQ(stringFromColor(decodeColor(coder, QStringLiteral("strokeColor"))),
              QStringLiteral("0.200@@0.400@@0.800@@0.500"));
    EXPECT_EQ(stringFromColor(decodeColor(coder, QStringLiteral("overlayColor"))),
              QStringLiteral("-0.050@@1.020@@0.000@@1.000"));
}

TEST(CoderColor, MissingOrUnusableKeysReadAsZero)
{
    EXPECT_EQ(stringFromColor(decodeColor({}, QStringLiteral("strokeColor"))),
              QStringLiteral("0.000@@0.000@@0.000@@0.000"));

    ArchiveDictionary partial;
    partial.insert(QStringLiteral("c_red"), ArchiveValue(1.0f));
    // A number held as text is not converted and reads as 0, as does NaN, whereas the integer 1 is
    // accepted for alpha.
    partial.insert(QStringLiteral("c_green"), ArchiveValue(QStringLiteral("0.5")));
    partial.insert(QStringLiteral("c_blue"), ArchiveValue(std::numeric_limits<float>::quiet_NaN()));
    partial.insert(QStringLiteral("c_alpha"), ArchiveValue(qint64(1)));
    EXPECT_EQ(stringFromColor(decodeColor(partial, QStringLiteral("c"))),
              QStringLiteral("1.000@@0.000@@0.000@@1.000"));

    ArchiveDictionary otherPrefix;
    encodeColor(otherPrefix, Qt::red, QStringLiteral("strokeColor"));
    // The prefix must match in full: this looks for stroke_red, while the dictionary holds
    // strokeColor_red.
    EXPECT_EQ(stringFromColor(decodeColor(otherPrefix, QStringLiteral("stroke"))),
              QStringLiteral("0.000@@0.000@@0.000@@0.000"));
}

TEST(CoderColor, AnInvalidColourIsWrittenAsZeros)
{
    ArchiveDictionary coder;
    encodeColor(coder, QColor(), QStringLiteral("c"));
    ASSERT_EQ(coder.size(), 4);
    for (const ArchiveValue &value : coder) {
        EXPECT_EQ(value, ArchiveValue(0.0f));
    }
}

}  // namespace

}  // namespace values
