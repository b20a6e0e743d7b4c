#include "app/FileArguments.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace app {

namespace {

std::optional<QString> problemWith(const QFileInfo &info)
{
    if (!info.exists())
        return info.isSymLink() ? QStringLiteral("the link points nowhere") : QStringLiteral("no such file");
    if (info.isDir())
        return QStringLiteral("is a folder");
    if (!info.isFile())
        return QStringLiteral("is not a regular file");
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read (%1)").arg(file.errorString());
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
    return QStringLiteral("%1: cannot open '%2': %3").arg(executableName, problem.path, problem.reason);
}

QString fileArgumentsStatus(const CheckedFileArguments &files)
{
    QStringList parts;
    for (const FileArgumentProblem &problem : files.problems)
        parts.append(QStringLiteral("Cannot open '%1': %2.").arg(problem.path, problem.reason));
    if (!files.readable.isEmpty()) {
        QStringList names;
        for (const QString &path : files.readable)
            names.append(QFileInfo(path).fileName());
        parts.append(QStringLiteral("Not opened, since opening documents from the command line is not "
                                    "available yet: %1.")
                         .arg(names.join(QLatin1String(", "))));
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace app
