/*
 * Builds the terminal texts from the flavour, the storage locations and the caller's strings, and
 * returns them without printing. The functions keep no state and can be called in any order.
 */
#include "app/UsageTexts.h"

namespace app {

namespace {

// Tests the flavour passed in, not the running one, so the help text matches its argument.
QString summary(const Flavour &flavour)
{
    // The same test as the edition flags: the notes flavour's identifier contains "note".
    if (flavour.bundleIdentifier.contains(QLatin1String("note"), Qt::CaseInsensitive))
        return QStringLiteral("a notebook for handwritten and typed notes, drawings and PDF documents.");
    return QStringLiteral("a PDF editor: read, annotate and fill in PDF documents.");
}

}  // namespace

QString helpText(const Flavour &flavour, const StorageLocations &locations)
{
    const QString name = flavour.executableName;
    // The multi-argument arg() fills all placeholders in one pass: both uses of %1 get the
    // executable name, and a path that itself contains "%1" is left as it is. Chained arg() calls
    // would replace such text. The order of the arguments must follow the numbers %1 to %6.
    return QStringLiteral(
               "Usage: %1 [options] [file...]\n"
               "\n"
               "%2, %3\n"
               "\n"
               "Arguments:\n"
               "  file...        documents to open when the window appears\n"
               "\n"
               "Options:\n"
               "  -h, --help     show this help and exit\n"
               "  -v, --version  show the version and exit\n"
               "  Qt's own options, such as -platform offscreen or -style fusion, are passed on to Qt.\n"
               "\n"
               "Files:\n"
               "  data      %4\n"
               "  caches    %5\n"
               "  settings  %6\n"
               "\n"
               "The window needs a display (DISPLAY or WAYLAND_DISPLAY). Without one, run\n"
               "  QT_QPA_PLATFORM=offscreen %1\n")
        .arg(name, flavour.productName, summary(flavour), locations.data, locations.caches,
             locations.settingsFile);
}

QString versionText(const Flavour &flavour, const QString &version)
{
    return flavour.productName + QLatin1Char(' ') + version + QLatin1Char('\n');
}

QString usageErrorText(const Flavour &flavour, const QString &error)
{
    const QString name = flavour.executableName;
    // The single pass matters here as well, since the error may quote what the user typed, percent
    // signs included.
    return QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, error);
}

}  // namespace app
