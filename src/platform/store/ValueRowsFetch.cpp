/*
 * Reads chosen columns of matching rows directly with SQL and returns them as plain value lists,
 * creating no objects. The request is checked against the model first, then one SELECT is built
 * and run per store and its rows are appended to a shared list. The position of a property decides
 * both its column in the SELECT and its place in each row.
 */
#include "platform/store/ValueRowsFetch.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SqliteStatement.h"
#include "platform/store/StoreQuery_p.h"
#include "platform/store/predicate/SqlQueryBuilder.h"

#include <vector>

namespace store {

namespace {

StoreError refused(const QString &message)
{
    return makeError(StoreError::Code::UnknownKey, message);
}

}  // namespace

Result<QList<QVariantList>> fetchValueRows(ManagedObjectContext &context, const FetchRequestBase &request)
{
    PersistentStoreCoordinator &coordinator = context.coordinator();
    const EntityDescription *entity = coordinator.model().entity(request.entityName);
    if (!entity)
        return unknownEntityError(request.entityName);
    // Each store is queried separately, so an order, limit or distinct rule put into the SQL would
    // hold within one store but not across the joined result.
    if (!request.sortDescriptors.isEmpty() || !request.propertiesToGroupBy.isEmpty() || request.returnsDistinctResults
        || request.fetchLimit > 0 || request.fetchOffset > 0)
        return refused(QStringLiteral("A fetch of value rows of \"%1\" reads the rows as they are").arg(entity->name()));
    // Per property: the attribute, or none for the row's own ID.
    std::vector<const AttributeDescription *> attributes;
    for (const QString &property : request.propertiesToFetch) {
        const AttributeDescription *attribute = entity->attribute(property);
        // The name stands for the row's ID only if the entity has no attribute or relationship
        // called that. A null entry keeps the property's place in the list.
        if (!attribute && property == QLatin1String(kObjectIDProperty) && !entity->relationship(property)) {
            attributes.push_back(nullptr);
            continue;
        }
        if (!attribute || attribute->isTransient)
            return refused(QStringLiteral("\"%1\" has no stored attribute \"%2\"").arg(entity->name(), property));
        attributes.push_back(attribute);
    }
    QList<QVariantList> rows;
    for (PersistentStore *store : storesForRequest(coordinator, request, entity)) {
        // The builder works from one store's schema, so predicate, columns and bindings are made
        // anew for each store.
        SqlQueryBuilder builder(store->schema(), request.entityName);
        auto where = builder.addPredicate(request.predicate);
        if (!where)
            return predicateError(request.entityName, where.error());
        QStringList columns;
        for (size_t i = 0; i < attributes.size(); ++i) {
            if (!attributes[i]) {
                columns << builder.primaryKeyColumn();
                continue;
            }
            auto column = builder.columnForKeyPath(request.propertiesToFetch[qsizetype(i)]);
            if (!column)
                return predicateError(request.entityName, column.error());
            columns << *column;
        }
        // The FROM clause is asked for last, after the predicate and all columns have gone through
        // the builder.
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(columns.join(QStringLiteral(", ")), builder.fromClause(), *where);
        // Held while this store's rows are stepped and released before the next store, so rows of
        // two stores need not show the same moment.
        auto storeLock = coordinator.lockStores();
        QString error;
        auto bound = boundFetchStatement(store->statement(sql, &error), error, request.entityName, builder.bindings());
        if (!bound)
            return bound.error();
        const std::shared_ptr<SqliteStatement> statement = std::move(bound).value();
        while (statement->step()) {
            QVariantList row;
            row.reserve(qsizetype(attributes.size()));
            // Example: for a name attribute followed by kObjectIDProperty, column 0 is read by the
            // attribute's type and column 1 as the integer key of a permanent ID.
            for (size_t i = 0; i < attributes.size(); ++i) {
                if (attributes[i])
                    row.append(statement->attribute(int(i), attributes[i]->type));
                else
                    row.append(QVariant::fromValue(ObjectID::permanent(entity, store, statement->int64(int(i)))));
            }
            rows.append(std::move(row));
        }
        // The loop ends on a failure as well as after the last row; this tells them apart. On
        // failure the rows already read, earlier stores' included, are not returned.
        if (auto failure = finishFetchStatement(*statement, request.entityName))
            return *failure;
    }
    return rows;
}

}  // namespace store
