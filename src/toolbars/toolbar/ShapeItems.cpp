/*
 * Keeps a toolbar's stored shape properties in step with a selection and converts border widths to
 * and from their picker text.
 */
#include "toolbars/toolbar/ShapeItems.h"

#include <QStringList>

#include <cmath>

namespace toolbars {

void syncShapeItems(ShapeProperties &shape, std::optional<int> index, std::optional<QColor> borderColor,
                    std::optional<QColor> fillColor, std::optional<double> borderWidth)
{
    if (index && *index >= 0 && *index <= 5)
        shape.selectedShapeIdx = *index;
    if (borderColor)
        shape.selectedShapeBorderColor = *borderColor;
    if (fillColor)
        shape.selectedShapeBackColor = *fillColor;
    // Infinity and NaN have no int value, so such a width leaves the stored one; 2.9 is stored as
    // 2.
    if (borderWidth && std::isfinite(*borderWidth))
        shape.selectedShapeBorderSize = int(std::trunc(*borderWidth));
}

QString borderSizeText(int points)
{
    return QString::number(points) + QStringLiteral("pt");
}

std::optional<int> parseBorderSizeText(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (!cleaned.endsWith(QStringLiteral("pt")))
        return std::nullopt;
    cleaned.chop(2);
    bool ok = false;
    // Once "pt" is cut off, "12pt" reads as 12, while "1.5pt" and a bare "pt" fail because no
    // whole number is left.
    const int value = cleaned.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

QStringList borderSizeEntries()
{
    QStringList entries;
    for (int i = 1; i <= 29; ++i)
        entries.append(borderSizeText(i));
    return entries;
}

}  // namespace toolbars
