#pragma once

#include "HandWrittenPdf.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QByteArray>
#include <QFile>
#include <QList>

#include <memory>

namespace enginefixtures {

inline QByteArray dejaVu()
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray stream(const QByteArray &dictionary, const QByteArray &data)
{
    return "<< " + dictionary + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A 64 x 32 picture, left half red and right half blue, drawn through a PNG Up predictor, with a soft
// mask that makes its lower-right quarter half transparent.
inline QByteArray predictedImage()
{
    QByteArray rows, mask;
    for (int y = 0; y < 32; ++y) {
        rows += char(y == 0 ? 0 : 2);  // Up filter: every row after the first is zero against the one above
        for (int x = 0; x < 64; ++x)
            rows += y == 0 ? (x < 32 ? QByteArray("\xff\x00\x00", 3) : QByteArray("\x00\x00\xff", 3)) : QByteArray(3, '\0');
        for (int x = 0; x < 64; ++x)
            mask += char(x >= 32 && y >= 16 ? 128 : 255);
    }
    return rows;
}

inline QByteArray maskSamples()
{
    QByteArray mask;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            mask += char(x >= 32 && y >= 16 ? 128 : 255);
    return mask;
}

// Writes bytes again through qpdf with its streams compressed, as files from outside come.
inline QByteArray throughQpdf(const QByteArray &bytes)
{
    QPDF qpdf;
    qpdf.processMemoryFile("fixture", bytes.constData(), size_t(bytes.size()));
    QPDFWriter writer(qpdf);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// The page every edit test works on (612 x 792, rotation as given): text in the standard Helvetica (blue,
// moved by a cm and kerned with TJ), in an embedded TrueType and a CID font, in a font without widths, in
// a form XObject; a predicted image with a soft mask.
inline QByteArray editFixture(int rotation = 0, const QByteArray &extraContent = {})
{
    const QByteArray font = dejaVu();
    QByteArray widths;
    for (int c = 32; c <= 126; ++c)
        widths += "600 ";
    const QByteArray content =
        "q 1 0 0 1 72 0 cm\n"
        "BT /F1 12 Tf 0 0 1 rg 1 0 0 1 0 700 Tm 14 TL (Hello brave world) Tj T* [(second) -250 (line)] TJ ET\n"
        "Q\n"
        "BT /F2 14 Tf 72 600 Td (Truetype words here) Tj ET\n"
        "BT /F3 12 Tf 72 560 Td <0030> Tj ET\n"
        "BT /F4 10 Tf 72 500 Td (Mystery text) Tj ET\n"
        "q 200 0 0 100 300 300 cm /Im1 Do Q\n"
        "/Fm1 Do\n" + extraContent;
    const QByteArray form = "BT /F1 12 Tf 0 0 Td (Form words) Tj ET";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " + QByteArray::number(rotation) +
            " /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 9 0 R /F4 12 0 R >> /XObject << /Im1 13 0 R /Fm1 15 0 R >> >>"
            " /Contents 4 0 R >>",
        stream("", content),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /FirstChar 32 /LastChar 126 /Widths [" + widths +
            "] /FontDescriptor 7 0 R /Encoding /WinAnsiEncoding >>",
        "<< /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0"
        " /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
        stream("/Length1 " + QByteArray::number(font.size()), font),
        "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H /DescendantFonts [10 0 R] >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity)"
        " /Supplement 0 >> /FontDescriptor 11 0 R /CIDToGIDMap /Identity >>",
        "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 900"
        " /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 8 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /MysteryFont >>",
        stream("/Type /XObject /Subtype /Image /Width 64 /Height 32 /BitsPerComponent 8 /ColorSpace /DeviceRGB"
               " /SMask 14 0 R /Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors 3 /Columns 64 >>",
               qCompress(predictedImage()).mid(4)),
        stream("/Type /XObject /Subtype /Image /Width 64 /Height 32 /BitsPerComponent 8 /ColorSpace /DeviceGray",
               maskSamples()),
        stream("/Type /XObject /Subtype /Form /BBox [0 0 300 100] /Matrix [1 0 0 1 72 400]"
               " /Resources << /Font << /F1 5 0 R >> >>", form),
    };
    return throughQpdf(testpdf::assemblePdf(objects));
}

}  // namespace enginefixtures
