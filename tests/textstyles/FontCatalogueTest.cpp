#include "TestCatalogue.h"

#include <gtest/gtest.h>

namespace {

using textstyles::FontCatalogue;

TEST(FontCatalogueTest, FaceRowsShowTheStyleOrRegular)
{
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
    EXPECT_FALSE(catalogue.faceNamed(QStringLiteral("Nowhere-Bold")));
    EXPECT_FALSE(catalogue.faceNamed(QString()));

    const auto font = catalogue.fontFor(QStringLiteral("Helvetica-BoldOblique"), 14);
    ASSERT_TRUE(font);
    EXPECT_EQ(*font, (text::Font{QStringLiteral("Helvetica"), 14, 700, true}));
}

TEST(FontCatalogueTest, TraitChangesStayInTheFamily)
{
    const FontCatalogue &catalogue = testCatalogue();
    const auto regular = *catalogue.faceNamed(QStringLiteral("Helvetica"));
    EXPECT_EQ(catalogue.faceWithTraits(regular, true, false)->name, QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(catalogue.faceWithTraits(regular, true, true)->name, QStringLiteral("Helvetica-BoldOblique"));
    const auto plain = *catalogue.faceNamed(QStringLiteral("PlainSans"));
    EXPECT_FALSE(catalogue.faceWithTraits(plain, true, false)) << "a family without a bold face has none";
    EXPECT_EQ(catalogue.faceForFont(text::Font{QStringLiteral("Z Serif"), 12, 650, false})->name,
              QStringLiteral("ZSerif-Bold"));
    EXPECT_FALSE(catalogue.faceForFont(text::Font{QStringLiteral("Unlisted"), 12, 400, false}));
}

TEST(FontCatalogueTest, TheSystemCatalogueListsHelveticaSortedFacesLightestFirst)
{
    const FontCatalogue &catalogue = FontCatalogue::shared();
    ASSERT_TRUE(catalogue.hasFamily(QStringLiteral("Helvetica")));
    QStringList sorted = catalogue.allFontFamilyNames();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, catalogue.allFontFamilyNames());
    for (const QString &family : catalogue.allFontFamilyNames()) {
        const auto faces = catalogue.facesOfFamily(family);
        for (int i = 1; i < faces.size(); ++i) {
            EXPECT_TRUE(faces[i - 1].weight < faces[i].weight ||
                        (faces[i - 1].weight == faces[i].weight && faces[i - 1].name.size() <= faces[i].name.size()))
                << family.toStdString();
        }
    }
}

TEST(FontCatalogueTest, LineHeightsGrowWithTheSize)
{
    const text::Font twelve{QStringLiteral("Helvetica"), 12, 400, false};
    const double height = textstyles::fontLineHeight(twelve);
    EXPECT_GT(height, 12.0);
    EXPECT_NEAR(textstyles::fontLineHeight(text::Font{QStringLiteral("Helvetica"), 24, 400, false}), 2 * height, 1.5);
}

}  // namespace
