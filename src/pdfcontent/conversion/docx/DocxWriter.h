#pragma once

#include "pdfcontent/conversion/docx/WordDocument.h"

#include <QString>

namespace pdfdocx {

// Writes the document as a .docx file at `path`: a zip (minizip) of WordprocessingML parts: the body,
// its styles (body text and two heading levels), a bullet list definition, and each picture as PNG.
// Returns an error text, empty on success; on failure nothing is left at `path`.
QString writeDocx(const WordDocument &document, const QString &path);

}  // namespace pdfdocx
