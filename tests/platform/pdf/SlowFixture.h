#pragma once

#include "FormFixtures.h"
#include "PdfFixtures.h"

namespace fixtures {

// A page whose content is many small fills: slow enough to outlast a tiny time budget, and to be
// cancelled while it is being drawn.
inline QByteArray makeSlowPdf()
{
    QPDF pdf;
    pdf.emptyPDF();
    std::string content;
    content.reserve(4'000'000);
    for (int i = 0; i < 300'000; ++i)
        content += "0 0 1 rg 1 1 10 10 re f\n";
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 500 500] /Resources << >> >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    return writeFixture(pdf);
}

// A page whose content stream is nothing but numbers, with no operator among them: poppler parses it
// for a long while (over a second in the sanitizer build) without ever reaching the point where it
// checks its abort callback.
inline QByteArray makeGarbageContentPdf(int numbers = 60'000)
{
    QPDF pdf;
    pdf.emptyPDF();
    std::string content;
    content.reserve(size_t(numbers) * 2);
    for (int i = 0; i < numbers; ++i)
        content += "1 ";
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 500 500] /Resources << >> >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    return writeFixture(pdf);
}

}  // namespace fixtures
