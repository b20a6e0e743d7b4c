/*
 * Deletes rows with SQL alone, store by store, carrying out the delete rules without loading
 * objects. In each store the matched keys seed a StoreBatch, which grows its set through cascades,
 * tests the deny rules, then clears references and deletes. That order matters: the deny and
 * nullify queries leave out rows the batch itself deletes, so the set must be complete before
 * either runs. The stores share one coordinator write and one SaveChanges, and an error from any
 * step ends the work at once.
 */
#include "platform/store/BatchDelete_p.h"

#include "platform/store/ChangeLogWriter_p.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/SaveChanges.h"
#include "platform/store/StoreQuery_p.h"
#include "platform/store/predicate/SqlQueryBuilder.h"

#include <QHash>
#include <QSet>

#include <map>
#include <vector>

namespace store {

namespace {

using Keys = QSet<qint64>;

// The set {3, 7} gives "[3,7]" or "[7,3]", since a QSet has no fixed order, and an empty set gives
// "[]". One JSON text needs one bound parameter however many keys it carries; json_each unpacks it
// in the SQL.
QString keyList(const Keys &keys)
{
    QStringList numbers;
    numbers.reserve(keys.size());
    for (qint64 key : keys)
        numbers << QString::number(key);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString table(const EntityDescription *entity)
{
    return PersistentStore::quoted(PersistentStore::tableName(entity));
}

// Runs a statement over rows given as key lists (bound as JSON texts, in order) and collects column 0.
Result<QList<qint64>> selectKeys(PersistentStore *store, const QString &sql, const QStringList &lists)
{
    SqliteStatement select(store->connection(), sql);
    if (!select.isValid())
        return makeError(StoreError::Code::SqlFailed, select.errorMessage());
    for (int i = 0; i < lists.size(); ++i)
        select.bindText(i + 1, lists[i]);
    QList<qint64> keys;
    while (select.step())
        keys << select.int64(0);
    // step() returns false both after the last row and on an error, so this test keeps a broken
    // read from passing as a short list.
    if (select.failed())
        return makeError(StoreError::Code::SqlFailed, select.errorMessage());
    return keys;
}

// The rows of one store a batch deletes (per entity) and those whose references it clears.
class StoreBatch {
public:
    explicit StoreBatch(PersistentStore *store) : m_store(store) {}

    // Adds the rows and, by cascade, the rows they take with them.
    Result<void> addWithCascades(const EntityDescription *entity, const QList<qint64> &keys);
    // Judges the set as it stands, so it must run after the cascades are finished and before
    // apply.
    Result<void> checkDenyRules() const;
    // Clears the references to deleted rows that remain, then deletes the rows, logging both.
    Result<void> apply(SaveChanges &changes);

private:
    // `column` is already quoted for use in SQL, while `key` is the plain relationship name
    // reported with each updated row.
    Result<void> nullify(const EntityDescription *owner, const QString &column, const QString &key,
                         const Keys &targets, SaveChanges &changes);

    PersistentStore *m_store;
    // Filled by addWithCascades and only read afterwards. A key present here counts as handled,
    // which is what ends the cascades.
    std::map<const EntityDescription *, Keys> m_deleted;
};

// Follows cascades with a work list instead of recursion, so a long chain of related rows costs no
// call stack.
Result<void> StoreBatch::addWithCascades(const EntityDescription *entity, const QList<qint64> &keys)
{
    std::vector<std::pair<const EntityDescription *, Keys>> work;
    work.emplace_back(entity, Keys(keys.begin(), keys.end()));
    while (!work.empty()) {
        // Moved out before pop_back destroys the element; the emplace_back further down may also
        // reallocate the vector.
        auto [current, candidates] = std::move(work.back());
        work.pop_back();
        Keys &deleted = m_deleted[current];
        Keys added;
        for (qint64 key : std::as_const(candidates)) {
            if (!deleted.contains(key))
                added.insert(key);
        }
        // Stops cycles: if row 1 cascades to row 2 of another entity and that one cascades back to
        // row 1, the second visit finds 1 already in the set, adds nothing and queries nothing.
        if (added.isEmpty())
            continue;
        deleted.unite(added);
        const QString list = keyList(added);
        for (const RelationshipDescription &relationship : current->relationships()) {
            if (relationship.deleteRule != DeleteRule::Cascade)
                continue;
            QString sql;
            // For a to-many relationship the related rows hold the reference, in the column of the
            // inverse, so the destination table is searched. For a to-one the deleted rows hold it
            // themselves, and their non-null values are the keys to follow.
            if (relationship.isToMany)
                sql = QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2 IN (SELECT value FROM json_each(?1))")
                          .arg(table(relationship.destination), PersistentStore::quoted(relationship.inverse->name));
            else
                sql = QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" IN (SELECT value FROM json_each(?1)) AND %1 IS NOT NULL")
                          .arg(PersistentStore::quoted(relationship.name), table(current));
            auto related = selectKeys(m_store, sql, {list});
            if (!related)
                return related.error();
            if (!related.value().isEmpty())
                work.emplace_back(relationship.destination, Keys(related.value().begin(), related.value().end()));
        }
    }
    return {};
}

Result<void> StoreBatch::checkDenyRules() const
{
    for (const auto &[entity, keys] : m_deleted) {
        const QString list = keyList(keys);
        for (const RelationshipDescription &relationship : entity->relationships()) {
            if (relationship.deleteRule != DeleteRule::Deny)
                continue;
            // Related rows that the batch also deletes do not block it. If row 1 is to go and rows
            // 4 and 5 refer to it through a deny relationship, with only 4 in the set, the list is
            // "[4]" and the query returns 5, which denies the delete. With both in the set it
            // returns nothing. The list "[]" spares no row.
            const auto spared = m_deleted.find(relationship.destination);
            const QString sparedList = spared == m_deleted.end() ? QStringLiteral("[]") : keyList(spared->second);
            QString sql;
            if (relationship.isToMany)
                sql = QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2 IN (SELECT value FROM json_each(?1)) "
                                     "AND \"Z_PK\" NOT IN (SELECT value FROM json_each(?2)) LIMIT 1")
                          .arg(table(relationship.destination), PersistentStore::quoted(relationship.inverse->name));
            else
                sql = QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE \"Z_PK\" IN (SELECT value FROM json_each(?1)) AND %2 IS NOT NULL "
                                     "AND %2 NOT IN (SELECT value FROM json_each(?2)) LIMIT 1")
                          .arg(table(entity), PersistentStore::quoted(relationship.name));
            auto blocking = selectKeys(m_store, sql, {list, sparedList});
            if (!blocking)
                return blocking.error();
            if (!blocking.value().isEmpty())
                return makeError(StoreError::Code::DeleteDenied,
                                 QStringLiteral("%1 rows cannot be deleted while %1.%2 holds rows")
                                     .arg(entity->name(), relationship.name));
        }
    }
    return {};
}

