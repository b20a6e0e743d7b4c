/*
 * Saves the bytes of a filled-in form into a folder, moving on to numbered names when a write
 * fails. filledCopyName picks the starting name; writeFilledCopy reduces it to a bare PDF name,
 * makes the folder and loops over candidates. writeWhole makes one attempt, and its error text
 * decides whether the loop goes on.
 */
#include "forms/fill/FilledCopyWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace forms::fill {

namespace {

constexpr int kMaximumNames = 50;

// The error of a write, or an empty text when it succeeded.
QString writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Returning before commit discards the temporary file, so a short write leaves a file already
    // at the path as it was.
    if (file.write(bytes) != bytes.size())
        return file.errorString();
    if (!file.commit())
        return file.errorString();
    return {};
}

}  // namespace

QString filledCopyName(const QString &sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    return name.isEmpty() ? QStringLiteral("edited form.pdf") : name;
}

FilledCopy writeFilledCopy(const QString &folder, const QString &fileName, const QByteArray &bytes)
{
    FilledCopy copy;
    QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("edited form.pdf");
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    if (!QDir().mkpath(folder)) {
        copy.problem = QStringLiteral("The filled-in copy could not be written: the folder %1 cannot be made.").arg(folder);
        return copy;
    }
    const QDir dir(folder);
    // The name ends in .pdf in some letter case by now, so cutting four characters turns
    // "Form.PDF" into "Form", and the second try is "Form (2).pdf".
    const QString base = name.left(name.size() - 4);
    for (int attempt = 1; attempt <= kMaximumNames; ++attempt) {
        const QString candidate = attempt == 1 ? name : QStringLiteral("%1 (%2).pdf").arg(base).arg(attempt);
        const QString error = writeWhole(dir.filePath(candidate), bytes);
        if (error.isEmpty()) {
            copy.path = dir.filePath(candidate);
            return copy;
        }
        // Keeps the first failure only; a later success returns with both path and problem set.
        if (copy.problem.isEmpty())
            copy.problem = QStringLiteral("The filled-in copy could not be written as \"%1\": %2").arg(candidate, error);
    }
    return copy;
}

}  // namespace forms::fill
