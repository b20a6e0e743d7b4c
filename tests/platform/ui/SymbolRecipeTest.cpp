/*
 * Feeds short recipe texts to SymbolRecipe::parse() and compares the fields of what comes back. A
 * text begins with the thing to draw, which is a file, a number or an alias, and goes on with
 * modifiers separated by spaces. The first tests read accepted texts, one by one or from tables of
 * rows, and also check the file lists derived from the parsed fields. The last test holds refused
 * texts, for which parse() must return no value and explain itself through its error argument. No
 * state passes from one test to another.
 */
#include "platform/ui/SymbolRecipe.h"

#include <gtest/gtest.h>

using ui::SymbolRecipe;
using Enclosure = SymbolRecipe::Enclosure;
using DigitScript = SymbolRecipe::DigitScript;

namespace {

TEST(SymbolRecipe, readsEveryPartOfTheTextForm)
{
    // All these modifiers stand in one text with mostly different values, so one that wrote into
    // another's field would show. The two literals are joined by the compiler, and the space at
    // the end of the first keeps "rotate:90" and "scale:0.8" apart.
    const auto recipe = SymbolRecipe::parse(
        u"outline/bell.svg in:outline/cloud.svg@12,13.5,0.4 fill:1,3 slash badge:outline/plus.svg rotate:90 "
        u"scale:0.8 shift:-1,2.5 behind:filled/sun.svg@7,8,0.6 mirror");
    ASSERT_TRUE(recipe.has_value());
    EXPECT_EQ(recipe->glyphFile, QStringLiteral("outline/bell.svg"));
    EXPECT_EQ(recipe->enclosure, Enclosure::Glyph);
    EXPECT_EQ(recipe->enclosureFile, QStringLiteral("outline/cloud.svg"));
    // The placement after the @ is centre x, centre y and scale, so "@12,13.5,0.4" splits into
    // this point and the scale below. "behind:" uses the same form.
    EXPECT_EQ(recipe->innerCentre, QPointF(12, 13.5));
    EXPECT_DOUBLE_EQ(recipe->innerScale, 0.4);
    EXPECT_TRUE(recipe->filled);
    // Paths are counted from 1, which is why "fill:0" is among the rejected texts.
    EXPECT_EQ(recipe->filledPaths, (QList<int>{1, 3}));
    EXPECT_TRUE(recipe->slashed);
    EXPECT_EQ(recipe->badgeFile, QStringLiteral("outline/plus.svg"));
    EXPECT_DOUBLE_EQ(recipe->rotation, 90);
    EXPECT_DOUBLE_EQ(recipe->glyphScale, 0.8);
    // A shift may be negative, unlike a scale.
    EXPECT_EQ(recipe->glyphShift, QPointF(-1, 2.5));
    EXPECT_EQ(recipe->behindFile, QStringLiteral("filled/sun.svg"));
    EXPECT_EQ(recipe->behindCentre, QPointF(7, 8));
    EXPECT_DOUBLE_EQ(recipe->behindScale, 0.6);
    EXPECT_TRUE(recipe->mirrored);
    // The order is fixed as glyph, enclosure, picture behind, badge. It does not follow the text,
    // where the badge comes before the picture behind.
    EXPECT_EQ(recipe->files(),
              (QStringList{QStringLiteral("outline/bell.svg"), QStringLiteral("outline/cloud.svg"),
                           QStringLiteral("filled/sun.svg"), QStringLiteral("outline/plus.svg")}));
}

TEST(SymbolRecipe, fillsTheFirstPathUnlessToldWhich)
{
    // A bare "fill" means path 1. Without the word the list stays empty, so an empty list stands
    // for an outline symbol.
    EXPECT_EQ(SymbolRecipe::parse(u"outline/bell.svg fill")->filledPaths, QList<int>{1});
    EXPECT_TRUE(SymbolRecipe::parse(u"outline/bell.svg")->filledPaths.isEmpty());
}

TEST(SymbolRecipe, enclosuresShrinkFilesButNotDigits)
{
    // A file glyph is reduced to fit inside its frame: on a 24-unit grid 0.6 leaves 14.4 units in
    // a circle or square, and 0.5 leaves 12 in a rectangle. Digits keep 1.0 in the same frames,
    // with or without fill, and so does a file without a frame.
    const struct {
        const char16_t *text;
        Enclosure enclosure;
        double innerScale;
    } rows[] = {
        {u"outline/mic.svg circle", Enclosure::Circle, 0.6},
        {u"outline/mic.svg square", Enclosure::Square, 0.6},
        {u"outline/mic.svg rectangle", Enclosure::Rectangle, 0.5},
        {u"number:42 circle", Enclosure::Circle, 1.0},
        {u"number:42 square fill", Enclosure::Square, 1.0},
        {u"outline/mic.svg", Enclosure::None, 1.0},
    };
    for (const auto &row : rows) {
        const auto recipe = SymbolRecipe::parse(row.text);
        // Stops before the fields are read through an empty optional. The text is converted so
        // that a failure prints it in readable form.
        ASSERT_TRUE(recipe.has_value()) << QString::fromUtf16(row.text).toStdString();
        EXPECT_EQ(recipe->enclosure, row.enclosure);
        EXPECT_DOUBLE_EQ(recipe->innerScale, row.innerScale) << QString::fromUtf16(row.text).toStdString();
    }
}

TEST(SymbolRecipe, numbersNameOneGlyphPerDigit)
{
    // Digits come out in reading order and a leading zero is kept, so "05" gives the files for 0
    // and 5. Naming "latin" picks the same files as naming no script.
    const struct {
        const char16_t *text;
        QStringList files;
    } rows[] = {
        {u"number:7", {"outline/number-7-small.svg"}},
        {u"number:05 circle", {"outline/number-0-small.svg", "outline/number-5-small.svg"}},
        {u"number:4.alt square", {"drawn/number-4-alt-small.svg"}},
        {u"number:10:arabic", {"drawn/arabic-digit-1.svg", "drawn/arabic-digit-0.svg"}},
        {u"number:45:devanagari", {"drawn/devanagari-digit-4.svg", "drawn/devanagari-digit-5.svg"}},
        {u"number:3:latin", {"outline/number-3-small.svg"}},
    };
    for (const auto &row : rows) {
        const auto recipe = SymbolRecipe::parse(row.text);
        ASSERT_TRUE(recipe.has_value()) << QString::fromUtf16(row.text).toStdString();
        // A number and a glyph file exclude each other: the digits are found through digitFiles()
        // alone.
        EXPECT_TRUE(recipe->glyphFile.isEmpty());
        EXPECT_EQ(recipe->digitFiles(), row.files) << QString::fromUtf16(row.text).toStdString();
        // Both lists agree even for the rows with a circle or square, because those frames add no
        // file of their own.
        EXPECT_EQ(recipe->files(), row.files);
    }
}

TEST(SymbolRecipe, aliasNamesAnotherPictureAndNothingElse)
{
    // Blanks around the text are ignored. parse() only stores the name and gets no table to look
    // it up in, so whether the target exists has to be checked elsewhere, as the SymbolIcons tests
    // do with pictureName().
    const auto recipe = SymbolRecipe::parse(u" =rectangle.stack.badge.person.crop ");
    ASSERT_TRUE(recipe.has_value());
    EXPECT_EQ(recipe->aliasOf, QStringLiteral("rectangle.stack.badge.person.crop"));
    EXPECT_TRUE(recipe->glyphFile.isEmpty());
    EXPECT_TRUE(recipe->files().isEmpty());
}

TEST(SymbolRecipe, rejectsMalformedText)
{
    // A recipe has one field for the enclosure and one for the picture behind, so a second one is
    // refused and does not replace the first. The rows with line breaks put the break right after
    // a file name or digit, where a pattern ending in $ would still match, because $ also accepts
    // the position before a final line break.
    const struct {
        const char *why;
        const char16_t *text;
    } rows[] = {
        {"empty", u""},
        {"blank", u"   "},
        {"modifier without a glyph", u"circle fill"},
        {"file outside a folder", u"folder.svg"},
        {"path climbing out of the icon folder", u"../outline/folder.svg"},
        {"upper case file", u"outline/Folder.svg"},
        {"not an svg", u"outline/folder.png"},
        {"unknown token", u"outline/folder.svg sparkle"},
        {"two enclosures", u"outline/folder.svg circle square"},
        {"circle and glyph enclosure", u"outline/folder.svg circle in:outline/cloud.svg@12,12,0.5"},
        {"enclosure without placement", u"outline/folder.svg in:outline/cloud.svg"},
        {"enclosure with zero scale", u"outline/folder.svg in:outline/cloud.svg@12,12,0"},
        {"enclosure with a word for a number", u"outline/folder.svg in:outline/cloud.svg@x,12,1"},
        {"path number zero", u"outline/folder.svg fill:0"},
        {"path number not a number", u"outline/folder.svg fill:a"},
        {"badge without a file", u"outline/folder.svg badge:plus"},
        {"negative scale", u"outline/folder.svg scale:-1"},
        {"shift with one value", u"outline/folder.svg shift:2"},
        {"rotation not a number", u"outline/folder.svg rotate:left"},
        {"two glyphs behind", u"outline/a.svg behind:outline/b.svg@1,1,1 behind:outline/c.svg@1,1,1"},
        {"number with letters", u"number:4a"},
        {"number too long", u"number:1234"},
        {"alternative digit of two digits", u"number:44.alt"},
        {"alternative digit outside latin", u"number:4.alt:arabic"},
        {"unknown script", u"number:4:roman"},
        {"alias to an empty name", u"="},
        {"alias to a name with capitals", u"=Folder"},
        {"alias with a recipe", u"=folder circle"},
        {"a line break after the file", u"outline/folder.svg\n fill"},
        {"a carriage return and a line break after the file", u"outline/folder.svg\r\n fill"},
        {"a placed file with a line break", u"outline/a.svg in:outline/cloud.svg\n@12,12,0.5"},
        {"a number with a line break", u"number:4\n:latin"},
    };
    for (const auto &row : rows) {
        // Created anew for each row, so a message left by an earlier row cannot satisfy the check
        // for a later one.
        QString error;
        EXPECT_FALSE(SymbolRecipe::parse(row.text, &error).has_value()) << row.why;
        EXPECT_FALSE(error.isEmpty()) << row.why;
    }
}

}  // namespace
