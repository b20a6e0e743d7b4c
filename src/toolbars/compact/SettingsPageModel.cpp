/*
 * Turns presses on the settings page into changes of the user defaults and the environment, and
 * reads the same two stores to say which buttons are on. The model keeps no copy of its own, so
 * isOn follows a change made elsewhere.
 */
#include "toolbars/compact/SettingsPageModel.h"

#include "environment/Environment.h"
#include "platform/ui/AppearanceSetting.h"
#include "platform/ui/ColorAssets.h"
#include "toolbars/toolbar/ToolbarDelegate.h"

namespace toolbars {

SettingsPageModel::SettingsPageModel(foundation::UserDefaults &defaults, app::Environment &environment)
    : m_defaults(defaults), m_environment(environment)
{
}

void SettingsPageModel::pageShown()
{
    // Brings the flag in line with the look on screen, so the next dark mode press flips away from
    // what the user sees.
    m_environment.isDarkMode = ui::currentAppearance() != ui::Appearance::Light;
}

void SettingsPageModel::press(PageAction action, ToolbarDelegate *delegate)
{
    switch (action) {
    case PageAction::ShowSidebar:
        app::Environment::setShowThumbIn(m_defaults, !app::Environment::showThumbIn(m_defaults));
        if (delegate)
            delegate->toggleThumbnails(true);
        break;
    case PageAction::DarkMode:
        m_environment.isDarkMode = !m_environment.isDarkMode;
        ui::chooseDarkMode(m_defaults, m_environment.isDarkMode);
        break;
    case PageAction::ThumbnailsView:
        // Unlike the sidebar button, this passes false and leaves the stored default alone.
        if (delegate)
            delegate->toggleThumbnails(false);
        break;
    default:
        break;
    }
}

bool SettingsPageModel::isOn(PageAction action) const
{
    switch (action) {
    case PageAction::ShowSidebar:
        return app::Environment::showThumbIn(m_defaults);
    case PageAction::DarkMode:
        return m_environment.isDarkMode;
    default:
        return false;
    }
}

}  // namespace toolbars
