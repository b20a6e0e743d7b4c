/*
 * Runs each path through one chain of checks that ends at the first problem, then words the
 * problems for the terminal or the window. A bad path doesn't stop the others, and duplicates are
 * kept.
 */
#include "app/FileArguments.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace app {

namespace {

// PDF readers accept the "%PDF-" header anywhere in a file's first 1024 bytes.
constexpr qint64 kPdfHeaderWindow = 1024;

std::optional<QString> problemWith(const QFileInfo &info)
{
    // exists() follows links, so a link to nothing lands here too; isSymLink() looks at the link
    // itself and tells the two cases apart.
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("the link points nowhere") : QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a folder");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
    const QByteArray start = file.read(kPdfHeaderWindow);
    // read() returns nothing both at the end of a file and on failure; error() tells which.
    if (start.isEmpty())
        return file.error() == QFile::NoError ? QStringLiteral("is empty")
                                              : QStringLiteral("cannot be read (%1)").arg(file.errorString());
    // The marker must fit whole: at offset 1019 it is found, at 1020 its last byte falls outside
    // what was read.
    if (!start.contains("%PDF-"))
        return QStringLiteral("is not a PDF");
    return std::nullopt;
}

}  // namespace

CheckedFileArguments checkFileArguments(const QStringList &paths)
{
    CheckedFileArguments result;
    for (const QString &path : paths) {
        if (path.isEmpty()) {
            result.problems.append({path, QStringLiteral("the name is empty")});
            continue;
        }
        const QFileInfo info(path);
        if (const std::optional<QString> problem = problemWith(info))
            result.problems.append({path, *problem});
        else
            result.readable.append(info.absoluteFilePath());
    }
    return result;
}

QString problemLine(const QString &executableName, const FileArgumentProblem &problem)
{
    // One arg() call fills all marks in a single pass, so a path containing "%3" is printed as it
    // stands.
    return QStringLiteral("%1: cannot open '%2': %3").arg(executableName, problem.path, problem.reason);
}

QStringList fileArgumentsReport(const CheckedFileArguments &files)
{
    QStringList lines;
    for (const FileArgumentProblem &problem : files.problems)
        lines.append(QStringLiteral("Cannot open '%1': %2.").arg(problem.path, problem.reason));
    return lines;
}

}  // namespace app
