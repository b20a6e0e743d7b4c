/*
 * Draws symbols from short recipe texts and checks the ink at chosen points of a 24-unit grid. The
 * SVG files come from an in-memory table, so the shapes are simple enough to work out by hand
 * which points must be covered. draw() parses a recipe and asks a new composer for its coverage;
 * inked() and clear() then judge the alpha of single pixels. The last test covers recipes that
 * parse but yield no picture.
 */
#include "platform/ui/SymbolComposer.h"

#include <QHash>

#include <gtest/gtest.h>

using ui::SymbolComposer;
using ui::SymbolRecipe;

namespace {

constexpr int kSide = 96;  // 4 pixels per grid unit
constexpr double kStroke = 2.0;

QByteArray outlineSvg(const char *pathData)
{
    // The first path is an invisible square over the whole grid. It leaves no ink, and the
    // numbering used by a recipe such as fill:2 does not make the box of t/boxed.svg number 2
    // because of it.
    return QByteArray(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
               "fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" stroke-linecap=\"round\" "
               "stroke-linejoin=\"round\"><path stroke=\"none\" d=\"M0 0h24v24H0z\" fill=\"none\"/>") +
           pathData + "</svg>";
}

// Small glyphs whose ink is easy to locate.
const QHash<QString, QByteArray> &glyphs()
{
    static const QHash<QString, QByteArray> files = {
        {"t/bar.svg", outlineSvg("<path d=\"M12 6v12\"/>")},
        {"t/left.svg", outlineSvg("<path d=\"M4 4v16\"/>")},
        {"t/hline.svg", outlineSvg("<path d=\"M1 12h22\"/>")},
        {"t/dot.svg", outlineSvg("<path d=\"M12 12h.01\"/>")},
        // A box, a line inside it and a line below it.
        {"t/boxed.svg",
         outlineSvg("<path d=\"M4 4h16v14h-16z\"/><path d=\"M8 11h8\"/><path d=\"M4 22h16\"/>")},
        {"t/block.svg",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" fill=\"currentColor\">"
         "<path d=\"M0 0h24v24h-24z\"/></svg>"},
        {"outline/number-7-small.svg", outlineSvg("<path d=\"M12 8v8\"/>")},
        {"t/broken.svg", "<svg><path d="},
    };
    return files;
}

SymbolComposer composer()
{
    // A name that is not in the table gives an empty QByteArray, which is how these tests stand in
    // for a missing file.
    return SymbolComposer([](const QString &file) { return glyphs().value(file); });
}

QImage draw(const char16_t *recipeText, double stroke = kStroke)
{
    const auto recipe = SymbolRecipe::parse(recipeText);
    EXPECT_TRUE(recipe.has_value()) << QString::fromUtf16(recipeText).toStdString();
    // A recipe that cannot be drawn becomes a null image here; tests that care about the failure
    // itself call coverage() directly.
    return composer().coverage(*recipe, kSide, stroke).value_or(QImage());
}

// Coverage at a point of the 24-unit grid.
int alphaAt(const QImage &image, double x, double y)
{
    // At 96 pixels this is 4, so (14.5, 12) reads pixel (58, 48). Coordinates must stay below 24,
    // as 24 itself would be pixel 96, one past the edge.
    const double perUnit = image.width() / 24.0;
    return qAlpha(image.pixel(int(x * perUnit), int(y * perUnit)));
}

bool inked(const QImage &image, double x, double y)
{
    // Together with the limit of 40 in clear() this leaves a band that is neither: a half-covered
    // edge pixel, near 128, fails both checks, so sample points must lie well inside or outside a
    // shape.
    return alphaAt(image, x, y) > 200;
}

bool clear(const QImage &image, double x, double y)
{
    return alphaAt(image, x, y) < 40;
}

TEST(SymbolComposer, solidEnclosureCutsTheGlyphOut)
{
    const QImage outline = draw(u"t/bar.svg circle");
    const QImage solid = draw(u"t/bar.svg circle fill");
    ASSERT_FALSE(outline.isNull());
    ASSERT_FALSE(solid.isNull());
    EXPECT_TRUE(inked(outline, 12, 12));
    EXPECT_TRUE(clear(solid, 12, 12));
    // The bar is 2 wide and covers x from 11 to 13, so x = 8 is between bar and ring: empty in the
    // outline, filled in the solid form.
    EXPECT_TRUE(clear(outline, 8, 12));
    EXPECT_TRUE(inked(solid, 8, 12));
    EXPECT_TRUE(inked(outline, 3, 12));  // the ring itself
    EXPECT_TRUE(inked(solid, 3, 12));
    EXPECT_TRUE(clear(solid, 1, 1));  // outside the circle
}

TEST(SymbolComposer, solidFormCutsInnerDetailsAndKeepsOuterOnes)
{
    const QImage outline = draw(u"t/boxed.svg");
    const QImage solid = draw(u"t/boxed.svg fill");
    EXPECT_TRUE(clear(outline, 12, 7));
    EXPECT_TRUE(inked(solid, 12, 7));  // inside the filled box
    EXPECT_TRUE(inked(outline, 12, 11));
    EXPECT_TRUE(clear(solid, 12, 11));  // the inner line shows as a gap
    EXPECT_TRUE(inked(solid, 4, 11));   // the box's own edge stays
    EXPECT_TRUE(inked(solid, 12, 22));  // the line outside the box is drawn
    // The box's lower edge reaches y = 19 and the line below starts at y = 21, so y = 20 shows
    // that the fill does not spill out of the box.
    EXPECT_TRUE(clear(solid, 12, 20));

    const QImage onlySecond = draw(u"t/boxed.svg fill:2");
    EXPECT_TRUE(clear(onlySecond, 12, 7));  // the box is not filled when only path 2 is named
}

TEST(SymbolComposer, badgeSitsInAClearRingAtTheLowerRight)
{
    // The block inks the whole grid, so a clear point in the badged pictures can only come from
    // the ring cut around the badge.
    const QImage plain = draw(u"t/block.svg");
    const QImage badged = draw(u"t/block.svg badge:t/dot.svg");
    EXPECT_TRUE(inked(plain, 13, 18));
    EXPECT_TRUE(clear(badged, 13, 18));  // within the ring
    EXPECT_TRUE(inked(badged, 18, 18));  // the badge glyph
    EXPECT_TRUE(inked(badged, 4, 4));

    const QImage dotted = draw(u"t/block.svg badge:dot");
    EXPECT_TRUE(inked(dotted, 19, 5));
    EXPECT_TRUE(clear(dotted, 19, 1.2));
    EXPECT_TRUE(inked(dotted, 4, 20));
}

TEST(SymbolComposer, slashIsDrawnWithAGapOnEitherSide)
{
    const QImage slashed = draw(u"t/block.svg slash");
    EXPECT_TRUE(inked(slashed, 12, 12));
    // Both points are about 2.3 units from the centre, across a slash running from upper left to
    // lower right. The stroke reaches only 1 unit from its middle, so they fall in the gaps.
    EXPECT_TRUE(clear(slashed, 13.6, 10.4));
    EXPECT_TRUE(clear(slashed, 10.4, 13.6));
    EXPECT_TRUE(inked(slashed, 3, 20));
}

TEST(SymbolComposer, mirrorAndRotationMoveTheInk)
{
    EXPECT_TRUE(inked(draw(u"t/left.svg"), 4, 12));
    EXPECT_TRUE(clear(draw(u"t/left.svg mirror"), 4, 12));
    EXPECT_TRUE(inked(draw(u"t/left.svg mirror"), 20, 12));
    // A quarter turn about the centre lays the bar along y = 12, from x = 6 to 18; its old upper
    // end at (12, 7) must then be empty.
    EXPECT_TRUE(inked(draw(u"t/bar.svg rotate:90"), 7, 12));
    EXPECT_TRUE(clear(draw(u"t/bar.svg rotate:90"), 12, 7));
    EXPECT_TRUE(inked(draw(u"t/bar.svg shift:-6,0"), 6, 12));
}

TEST(SymbolComposer, numbersPlaceOneDigitGlyphPerDigit)
{
    const QImage one = draw(u"number:7");
    const QImage two = draw(u"number:77");
    EXPECT_TRUE(inked(one, 12, 12));
    // Two digits stand on either side of the middle, so the centre that a single digit inks is now
    // the space between them.
    EXPECT_TRUE(clear(two, 12, 12));
    EXPECT_TRUE(inked(two, 8, 12));
    EXPECT_TRUE(inked(two, 16, 12));
}

// A glyph drawn smaller inside an enclosure keeps the stroke width of the enclosure.
TEST(SymbolComposer, scaledGlyphsKeepTheirStrokeWidth)
{
    // Counts the pixels more than half covered in the middle row, which gives the bar's width: 2
    // units make about 8. Had the stroke shrunk with the glyph it would be about 4, well outside
    // the tolerance of 1.
    const auto runAcross = [](const QImage &image) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x)
            run += qAlpha(image.pixel(x, image.height() / 2)) > 127;
        return run;
    };
    const QImage full = draw(u"t/bar.svg");
    const QImage inner = draw(u"t/bar.svg scale:0.5");
    EXPECT_NEAR(runAcross(inner), runAcross(full), 1);
    EXPECT_GT(runAcross(draw(u"t/bar.svg", 3.0)), runAcross(draw(u"t/bar.svg", 1.0)));
}

