#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

// What the conversion tests upload: a text PDF of some pages, under a key of the one shape the
// service accepts.
namespace rstest {

inline QByteArray textPdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(72, 100), QStringLiteral("Page %1 of the tide report").arg(page + 1));
    }
    painter.end();
    return bytes;
}

inline QString uploadKey(int n)
{
    return QStringLiteral("20261229101500%1___%2.pdf")
        .arg(n, 3, 10, QLatin1Char('0'))
        .arg(QStringLiteral("AB12").repeated(8));
}

}  // namespace rstest
