#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace toolbars {

// The fixed colour grid of the colour picker: 16 sections of 10 cells, one colour-list entry per cell.
inline constexpr int kColorGridSections = 16;
inline constexpr int kColorGridItemsPerSection = 10;
inline constexpr int kColorGridCellCount = kColorGridSections * kColorGridItemsPerSection;

// The number of the cell at (section, item): section × 10 + item, 0 … 159 row by row, however often
// cells are reused. Nothing for a position outside the grid.
std::optional<int> colorGridCellNumber(int section, int item);

// Six hexadecimal digits (red, green, blue), optionally after "#", blanks and line breaks around, any
// letter case, as an opaque colour. Reading stops at the first character that is not a hexadecimal
// digit (none at all gives black). Any other length gives the system gray (142, 142, 147).
QColor colorFromHexString(const QString &text);

// The colour a tap on cell `number` picks from the colour list: cell 0 is always the clear colour;
// nothing for a number with no entry in the list or outside the grid.
std::optional<QColor> colorGridCellColor(int number, const QStringList &entries);

// The entries of the colour list file: a property list whose root array holds strings. Empty when the
// bytes are no such list; entries that are not strings read as empty strings (they give gray).
QStringList colorListFromPropertyList(const QByteArray &bytes);

// Where cell (section, item) lies in a grid filling `area`: 10 columns, 16 rows, 2 points between cells.
QRectF colorGridCellRect(int section, int item, const QSizeF &area);
// The number of the cell under `point` in a grid filling `area`; nothing between or outside the cells.
std::optional<int> colorGridCellNumberAt(const QPointF &point, const QSizeF &area);

}  // namespace toolbars
