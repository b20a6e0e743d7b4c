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

}  // namespace testpdf
