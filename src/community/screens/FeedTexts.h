#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

namespace community::screens {

// A count as the rows show it: "1.25K", "3.40M", or the number itself below a thousand.
QString formattedCount(qint64 count);
// A count with its noun, singular for one: "1 page", "1.25K likes".
QString countOf(qint64 count, const QString &singular, const QString &plural);
// A description as rich text whose # words are links "tag:TAG" (lower case) in `linkColour`.
QString descriptionWithTagLinks(const QString &description, const QColor &linkColour);
// How long ago a note was published, for its row: "now", "5m", "3h", "2d", then the date.
QString publishedAgo(const QDateTime &published, const QDateTime &now);

}  // namespace community::screens
