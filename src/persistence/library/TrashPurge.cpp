/*
 * Deletes notes whose time in the trash has run out. The cutoff and predicate are built on the
 * calling thread, while the fetch, the deletions and the save run later in the writing context's
 * block.
 */
#include "persistence/library/TrashPurge.h"

#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/library/StoreCopies.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDebug>

namespace persistence {

void purgeExpiredTrash(PersistenceManager &manager, const QDateTime &now)
{
    qInfo("deleteExpiredNotesInTrash");
    // With `now` at 31 January 12:00 UTC the cutoff is 1 January 12:00 UTC, and a note deleted at
    // exactly that instant is included.
    const QDateTime cutoff = now.addSecs(-kTrashExpirySeconds);
    const store::Predicate expired =
        predicateFor(QStringLiteral("parent.parent.recordName = %@ AND deletedDate <= %@"),
                     {QString::fromLatin1(kTrashRecordName), cutoff});
    auto context = manager.newWritingContext();
    // The queued block does not keep the manager alive; if it is gone by then, nothing is deleted.
    std::weak_ptr<PersistenceManager> weakManager = manager.shared_from_this();
    context->perform([context, expired, weakManager] {
        const auto manager = weakManager.lock();
        if (!manager)
            return;
        const auto notes = fetchObjects<Note>(expired, *context);
        if (notes.isEmpty())
            return;
        for (const auto &note : notes)
            deleteNoteWithTombstone(*note);
        manager->saveContext(context, [](const Result<void> &saved) {
            if (saved.ok())
                foundation::NotificationCenter::defaultCenter().post(
                    QString::fromLatin1(kRefreshTrashStateNotification));
        });
    });
}

}  // namespace persistence