// Finds the remaining rows of `owner` that refer to `targets`, then updates them one at a time,
// because each needs its own log entry and its own record in `changes`.
Result<void> StoreBatch::nullify(const EntityDescription *owner, const QString &column, const QString &key,
                                 const Keys &targets, SaveChanges &changes)
{
    // Holders that are themselves being deleted are left out: they get a Deleted entry from apply
    // and need no Updated entry before it.
    const auto spared = m_deleted.find(owner);
    const QString sparedList = spared == m_deleted.end() ? QStringLiteral("[]") : keyList(spared->second);
    auto holders = selectKeys(m_store,
                              QStringLiteral("SELECT \"Z_PK\" FROM %1 WHERE %2 IN (SELECT value FROM json_each(?1)) "
                                             "AND \"Z_PK\" NOT IN (SELECT value FROM json_each(?2))")
                                  .arg(table(owner), column),
                              {keyList(targets), sparedList});
    if (!holders)
        return holders.error();
    if (holders.value().isEmpty())
        return {};
    SqliteStatement update(m_store->connection(),
                           QStringLiteral("UPDATE %1 SET %2 = NULL, \"Z_OPT\" = \"Z_OPT\" + 1 WHERE \"Z_PK\" = ?").arg(table(owner), column));
    SqliteStatement *select = m_store->selectByKeyStatement(owner);
    if (!update.isValid() || !select)
        return makeError(StoreError::Code::SqlFailed, update.isValid() ? m_store->lastError() : update.errorMessage());
    for (qint64 holder : holders.value()) {
        update.bindInt64(1, holder);
        update.step();
        // The outcome and message are taken before the reset, and the reset comes before the error
        // return, so the statement is ready for the next key on either path.
        const bool failed = update.failed();
        const QString message = update.errorMessage();
        update.reset();
        if (failed)
            return makeError(StoreError::Code::SqlFailed, message);
        // Read back after the update, so the log entry and the reported values show the cleared
        // reference and the raised Z_OPT.
        select->bindInt64(1, holder);
        std::optional<RowValues> row;
        if (select->step())
            row = m_store->readRow(*select, 0, owner);
        select->reset();
        if (!row)
            continue;
        if (auto logged = appendChangeLogEntry(*m_store, ChangeLogEntry::Kind::Updated, owner, holder, &row->values); !logged)
            return logged;
        changes.updated.push_back({ObjectID::permanent(owner, m_store, holder), std::move(*row), nullptr, {key}});
    }
    return {};
}

