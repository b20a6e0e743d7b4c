#pragma once

#include <QDateTime>
#include <QString>

namespace community::screens {

// A count as the rows show it: "1.25K", "3.40M", or the number itself below a thousand.
QString formattedCount(qint64 count);
// How long ago a note was published, for its row: "now", "5m", "3h", "2d", then the date.
QString publishedAgo(const QDateTime &published, const QDateTime &now);

}  // namespace community::screens
