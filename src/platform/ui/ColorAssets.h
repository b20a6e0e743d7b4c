#pragma once

#include <QColor>
#include <QHash>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui {

enum class Appearance { Light, Dark };

// The appearance a palette stands for: dark when its window colour is dark.
Appearance appearanceForPalette(const QPalette &palette);
// The appearance of the running application (light without an application object).
Appearance currentAppearance();

// Shows the whole application in `appearance`: every window, popover and named colour follows, as the
// application palette changes. When the desktop's own palette already has that appearance it comes back
// exactly as it was (the palette it had before the first switch, which is remembered on the application
// object until then); otherwise a palette built for the appearance replaces it. Switching to one look
// and back therefore restores the desktop's look. The desktop's palette is shown with its placeholder
// text made readable (withReadablePlaceholder). Does nothing without a QGuiApplication.
void setAppearance(Appearance appearance);
// Whether setAppearance replaced the desktop's palette (false again once the desktop's look is back).
bool appearanceOverridden();
// The palettes setAppearance builds when the desktop's look is the other one: every colour role of every
// colour group is set.
QPalette builtPalette(Appearance appearance);
// The palette with placeholder text that reads on its base colour. Some desktops' colour schemes name no
// placeholder colour, and the toolkit's fallback, half-transparent black, all but vanishes on a dark
// base: there the placeholder becomes the group's text colour at half strength. A readable one is kept.
QPalette withReadablePlaceholder(const QPalette &palette);

// A named colour with its value in each appearance.
struct ColorAsset {
    QColor light;
    QColor dark;

    QColor resolved(Appearance appearance) const { return appearance == Appearance::Dark ? dark : light; }
};

// Named colours looked up by name, the way the interface asks for its colour assets.
class ColorAssets {
public:
    void add(const QString &name, const ColorAsset &asset);
    bool contains(const QString &name) const { return m_assets.contains(name); }
    std::optional<ColorAsset> asset(const QString &name) const;
    std::optional<QColor> color(const QString &name, Appearance appearance) const;
    QStringList names() const;

    // The application's own colour assets.
    static const ColorAssets &application();

private:
    QHash<QString, ColorAsset> m_assets;
};

// The application's colour of that name in the current appearance. A name that is not an asset gives
// a warning and black, so that a typo shows instead of stopping the program.
QColor namedColor(const QString &name);

}  // namespace ui
