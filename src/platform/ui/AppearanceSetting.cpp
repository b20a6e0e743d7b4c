/*
 * Links the stored choice of look to setAppearance: start-up reads the key, a user's switch writes
 * it, and both then change the application palette.
 */
#include "platform/ui/AppearanceSetting.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"

namespace ui {

std::optional<bool> storedDarkMode(const foundation::UserDefaults &defaults)
{
    return defaults.boolIfPresent(QString::fromLatin1(kDarkModeKey));
}

void applyStoredAppearance(const foundation::UserDefaults &defaults)
{
    // Tests whether a choice exists, not its value: a stored false enters this branch and gives
    // Light.
    if (const std::optional<bool> dark = storedDarkMode(defaults))
        setAppearance(*dark ? Appearance::Dark : Appearance::Light);
    else
        setAppearance(currentAppearance());  // the desktop's look, its placeholder text made readable
}

void chooseDarkMode(foundation::UserDefaults &defaults, bool dark)
{
    // Stored first, so code that reacts to the palette change already reads the new choice.
    defaults.setBool(QString::fromLatin1(kDarkModeKey), dark);
    setAppearance(dark ? Appearance::Dark : Appearance::Light);
}

}  // namespace ui
