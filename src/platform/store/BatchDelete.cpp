#include "platform/store/BatchDelete_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/StoreQuery_p.h"
#include "platform/store/predicate/SqlQueryBuilder.h"

#include <vector>

namespace store {

Result<QList<ObjectID>> BatchDelete::execute(const FetchRequestBase &request)
{
    const EntityDescription *entity = m_coordinator.model().entity(request.entityName);
    if (!entity)
        return unknownEntityError(request.entityName);
    const QList<PersistentStore *> stores = storesForRequest(m_coordinator, request, entity);
    QList<ObjectID> deletedIDs;
    std::vector<std::pair<PersistentStore *, QString>> statements;
    std::vector<QVariantList> bindings;
    for (PersistentStore *store : stores) {
        SqlQueryBuilder builder(store->schema(), request.entityName);
        auto where = builder.addPredicate(request.predicate);
        if (!where)
            return predicateError(request.entityName, where.error());
        statements.emplace_back(store, QStringLiteral("SELECT %1.\"Z_PK\" FROM %2 WHERE %3")
                                           .arg(builder.rootAlias(), builder.fromClause(), *where));
        bindings.push_back(builder.bindings());
    }
    auto result = PersistentStoreCoordinator::Private::of(m_coordinator).write(stores, [&]() -> Result<void> {
        for (size_t i = 0; i < statements.size(); ++i) {
            PersistentStore *store = statements[i].first;
            SqliteStatement select(store->connection(), statements[i].second);
            if (!select.isValid())
                return makeError(StoreError::Code::SqlFailed, select.errorMessage());
            for (int b = 0; b < bindings[i].size(); ++b)
                select.bindStorageValue(b + 1, bindings[i][b]);
            QList<qint64> keys;
            while (select.step())
                keys << select.int64(0);
            if (select.failed())
                return makeError(StoreError::Code::SqlFailed, select.errorMessage());
            SqliteStatement *remove = store->deleteStatement(entity);
            for (qint64 key : std::as_const(keys)) {
                remove->bindInt64(1, key);
                remove->step();
                const bool failed = remove->failed();
                const QString message = remove->errorMessage();
                remove->reset();
                if (failed)
                    return makeError(StoreError::Code::SqlFailed, message);
                deletedIDs << ObjectID::permanent(entity, store, key);
            }
        }
        return {};
    });
    if (!result)
        return result.error();
    return deletedIDs;
}

}  // namespace store
