/*
 * Looks up a note's stored recordings and derives from a row's dates the length and label to show
 * for it.
 */
#include "media/recording/RecordingList.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/fetch/FetchHelpers.h"

#include <QLocale>

namespace media {

QList<std::shared_ptr<persistence::Recording>> fetchRecordings(const QString &noteRecordName,
                                                               store::ManagedObjectContext &context)
{
    return persistence::fetchSortedObjects<persistence::Recording>(
        persistence::predicateFor(QStringLiteral("parent.recordName = %@"), {noteRecordName}),
        store::SortDescriptor{QStringLiteral("added"), true}, context);
}

double recordingDuration(const persistence::Recording &recording)
{
    const auto start = recording.startdate();
    const auto end = recording.enddate();
    if (!start || !end || !start->isValid() || !end->isValid())
        return 0;
    // The difference is taken in milliseconds, so fractions survive: 90250 ms gives 90.25.
    return std::max<qint64>(0, start->msecsTo(*end)) / 1000.0;
}

QString recordingLabel(const persistence::Recording &recording)
{
    const auto start = recording.startdate();
    if (!start || !start->isValid())
        return {};
    // The start is converted to local time first. With “a” in the format, “hh” counts in twelve
    // hours, so 14:05 reads as 02:05 followed by the afternoon mark.
    return QLocale().toString(start->toLocalTime(), QStringLiteral("yyyy-MM-dd hh:mm a"));
}

}  // namespace media
