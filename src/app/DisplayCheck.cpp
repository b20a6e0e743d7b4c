/*
 * Collects the display settings from the environment and turns them into either an empty string,
 * meaning carry on, or text ready to print. Only emptiness is looked at; no display is contacted.
 */
#include "app/DisplayCheck.h"

#include <QtGlobal>

namespace app {

DisplaySettings DisplaySettings::fromEnvironment()
{
    return {QString(), qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
            qEnvironmentVariable("WAYLAND_DISPLAY")};
}

QString missingDisplayMessage(const QString &executableName, const DisplaySettings &settings)
{
    if (!settings.platformOption.isEmpty() || !settings.qpaPlatform.isEmpty())
        return QString();
    if (!settings.display.isEmpty() || !settings.waylandDisplay.isEmpty())
        return QString();
    // Both %1 marks take the one argument, so the name also completes the suggested command.
    return QStringLiteral(
               "%1: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "Start it from a desktop session, or without a display:\n"
               "  QT_QPA_PLATFORM=offscreen %1\n")
        .arg(executableName);
}

}  // namespace app