Result<void> StoreBatch::apply(SaveChanges &changes)
{
    // References are cleared for the whole set before the first row is deleted, so no step leaves
    // a nullified relationship pointing at a row already gone.
    for (const auto &[entity, keys] : m_deleted) {
        // References held by rows that stay: inverses of this entity's relationships, and references
        // from other entities without an inverse.
        for (const RelationshipDescription *incoming : entity->incomingRelationships()) {
            // A to-many relationship has no column to clear; its references sit in the to-one
            // column on the other side.
            if (incoming->isToMany)
                continue;
            if (incoming->inverse && incoming->inverse->deleteRule != DeleteRule::Nullify)
                continue;  // cascade deleted the holders; deny was checked
            if (!m_store->holdsEntity(incoming->entity))
                continue;
            if (auto cleared = nullify(incoming->entity, PersistentStore::quoted(incoming->name), incoming->name, keys, changes);
                !cleared)
                return cleared;
        }
    }
    for (const auto &[entity, keys] : m_deleted) {
        SqliteStatement *remove = m_store->deleteStatement(entity);
        SqliteStatement *select = m_store->selectByKeyStatement(entity);
        if (!remove || !select)
            return makeError(StoreError::Code::SqlFailed, m_store->lastError());
        // The row is read before it is removed because the log entry takes its record name from
        // the values. If the row cannot be read, the entry is written without a name.
        for (qint64 key : keys) {
            select->bindInt64(1, key);
            std::optional<RowValues> row;
            if (select->step())
                row = m_store->readRow(*select, 0, entity);
            select->reset();
            remove->bindInt64(1, key);
            remove->step();
            const bool failed = remove->failed();
            const QString message = remove->errorMessage();
            remove->reset();
            if (failed)
                return makeError(StoreError::Code::SqlFailed, message);
            if (auto logged = appendChangeLogEntry(*m_store, ChangeLogEntry::Kind::Deleted, entity, key, row ? &row->values : nullptr);
                !logged)
                return logged;
            changes.deleted.push_back(ObjectID::permanent(entity, m_store, key));
        }
    }
    return {};
}

}  // namespace

// Builds the queries for all stores before the write begins, so an unknown entity or an unusable
// predicate returns its error without starting one.
Result<BatchDelete::Outcome> BatchDelete::execute(const FetchRequestBase &request)
{
    const EntityDescription *entity = m_coordinator.model().entity(request.entityName);
    if (!entity)
        return unknownEntityError(request.entityName);
    const QList<PersistentStore *> stores = storesForRequest(m_coordinator, request, entity);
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
    Outcome outcome;
    outcome.changes = std::make_shared<SaveChanges>();
    outcome.changes->model = PersistentStoreCoordinator::Private::of(m_coordinator).model;
    auto written = PersistentStoreCoordinator::Private::of(m_coordinator).write(stores, [&]() -> Result<void> {
        for (size_t i = 0; i < statements.size(); ++i) {
            PersistentStore *store = statements[i].first;
            SqliteStatement select(store->connection(), statements[i].second);
            if (!select.isValid())
                return makeError(StoreError::Code::SqlFailed, select.errorMessage());
            for (int b = 0; b < bindings[i].size(); ++b)
                select.bindStorageValue(b + 1, bindings[i][b]);
            // The keys are collected in full before anything is changed, so the deletes cannot
            // disturb the select that finds them.
            QList<qint64> keys;
            while (select.step())
                keys << select.int64(0);
            if (select.failed())
                return makeError(StoreError::Code::SqlFailed, select.errorMessage());
            // Holds just the rows the predicate chose; rows reached by cascade appear only in
            // changes->deleted.
            for (qint64 key : std::as_const(keys))
                outcome.matched << ObjectID::permanent(entity, store, key);
            // A new batch per store, since primary keys are local to a store: key 5 in two stores
            // means two different rows.
            StoreBatch batch(store);
            if (auto added = batch.addWithCascades(entity, keys); !added)
                return added;
            if (auto allowed = batch.checkDenyRules(); !allowed)
                return allowed;
            if (auto applied = batch.apply(*outcome.changes); !applied)
                return applied;
        }
        return {};
    });
    if (!written)
        return written.error();
    return outcome;
}

}  // namespace store
