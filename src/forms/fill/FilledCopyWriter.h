#pragma once

#include <QByteArray>
#include <QString>

namespace forms::fill {

// Where a filled-in copy was written, and what went wrong on the way.
struct FilledCopy {
    QString path;     // empty when no name could be written
    QString problem;  // the failed write the user is told about (empty when the first name was written)
};

// Writes the copy into `folder` under `fileName` (a bare name: any folder part is dropped, and a name
// without ".pdf" gets it). A write that fails there is reported in `problem` and the copy goes under a
// new name ("name (2).pdf", ...), so that the export never hands on an older file that happens to have the
// name. Every write is whole or nothing (a temporary file renamed into place).
FilledCopy writeFilledCopy(const QString &folder, const QString &fileName, const QByteArray &bytes);

// The copy's name: the document's own file name, else "edited form.pdf".
QString filledCopyName(const QString &sourcePath);

}  // namespace forms::fill
