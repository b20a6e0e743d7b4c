#pragma once

#include <QByteArray>
#include <QList>

namespace testpdf {

// A PDF file of the given object bodies, numbered from 1 in order (the first must be the catalog), with a
// correct cross-reference table. For fixtures written out by hand, without a PDF library.
inline QByteArray assemblePdf(const QList<QByteArray> &objects, const QByteArray &version = "1.4")
{
    QByteArray bytes = "%PDF-" + version + "\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(bytes.size());
        bytes += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = bytes.size();
    bytes += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        bytes += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    bytes += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    return bytes;
}

// A PDF of square pages of `side` points, one per content stream given, written out by hand (no PDF
// library in these tests), with a correct cross-reference table.
inline QByteArray makeContentPdf(const QList<QByteArray> &contents, int side = 300)
{
    QList<QByteArray> objects;
    QByteArray kids;
    const int count = int(contents.size());
    for (int i = 0; i < count; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>");
    for (int i = 0; i < count; ++i) {
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(side) + " " +
                       QByteArray::number(side) + "] /Resources << >> /Contents " +
                       QByteArray::number(4 + 2 * i) + " 0 R >>");
        objects.append("<< /Length " + QByteArray::number(contents[i].size()) + " >>\nstream\n" +
                       contents[i] + "\nendstream");
    }
    return testpdf::assemblePdf(objects);
}

// A content stream of nothing but numbers: poppler parses it for a long while (over a second in the
// sanitizer build) without reaching an operator, where it would check its time budget.
inline QByteArray garbageContent(int numbers = 100'000)
{
    QByteArray content;
    content.reserve(qsizetype(numbers) * 2);
    for (int i = 0; i < numbers; ++i)
        content += "1 ";
    return content;
}

// One page of `side` points carrying a stamp per appearance content given, each a 100-point square
// at (10 + 110 i, 10) whose normal appearance draws that content in its own space (0 0 100 100).
inline QByteArray makeStampedPdf(const QList<QByteArray> &appearances, int side = 300)
{
    QList<QByteArray> objects;
    QByteArray annots;
    const int count = int(appearances.size());
    for (int i = 0; i < count; ++i)
        annots += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    objects.append("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(side) + " " +
                   QByteArray::number(side) + "] /Resources << >> /Annots [" + annots + "] >>");
    for (int i = 0; i < count; ++i) {
        const QByteArray left = QByteArray::number(10 + 110 * i);
        const QByteArray right = QByteArray::number(110 + 110 * i);
        objects.append("<< /Type /Annot /Subtype /Stamp /Rect [" + left + " 10 " + right + " 110] /AP << /N " +
                       QByteArray::number(5 + 2 * i) + " 0 R >> >>");
        objects.append("<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Resources << >> /Length " +
                       QByteArray::number(appearances[i].size()) + " >>\nstream\n" + appearances[i] +
                       "\nendstream");
    }
    return testpdf::assemblePdf(objects);
}

}  // namespace testpdf
