#include "platform/ui/ColorAssets.h"

#include <QGuiApplication>

#include <algorithm>

namespace ui {

Appearance appearanceForPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

Appearance currentAppearance()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Appearance::Light;
    return appearanceForPalette(QGuiApplication::palette());
}

void ColorAssets::add(const QString &name, const ColorAsset &asset)
{
    m_assets.insert(name, asset);
}

std::optional<ColorAsset> ColorAssets::asset(const QString &name) const
{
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
    std::sort(names.begin(), names.end());
    return names;
}

const ColorAssets &ColorAssets::application()
{
    static const ColorAssets assets = [] {
        ColorAssets a;
        const auto rgb = [](int r, int g, int b, int alpha = 255) { return QColor(r, g, b, alpha); };
        // Accent of selected strokes, tools and segments.
        a.add(QStringLiteral("color_stroke_selected"), {rgb(30, 136, 229), rgb(79, 163, 247)});
        // Outline of unselected colour rings.
        a.add(QStringLiteral("color_stroke_gray"), {rgb(142, 142, 147), rgb(152, 152, 157)});
        // Tint of toolbar items.
        a.add(QStringLiteral("color_ipadtintcolor"), {rgb(44, 44, 46), rgb(229, 229, 234)});
        a.add(QStringLiteral("color_blue"), {rgb(10, 122, 255), rgb(10, 132, 255)});
        a.add(QStringLiteral("mylightgray"), {rgb(209, 209, 214), rgb(72, 72, 74)});
        a.add(QStringLiteral("mydarkgray"), {rgb(58, 58, 60), rgb(209, 209, 214)});
        // Strong label text: black on light, white on dark.
        a.add(QStringLiteral("mywhitelabel"), {rgb(0, 0, 0), rgb(255, 255, 255)});
        a.add(QStringLiteral("mywhiteback"), {rgb(255, 255, 255), rgb(28, 28, 30)});
        a.add(QStringLiteral("myshadowcolor"), {rgb(0, 0, 0, 64), rgb(0, 0, 0, 153)});
        a.add(QStringLiteral("myframecolor"), {rgb(199, 199, 204), rgb(84, 84, 88)});
        a.add(QStringLiteral("pdffoldercolor"), {rgb(242, 242, 247), rgb(44, 44, 46)});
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
    if (const auto color = ColorAssets::application().color(name, currentAppearance()))
        return *color;
    qWarning("No colour asset named \"%s\"", qPrintable(name));
    return Qt::black;
}

}  // namespace ui
