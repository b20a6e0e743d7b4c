/*
 * Turns a fetch request into one SELECT per store and returns each row as a map from property name
 * to value. Every requested key path is first resolved against the model into a ColumnKind, which
 * later decides both the SQL column and how its result is read back. The lists of properties and
 * kinds run in parallel, and their index is also the result column index, so their order must not
 * diverge. With several stores, rows gather in one vector and then pass through regrouping,
 * sorting, duplicate removal and limiting, in that order.
 */
#include "platform/store/DictionaryFetch_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreQuery_p.h"
#include "platform/store/predicate/SqlQueryBuilder.h"
#include "platform/store/predicate/StorageValue.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace store {

namespace {

// What a dictionary column holds: the attribute type at the end of a key path, a to-one key, or the
// row's own key.
struct ColumnKind {
    bool isAttribute = true;
    AttributeType type = AttributeType::String;
    // Entity of the ObjectID built from the column; null for attributes and the count.
    const EntityDescription *destination = nullptr;
    bool isRowKey = false;
    // Goes with isAttribute = true, so the count is read back like an Integer64 attribute.
    bool isCount = false;
};

// Walks the key path one component at a time and gives nullopt for whatever one column can't hold.
// For "parent.title", "parent" must be a to-one relationship, so the walk moves to its
// destination, where "title" gives the attribute type. "parent" alone gives a key into the
// destination entity.
std::optional<ColumnKind> columnKind(const EntityDescription *entity, const QString &keyPath)
{
    // An attribute or relationship declared under this name takes precedence over the row's own
    // key.
    if (keyPath == QLatin1String(kObjectIDProperty) && !entity->attribute(keyPath) && !entity->relationship(keyPath))
        return ColumnKind{false, AttributeType::Integer64, entity, true};
    if (keyPath == QLatin1String(kCountProperty))
        return ColumnKind{true, AttributeType::Integer64, nullptr, false, true};
    const QStringList components = keyPath.split(QLatin1Char('.'));
    const EntityDescription *current = entity;
    for (int i = 0; i < components.size(); ++i) {
        const bool last = i == components.size() - 1;
        if (const AttributeDescription *attribute = current->attribute(components[i])) {
            // An attribute can't be followed further, and a transient one has no stored column.
            if (!last || attribute->isTransient)
                return std::nullopt;
            return ColumnKind{true, attribute->type, nullptr};
        }
        const RelationshipDescription *relationship = current->relationship(components[i]);
        if (!relationship || relationship->isToMany)
            return std::nullopt;
        if (last)
            return ColumnKind{false, AttributeType::Integer64, relationship->destination};
        current = relationship->destination;
    }
    return std::nullopt;
}

}  // namespace

