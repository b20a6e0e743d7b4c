#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace toolbars {

// The shape properties a toolbar keeps: the marked kind (−1 for none, else 0 to 5), border width in
// points, fill and border colours.
struct ShapeProperties {
    int selectedShapeIdx = -1;
    int selectedShapeBorderSize = 3;
    QColor selectedShapeBackColor = Qt::transparent;
    QColor selectedShapeBorderColor = Qt::red;
};

// Follows the selection: an index in 0 to 5 marks that kind (others leave the mark as it was); a given
// colour or width replaces the stored one; a width is truncated to whole points.
void syncShapeItems(ShapeProperties &shape, std::optional<int> index, std::optional<QColor> borderColor,
                    std::optional<QColor> fillColor, std::optional<double> borderWidth);

// The text of a border width, "3pt".
QString borderSizeText(int points);
// The width in a picker entry such as "12pt" (line breaks ignored); nothing when it is not a whole
// number followed by "pt".
std::optional<int> parseBorderSizeText(const QString &text);
// The 29 entries of the border-width picker, "1pt" to "29pt".
QStringList borderSizeEntries();

}  // namespace toolbars
