#pragma once

#include <QList>

#include <optional>

namespace toolbars {

// The brush size picker's rules: the sixteen sizes and which one is marked. At most one size is marked;
// a size not in the list never marks anything anew.
class SizeSelection {
public:
    // 1, 2, 3, 4, 5, 7, 10, 13, 15, 20, 25, 30, 35, 40, 45, 50 points.
    static const QList<double> &brushsizes();

    // The marked position; 0 at first, −1 for none.
    int selectedIndex() const { return mSelectedSizeIndex; }
    // Marks the size exactly equal to `size`; false, changing nothing, when none is equal.
    bool selectSize(double size);
    void deselectAll() { mSelectedSizeIndex = -1; }
    // A tap on `row`: marks it and gives the size to report; nothing for a row outside the list.
    std::optional<double> tap(int row);
    // The size the delayed set-up marks again: the remembered position's (the first for a fresh picker).
    std::optional<double> rememberedSize() const;

private:
    int mSelectedSizeIndex = 0;
};

}  // namespace toolbars
