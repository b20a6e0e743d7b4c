#pragma once

#include <optional>

namespace foundation {
class UserDefaults;
}

namespace ui {

// The user default that keeps the look the user chose (a Bool: dark or light).
inline constexpr const char *kDarkModeKey = "isdark";

// The look the user chose: dark, light, or none while the key is missing or holds something other
// than a Bool.
std::optional<bool> storedDarkMode(const foundation::UserDefaults &defaults);

// Shows the application in the stored look; without a stored choice the desktop's own look stays (with
// readable placeholder text, see withReadablePlaceholder).
void applyStoredAppearance(const foundation::UserDefaults &defaults);

// The one way the user's switches choose a look (the settings screen's, the compact toolbar's): keeps
// the choice for the next start and shows the whole application in that look at once.
void chooseDarkMode(foundation::UserDefaults &defaults, bool dark);

}  // namespace ui
