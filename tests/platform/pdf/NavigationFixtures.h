#pragma once

// PDFs with page labels and an outline, made by code through qpdf. Header-only so that other test
// folders can include it.

#include <QByteArray>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>

namespace fixtures {

// The document with its first two pages labelled "i" and "ii", then "A-1", "A-2", … from page 3, and
// an outline: "Preface" at page 1, "Chapter 1" at page 3 holding "Section 1.1" at page 4, and
// "Elsewhere" leading into another file. Needs at least four pages.
inline QByteArray withLabelsAndOutline(const QByteArray &pdfBytes)
{
    QPDF pdf;
    pdf.processMemoryFile("navigation", pdfBytes.constData(), size_t(pdfBytes.size()));
    const auto pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle root = pdf.getRoot();
    root.replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [0 << /S /r >> 2 << /S /D /P (A-) >>] >>"));

    const auto destination = [&](size_t page) {
        QPDFObjectHandle array = QPDFObjectHandle::newArray();
        array.appendItem(pages.at(page).getObjectHandle());
        array.appendItem(QPDFObjectHandle::newName("/Fit"));
        return array;
    };
    const auto entry = [&](const std::string &title) {
        QPDFObjectHandle item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title));
        return item;
    };
    QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    QPDFObjectHandle preface = entry("Preface");
    preface.replaceKey("/Dest", destination(0));
    QPDFObjectHandle chapter = entry("Chapter 1");
    chapter.replaceKey("/Dest", destination(2));
    QPDFObjectHandle section = entry("Section 1.1");
    section.replaceKey("/Dest", destination(3));
    QPDFObjectHandle elsewhere = entry("Elsewhere");
    elsewhere.replaceKey("/A", QPDFObjectHandle::parse("<< /S /GoToR /F (other.pdf) /D [0 /Fit] >>"));

    preface.replaceKey("/Parent", outlines);
    preface.replaceKey("/Next", chapter);
    chapter.replaceKey("/Parent", outlines);
    chapter.replaceKey("/Prev", preface);
    chapter.replaceKey("/Next", elsewhere);
    chapter.replaceKey("/First", section);
    chapter.replaceKey("/Last", section);
    chapter.replaceKey("/Count", QPDFObjectHandle::newInteger(1));
    section.replaceKey("/Parent", chapter);
    elsewhere.replaceKey("/Parent", outlines);
    elsewhere.replaceKey("/Prev", chapter);
    outlines.replaceKey("/First", preface);
    outlines.replaceKey("/Last", elsewhere);
    outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(4));
    root.replaceKey("/Outlines", outlines);

    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

}  // namespace fixtures
