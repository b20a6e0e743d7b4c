/*
 * Checks how font faces are named, found, matched to traits and finally drawn. Most lookups run
 * against the fixed catalogue from testCatalogue(), so exact names and weights can be expected.
 * The tests that use FontCatalogue::shared() see the fonts installed on the machine, and the
 * drawing test goes on through Qt's own font matching. A lookup can come back empty; the tests
 * dereference it straight away where the fixture has to hold the face.
 */
#include "TestCatalogue.h"
#include "textboxes/FontBase.h"
#include "textstyles/FreeTextPresets.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

using textstyles::FontCatalogue;

TEST(FontCatalogueTest, FaceRowsShowTheStyleOrRegular)
{
    // The style shown is the part after the hyphen, left as one word, so "BoldOblique" gets no
    // space. A face without such a part shows "Regular".
    const struct {
        const char *face;
        const char *family;
        const char *shown;
    } cases[] = {{"Helvetica-Bold", "Helvetica", "Bold"},
                 {"Helvetica", "Helvetica", "Regular"},
                 {"PlainSans-Light", "Plain Sans", "Light"},
                 {"DejaVuSans-BoldOblique", "DejaVu Sans", "BoldOblique"}};
    for (const auto &c : cases)
        EXPECT_EQ(FontCatalogue::faceDisplayName(QString::fromLatin1(c.face), QString::fromLatin1(c.family)),
                  QString::fromLatin1(c.shown))
            << c.face;
}

TEST(FontCatalogueTest, FacesAreFoundByNameOrByTheirFamily)
{
    const FontCatalogue &catalogue = testCatalogue();
    EXPECT_EQ(catalogue.faceNamed(QStringLiteral("Helvetica-Bold"))->weight, 700);
    EXPECT_EQ(catalogue.faceNamed(QStringLiteral("Plain Sans"))->name, QStringLiteral("PlainSans"))
        << "a family name stands for its regular face, not its lightest";
    EXPECT_EQ(catalogue.faceNamed(QStringLiteral("PlainSans"))->family, QStringLiteral("Plain Sans"));
    // An unknown face and an empty name both give an empty result, so a caller has to test it
    // before dereferencing.
    EXPECT_FALSE(catalogue.faceNamed(QStringLiteral("Nowhere-Bold")));
    EXPECT_FALSE(catalogue.faceNamed(QString()));

    const auto font = catalogue.fontFor(QStringLiteral("Helvetica-BoldOblique"), 14);
    ASSERT_TRUE(font);
    // The font carries the family, not the face name: what "-BoldOblique" said is now held by
    // weight 700 and the italic flag.
    EXPECT_EQ(*font, (text::Font{QStringLiteral("Helvetica"), 14, 700, true}));
}

TEST(FontCatalogueTest, TraitChangesStayInTheFamily)
{
    const FontCatalogue &catalogue = testCatalogue();
    const auto regular = *catalogue.faceNamed(QStringLiteral("Helvetica"));
    // The two flags are bold, then italic.
    EXPECT_EQ(catalogue.faceWithTraits(regular, true, false)->name, QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(catalogue.faceWithTraits(regular, true, true)->name, QStringLiteral("Helvetica-BoldOblique"));
    const auto plain = *catalogue.faceNamed(QStringLiteral("PlainSans"));
    EXPECT_FALSE(catalogue.faceWithTraits(plain, true, false)) << "a family without a bold face has none";
    // 650 is between the usual weights 400 and 700 and still finds a face, here the bold one. An
    // unknown family, as below, finds nothing.
    EXPECT_EQ(catalogue.faceForFont(text::Font{QStringLiteral("Z Serif"), 12, 650, false})->name,
              QStringLiteral("ZSerif-Bold"));
    EXPECT_FALSE(catalogue.faceForFont(text::Font{QStringLiteral("Unlisted"), 12, 400, false}));
}

TEST(FontCatalogueTest, TheSystemCatalogueListsHelveticaSortedFacesLightestFirst)
{
    // This list varies from machine to machine, so apart from Helvetica being present the test
    // states only rules of order.
    const FontCatalogue &catalogue = FontCatalogue::shared();
    ASSERT_TRUE(catalogue.hasFamily(QStringLiteral("Helvetica")));
    QStringList sorted = catalogue.allFontFamilyNames();
    // std::sort compares with QString's operator<, which is case-sensitive, so the family list has
    // to follow that order and not a locale's.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, catalogue.allFontFamilyNames());
    for (const QString &family : catalogue.allFontFamilyNames()) {
        const auto faces = catalogue.facesOfFamily(family);
        // Comparing neighbours is enough to prove the whole order. On equal weight the shorter
        // name comes first, which puts "Helvetica" before "Helvetica-Oblique". A family with one
        // face passes without a comparison.
        for (int i = 1; i < faces.size(); ++i) {
            EXPECT_TRUE(faces[i - 1].weight < faces[i].weight ||
                        (faces[i - 1].weight == faces[i].weight && faces[i - 1].name.size() <= faces[i].name.size()))
                << family.toStdString();
        }
    }
}

// The families styles name that Linux lacks are drawn with the metric-close fonts the bootstrap installs,
// not with whatever fontconfig would pick for an unknown name.
TEST(FontCatalogueTest, StyleFontsTheSystemLacksAreDrawnWithTheirMetricTwins)
{
    const text::Font preset = textstyles::presetFont(FontCatalogue::shared(), textboxes::FontBase());
    ASSERT_EQ(preset.family, QStringLiteral("SFProDisplay")) << "the stored name is kept";
    QFont bold = text::Font{QStringLiteral("SFProDisplay"), 12, 700, false}.toQFont();
    const struct {
        const char *why;
        QFont font;
        const char *drawnWith;
    } rows[] = {
        {"the default text style", preset.toQFont(), "Inter Display"},
        {"its face name taken as a family", QFont(QStringLiteral("SFProDisplay-Regular")), "Inter Display"},
        {"the family with its spaces", QFont(QStringLiteral("SF Pro Display")), "Inter Display"},
        {"a bold face of it", bold, "Inter Display"},
        {"the text cut", QFont(QStringLiteral("SFProText")), "Inter"},
        {"Helvetica, mapped by fontconfig itself", QFont(QStringLiteral("Helvetica")), "Nimbus Sans"},
    };
    for (const auto &row : rows) {
        // The family without the foundry Qt adds when several foundries ship one ("Nimbus Sans [urw]").
        const QString drawn = QFontInfo(row.font).family().section(QStringLiteral(" ["), 0, 0);
        // section() returns the whole name when there is no " [" in it, so names without a foundry
        // pass through unchanged.
        EXPECT_EQ(drawn.toStdString(), row.drawnWith) << row.why;
    }
    EXPECT_TRUE(QFontInfo(bold).bold()) << "the bold face of the twin, not a regular one";
}

TEST(FontCatalogueTest, LineHeightsGrowWithTheSize)
{
    const text::Font twelve{QStringLiteral("Helvetica"), 12, 400, false};
    const double height = textstyles::fontLineHeight(twelve);
    EXPECT_GT(height, 12.0);
    // Twice the size should give about twice the height. If size 12 gave 14, size 24 could give
    // anything from 26.5 to 29.5.
    EXPECT_NEAR(textstyles::fontLineHeight(text::Font{QStringLiteral("Helvetica"), 24, 400, false}), 2 * height, 1.5);
}

}  // namespace
