/*
 * Switches the application between light and dark by replacing its palette, and resolves named
 * colours for the look in force. No variable holds the current look: currentAppearance derives it
 * from the palette's window colour, and namedColor relies on that. While a built palette is in
 * place, the desktop's own waits in a property of the application object, and the presence of that
 * property is what marks the look as overridden. Contrast helpers decide whether the desktop's
 * placeholder colour can stay.
 */
#include "platform/ui/ColorAssets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace ui {

Appearance appearanceForPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255. The built dark window colour comes to 37 and the built light
    // one to about 240, so each built palette is recognised as the look it was made for; a new
    // window colour has to stay on its side of 128.
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

Appearance currentAppearance()
{
    // A plain QCoreApplication has no palette to judge.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Appearance::Light;
    return appearanceForPalette(QGuiApplication::palette());
}

namespace {

// The application palette as it was before setAppearance first replaced it; absent while the desktop's
// look shows. Kept on the application object, so that it ends with it.
constexpr char kDesktopPaletteProperty[] = "ui_desktopPalette";

// Expects a running QGuiApplication, which setAppearance checks before it calls this.
void setApplicationPalette(const QPalette &palette)
{
    // QApplication's own setter also polishes the palette for the widget style.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setPalette(palette);
    else
        QGuiApplication::setPalette(palette);
}

// An invalid disabled colour, written {} in the tables below, means that the role looks the same
// when disabled.
struct RoleColors {
    QPalette::ColorRole role;
    QColor active;
    QColor disabled;
};

QPalette paletteOf(std::initializer_list<RoleColors> roles)
{
    QPalette palette;
    for (const RoleColors &entry : roles) {
        palette.setColor(QPalette::Active, entry.role, entry.active);
        // Inactive repeats the active colour, so a window keeps its colours when it loses the
        // focus.
        palette.setColor(QPalette::Inactive, entry.role, entry.active);
        palette.setColor(QPalette::Disabled, entry.role, entry.disabled.isValid() ? entry.disabled : entry.active);
    }
    return palette;
}

}  // namespace

QPalette builtPalette(Appearance appearance)
{
    using R = QPalette;
    const auto rgb = [](int r, int g, int b, int alpha = 255) { return QColor(r, g, b, alpha); };
    // In both tables the disabled Base equals Window, so a disabled input field merges with its
    // background; a change to one of the two has to be made to the other as well.
    if (appearance == Appearance::Dark) {
        const QColor text = rgb(235, 235, 240);
        const QColor muted = rgb(118, 118, 124);
        return paletteOf({{R::Window, rgb(36, 36, 38), {}},
                          {R::WindowText, text, muted},
                          {R::Base, rgb(28, 28, 30), rgb(36, 36, 38)},
                          {R::AlternateBase, rgb(44, 44, 46), {}},
                          {R::ToolTipBase, rgb(58, 58, 60), {}},
                          {R::ToolTipText, text, {}},
                          {R::PlaceholderText, rgb(142, 142, 147), muted},
                          {R::Text, text, muted},
                          {R::Button, rgb(50, 50, 53), rgb(40, 40, 42)},
                          {R::ButtonText, text, muted},
                          {R::BrightText, rgb(255, 69, 58), {}},
                          {R::Light, rgb(84, 84, 88), {}},
                          {R::Midlight, rgb(66, 66, 70), {}},
                          {R::Mid, rgb(44, 44, 46), {}},
                          {R::Dark, rgb(20, 20, 22), {}},
                          {R::Shadow, rgb(0, 0, 0), {}},
                          {R::Highlight, rgb(10, 132, 255), rgb(72, 72, 74)},
                          {R::HighlightedText, rgb(255, 255, 255), muted},
                          {R::Link, rgb(10, 132, 255), {}},
                          {R::LinkVisited, rgb(191, 90, 242), {}}});
    }
    const QColor text = rgb(0, 0, 0);
    const QColor muted = rgb(160, 160, 164);
    return paletteOf({{R::Window, rgb(239, 239, 242), {}},
                      {R::WindowText, text, muted},
                      {R::Base, rgb(255, 255, 255), rgb(239, 239, 242)},
                      {R::AlternateBase, rgb(246, 246, 248), {}},
                      {R::ToolTipBase, rgb(255, 255, 220), {}},
                      {R::ToolTipText, text, {}},
                      {R::PlaceholderText, rgb(0, 0, 0, 128), muted},
                      {R::Text, text, muted},
                      {R::Button, rgb(239, 239, 242), {}},
                      {R::ButtonText, text, muted},
                      {R::BrightText, rgb(255, 255, 255), {}},
                      {R::Light, rgb(255, 255, 255), {}},
                      {R::Midlight, rgb(227, 227, 230), {}},
                      {R::Mid, rgb(184, 184, 188), {}},
                      {R::Dark, rgb(159, 159, 163), {}},
                      {R::Shadow, rgb(118, 118, 122), {}},
                      {R::Highlight, rgb(10, 122, 255), rgb(209, 209, 214)},
                      {R::HighlightedText, rgb(255, 255, 255), muted},
                      {R::Link, rgb(10, 122, 255), {}},
                      {R::LinkVisited, rgb(175, 82, 222), {}}});
}

