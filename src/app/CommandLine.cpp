#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <array>

namespace app {

namespace {

// Options that QGuiApplication and QApplication take out of the arguments themselves. They must parse
// here too, or "-platform offscreen" would be refused before Qt ever sees it.
// -platform itself is added on its own, since its value is read.
constexpr std::array kQtOptionsWithValue = {
    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle",
    "qwindowicon",        "session",       "style",  "stylesheet",      "display",
    "geometry",           "title",         "icon",
};
constexpr std::array kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

}  // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Qt's options are single-dash words ("-platform"), so a single dash starts a long option here too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption platform(QStringLiteral("platform"), QString(), QStringLiteral("name"));
    parser.addOption(platform);
    for (const char *name : kQtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char *name : kQtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    CommandLine result;
    const bool parsed = parser.parse(arguments.isEmpty() ? QStringList{QString()} : arguments);
    if (!parsed) {
        result.m_action = Action::UsageError;
        result.m_usageError = parser.errorText();
        return result;
    }
    result.m_files = parser.positionalArguments();
    result.m_platform = parser.value(platform);
    if (parser.isSet(help))
        result.m_action = Action::ShowHelp;
    else if (parser.isSet(version))
        result.m_action = Action::ShowVersion;
    return result;
}

}  // namespace app
