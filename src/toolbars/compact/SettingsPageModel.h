#pragma once

#include "toolbars/compact/CompactPages.h"

namespace app {
class Environment;
}
namespace foundation {
class UserDefaults;
}

namespace toolbars {

class ToolbarDelegate;

// The compact settings page: show sidebar, dark mode and thumbnails view, and the tints that show
// which are on. The sidebar button flips the user default "showThumb" before the editor shows or hides
// the page strip, so its tint already shows the new value; the dark-mode button flips
// `Environment::isDarkMode` and chooses that look as the settings screen's switch does
// (ui::chooseDarkMode: kept under "isdark" for the next start and shown at once; a second press gives
// back the look the desktop had). The stores are not owned and must outlive the model. Main thread only.
class SettingsPageModel {
public:
    SettingsPageModel(foundation::UserDefaults &defaults, app::Environment &environment);

    // The page is shown: dark mode is on unless the application shows the light look.
    void pageShown();
    // A press of one of the page's buttons; other actions do nothing. Without a delegate the page's own
    // effects (the default, the look) still take place.
    void press(PageAction action, ToolbarDelegate *delegate);

    // Which buttons show the on tint ("color_blue"): the sidebar while "showThumb" is true, dark mode
    // while `isDarkMode` is; the thumbnails view never.
    bool isOn(PageAction action) const;

private:
    foundation::UserDefaults &m_defaults;
    app::Environment &m_environment;
};

}  // namespace toolbars
