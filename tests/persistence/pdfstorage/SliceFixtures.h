#pragma once

// PDFs whose pages have a fixed single-page encoding size: each page carries an unused form XObject
// of random bytes (stored, so already "compressed" and written as they are). Page widths tell the
// pages apart without changing their size (600 + id, for ids 0 .. 99).

#include "platform/pdf/Document.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <zlib.h>

#include <gtest/gtest.h>

namespace fixtures {

inline std::string storedDeflate(qint64 length, quint32 seed)
{
    QRandomGenerator random(seed);
    std::string raw(size_t(length), '\0');
    for (char &c : raw)
        c = char(random.bounded(256));
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.data()),
              uLong(raw.size()), 0);
    out.resize(size);
    return out;
}

inline QByteArray writePdf(QPDF &pdf)
{
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// pages: (id, payload length) pairs.
inline QByteArray makePayloadPdf(const std::vector<std::pair<int, qint64>> &pages)
{
    QPDF pdf;
    pdf.emptyPDF();
    for (const auto &[id, length] : pages) {
        QPDFObjectHandle payload = QPDFObjectHandle::newStream(&pdf, storedDeflate(length, quint32(id * 7919 + length)));
        payload.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 1 1] /Filter /FlateDecode >>"));
        QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /Resources << >> >>");
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, 600 + id, 792)));
        page.getKey("/Resources").replaceKey("/XObject", QPDFObjectHandle::newDictionary());
        page.getKey("/Resources").getKey("/XObject").replaceKey("/P0", payload);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, std::string()));
        QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    return writePdf(pdf);
}

inline qint64 singlePageSize(const QByteArray &bytes, int index = 0)
{
    return pdf::Document::fromBytes(bytes).value().singlePageBytes(index).value().size();
}

// The payload length that makes a page's single-page encoding exactly `target` bytes.
inline qint64 payloadFor(qint64 target)
{
    qint64 length = target - 1000;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const qint64 size = singlePageSize(makePayloadPdf({{0, length}}));
        if (size == target)
            return length;
        length += target - size;
    }
    ADD_FAILURE() << "no payload gives " << target << " bytes";
    return length;
}

// `count` pages (ids first, first + 1 ...) each encoding to exactly `target` bytes.
inline QByteArray makeSizedPdf(int count, qint64 target, int first = 0)
{
    const qint64 length = payloadFor(target);
    std::vector<std::pair<int, qint64>> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back({first + i, length});
    return makePayloadPdf(pages);
}

}  // namespace fixtures
