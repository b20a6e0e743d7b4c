/*
 * A call outside the phone layout returns false without marking the tip, so a later phone-layout
 * open can still show it.
 */
#include "mainwindow/screens/FirstRunTip.h"

#include "platform/foundation/UserDefaults.h"

namespace mainwindow {

bool takeFirstRunTip(foundation::UserDefaults &defaults, bool phoneIdiom)
{
    const QString key = QString::fromLatin1(kFirstRunTipShownKey);
    if (!phoneIdiom || defaults.boolValue(key))
        return false;
    defaults.setBool(key, true);
    return true;
}

}  // namespace mainwindow
