#pragma once

#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

// The https address of the application's page in the store: a setting, none by default.
inline constexpr const char *kStorePageAddressKey = "store_page_address";

// The store page, or none when the setting is missing, not https or has no host.
std::optional<QUrl> storePage(const foundation::UserDefaults &defaults);

// After a version check: with a newer version in the store, covers the view with the overlay pointing
// to the update, whose button runs `openStorePage`; without one nothing happens.
void showUpdatePromptIfNeeded(bool newer, QWidget *view, std::function<void()> openStorePage);

}  // namespace mainwindow
