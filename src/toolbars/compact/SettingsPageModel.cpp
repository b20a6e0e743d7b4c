#include "toolbars/compact/SettingsPageModel.h"

#include "environment/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"
#include "toolbars/toolbar/ToolbarDelegate.h"

namespace toolbars {

namespace {
const QString kShowThumbKey = QStringLiteral("showThumb");
}  // namespace

SettingsPageModel::SettingsPageModel(foundation::UserDefaults &defaults, app::Environment &environment)
    : m_defaults(defaults), m_environment(environment)
{
}

void SettingsPageModel::pageShown()
{
    m_environment.isDarkMode = ui::currentAppearance() != ui::Appearance::Light;
}

void SettingsPageModel::press(PageAction action, ToolbarDelegate *delegate)
{
    switch (action) {
    case PageAction::ShowSidebar:
        m_defaults.setBool(kShowThumbKey, !m_defaults.boolIfPresent(kShowThumbKey).value_or(false));
        if (delegate)
            delegate->toggleThumbnails(true);
        break;
    case PageAction::DarkMode:
        m_environment.isDarkMode = !m_environment.isDarkMode;
        ui::setAppearance(m_environment.isDarkMode ? ui::Appearance::Dark : ui::Appearance::Light);
        break;
    case PageAction::ThumbnailsView:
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
        return m_defaults.boolIfPresent(kShowThumbKey).value_or(false);
    case PageAction::DarkMode:
        return m_environment.isDarkMode;
    default:
        return false;
    }
}

}  // namespace toolbars
