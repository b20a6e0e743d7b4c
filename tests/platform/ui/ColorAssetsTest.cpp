#include "platform/ui/ColorAssets.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using ui::Appearance;

namespace {

// Every colour asset that the interface asks for by name.
const char *const kNamesTheInterfaceUses[] = {
    "color_stroke_selected", "color_stroke_gray",
    "color_ipadtintcolor",   "color_blue",
    "mylightgray",           "mydarkgray",
    "mywhitelabel",          "mywhiteback",
    "myshadowcolor",         "myframecolor",
    "pdffoldercolor",        "skeletongradientback",
    "skeletongradientmove",  "cycleroundedbuttonback",
    "HighlighterText_Fifth",
};

TEST(ColorAssets, everyNameTheInterfaceUsesExistsInBothAppearances)
{
    const auto &assets = ui::ColorAssets::application();
    for (const char *name : kNamesTheInterfaceUses) {
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            const auto color = assets.color(QString::fromLatin1(name), appearance);
            ASSERT_TRUE(color.has_value()) << name;
            EXPECT_TRUE(color->isValid()) << name;
        }
    }
    EXPECT_EQ(assets.names().size(), std::size(kNamesTheInterfaceUses));
}

// Label colours must stay readable on the background of the same appearance.
TEST(ColorAssets, labelsContrastWithTheBackgroundInEachAppearance)
{
    const auto &assets = ui::ColorAssets::application();
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        const QColor back = *assets.color(QStringLiteral("mywhiteback"), appearance);
        for (const char *label : {"mywhitelabel", "mydarkgray", "color_ipadtintcolor"}) {
            const QColor text = *assets.color(QString::fromLatin1(label), appearance);
            EXPECT_GT(std::abs(text.lightness() - back.lightness()), 100) << label;
        }
    }
    EXPECT_EQ(*assets.color(QStringLiteral("mywhitelabel"), Appearance::Light), QColor(Qt::black));
    EXPECT_EQ(*assets.color(QStringLiteral("mywhitelabel"), Appearance::Dark), QColor(Qt::white));
}

TEST(ColorAssets, lookupIsExactAndUnknownNamesGiveNothing)
{
    const auto &assets = ui::ColorAssets::application();
    for (const char *name : {"", "MyLightGray", "mylightgray ", "nosuchcolour"})
        EXPECT_FALSE(assets.color(QString::fromLatin1(name), Appearance::Light).has_value()) << name;
    EXPECT_EQ(ui::namedColor(QStringLiteral("nosuchcolour")), QColor(Qt::black));
}

TEST(ColorAssets, ownRegistryResolvesByAppearance)
{
    ui::ColorAssets assets;
    assets.add(QStringLiteral("accent"), {Qt::red, Qt::blue});
    EXPECT_EQ(assets.color(QStringLiteral("accent"), Appearance::Light), QColor(Qt::red));
    EXPECT_EQ(assets.color(QStringLiteral("accent"), Appearance::Dark), QColor(Qt::blue));
    assets.add(QStringLiteral("accent"), {Qt::green, Qt::green});  // replaces
    EXPECT_EQ(assets.color(QStringLiteral("accent"), Appearance::Dark), QColor(Qt::green));
    EXPECT_TRUE(assets.contains(QStringLiteral("accent")));
    EXPECT_EQ(assets.names(), QStringList{QStringLiteral("accent")});
}

TEST(ColorAssets, appearanceFollowsThePalettesWindowColour)
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_EQ(ui::appearanceForPalette(light), Appearance::Light);
    EXPECT_EQ(ui::appearanceForPalette(dark), Appearance::Dark);

    const QPalette original = QGuiApplication::palette();
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(ui::currentAppearance(), Appearance::Dark);
    EXPECT_EQ(ui::namedColor(QStringLiteral("mywhiteback")),
              *ui::ColorAssets::application().color(QStringLiteral("mywhiteback"), Appearance::Dark));
    QGuiApplication::setPalette(original);
}

}  // namespace
