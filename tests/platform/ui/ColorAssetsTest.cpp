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

// Switching to the other look and back gives the desktop's own palette back exactly, whichever look the
// desktop has; switching to the look the desktop already has changes nothing.
TEST(ColorAssets, switchingTheAppearanceAndBackRestoresTheDesktopPalette)
{
    const QPalette original = QGuiApplication::palette();
    for (const Appearance desktop : {Appearance::Light, Appearance::Dark}) {
        SCOPED_TRACE(desktop == Appearance::Dark ? "dark desktop" : "light desktop");
        // The desktop's palette as a platform would give it: no roles set by the application.
        QPalette desktopPalette = ui::builtPalette(desktop);
        desktopPalette.setColor(QPalette::Highlight, QColor(200, 40, 120));  // a colour of the user's own
        QGuiApplication::setPalette(desktopPalette);
        const QPalette before = QGuiApplication::palette();
        const Appearance other = desktop == Appearance::Dark ? Appearance::Light : Appearance::Dark;

        ui::setAppearance(desktop);
        EXPECT_FALSE(ui::appearanceOverridden());
        EXPECT_EQ(QGuiApplication::palette(), before);

        ui::setAppearance(other);
        EXPECT_TRUE(ui::appearanceOverridden());
        EXPECT_EQ(ui::currentAppearance(), other);
        EXPECT_EQ(ui::namedColor(QStringLiteral("mywhiteback")),
                  *ui::ColorAssets::application().color(QStringLiteral("mywhiteback"), other));
        ui::setAppearance(other);  // again: still the built palette, the desktop's stays remembered
        EXPECT_EQ(ui::currentAppearance(), other);

        ui::setAppearance(desktop);
        EXPECT_FALSE(ui::appearanceOverridden());
        EXPECT_EQ(QGuiApplication::palette(), before);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Highlight), QColor(200, 40, 120));
    }
    QGuiApplication::setPalette(original);
}

// The built palettes read as their look and keep text apart from its background in every group.
TEST(ColorAssets, builtPalettesAreReadableInTheirLook)
{
    for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        const QPalette palette = ui::builtPalette(appearance);
        EXPECT_EQ(ui::appearanceForPalette(palette), appearance);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            for (const auto &[text, back] : {std::pair{QPalette::WindowText, QPalette::Window},
                                             std::pair{QPalette::Text, QPalette::Base},
                                             std::pair{QPalette::ButtonText, QPalette::Button}})
                EXPECT_GT(std::abs(palette.color(group, text).lightness() - palette.color(group, back).lightness()), 60)
                    << int(group) << " " << int(text);
        }
    }
}

}  // namespace