namespace {

// The relative luminance of an opaque colour, as contrast ratios are measured.
double luminance(const QColor &color)
{
    // Undoes the gamma encoding of a channel, with a straight line near black and a power curve
    // above it. Alpha plays no part, so a translucent colour has to go through composed() first.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The colour seen where `over` is drawn on opaque `under`.
QColor composed(const QColor &over, const QColor &under)
{
    // Weights each channel by the upper colour's alpha and returns an opaque colour: black at
    // alpha 128 on white gives a grey of about 0.5.
    const double a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + under.redF() * (1 - a)),
                            float(over.greenF() * a + under.greenF() * (1 - a)),
                            float(over.blueF() * a + under.blueF() * (1 - a)));
}

// The order of the arguments does not matter. The 0.05 keeps the divisor above zero for black:
// black on white gives 1.05 / 0.05 = 21, and two equal colours give 1.
double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Below this the placeholder is all but invisible; the half-strength text used instead stays well above it.
constexpr double kMinimumPlaceholderContrast = 2.0;

}  // namespace

QPalette withReadablePlaceholder(const QPalette &palette)
{
    QPalette readable = palette;
    // Each group is judged against its own base, so one group can be corrected while another keeps
    // its colour.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor base = palette.color(group, QPalette::Base);
        const QColor placeholder = palette.color(group, QPalette::PlaceholderText);
        // Half-transparent black on a base of (28, 28, 30) reaches only about 1.1 and is replaced;
        // on white it reaches about 4 and stays. Text of (235, 235, 240) at half strength on that
        // dark base gives about 4.5.
        if (contrastRatio(composed(placeholder, base), base) >= kMinimumPlaceholderContrast)
            continue;
        QColor text = palette.color(group, QPalette::Text);
        text.setAlphaF(0.5f);
        readable.setColor(group, QPalette::PlaceholderText, text);
    }
    return readable;
}

void setAppearance(Appearance appearance)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication *>(application))
        return;
    // While an override is in force, the application's palette is the built one, so the desktop's
    // has to come from the property.
    const QVariant remembered = application->property(kDesktopPaletteProperty);
    const QPalette desktop =
        withReadablePlaceholder(remembered.isValid() ? remembered.value<QPalette>() : QGuiApplication::palette());
    // The wanted look is the desktop's own. On a light desktop, asking for Dark remembers the
    // palette and installs the built one; asking for Light afterwards ends here and restores the
    // remembered one.
    if (appearanceForPalette(desktop) == appearance) {
        if (remembered.isValid()) {
            // Forget it first: a palette change reaches code that may ask appearanceOverridden.
            application->setProperty(kDesktopPaletteProperty, QVariant());
            setApplicationPalette(desktop);
        } else if (!(QGuiApplication::palette() == desktop)) {
            // Reached without an override, and only when the placeholder was corrected; a desktop
            // palette that needs no correction is not set again.
            setApplicationPalette(desktop);
        }
        return;
    }
    // Remembered before the palette is replaced, so code that reacts to the change already finds
    // appearanceOverridden true. Later calls keep the first entry.
    if (!remembered.isValid())
        application->setProperty(kDesktopPaletteProperty, QVariant::fromValue(desktop));
    setApplicationPalette(builtPalette(appearance));
}

