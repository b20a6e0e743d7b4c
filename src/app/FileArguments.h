#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace app {

// A file named on the command line that cannot be opened, and why ("no such file", "is a folder",
// "is not a PDF").
struct FileArgumentProblem {
    QString path;  // as given
    QString reason;

    bool operator==(const FileArgumentProblem &) const = default;
};

// The files named on the command line, sorted into those that can be read and those that cannot.
struct CheckedFileArguments {
    QStringList readable;  // absolute paths, in the order given
    QList<FileArgumentProblem> problems;
};

// Checks each path: it must name an existing regular file (after following links) that opens for
// reading and is a PDF ("%PDF-" within its first 1024 bytes, where readers look for it). Folders,
// sockets, pipes and devices are refused without being opened, so a pipe never blocks the start. Reads
// no more than those first bytes of each file; changes nothing.
CheckedFileArguments checkFileArguments(const QStringList &paths);

// One line for the terminal: "<executable>: cannot open '<path>': <reason>".
QString problemLine(const QString &executableName, const FileArgumentProblem &problem);

// What the window says about the named files: one line per file that cannot be opened. The readable
// ones are imported and opened, which shows for itself. Empty when every named file could be read.
QStringList fileArgumentsReport(const CheckedFileArguments &files);

}  // namespace app
