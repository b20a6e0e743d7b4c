/*
 * Turns picker positions into cell numbers and cell numbers into colours, and reads the list those
 * numbers index. A tap goes through colorGridCellNumberAt to a number, which colorGridCellColor
 * looks up in the entries that colorListFromPropertyList returned. A cell and its colour are
 * linked by position alone, so an entry has to keep its place in the list even when it holds no
 * usable colour.
 */
#include "toolbars/ColorGrid.h"

#include <QXmlStreamReader>

#include <cmath>

namespace toolbars {

std::optional<int> colorGridCellNumber(int section, int item)
{
    if (section < 0 || section >= kColorGridSections || item < 0 || item >= kColorGridItemsPerSection)
        return std::nullopt;
    return section * kColorGridItemsPerSection + item;
}

QColor colorFromHexString(const QString &text)
{
    QString digits = text.trimmed().toUpper();
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() != 6)
        return QColor(142, 142, 147);
    unsigned value = 0;
    for (const QChar c : digits) {
        const int digit = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0'
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ? c.unicode() - 'A' + 10
                                                                              : -1;
        // Keeps what was read so far: "12G456" stops with value 0x12, which is red 0, green 0,
        // blue 18.
        if (digit < 0)
            break;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return QColor::fromRgbF(((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
                            (value & 0xFF) / 255.0f, 1.0f);
}

std::optional<QColor> colorGridCellColor(int number, const QStringList &entries)
{
    if (number < 0 || number >= kColorGridCellCount || number >= entries.size())
        return std::nullopt;
    // Tested after the range check, so cell 0 also needs an entry in the list; its text is
    // ignored.
    if (number == 0)
        return QColor(Qt::transparent);
    return colorFromHexString(entries[number]);
}

QStringList colorListFromPropertyList(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QStringList entries;
    int depth = 0;       // element depth below <plist>
    bool inRoot = false;  // inside the root <array>
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // With <plist> at depth 1, the root array sits at depth 2 and its entries at depth 3.
            if (depth == 2 && xml.name() == QLatin1String("array")) {
                inRoot = true;
            } else if (inRoot && depth == 3) {
                const bool isString = xml.name() == QLatin1String("string");
                const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
                // readElementText has already consumed the closing tag, so the EndElement branch
                // never sees it. Without this step the next entry would count as depth 4 and be
                // skipped.
                --depth;
                // A non-string still adds an empty entry, so later colours stay on their cells.
                entries << (isString ? text : QString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2 && inRoot)
                inRoot = false;
            --depth;
        }
    }
    // Malformed XML discards the entries read before the error too.
    if (xml.hasError())
        return {};
    return entries;
}

namespace {

constexpr double kCellGap = 2;

}  // namespace

QRectF colorGridCellRect(int section, int item, const QSizeF &area)
{
    // Ten columns have nine gaps: an area 218 wide gives (218 − 18) / 10 = 20 per cell, with cells
    // starting at 0, 22, 44 and so on.
    const double width = (area.width() - kCellGap * (kColorGridItemsPerSection - 1)) / kColorGridItemsPerSection;
    const double height = (area.height() - kCellGap * (kColorGridSections - 1)) / kColorGridSections;
    return {item * (width + kCellGap), section * (height + kCellGap), width, height};
}

std::optional<int> colorGridCellNumberAt(const QPointF &point, const QSizeF &area)
{
    if (area.isEmpty() || point.x() < 0 || point.y() < 0)
        return std::nullopt;
    // The extra gap makes the step one cell plus one gap, (218 + 2) / 10 = 22 for a width of 218.
    const double stepX = (area.width() + kCellGap) / kColorGridItemsPerSection;
    const double stepY = (area.height() + kCellGap) / kColorGridSections;
    const int item = static_cast<int>(std::floor(point.x() / stepX));
    const int section = static_cast<int>(std::floor(point.y() / stepY));
    const auto number = colorGridCellNumber(section, item);
    // The division assigns a gap to the cell before it: x = 21 gives item 0, whose cell ends at
    // 20, so the rectangle has to decide.
    if (!number || !colorGridCellRect(section, item, area).contains(point))
        return std::nullopt;
    return number;
}

}  // namespace toolbars
