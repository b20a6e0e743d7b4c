#pragma once

#include "support/HandWrittenPdf.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// A PDF whose pages show lines of text in Helvetica (WinAnsi, so Latin-1 letters such as ß and é
// are drawn and read back), one line under the other from the top-left corner.
inline QByteArray textPdf(const QList<QStringList> &pages)
{
    QList<QByteArray> objects;
    auto object = [&](const QByteArray &body) { objects.append(body); };
    const int pageCount = int(pages.size());
    // 1 catalog, 2 pages, 3 font, then a page and its content for each page.
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < pageCount; ++i) {
        QByteArray content = "BT /F1 12 Tf 14 TL 72 720 Td\n";
        for (const QString &line : pages.at(i)) {
            QByteArray text = line.toLatin1();
            text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
            content += "(" + text + ") Tj T*\n";
        }
        content += "ET";
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents " + QByteArray::number(5 + 2 * i) + " 0 R >>");
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream");
    }
    return testpdf::assemblePdf(objects);
}
