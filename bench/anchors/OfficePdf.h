#pragma once

#include <QString>

namespace anchors {

// Writes the anchors' text as an office program prints it to PDF: A4 pages through Qt's PDF writer, each
// line set in a TrueType font embedded (as a subset) in the file, a bold heading of its own font on every
// page. `textPath` holds the pages' lines, pages parted by a form feed line. False and a reason in
// `error` when the text cannot be read or the PDF written.
bool writeOfficePdf(const QString &textPath, const QString &pdfPath, QString &error);

}  // namespace anchors
