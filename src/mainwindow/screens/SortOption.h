#pragma once

#include <QString>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kSortOptionKey = "sortoption";

// The library's sort order as the settings store it under "sortoption".
enum class SortOption { Manually = 0, NewestOnTop = 1, Name = 2 };

// The stored choice; Manually when missing or out of range.
SortOption storedSortOption(const foundation::UserDefaults &defaults);
void storeSortOption(foundation::UserDefaults &defaults, SortOption option);
// The title of the row that opens the sort panel: "Manually >", "Newest on top >", "Name >".
QString sortButtonTitle(SortOption option);
// The row's own label in the sort panel.
QString sortRowTitle(SortOption option);

}  // namespace mainwindow
