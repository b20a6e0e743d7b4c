#include "search/SearchResult.h"

#include <QLocale>

namespace search {

QString foundCountText(int count)
{
    return QString::number(count) + QStringLiteral(" Found");
}

// Qt has no medium date style: the abbreviated month, the day and the full year stand in for it.
QString lastUpdateText(const QDateTime &lastUpdate, const QLocale &locale)
{
    if (!lastUpdate.isValid())
        return QString();
    const QDateTime local = lastUpdate.toLocalTime();
    return locale.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

}  // namespace search
