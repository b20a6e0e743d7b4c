/*
 * Removes the tombstone rows of a list of record names in one batch on a new sync context. The run
 * works from a single copy of the list taken under the lock, so names set after that do not affect
 * it, and the lock is not held during the store work. An empty list ends the run before a context
 * is made.
 */
#include "sync/ClearDeletedCloudKitObjectsOperation.h"

#include "persistence/entities/LocalEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>

namespace cloudsync {

ClearDeletedCloudKitObjectsOperation::ClearDeletedCloudKitObjectsOperation(
    persistence::PersistenceManager &manager)
    : m_manager(manager)
{
}

QStringList ClearDeletedCloudKitObjectsOperation::deletedIDs() const
{
    std::lock_guard lock(m_mutex);
    return m_deletedIDs;
}

void ClearDeletedCloudKitObjectsOperation::setDeletedIDs(const QStringList &recordNames)
{
    std::lock_guard lock(m_mutex);
    m_deletedIDs = recordNames;
}

void ClearDeletedCloudKitObjectsOperation::main()
{
    const QStringList names = deletedIDs();
    if (names.isEmpty())
        return;
    qInfo("ClearDeletedCloudKitObjectsOperation.main()");

    const std::shared_ptr<store::ManagedObjectContext> context = m_manager.newSyncContext();
    context->setAutomaticallyMergesChangesFromParent(false);
    // Waits for the block, so the captured locals stay valid and the operation does not finish
    // before the delete has.
    context->performAndWait([&] {
        store::FetchRequest<persistence::DeletedCloudKitObject> request;
        // The whole list fills the one placeholder.
        request.predicate = persistence::predicateFor(QStringLiteral("recordName IN %@"), {names});
        auto deleted = context->executeBatchDelete(
            request, {m_manager.mainThreadManagedObjectContext(), m_manager.privateObjectContext()});
        if (!deleted)
            qWarning().noquote() << QStringLiteral("Error deleting from CoreData: ") +
                                        deleted.error().message;
        // The batch leaves the context without changes; saving it is the chain's usual last step.
        (void)m_manager.saveCloudManagedObjectContext(context);
    });
}

}  // namespace cloudsync
