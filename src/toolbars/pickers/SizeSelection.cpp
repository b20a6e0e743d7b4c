/*
 * Keeps the marked size as an index into a fixed list, changing it only to a valid row or to −1.
 */
#include "toolbars/pickers/SizeSelection.h"

namespace toolbars {

const QList<double> &SizeSelection::brushsizes()
{
    static const QList<double> sizes{1, 2, 3, 4, 5, 7, 10, 13, 15, 20, 25, 30, 35, 40, 45, 50};
    return sizes;
}

bool SizeSelection::selectSize(double size)
{
    // Compares with ==, without tolerance: 7 gives row 5, while 7.5 gives −1 and keeps the old
    // mark.
    const qsizetype row = brushsizes().indexOf(size);
    if (row < 0)
        return false;
    mSelectedSizeIndex = static_cast<int>(row);
    return true;
}

std::optional<double> SizeSelection::tap(int row)
{
    if (row < 0 || row >= brushsizes().size())
        return std::nullopt;
    mSelectedSizeIndex = row;
    return brushsizes()[row];
}

std::optional<double> SizeSelection::rememberedSize() const
{
    if (mSelectedSizeIndex < 0 || mSelectedSizeIndex >= brushsizes().size())
        return std::nullopt;
    return brushsizes()[mSelectedSizeIndex];
}

}  // namespace toolbars
