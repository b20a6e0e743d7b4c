/*
 * Chains reading, layout and writing, each stage fed by the one before.
 */
#include "pdfcontent/conversion/docx/PdfToDocx.h"

#include "pdfcontent/conversion/docx/DocxWriter.h"
#include "pdfcontent/conversion/docx/PageLayout.h"

namespace pdfdocx {

DocxConversion convertPdfToDocx(const QByteArray &pdf, const QString &docxPath, const std::atomic<bool> *cancel)
{
    // A reading error ends the conversion before docxPath is used, and 0 pages are reported.
    PdfReading reading = readPdfContent(pdf, cancel);
    if (!reading.error.isEmpty())
        return {0, reading.error};
    const WordDocument document = layoutDocument(reading.pages);
    return {int(reading.pages.size()), writeDocx(document, docxPath)};
}

}  // namespace pdfdocx
