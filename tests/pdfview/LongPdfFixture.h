#pragma once

// A PDF of hundreds of pages for the long-note tests, written out by hand. The pages have the sizes of
// canvasfixtures::makeTextPdf (US Letter, every `landscapeEvery`-th page A4 landscape) with a border and
// their number on them. QPdfWriter takes about a tenth of a second a page in the sanitizer build (it
// allocates a 10 MB buffer for each page it compresses), which made these the slowest tests here.

#include "support/HandWrittenPdf.h"

#include <QByteArray>
#include <QList>
#include <QSize>

namespace longpdf {

inline QSize longPdfPageSize(int page, int landscapeEvery)
{
    return landscapeEvery > 0 && page % landscapeEvery == landscapeEvery - 1 ? QSize(842, 595) : QSize(612, 792);
}

inline QByteArray makeLongPdf(int pages, int landscapeEvery = 0)
{
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    objects.append("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < pages; ++i) {
        const QSize size = longPdfPageSize(i, landscapeEvery);
        const QByteArray width = QByteArray::number(size.width());
        const QByteArray height = QByteArray::number(size.height());
        const QByteArray content = "0.78 0.16 0.16 RG 2 w 20 20 " + QByteArray::number(size.width() - 40) + " " +
                                   QByteArray::number(size.height() - 40) + " re S\n0.12 0.24 0.63 rg BT /F1 28 Tf 50 " +
                                   QByteArray::number(size.height() - 80) + " Td (Page " + QByteArray::number(i + 1) +
                                   ") Tj ET";
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + width + " " + height +
                       "] /Resources << /Font << /F1 3 0 R >> >> /Contents " + QByteArray::number(5 + 2 * i) +
                       " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                       "\nendstream");
    }
    return testpdf::assemblePdf(objects);
}

}  // namespace longpdf
