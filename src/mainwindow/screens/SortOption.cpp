/*
 * Converts the library's sort choice between the integer kept in the defaults and the titles on
 * screen.
 */
#include "mainwindow/screens/SortOption.h"

#include "platform/foundation/UserDefaults.h"

namespace mainwindow {

SortOption storedSortOption(const foundation::UserDefaults &defaults)
{
    // Checked as the full qint64 before the cast, so a stored 3 or -1 gives Manually. The upper
    // bound 2 is Name, so a further enumerator needs it raised.
    const qint64 value = defaults.integer(QString::fromLatin1(kSortOptionKey));
    return value >= 0 && value <= 2 ? SortOption(value) : SortOption::Manually;
}

void storeSortOption(foundation::UserDefaults &defaults, SortOption option)
{
    defaults.setInteger(QString::fromLatin1(kSortOptionKey), int(option));
}

QString sortButtonTitle(SortOption option)
{
    return sortRowTitle(option) + QStringLiteral(" >");
}

QString sortRowTitle(SortOption option)
{
    switch (option) {
    case SortOption::Manually: return QStringLiteral("Manually");
    case SortOption::NewestOnTop: return QStringLiteral("Newest on top");
    case SortOption::Name: return QStringLiteral("Name");
    }
    return {};
}

}  // namespace mainwindow