bool appearanceOverridden()
{
    QCoreApplication *application = QCoreApplication::instance();
    // Setting the property to an invalid QVariant, as setAppearance does on the way back, removes
    // it and makes this false.
    return application && application->property(kDesktopPaletteProperty).isValid();
}

void ColorAssets::add(const QString &name, const ColorAsset &asset)
{
    // A second asset under the same name replaces the first.
    m_assets.insert(name, asset);
}

std::optional<ColorAsset> ColorAssets::asset(const QString &name) const
{
    // An unknown name gives nullopt, so that callers can tell it from an asset and namedColor can
    // warn.
    const auto it = m_assets.constFind(name);
    if (it == m_assets.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QColor> ColorAssets::color(const QString &name, Appearance appearance) const
{
    if (const auto found = asset(name))
        return found->resolved(appearance);
    return std::nullopt;
}

QStringList ColorAssets::names() const
{
    QStringList names = m_assets.keys();
    // QHash returns its keys in no dependable order; sorting makes the list the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

const ColorAssets &ColorAssets::application()
{
    // Built on the first call and const from then on. C++ initialises such a static once, even if
    // several threads arrive together.
    static const ColorAssets assets = [] {
        ColorAssets a;
        const auto rgb = [](int r, int g, int b, int alpha = 255) { return QColor(r, g, b, alpha); };
        // Accent of selected strokes, tools and segments.
        a.add(QStringLiteral("color_stroke_selected"), {rgb(30, 136, 229), rgb(79, 163, 247)});
        // Outline of unselected colour rings.
        a.add(QStringLiteral("color_stroke_gray"), {rgb(142, 142, 147), rgb(152, 152, 157)});
        // Tint of toolbar items.
        a.add(QStringLiteral("color_ipadtintcolor"), {rgb(44, 44, 46), rgb(229, 229, 234)});
        // Each pair is the light value, then the dark one. These two blues match the active
        // Highlight and Link of builtPalette.
        a.add(QStringLiteral("color_blue"), {rgb(10, 122, 255), rgb(10, 132, 255)});
        a.add(QStringLiteral("mylightgray"), {rgb(209, 209, 214), rgb(72, 72, 74)});
        a.add(QStringLiteral("mydarkgray"), {rgb(58, 58, 60), rgb(209, 209, 214)});
        // Strong label text: black on light, white on dark.
        a.add(QStringLiteral("mywhitelabel"), {rgb(0, 0, 0), rgb(255, 255, 255)});
        // Matches the active Base of builtPalette in both looks, so surfaces in this colour blend
        // with input fields and lists.
        a.add(QStringLiteral("mywhiteback"), {rgb(255, 255, 255), rgb(28, 28, 30)});
        // Black at about 25 percent on light and 60 percent on dark, where a shadow needs more
        // strength to show.
        a.add(QStringLiteral("myshadowcolor"), {rgb(0, 0, 0, 64), rgb(0, 0, 0, 153)});
        a.add(QStringLiteral("myframecolor"), {rgb(199, 199, 204), rgb(84, 84, 88)});
        a.add(QStringLiteral("pdffoldercolor"), {rgb(242, 242, 247), rgb(44, 44, 46)});
        // The moving colour below is the lighter of the two in both looks; swapping one pair would
        // reverse the effect there.
        a.add(QStringLiteral("skeletongradientback"), {rgb(229, 229, 234), rgb(44, 44, 46)});
        a.add(QStringLiteral("skeletongradientmove"), {rgb(242, 242, 247), rgb(58, 58, 60)});
        a.add(QStringLiteral("cycleroundedbuttonback"), {rgb(242, 242, 247), rgb(44, 44, 46)});
        // The fifth highlighter preset: a yellow marker.
        a.add(QStringLiteral("HighlighterText_Fifth"), {rgb(255, 235, 59), rgb(255, 214, 10)});
        return a;
    }();
    return assets;
}

QColor namedColor(const QString &name)
{
    // Resolved at the time of the call: a QColor kept by the caller does not follow a later
    // switch, so it has to be asked for again after a palette change.
    if (const auto color = ColorAssets::application().color(name, currentAppearance()))
        return *color;
    qWarning("No colour asset named \"%s\"", qPrintable(name));
    return Qt::black;
}

}  // namespace ui
