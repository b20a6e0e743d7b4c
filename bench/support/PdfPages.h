#pragma once

// The page-making and writing steps the benchmarks' PDF makers share: Letter pages added with their
// content, Helvetica text pages, and a document written into memory as qpdf writes it.

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <optional>
#include <string>

namespace benchpdf {

// The bytes the writer writes into memory (it must not have been given another output).
inline QByteArray writtenBytes(QPDFWriter &writer)
{
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// The document written into memory, its streams as qpdf writes them by default or as `streams` says.
inline QByteArray writtenBytes(QPDF &pdf, std::optional<qpdf_stream_data_e> streams = std::nullopt)
{
    QPDFWriter writer(pdf);
    if (streams)
        writer.setStreamDataMode(*streams);
    return writtenBytes(writer);
}

// The standard Helvetica font as one object, for the pages of a document to share.
inline QPDFObjectHandle helveticaFont(QPDF &pdf)
{
    return pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// A Letter page (612 x 792) drawing `content` with `resources`, added after the document's last page.
// The page itself is returned, for keys of its own (annotations, say).
inline QPDFObjectHandle addPage(QPDF &pdf, const std::string &content, QPDFObjectHandle resources)
{
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    page = pdf.makeIndirectObject(page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);
    return page;
}

// A Letter page whose content draws text in `font` as /F1, added after the document's last page.
inline QPDFObjectHandle addTextPage(QPDF &pdf, QPDFObjectHandle font, const std::string &content)
{
    QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", font);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
    return addPage(pdf, content, resources);
}

}  // namespace benchpdf
