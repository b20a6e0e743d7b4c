/*
 * Pins down the data that form fields are built from: the attributes a kind of field starts with,
 * the choice lists, and the sizes worked out from font and caption. Attributes map a key to a
 * typed value, and a read as another type gives nothing. The width checks rebuild the expected
 * size from text advances and paddings, so a changed layout constant shows up there.
 */
#include "forms/ChoiceLists.h"
#include "forms/FieldMetrics.h"
#include "forms/FormAttributes.h"
#include "forms/StampPath.h"
#include "forms/WidgetLayout.h"
#include "platform/text/PageTextDrawing.h"

#include <gtest/gtest.h>

using namespace forms;
using K = IFormAttributeKey;
using O = IFormBuildOptions;

TEST(FormAttributesTest, DefaultsDependOnTheKind)
{
    const FormAttributes text = defaultFormAttributes(O::textInputBox);
    EXPECT_EQ(text.number(K::fontSize), 14.0);
    EXPECT_EQ(text.text(K::boxName), QStringLiteral("Name"));
    EXPECT_EQ(text.get<TextAlignment>(K::alignment), TextAlignment::left);
    EXPECT_EQ(text.integer(K::locationOfText), 3);
    EXPECT_EQ(text.get<PDFActionType>(K::actionType), PDFActionType::resetForm);
    EXPECT_EQ(text.get<ChoiceRange>(K::choiceRange), (ChoiceRange{0, 100}));
    EXPECT_FALSE(text.contains(K::url));
    EXPECT_FALSE(text.contains(K::capitalized));

    const FormAttributes watermark = defaultFormAttributes(O::watermark);
    EXPECT_EQ(watermark.number(K::fontSize), 100.0);
    EXPECT_EQ(watermark.number(K::opacity), 0.3);
    EXPECT_EQ(defaultFormAttributes(O::customstamp).color(K::textColor), defaultStampColor());
    EXPECT_EQ(defaultFormAttributes(O::customstamp).get<TextAlignment>(K::alignment), TextAlignment::center);
    EXPECT_EQ(defaultFormAttributes(O::button).get<TextAlignment>(K::alignment), TextAlignment::center);
    EXPECT_EQ(defaultFormAttributes(O::checkbox).integer(K::locationOfText), 1);
}

TEST(FormAttributesTest, AValueOfAnotherKindReadsAsAbsent)
{
    FormAttributes a;
    // The size is stored as text here: number() does not convert it, while text() finds it.
    // Likewise 3.0 below is a double and does not read as an integer.
    a.set(K::fontSize, QStringLiteral("14"));
    EXPECT_EQ(a.number(K::fontSize), std::nullopt);
    EXPECT_EQ(a.text(K::fontSize), QStringLiteral("14"));
    a.set(K::limitCount, 3.0);
    EXPECT_EQ(a.integer(K::limitCount), std::nullopt);
    EXPECT_EQ(actionTypeFromText(QStringLiteral("goto")), PDFActionType::gotoPage);
    EXPECT_EQ(actionTypeFromText(QStringLiteral("GoTo")), std::nullopt);
}

TEST(ChoiceListsTest, BuiltInListsAndRanges)
{
    EXPECT_EQ(monthChoices().size(), 12);
    EXPECT_EQ(dayChoices().size(), 31);
    EXPECT_EQ(yearChoices().size(), 141);
    EXPECT_EQ(yearChoices().front(), QStringLiteral("1910"));
    // The second number is how far the range goes past its start, not its end: {5, 3} gives 5 to
    // 8, which is four entries, and {0, 100} gives 101.
    EXPECT_EQ(numberRangeChoices({5, 3}), (QStringList{"5", "6", "7", "8"}));
    EXPECT_EQ(numberRangeChoices({}), QStringList{"0"});
    EXPECT_EQ(numberRangeChoices({0, 100}).size(), 101);
    EXPECT_EQ(numberRangeChoices({0, 1LL << 40}).size(), 10000) << "a typed range cannot fill the memory";
    // The separator is "%#&$"; two in a row keep an empty choice between them, so positions
    // survive a split.
    EXPECT_EQ(joinedChoices({"5", "6"}), QStringLiteral("5%#&$6"));
    EXPECT_EQ(splitChoices(QStringLiteral("A%#&$%#&$B")), (QStringList{"A", "", "B"}));
}

TEST(FieldMetricsTest, NaturalSizesByKind)
{
    // Without attributes the kinds in the loop still get a layout; a custom stamp gets none, even
    // with its full defaults.
    const FormAttributes none;
    for (O option : {O::textInputBox, O::button, O::checkbox, O::radio, O::choicesgroup})
        EXPECT_TRUE(textWidgetLayout(option, none).has_value()) << int(option);
    EXPECT_FALSE(textWidgetLayout(O::customstamp, defaultFormAttributes(O::customstamp)));
    EXPECT_FALSE(textWidgetLayout(O::watermark, none));

    // Attributes below that name no font are measured in Helvetica 14, and p is the padding, a
    // fifth of the size: 2.8.
    const QFont font = fieldFont(QStringLiteral("Helvetica"), 14.0);
    const double pt = 14, p = 0.2 * pt;
    const double a = text::pageTextAdvance(font, QStringLiteral("A"));
    FormAttributes empty;
    // With an empty name and no value the width still has room for one "A": its advance, plus 8.4
    // of padding and 7 more.
    empty.set(K::boxName, QString());
    EXPECT_NEAR(textWidgetLayout(O::textInputBox, empty)->width(), a + 3 * p + 0.5 * pt, 1e-6);
    FormAttributes named;
    named.set(K::boxName, QStringLiteral("Name"));
    const double name = text::pageTextAdvance(font, QStringLiteral("Name"));
    EXPECT_NEAR(textWidgetLayout(O::textInputBox, named, QStringLiteral("A"))->width(), a + name + 3 * p + 0.5 * pt,
                1e-6);

    // A caption below the box shares its width, so the box decides when the caption is narrower;
    // at location 3 the two stand side by side, and their widths add up with a third padding.
    FormAttributes below;
    below.set(K::locationOfText, qint64(1));
    below.set(K::boxName, QStringLiteral("i"));
    const double b = pt * checkBoxSizeRatio;
    EXPECT_NEAR(textWidgetLayout(O::checkbox, below)->width(), b + 2 * p, 1e-6) << "a caption narrower than the box";
    FormAttributes left = below;
    left.set(K::locationOfText, qint64(3));
    const double i = text::pageTextAdvance(font, QStringLiteral("i"));
    EXPECT_NEAR(textWidgetLayout(O::checkbox, left)->width(), i + b + 3 * p, 1e-6);

    FormAttributes missingFont;
    // The requested 30 is dropped along with the unknown font: the inset is 0.2 of 14, which is
    // 2.8, and not 6.
    missingFont.set(K::fontName, QStringLiteral("No Such Font 1234"));
    missingFont.set(K::fontSize, 30.0);
    EXPECT_NEAR(textWidgetValueInset(O::button, missingFont), p, 1e-6) << "Helvetica 14 stands in";
    EXPECT_NEAR(textWidgetValueInset(O::textInputBox, empty), 2 * p, 1e-6);
    EXPECT_NEAR(textWidgetValueInset(O::radio, named), p, 1e-6);
}
