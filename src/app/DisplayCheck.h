#pragma once

#include <QString>

namespace app {

// What decides whether Qt can open a window: the platform asked for and the display variables.
struct DisplaySettings {
    QString platformOption;  // the -platform argument, empty when not given
    QString qpaPlatform;     // QT_QPA_PLATFORM
    QString display;         // DISPLAY
    QString waylandDisplay;  // WAYLAND_DISPLAY

    // The variables of this process; `platformOption` is left for the caller to fill in.
    static DisplaySettings fromEnvironment();
};

// An explanation for the terminal when no window can be shown, or an empty string when one can.
// Checked before QApplication is made, since Qt aborts with a plugin error when it finds no display.
// A platform chosen by name (-platform or QT_QPA_PLATFORM) is trusted: the user asked for it.
QString missingDisplayMessage(const QString &executableName, const DisplaySettings &settings);

}  // namespace app
