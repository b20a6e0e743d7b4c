/*
 * Parses a strokes file strictly: the header first, then one stroke a line, and at the end the
 * number of strokes against the header's. The first error gives up the whole result, so a caller
 * gets complete data in page order or nothing.
 */
#include "StrokeFile.h"

#include <QFile>
#include <QTextStream>

namespace anchors {

std::optional<StrokeFile> readStrokeFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QTextStream in(&file);
    const QStringList header = in.readLine().split(QLatin1Char(' '));
    // The split keeps empty parts, so a doubled space changes the field count and the header is
    // refused.
    bool ok = header.size() == 6 && header[0] == QLatin1String("strokes");
    StrokeFile result;
    qsizetype count = 0;
    if (ok) {
        bool a = false, b = false, c = false, d = false, e = false;
        count = header[1].toLongLong(&a);
        result.width = header[2].toDouble(&b);
        result.color = QColor(header[3].toInt(&c), header[4].toInt(&d), header[5].toInt(&e));
        ok = a && b && c && d && e && count >= 0;
    }
    if (!ok) {
        error = QStringLiteral("%1 has no header \"strokes N WIDTH R G B\"").arg(path);
        return std::nullopt;
    }
    result.strokes.reserve(count);
    int lineNumber = 1;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        Stroke stroke;
        // A page and whole pairs make an odd count: "3 10 20 15 25" has five fields, page 3 with
        // the points (10, 20) and (15, 25).
        bool fine = fields.size() >= 3 && fields.size() % 2 == 1;
        if (fine)
            stroke.page = fields[0].toInt(&fine);
        for (qsizetype i = 1; fine && i + 1 < fields.size(); i += 2) {
            bool x = false, y = false;
            stroke.points.append(QPointF(fields[i].toDouble(&x), fields[i + 1].toDouble(&y)));
            fine = x && y;
        }
        // Strokes may share a page; a page lower than the last one's is refused.
        if (!fine || stroke.page < 0 || (!result.strokes.isEmpty() && stroke.page < result.strokes.last().page)) {
            error = QStringLiteral("%1:%2: not a stroke in page order").arg(path).arg(lineNumber);
            return std::nullopt;
        }
        result.strokes.append(std::move(stroke));
    }
    if (result.strokes.size() != count) {
        error = QStringLiteral("%1 holds %2 strokes, not %3").arg(path).arg(result.strokes.size()).arg(count);
        return std::nullopt;
    }
    return result;
}

}  // namespace anchors
