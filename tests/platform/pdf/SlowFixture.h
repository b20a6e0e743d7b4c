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

}  // namespace fixtures
