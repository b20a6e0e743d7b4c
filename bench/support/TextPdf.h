#pragma once

// A PDF of `pages` Letter pages, each with fifty lines of Helvetica text, compressed as qpdf writes
// them: the common document of the page, pages and editor benchmarks.

#include "PdfPages.h"

#include <QByteArray>

#include <string>

namespace benchpdf {

inline QByteArray makeTextPdf(int pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    const QPDFObjectHandle font = helveticaFont(pdf);
    for (int p = 0; p < pages; ++p) {
        std::string content = "BT /F1 10 Tf 72 720 Td 12 TL\n";
        for (int line = 0; line < 50; ++line)
            content += "(Page " + std::to_string(p + 1) + ", line " + std::to_string(line + 1) +
                       ": the quick brown fox jumps over the lazy dog again and again.) '\n";
        content += "ET\n";
        addTextPage(pdf, font, content);
    }
    return writtenBytes(pdf);
}

}  // namespace benchpdf
