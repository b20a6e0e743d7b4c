/*
 * Writes points, lists of points and lists of such lists as nested text, and reads them back. Each
 * level joins the results of the one below with its own separator, as in "{1, 2}b{3, 4}a{5, 6}",
 * and reading splits in the opposite order, outermost first. A malformed point becomes (0, 0)
 * instead of being dropped, so the points after it keep their index.
 */
#include "values/PointListStrings.h"

#include "values/FloatParsing.h"

#include <charconv>
#include <cmath>

namespace values {

namespace {

// Letters can separate because coordinates are written without any.
constexpr QChar kPointSeparator = u'b';
constexpr QChar kListSeparator = u'a';

QString formatCoordinate(double value)
{
    // Written out, "nan" would contain the list separator.
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    // Shortest round-trip digits in plain decimal, never in exponent form. The largest double
    // written this way takes 309 digits.
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> readCoordinate(QStringView text)
{
    // parseDouble refuses a leading blank, and pointToString puts one after the comma.
    const std::optional<double> value = parseDouble(text.trimmed());
    if (!value || !std::isfinite(*value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QString pointToString(const QPointF &point)
{
    return QLatin1Char('{') + formatCoordinate(point.x()) + QLatin1String(", ") +
           formatCoordinate(point.y()) + QLatin1Char('}');
}

QPointF pointFromString(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // The size test must come first: front and back need a non-empty text.
    if (trimmed.size() < 2 || trimmed.front() != u'{' || trimmed.back() != u'}') {
        return {};
    }
    const QStringView inner = trimmed.sliced(1, trimmed.size() - 2);
    const qsizetype comma = inner.indexOf(u',');
    if (comma < 0) {
        return {};
    }
    const std::optional<double> x = readCoordinate(inner.first(comma));
    // Takes everything after the first comma, so "{1, 2, 3}" fails to parse here and gives (0, 0).
    const std::optional<double> y = readCoordinate(inner.sliced(comma + 1));
    if (!x || !y) {
        return {};
    }
    return {*x, *y};
}

QString pointListString(const QList<QPointF> &points)
{
    QString text;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (i > 0) {
            text += kPointSeparator;
        }
        text += pointToString(points[i]);
    }
    return text;
}

QList<QPointF> pointsFromListString(QStringView text)
{
    QList<QPointF> points;
    // Splitting an empty text would yield one empty piece, and so a point that was never written.
    if (text.isEmpty()) {
        return points;
    }
    for (QStringView piece : text.split(kPointSeparator)) {
        points.append(pointFromString(piece));
    }
    return points;
}

QString pointListsString(const QList<QList<QPointF>> &lists)
{
    QString text;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        if (i > 0) {
            text += kListSeparator;
        }
        text += pointListString(lists[i]);
    }
    return text;
}

QList<QList<QPointF>> pointListsFromString(QStringView text)
{
    QList<QList<QPointF>> lists;
    // An empty list is written as no text, so it is skipped here: three lists with an empty middle
    // one come back as two.
    for (QStringView piece : text.split(kListSeparator, Qt::SkipEmptyParts)) {
        lists.append(pointsFromListString(piece));
    }
    return lists;
}

}  // namespace values
