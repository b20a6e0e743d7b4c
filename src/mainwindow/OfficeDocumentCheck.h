#pragma once

#include <QByteArray>
#include <QString>

namespace mainwindow {

// What is wrong with an office document before LibreOffice is started on it, so that the user reads
// why rather than LibreOffice's one "could not be loaded": an empty file (which LibreOffice would open
// as a new empty document), a file that needs a password (an encrypted OOXML container, or an ODF
// package whose manifest declares encrypted entries), or a file whose name promises a zip package
// (.docx, .xlsx, .pptx, .odt, .ods, .odp and their template and macro kinds) that is not one (which
// LibreOffice would read as plain text). Empty when nothing is known to be wrong.
// `copyPath` is the private copy of the document on disk; `sourcePath` only supplies the extension.
QString officeDocumentProblem(const QString &copyPath, const QString &sourcePath);

inline constexpr const char *kOfficeEmptyMessage = "The document is empty. There is nothing to convert.";
inline constexpr const char *kOfficePasswordMessage =
    "The document is protected by a password. Remove the password in the program that made it and add it again.";
inline constexpr const char *kOfficeDamagedMessage = "Cannot open document. The file is damaged or is not the kind its name says.";

}  // namespace mainwindow
