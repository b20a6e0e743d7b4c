/*
 * Checks named colours and the light or dark look that selects between their two values. Lookups
 * go through a ColorAssets registry, either the shared one of the application or a local one,
 * while namedColor() picks the appearance from the current palette. The later tests install
 * palettes that play the desktop's and switch the look with setAppearance(). The application
 * palette is global state, so the tests that change it save it first and put it back at the end.
 */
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
            // An assertion that ends the test, because the next line dereferences the optional.
            ASSERT_TRUE(color.has_value()) << name;
            EXPECT_TRUE(color->isValid()) << name;
        }
    }
    // With every listed name found, equal counts mean the registry holds nothing beyond the list.
    // A newly added colour asset therefore needs an entry in the list too.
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
            // QColor's lightness runs from 0 to 255. The absolute difference serves both looks,
            // whether the text is darker than the background or lighter.
            EXPECT_GT(std::abs(text.lightness() - back.lightness()), 100) << label;
        }
    }
    EXPECT_EQ(*assets.color(QStringLiteral("mywhitelabel"), Appearance::Light), QColor(Qt::black));
    EXPECT_EQ(*assets.color(QStringLiteral("mywhitelabel"), Appearance::Dark), QColor(Qt::white));
}

TEST(ColorAssets, lookupIsExactAndUnknownNamesGiveNothing)
{
    const auto &assets = ui::ColorAssets::application();
    // Near misses: an empty name, different letter case and a trailing blank are all unknown, so
    // the lookup neither trims nor folds case.
    for (const char *name : {"", "MyLightGray", "mylightgray ", "nosuchcolour"})
        EXPECT_FALSE(assets.color(QString::fromLatin1(name), Appearance::Light).has_value()) << name;
    // namedColor() has no empty result; an unknown name gives black, which a caller cannot tell
    // from an asset that is black. Where that matters, color() with its optional is the one to
    // ask.
    EXPECT_EQ(ui::namedColor(QStringLiteral("nosuchcolour")), QColor(Qt::black));
}

TEST(ColorAssets, ownRegistryResolvesByAppearance)
{
    ui::ColorAssets assets;
    // The first colour is for the light appearance, the second for the dark one.
    assets.add(QStringLiteral("accent"), {Qt::red, Qt::blue});
    EXPECT_EQ(assets.color(QStringLiteral("accent"), Appearance::Light), QColor(Qt::red));
    EXPECT_EQ(assets.color(QStringLiteral("accent"), Appearance::Dark), QColor(Qt::blue));
    assets.add(QStringLiteral("accent"), {Qt::green, Qt::green});  // replaces
    EXPECT_EQ(assets.color(QStringLiteral("accent"), Appearance::Dark), QColor(Qt::green));
    EXPECT_TRUE(assets.contains(QStringLiteral("accent")));
    // Adding an existing name replaces both of its colours and does not list the name twice.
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
    // namedColor() takes no appearance, so it has to follow the palette that was just installed.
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
        // Set on top of the built palette, so that returning to a freshly built palette instead of
        // the remembered one would be noticed in the last check of the loop.
        desktopPalette.setColor(QPalette::Highlight, QColor(200, 40, 120));  // a colour of the user's own
        QGuiApplication::setPalette(desktopPalette);
        // Read back from the application and not taken from desktopPalette, since Qt may complete
        // a palette when it is set. Later comparisons need the form the application reports.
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

        // Also ends the override before the next pass, which installs a desktop palette of its own
        // and must not find one still remembered from this pass.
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

// A dark desktop palette as the toolkit reads it from a colour scheme that names no placeholder colour:
// the placeholder falls back to half-transparent black.
QPalette darkSchemeWithoutPlaceholder()
{
    // The base and text colours are set explicitly, so the expected numbers do not depend on the
    // built palette. Half-transparent black on this base looks like about (14, 14, 15), only some
    // 15 steps of lightness away from it.
    QPalette palette = ui::builtPalette(Appearance::Dark);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, QColor(28, 28, 30));
        palette.setColor(group, QPalette::Text, QColor(230, 230, 232));
        palette.setColor(group, QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    }
    return palette;
}

