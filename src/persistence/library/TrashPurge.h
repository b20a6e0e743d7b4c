#pragma once

#include <QDateTime>

namespace persistence {

class PersistenceManager;

// Notes stay in the trash this long after `deletedDate`.
inline constexpr qint64 kTrashExpirySeconds = 2592000;

// Posted on the default notification centre from the main queue after a purge deleted notes.
inline constexpr const char *kRefreshTrashStateNotification = "refreshTrashStateNotification";

// Deletes (with tombstones) every note of the trash folder whose `deletedDate` is at least 30 days
// before `now`, on a new writing context under privateObjectContext, and saves it. Returns at once.
// When nothing expired nothing is saved and nothing posted; otherwise the save's completion posts
// kRefreshTrashStateNotification once. Folders in the trash stay.
void purgeExpiredTrash(PersistenceManager &manager, const QDateTime &now = QDateTime::currentDateTimeUtc());

}  // namespace persistence