TEST(SymbolComposer, glyphBehindIsHiddenNearTheGlyph)
{
    const QImage picture = draw(u"t/bar.svg behind:t/hline.svg@12,12,1");
    EXPECT_TRUE(inked(picture, 12, 12));
    // The bar ends at x = 13, so this point is on the line behind but within the gap kept around
    // the bar; at 19 and 5 the line shows again.
    EXPECT_TRUE(clear(picture, 14.5, 12));
    EXPECT_TRUE(inked(picture, 19, 12));
    EXPECT_TRUE(inked(picture, 5, 12));
}

TEST(SymbolComposer, drawsNothingForMissingOrBrokenFilesAndForAliases)
{
    for (const char16_t *text : {u"t/none.svg", u"t/broken.svg", u"t/bar.svg badge:t/none.svg",
                                 u"t/bar.svg in:t/none.svg@12,12,0.5", u"number:8", u"=folder"}) {
        // Each text is valid as a recipe, so the failure may only appear in coverage(). One
        // missing part is enough to drop the whole picture, even where t/bar.svg itself exists.
        const auto recipe = SymbolRecipe::parse(text);
        ASSERT_TRUE(recipe.has_value());
        EXPECT_FALSE(composer().coverage(*recipe, kSide, kStroke).has_value())
            << QString::fromUtf16(text).toStdString();
    }
}

}  // namespace
