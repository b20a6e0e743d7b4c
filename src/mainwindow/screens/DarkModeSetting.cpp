/*
 * Reads and writes one stored flag for the dark look and applies it through `ui::setAppearance`.
 */
#include "mainwindow/screens/DarkModeSetting.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"

namespace mainwindow {

std::optional<bool> storedDarkMode(const foundation::UserDefaults &defaults)
{
    return defaults.boolIfPresent(QString::fromLatin1(kDarkModeKey));
}

void applyStoredAppearance(const foundation::UserDefaults &defaults)
{
    // Tests whether a choice is stored, not whether it is true: a stored false sets the light
    // look.
    if (const std::optional<bool> dark = storedDarkMode(defaults))
        ui::setAppearance(*dark ? ui::Appearance::Dark : ui::Appearance::Light);
}

void chooseDarkMode(foundation::UserDefaults &defaults, bool dark)
{
    defaults.setBool(QString::fromLatin1(kDarkModeKey), dark);
    ui::setAppearance(dark ? ui::Appearance::Dark : ui::Appearance::Light);
}

}  // namespace mainwindow
