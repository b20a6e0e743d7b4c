#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks for. Read from the raw arguments before any window system starts, so that
// --help, --version and mistakes in the arguments are answered without a display.
//
// Qt's own options (-platform, -style, -reverse and the others QApplication takes out of the arguments
// itself) are accepted and left for Qt; every other word starting with a dash that is not ours is a
// usage error. "--" ends the options: what follows is a file even when it starts with a dash.
class CommandLine {
public:
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };

    // `arguments` as in argv: the program name first. --help wins over --version, and a usage error
    // over both, so a mistyped option is never hidden behind a help text.
    static CommandLine parse(const QStringList &arguments);

    Action action() const { return m_action; }
    // The files to open, in the order given, exactly as given (relative paths stay relative).
    const QStringList &files() const { return m_files; }
    // The value of Qt's -platform option, or an empty string when it was not given.
    const QString &platform() const { return m_platform; }
    // For UsageError: one sentence saying what was wrong, e.g. "Unknown option 'frobnicate'."
    const QString &usageError() const { return m_usageError; }

private:
    Action m_action = Action::Run;
    QStringList m_files;
    QString m_platform;
    QString m_usageError;
};

}  // namespace app
