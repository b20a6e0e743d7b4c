/*
 * Shared steps for a fetch: choosing the stores it reads, binding values to its prepared
 * statement, and closing that statement once the rows are read. The caller steps through the rows
 * itself between binding and finishing. A failed preparation or a failed step becomes an SqlFailed
 * error that names the entity.
 */
#include "platform/store/StoreQuery_p.h"

#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqliteStatement.h"

namespace store {

QList<PersistentStore *> storesForRequest(const PersistentStoreCoordinator &coordinator, const FetchRequestBase &request,
                                          const EntityDescription *entity)
{
    QList<PersistentStore *> stores;
    // The result follows the coordinator's store order, and an empty affectedStores sets no limit.
    for (PersistentStore *store : coordinator.persistentStores()) {
        if (!store->holdsEntity(entity))
            continue;
        if (!request.affectedStores.isEmpty() && !request.affectedStores.contains(store))
            continue;
        stores << store;
    }
    return stores;
}

StoreError predicateError(const QString &entity, const PredicateError &error)
{
    return makeError(StoreError::Code::InvalidPredicate,
                     QStringLiteral("Fetch of \"%1\": %2").arg(entity, error.toString()));
}

StoreError unknownEntityError(const QString &entity)
{
    return makeError(StoreError::Code::UnknownEntity, QStringLiteral("The model has no entity \"%1\"").arg(entity));
}

Result<std::shared_ptr<SqliteStatement>> boundFetchStatement(std::shared_ptr<SqliteStatement> statement,
                                                             const QString &prepareError, const QString &entityName,
                                                             const QVariantList &bindings)
{
    if (!statement)
        return makeError(StoreError::Code::SqlFailed, QStringLiteral("Fetch of \"%1\": %2").arg(entityName, prepareError));
    // The list counts from 0 and binding positions from 1, so bindings[0] goes to position 1.
    for (int i = 0; i < bindings.size(); ++i)
        statement->bindStorageValue(i + 1, bindings[i]);
    return statement;
}

std::optional<StoreError> finishFetchStatement(SqliteStatement &statement, const QString &entityName)
{
    // Failure and message are copied before the reset. The check is needed because step() returns
    // false both at the end of the rows and on an error.
    const bool failed = statement.failed();
    const QString message = statement.errorMessage();
    statement.reset();
    if (failed)
        return makeError(StoreError::Code::SqlFailed, QStringLiteral("Fetch of \"%1\": %2").arg(entityName, message));
    return std::nullopt;
}

}  // namespace store
