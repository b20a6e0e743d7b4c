#pragma once

// PDFs with form fields and with damaged structure, made by code for the PDF tests.

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <string>

namespace fixtures {

inline QPDFObjectHandle formAppearance(QPDF &pdf, const std::string &fill, double w, double h)
{
    QPDFObjectHandle stream =
        QPDFObjectHandle::newStream(&pdf, fill + " rg 0 0 " + std::to_string(int(w)) + " " + std::to_string(int(h)) + " re f\n");
    stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    stream.getDict().replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, w, h)));
    return stream;
}

inline QByteArray writeFixture(QPDF &pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// One 200 x 200 page, empty but for a text field over its left half (blue appearance) and a checked
// check box over its right half (blue "Yes" appearance), both in the document's form.
inline QByteArray makeFormPdf()
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 200 200] /Resources << >> >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ""));
    page = pdf.makeIndirectObject(page);

    QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
    ap.replaceKey("/N", formAppearance(pdf, "0 0 1", 100, 200));
    QPDFObjectHandle text = QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /F 4 /Rect [0 0 100 200] >>");
    text.replaceKey("/AP", ap);
    text.replaceKey("/P", page);
    text = pdf.makeIndirectObject(text);

    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/Yes", formAppearance(pdf, "0 0 1", 100, 200));
    states.replaceKey("/Off", formAppearance(pdf, "1 1 1", 100, 200));
    QPDFObjectHandle boxAp = QPDFObjectHandle::newDictionary();
    boxAp.replaceKey("/N", states);
    QPDFObjectHandle box = QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Yes /AS /Yes /F 4 /Rect [100 0 200 200] >>");
    box.replaceKey("/AP", boxAp);
    box.replaceKey("/P", page);
    box = pdf.makeIndirectObject(box);

    QPDFObjectHandle annots = QPDFObjectHandle::newArray();
    annots.appendItem(text);
    annots.appendItem(box);
    page.replaceKey("/Annots", annots);
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", annots.shallowCopy());
    pdf.getRoot().replaceKey("/AcroForm", form);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    return writeFixture(pdf);
}

// A file whose page tree's kid refers back to the root node.
inline QByteArray makePageTreeLoopPdf()
{
    return QByteArray("%PDF-1.4\n"
                      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >> endobj\n"
                      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n"
                      "trailer << /Root 1 0 R /Size 4 >>\n%%EOF\n");
}

// A one-page file cut off before its cross-reference table and trailer.
inline QByteArray makeTrailerlessPdf()
{
    return QByteArray("%PDF-1.4\n"
                      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >> endobj\n");
}

}  // namespace fixtures
