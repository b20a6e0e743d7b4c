#pragma once

#include <optional>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kDarkModeKey = "isdark";

// The look the user chose on the settings screen: dark, light, or none while the key is missing or
// holds something other than a Bool.
std::optional<bool> storedDarkMode(const foundation::UserDefaults &defaults);

// Shows the application in the stored look; without a stored choice the desktop's own look stays.
void applyStoredAppearance(const foundation::UserDefaults &defaults);

// Keeps the choice for the next start and shows the whole application in that look at once.
void chooseDarkMode(foundation::UserDefaults &defaults, bool dark);

}  // namespace mainwindow
