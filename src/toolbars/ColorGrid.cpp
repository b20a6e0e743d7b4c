#include "toolbars/ColorGrid.h"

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
    if (number == 0)
        return QColor(Qt::transparent);
    return colorFromHexString(entries[number]);
}

}  // namespace toolbars
