/*
 * Checks how ArchiveValue picks its type from a C++ value, what its accessors give for a matching
 * or different type, and how strictly two values compare. The last test takes colours from QColor
 * to ArchiveColor and back, including components outside 0 to 1. Each test builds its own values
 * and shares no state with the others.
 */
#include "ArchiveTestSupport.h"

#include <QColor>
#include <gtest/gtest.h>

#include <limits>

using namespace foundation;

namespace {

TEST(ArchiveValueTest, stringLiteralsAreStringsNotBooleans)
{
    // C++ prefers the built-in pointer-to-bool conversion to a user-defined one to QString, so a
    // literal would turn into true without an overload that takes it directly.
    const ArchiveValue value("parent");

    EXPECT_TRUE(value.isString());
    EXPECT_EQ(value.toString(), QStringLiteral("parent"));
}

TEST(ArchiveValueTest, invalidDateBecomesTheNullMarker)
{
    EXPECT_TRUE(ArchiveValue(QDateTime()).isNull());
    EXPECT_TRUE(ArchiveValue::fromDate(QDateTime::currentDateTimeUtc()).isDate());
}

TEST(ArchiveValueTest, accessorsOfAnotherTypeGiveEmptyValues)
{
    // The text looks like a number on purpose: toInteger() must give 0, not 12, because accessors
    // do not parse strings.
    const ArchiveValue text("12");

    EXPECT_FALSE(text.toBool());
    EXPECT_EQ(text.toInteger(), 0);
    EXPECT_EQ(text.toDouble(), 0);
    EXPECT_TRUE(text.toBytes().isNull());
    EXPECT_FALSE(text.toDate().isValid());
    EXPECT_TRUE(text.toArray().isEmpty());
    EXPECT_TRUE(text.toDictionary().isEmpty());
    EXPECT_FALSE(text.toColor().isValid());
    EXPECT_TRUE(text.toObject().className.isEmpty());
    EXPECT_TRUE(text.className().isEmpty());
    EXPECT_EQ(text.objectInstance<int>(), nullptr);
    EXPECT_TRUE(ArchiveValue(7).toString().isNull());
}

TEST(ArchiveValueTest, numbersConvertBetweenKinds)
{
    struct Case {
        ArchiveValue value;
        qint64 integer;
        double real;
    };
    // Conversion to integer drops the fraction towards zero (-2.75 gives -2). NaN and 1e300 have
    // no qint64 equivalent and give 0, while -9.2e18 still lies above the qint64 minimum of about
    // -9.223e18.
    const Case cases[] = {
        {ArchiveValue(7), 7, 7.0},
        {ArchiveValue(-2.75f), -2, -2.75},
        {ArchiveValue(1e300), 0, 1e300},
        {ArchiveValue(std::numeric_limits<double>::quiet_NaN()), 0, 0},
        {ArchiveValue(-9.2e18), qint64(-9.2e18), -9.2e18},
    };
    for (const Case &testCase : cases) {
        EXPECT_TRUE(testCase.value.isNumber());
        EXPECT_EQ(testCase.value.toInteger(), testCase.integer) << testing::PrintToString(testCase.value);
        if (testCase.real == testCase.real && testCase.value.toDouble() == testCase.value.toDouble()) {
            EXPECT_EQ(testCase.value.toDouble(), testCase.real);
        }
    }
}

TEST(ArchiveValueTest, equalityIsExact)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The reverse of double's own ==, under which NaN is unequal to itself and 0.0 equals -0.0.
    EXPECT_EQ(ArchiveValue(nan), ArchiveValue(nan));
    EXPECT_NE(ArchiveValue(0.0), ArchiveValue(-0.0));
    // The number is the same in the next two checks, but the stored kind counts as part of the
    // value.
    EXPECT_NE(ArchiveValue(1.0f), ArchiveValue(1.0));
    EXPECT_NE(ArchiveValue(1), ArchiveValue(1.0));
    EXPECT_NE(ArchiveValue(QByteArray("a")), ArchiveValue("a"));
    // QPointF's own == is fuzzy; archived values must not be.
    EXPECT_NE(ArchiveValue::fromPoint({1, 1}), ArchiveValue::fromPoint({1, 1 + 1e-14}));
    EXPECT_NE(ArchiveValue::fromRect({0, 0, 1, 1}), ArchiveValue::fromRect({0, 0, 1, 1 + 1e-14}));
    EXPECT_NE(ArchiveValue(ArchiveArray{1}), ArchiveValue(ArchiveArray{1, 1}));
    EXPECT_NE(ArchiveValue(ArchiveObject{QStringLiteral("A"), 1, {}, {}}),
              ArchiveValue(ArchiveObject{QStringLiteral("A"), 2, {}, {}}));
}

TEST(ArchiveValueTest, coloursKeepExtendedComponentsAndInvalidIsTransparentBlack)
{
    // Components outside 0 to 1 make QColor use its extended format, which stores half-precision
    // floats, hence the wider tolerance of 1e-3.
    const ArchiveColor wide = ArchiveColor::fromColor(QColor::fromRgbF(-0.052f, 1.02f, 0.5f, 1));
    EXPECT_NEAR(wide.red, -0.052f, 1e-3);
    EXPECT_NEAR(wide.green, 1.02f, 1e-3);
    EXPECT_NEAR(wide.blue, 0.5f, 1e-3);
    EXPECT_EQ(wide.alpha, 1.0f);

    const QColor back = ArchiveValue(wide).toColor();
    EXPECT_NEAR(back.redF(), -0.052f, 1e-3);
    EXPECT_NEAR(back.greenF(), 1.02f, 1e-3);

    // Components within range are stored by QColor as 16-bit integers, in steps of 1/65535, so
    // 1e-4 is enough here.
    const ArchiveColor midBlue = ArchiveColor::fromColor(QColor::fromRgbF(0.2f, 0.4f, 0.8f, 0.5f));
    EXPECT_NEAR(midBlue.red, 0.2f, 1e-4);
    EXPECT_NEAR(midBlue.alpha, 0.5f, 1e-4);
    EXPECT_EQ(ArchiveValue::fromColor(QColor(Qt::red)).toColor(), QColor(Qt::red));

    EXPECT_EQ(ArchiveColor::fromColor(QColor()), (ArchiveColor{0, 0, 0, 0}));
    // QColor itself refuses an alpha above 1, so 7 cannot be handed on as it is if the colour is
    // to be valid.
    EXPECT_TRUE((ArchiveColor{1, 1, 1, 7}).toColor().isValid());
}

}  // namespace