// Names are checked before a store is read, and a failure in one store discards the rows of those
// before it. When no store matches the request, the result is an empty list.
Result<QList<QVariantMap>> DictionaryFetch::execute(const FetchRequestBase &request)
{
    const EntityDescription *entity = m_coordinator.model().entity(request.entityName);
    if (!entity)
        return unknownEntityError(request.entityName);
    QStringList properties = request.propertiesToFetch;
    // Filled in before the grouping checks, so a grouped request that names no properties is
    // checked against these defaults.
    if (properties.isEmpty()) {
        for (const auto &attribute : entity->attributes()) {
            if (!attribute.isTransient)
                properties << attribute.name;
        }
        for (const RelationshipDescription *relationship : entity->toOneRelationships())
            properties << relationship->name;
    }
    std::vector<ColumnKind> kinds;
    const bool grouped = !request.propertiesToGroupBy.isEmpty();
    for (const QString &group : request.propertiesToGroupBy) {
        const auto kind = columnKind(entity, group);
        if (!kind || !kind->isAttribute || kind->isCount)
            return makeError(StoreError::Code::UnknownKey,
                             QStringLiteral("\"%1\" can group only by stored attributes, not \"%2\"").arg(entity->name(), group));
        // Merging looks up group values by name in the fetched rows; a group left out would read
        // as null there and distinct groups would collapse into one.
        if (!properties.contains(group))
            return makeError(StoreError::Code::UnknownKey,
                             QStringLiteral("\"%1\" groups by \"%2\", which it does not fetch").arg(entity->name(), group));
    }
    for (const QString &property : properties) {
        auto kind = columnKind(entity, property);
        // A count has a meaning only per group, so without grouping it is refused like an unknown
        // name.
        if (kind && kind->isCount && !grouped)
            kind.reset();
        if (!kind)
            return makeError(StoreError::Code::UnknownKey,
                             QStringLiteral("\"%1\" has no stored property \"%2\"").arg(entity->name(), property));
        kinds.push_back(*kind);
    }
    const QList<PersistentStore *> stores = storesForRequest(m_coordinator, request, entity);
    const bool merged = stores.size() > 1;
    struct Row {
        QVariantMap values;
        // Filled only when several stores are merged.
        QVariantList sortKeys;
    };
    std::vector<Row> rows;
    for (PersistentStore *store : stores) {
        // Made anew for each store, since columns and bindings depend on that store's schema.
        SqlQueryBuilder builder(store->schema(), request.entityName);
        auto where = builder.addPredicate(request.predicate);
        if (!where)
            return predicateError(request.entityName, where.error());
        QStringList columns;
        for (size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i].isRowKey) {
                columns << builder.primaryKeyColumn();
                continue;
            }
            if (kinds[i].isCount) {
                columns << QStringLiteral("COUNT(*)");
                continue;
            }
            auto column = builder.columnForKeyPath(properties[int(i)]);
            if (!column)
                return predicateError(request.entityName, column.error());
            columns << *column;
        }
        QStringList groupColumns;
        for (const QString &group : request.propertiesToGroupBy) {
            auto column = builder.columnForKeyPath(group);
            if (!column)
                return predicateError(request.entityName, column.error());
            groupColumns << *column;
        }
        QStringList order;
        QStringList sortColumns;
        for (const SortDescriptor &descriptor : request.sortDescriptors) {
            auto column = builder.columnForKeyPath(descriptor.keyPath);
            if (!column)
                return predicateError(request.entityName, column.error());
            order << *column + (descriptor.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
            sortColumns << *column;
        }
        // Assembled after all key paths have gone through the builder, because fromClause() must
        // cover the tables they reach. When merging, the sort columns are selected too, behind the
        // properties, so that rows can be compared in memory.
        QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4")
                          .arg(request.returnsDistinctResults ? QStringLiteral("DISTINCT ") : QString(),
                               (merged ? columns + sortColumns : columns).join(QStringLiteral(", ")),
                               builder.fromClause(), *where);
        if (!groupColumns.isEmpty())
            sql += QStringLiteral(" GROUP BY ") + groupColumns.join(QStringLiteral(", "));
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        // SQLite accepts OFFSET only after LIMIT, and a negative limit means no bound: offset 5
        // without a limit gives "LIMIT -1 OFFSET 5". When merging, neither can go into SQL, as a
        // store can't know how many of its rows the others push back.
        if (!merged && (request.fetchLimit > 0 || request.fetchOffset > 0))
            sql += QStringLiteral(" LIMIT %1 OFFSET %2")
                       .arg(request.fetchLimit > 0 ? request.fetchLimit : -1)
                       .arg(std::max(0, request.fetchOffset));
        // Held until this store's rows are read. The statement is declared later, so its pointer
        // is released before the lock.
        auto storeLock = m_coordinator.lockStores();
        QString error;
        auto bound = boundFetchStatement(store->statement(sql, &error), error, request.entityName, builder.bindings());
        if (!bound)
            return bound.error();
        const std::shared_ptr<SqliteStatement> statement = std::move(bound).value();
        while (statement->step()) {
            Row row;
            for (int i = 0; i < properties.size(); ++i) {
                const ColumnKind &kind = kinds[i];
                QVariant value;
                if (kind.isAttribute)
                    value = statement->attribute(i, kind.type);
                else if (!statement->isNull(i))
                    value = QVariant::fromValue(ObjectID::permanent(kind.destination, store, statement->int64(i)));
                // Nulls are inserted as well, so each map has a key for every requested property.
                row.values.insert(properties[i], value);
            }
            if (merged) {
                // With 3 properties and 2 sort descriptors, the sort keys are columns 3 and 4.
                for (int i = 0; i < sortColumns.size(); ++i)
                    row.sortKeys << statement->anyValue(static_cast<int>(properties.size()) + i);
            }
            rows.push_back(std::move(row));
        }
        if (auto failure = finishFetchStatement(*statement, request.entityName))
            return *failure;
    }
    if (merged && grouped) {
        // A group found in several stores is one group: its counts add up.
        const QString countKey = QString::fromLatin1(kCountProperty);
        std::vector<Row> groups;
        QHash<QString, size_t> groupAt;
        for (Row &row : rows) {
            // Groups are of attribute values only, whose type and text tell them apart.
            QString key;
            for (const QString &group : request.propertiesToGroupBy) {
                // The type keeps a null ("-1:") apart from an empty string ("10:"), and the
                // closing separator keeps "ab", "c" apart from "a", "bc".
                const QVariant value = row.values.value(group);
                key += QString::number(value.isNull() ? -1 : value.typeId()) + QLatin1Char(':') + value.toString()
                       + QChar(0x1F);
            }
            const auto found = groupAt.constFind(key);
            if (found == groupAt.constEnd()) {
                groupAt.insert(key, groups.size());
                // The first row of a group supplies its sort keys and its other values; later rows
                // add only their count, so 3 and 4 become 7.
                groups.push_back(std::move(row));
            } else if (row.values.contains(countKey)) {
                Row &same = groups[*found];
                same.values[countKey] = same.values.value(countKey).toLongLong() + row.values.value(countKey).toLongLong();
            }
        }
        rows = std::move(groups);
    }
    if (merged) {
        if (!request.sortDescriptors.isEmpty()) {
            // Stability keeps ties in store order, and within a store in the order its SQL gave.
            std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
                for (int i = 0; i < request.sortDescriptors.size(); ++i) {
                    const int order = compareStorageValues(a.sortKeys[i], b.sortKeys[i]);
                    if (order != 0)
                        return request.sortDescriptors[i].ascending ? order < 0 : order > 0;
                }
                return false;
            });
        }
        // DISTINCT in SQL worked per store and also took in the sort columns, so rows with equal
        // values can still repeat here. Only the values are compared, and the first occurrence
        // stays, which preserves the sort. Each row is checked against all kept ones, so the cost
        // grows quadratically with distinct rows.
        if (request.returnsDistinctResults) {
            std::vector<Row> unique;
            for (Row &row : rows) {
                if (std::none_of(unique.begin(), unique.end(), [&](const Row &kept) { return kept.values == row.values; }))
                    unique.push_back(std::move(row));
            }
            rows = std::move(unique);
        }
        // Comes last, since offset and limit count final rows. Of 12 rows, offset 10 and limit 5
        // leave 2; offset 20 is capped at 12 and leaves none.
        const size_t offset = static_cast<size_t>(std::max(0, request.fetchOffset));
        rows.erase(rows.begin(), rows.begin() + std::min(offset, rows.size()));
        if (request.fetchLimit > 0 && rows.size() > static_cast<size_t>(request.fetchLimit))
            rows.resize(request.fetchLimit);
    }
    QList<QVariantMap> result;
    result.reserve(static_cast<qsizetype>(rows.size()));
    for (Row &row : rows)
        result.append(std::move(row.values));
    return result;
}

}  // namespace store
