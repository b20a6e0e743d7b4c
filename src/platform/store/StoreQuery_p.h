// Internal to platform/store: pieces shared by the queries that read or delete rows in SQL.
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreError.h"
#include "platform/store/predicate/PredicateError.h"

#include <QList>

#include <memory>
#include <optional>

namespace store {

class EntityDescription;
class PersistentStore;
class PersistentStoreCoordinator;
class SqliteStatement;

// The stores a request reads: those holding the entity, limited to the request's affected stores.
QList<PersistentStore *> storesForRequest(const PersistentStoreCoordinator &coordinator, const FetchRequestBase &request,
                                          const EntityDescription *entity);
StoreError predicateError(const QString &entity, const PredicateError &error);
StoreError unknownEntityError(const QString &entity);
// A fetch's prepared statement with the query builder's values bound in order; a statement that could not
// be prepared (null, with the connection's error) is the fetch's error.
Result<std::shared_ptr<SqliteStatement>> boundFetchStatement(std::shared_ptr<SqliteStatement> statement,
                                                             const QString &prepareError, const QString &entityName,
                                                             const QVariantList &bindings);
// Resets a fetch statement after its rows were read, and turns a failed step into the fetch's error.
std::optional<StoreError> finishFetchStatement(SqliteStatement &statement, const QString &entityName);

}  // namespace store
