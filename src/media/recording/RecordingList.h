#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace persistence {
class Recording;
}
namespace store {
class ManagedObjectContext;
}

namespace media {

// The recordings of a note ("parent.recordName = %@"), oldest first (by `added`). A failed fetch is
// logged and gives none. Runs on the context's queue.
QList<std::shared_ptr<persistence::Recording>> fetchRecordings(const QString &noteRecordName,
                                                               store::ManagedObjectContext &context);

// The seconds from `startdate` to `enddate`; 0 when either is missing or the end is not after the start.
double recordingDuration(const persistence::Recording &recording);

// How the list of recordings names one: its start, "yyyy-MM-dd hh:mm a" in local time ("" without one).
QString recordingLabel(const persistence::Recording &recording);

}  // namespace media