// How far apart the placeholder, drawn on the base, and the base itself are in lightness.
int placeholderLightnessGap(const QPalette &palette, QPalette::ColorGroup group)
{
    const QColor base = palette.color(group, QPalette::Base);
    const QColor over = palette.color(group, QPalette::PlaceholderText);
    const double a = over.alphaF();
    // Ordinary alpha blending, channel by channel, because the placeholder's own lightness says
    // nothing about how it looks. Black at alpha 128 on white gives about 127, a gap of 128,
    // whereas the same black nearly disappears on a dark base.
    const QColor seen = QColor::fromRgbF(float(over.redF() * a + base.redF() * (1 - a)),
                                         float(over.greenF() * a + base.greenF() * (1 - a)),
                                         float(over.blueF() * a + base.blueF() * (1 - a)));
    return std::abs(seen.lightness() - base.lightness());
}

TEST(ColorAssets, aPlaceholderThatVanishesOnItsBaseBecomesHalfStrengthTextAndAReadableOneIsKept)
{
    QPalette lightFallback = ui::builtPalette(Appearance::Light);
    // The same placeholder colour as in the dark scheme, yet it must be kept: what decides is its
    // contrast with the base, not the colour itself.
    lightFallback.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));  // black on white reads
    struct Case {
        const char *why;
        QPalette palette;
        // Whether the placeholder is expected to be exchanged; if not, the whole palette must come
        // back equal.
        bool replaced;
    };
    for (const Case &c : {Case{"a dark scheme without a placeholder colour", darkSchemeWithoutPlaceholder(), true},
                          Case{"half-transparent black on a light base", lightFallback, false},
                          Case{"the built dark palette", ui::builtPalette(Appearance::Dark), false},
                          Case{"the built light palette", ui::builtPalette(Appearance::Light), false}}) {
        SCOPED_TRACE(c.why);
        const QPalette readable = ui::withReadablePlaceholder(c.palette);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            // Text of (230, 230, 232) at half strength on the dark base comes out near 130, a gap
            // of about 100, well above this limit. The unchanged placeholder with its 15 would
            // fail.
            EXPECT_GT(placeholderLightnessGap(readable, group), 40) << int(group);
            if (c.replaced) {
                QColor halfText = c.palette.color(group, QPalette::Text);
                // Set as a fraction and not as 128, because QColor stores 16 bits per channel and
                // compares them: 0.5 and 128/255 are different values there.
                halfText.setAlphaF(0.5f);
                EXPECT_EQ(readable.color(group, QPalette::PlaceholderText), halfText) << int(group);
            }
        }
        if (!c.replaced) {
            EXPECT_EQ(readable, c.palette);
        }
        EXPECT_EQ(readable.color(QPalette::Base), c.palette.color(QPalette::Base)) << "nothing else changes";
        EXPECT_EQ(readable.color(QPalette::Text), c.palette.color(QPalette::Text));
    }
}

// On such a desktop the application shows its look with placeholders that read, also after the user
// switched to the other look and back.
TEST(ColorAssets, theDesktopsLookIsShownWithAReadablePlaceholder)
{
    const QPalette original = QGuiApplication::palette();
    QGuiApplication::setPalette(darkSchemeWithoutPlaceholder());

    // The desktop is dark already, so this is no override, and still the placeholder is corrected.
    // The shown palette may thus differ from the desktop's while appearanceOverridden() stays
    // false.
    ui::setAppearance(Appearance::Dark);
    EXPECT_FALSE(ui::appearanceOverridden());
    EXPECT_EQ(ui::currentAppearance(), Appearance::Dark);
    EXPECT_GT(placeholderLightnessGap(QGuiApplication::palette(), QPalette::Active), 40);

    // The way back restores the remembered desktop palette, whose placeholder has to be readable
    // then too.
    ui::setAppearance(Appearance::Light);
    ui::setAppearance(Appearance::Dark);
    EXPECT_FALSE(ui::appearanceOverridden());
    EXPECT_GT(placeholderLightnessGap(QGuiApplication::palette(), QPalette::Active), 40);
    // The base is still the desktop's own colour, so only the placeholder was exchanged and the
    // built dark palette was not put in its place.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Base), QColor(28, 28, 30));
    QGuiApplication::setPalette(original);
}

}  // namespace
