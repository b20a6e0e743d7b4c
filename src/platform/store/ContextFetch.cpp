/*
 * Answers a context's requests by compiling the predicate to SQL for each matching store and
 * running it there. Object, ID and count requests share fetchCandidates(), which lays the unsaved
 * objects of this context and its ancestors over the stored rows, then sorts and cuts the result
 * in memory where SQL could not. Dictionary reads and batch deletes work on the stores alone and
 * do not look at unsaved changes. Predicates and sort keys evaluated in memory read their values
 * through ObjectSubjectCache, which follows to-one relationships on demand. Locks are taken in a
 * fixed direction: this context, then its ancestors from child to parent, then the coordinator's
 * stores.
 */
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveChanges.h"
#include "platform/store/predicate/PredicateNode.h"
#include "platform/store/predicate/PredicateSubject.h"
#include "platform/store/predicate/SqlQueryBuilder.h"
#include "platform/store/predicate/StorageValue.h"

#include <QSet>

#include <algorithm>
#include <deque>

namespace store {

using State = ManagedObject::State;

namespace {

// Resets a fetch statement after its rows were read, and turns a failed step into the fetch's error.
std::optional<StoreError> finishFetchStatement(SqliteStatement &statement, const QString &entityName)
{
    // The outcome is read before reset(), so that it describes the stepping of the rows and not
    // the reset. The reset happens on failure too, which leaves the statement ready for its next
    // use.
    const bool failed = statement.failed();
    const QString message = statement.errorMessage();
    statement.reset();
    if (failed)
        return makeError(StoreError::Code::SqlFailed, QStringLiteral("Fetch of \"%1\": %2").arg(entityName, message));
    return std::nullopt;
}

StoreError predicateError(const QString &entity, const PredicateError &error)
{
    return makeError(StoreError::Code::InvalidPredicate,
                     QStringLiteral("Fetch of \"%1\": %2").arg(entity, error.toString()));
}

// Key-path prefixes ("parent", "parent.parent") that every match must have non-nil: those of top-level
// AND terms comparing a key path with a non-nil constant (such a term is false when the path hits nil).
// Saying so in SQL lets SQLite turn the LEFT JOINs along them into inner joins and start from an index
// at the far end (for example a note's record name), instead of scanning the entity's table.
void collectNonNilPrefixes(const PredicateNode &node, QSet<QString> &prefixes)
{
    // Every term of an AND must hold, so each child may contribute. An OR or any other compound
    // ends at the check below, because a match may satisfy another branch while this path is nil.
    if (node.kind == PredicateNode::Kind::And) {
        for (const auto &child : node.children)
            collectNonNilPrefixes(*child, prefixes);
        return;
    }
    // NotEqual can hold when the path hits nil, so it proves nothing about the prefixes.
    if (node.kind != PredicateNode::Kind::Comparison || node.op == ComparisonOperator::NotEqual)
        return;
    const PredicateExpression *path = nullptr;
    const PredicateExpression *constant = nullptr;
    // The key path may stand on either side. Two key paths or two constants leave `path` null and
    // contribute nothing.
    if (node.left.isKeyPath() && !node.right.isKeyPath()) {
        path = &node.left;
        constant = &node.right;
    } else if (node.right.isKeyPath() && !node.left.isKeyPath()) {
        path = &node.right;
        constant = &node.left;
    }
    // A comparison with nil can match where the path breaks off, and a path of one component has
    // no prefix to report.
    if (!path || constant->isNilConstant() || path->keyPath.size() < 2)
        return;
    // One nil in the list is enough for a nil path to match, so such a list contributes nothing.
    if (node.op == ComparisonOperator::In) {
        const QVariantList list = constant->constant.toList();
        for (const QVariant &element : list) {
            if (!element.isValid() || element.isNull())
                return;
        }
    }
    // The full path itself is left out: for "parent.parent.title" the size is 3, so lengths 1 and
    // 2 insert "parent" and "parent.parent". The set drops prefixes shared by several terms.
    for (int length = 1; length < path->keyPath.size(); ++length)
        prefixes.insert(QStringList(path->keyPath.mid(0, length)).join(QLatin1Char('.')));
}

}  // namespace

// Predicate subjects over value vectors, resolving related objects through the context, its
// ancestors' unsaved objects and the stores. Subjects live as long as the cache.
class ObjectSubjectCache {
public:
    // One object as a predicate sees it: an ID and a pointer to its values. The values are not
    // copied, so they must outlive the subject and stay at their address.
    class Subject : public PredicateSubject {
    public:
        Subject(ObjectSubjectCache *cache, ObjectID id, const SlotValues *values)
            : m_cache(cache), m_id(id), m_values(values)
        {
        }
        // A to-one relationship yields the key of its destination, so it can be compared without
        // loading that object. To-many relationships, unknown keys and nil references yield an
        // invalid QVariant.
        QVariant valueForKey(const QString &key) const override
        {
            const EntityDescription *entity = m_id.entity();
            if (const AttributeDescription *attribute = entity->attribute(key))
                return (*m_values)[attribute->slot];
            if (const RelationshipDescription *relationship = entity->relationship(key)) {
                if (relationship->isToMany)
                    return QVariant();
                const ObjectID id = m_values->objectID(relationship->slot);
                return id.isValid() ? QVariant::fromValue(id.toObjectKey()) : QVariant();
            }
            return QVariant();
        }
        // Null stands for every way a path can end: an unknown or to-many key, a nil reference, or
        // a destination that is deleted or cannot be found.
        const PredicateSubject *relatedObject(const QString &toOneKey) const override
        {
            const RelationshipDescription *relationship = m_id.entity()->relationship(toOneKey);
            if (!relationship || relationship->isToMany)
                return nullptr;
            const ObjectID id = m_values->objectID(relationship->slot);
            return id.isValid() ? m_cache->subjectFor(id) : nullptr;
        }
        std::optional<ObjectKey> objectKey() const override { return m_id.toObjectKey(); }

    private:
        ObjectSubjectCache *m_cache;
        ObjectID m_id;
        const SlotValues *m_values;
    };

    // Both collections are kept by reference and must outlive the cache, so callers pass named
    // locals, even empty ones, and not temporaries.
    ObjectSubjectCache(ManagedObjectContext &context, const QHash<ObjectID, const ManagedObject *> &pending,
                       const QSet<ObjectID> &deleted)
        : m_context(context), m_pending(pending), m_deleted(deleted)
    {
    }

    // Makes a new subject on each call and does not enter it in m_byId. A later subjectFor() of
    // the same ID therefore does its own lookup.
    const Subject *subject(const ObjectID &id, const SlotValues *values)
    {
        m_subjects.emplace_back(this, id, values);
        return &m_subjects.back();
    }

    // Resolves the destination of a relationship, trying the most current source first: pending
    // deletions, live objects of this context, unsaved objects passed in, and at last loadRow().
    // The order matters, since a stored row may be older than the values in memory.
    const Subject *subjectFor(const ObjectID &id)
    {
        if (const auto it = m_byId.constFind(id); it != m_byId.constEnd())
            return *it;
        const Subject *found = nullptr;
        // Tested first because a deleted object can still be registered with its old values; a key
        // path must see nil there.
        if (m_deleted.contains(id)) {
            found = nullptr;
        } else if (const auto *registered = m_context.m_registered.find(id); registered && !registered->weak.expired()) {
            // The raw pointer in the registration is followed only while the weak reference has
            // not expired.
            found = subject(id, &registered->object->m_values);
        } else if (const auto pending = m_pending.constFind(id); pending != m_pending.constEnd()) {
            found = subject(id, &(*pending)->m_values);
        } else if (auto row = m_context.loadRow(id, nullptr)) {
            // The values move into m_rows before the subject is made, since the subject needs an
            // address that outlives `row`.
            m_rows.push_back(std::move(row->values));
            found = subject(id, &m_rows.back());
        }
        // A null result is remembered as well, so many rows pointing at the same missing object
        // cost one lookup.
        m_byId.insert(id, found);
        return found;
    }

private:
    ManagedObjectContext &m_context;
    const QHash<ObjectID, const ManagedObject *> &m_pending;
    const QSet<ObjectID> &m_deleted;
    // Deques, because appending to one leaves existing elements at their addresses. Subjects and
    // values are referred to by pointer while more are added, even in the middle of a sort.
    std::deque<Subject> m_subjects;
    std::deque<SlotValues> m_rows;
    QHash<ObjectID, const Subject *> m_byId;
};

// An empty affectedStores means no restriction. The result can be empty, which is not an error
// here; fetchCandidates() still validates the request in that case.
QList<PersistentStore *> ManagedObjectContext::storesForRequest(const FetchRequestBase &request,
                                                                const EntityDescription *entity)
{
    QList<PersistentStore *> stores;
    for (PersistentStore *store : m_coordinator->persistentStores()) {
        if (!store->holdsEntity(entity))
            continue;
        if (!request.affectedStores.isEmpty() && !request.affectedStores.contains(store))
            continue;
        stores << store;
    }
    return stores;
}

// The caller must hold m_mutex. With `countOnly` set, the count goes there, and the returned
// vector is empty if SQL did the counting. With CandidateDetail::IDs no row values are read from
// the result set; with Rows each candidate comes back with either a live object or the values to
// build one.
Result<std::vector<ManagedObjectContext::FetchCandidate>>
ManagedObjectContext::fetchCandidates(const FetchRequestBase &request, CandidateDetail detail,
                                      std::optional<int> *countOnly)
{
    const EntityDescription *entity = m_coordinator->model().entity(request.entityName);
    if (!entity)
        return makeError(StoreError::Code::UnknownEntity,
                         QStringLiteral("The model has no entity \"%1\"").arg(request.entityName));
    const QList<PersistentStore *> stores = storesForRequest(request, entity);

    // Unsaved objects of the entity in this context and its ancestors; the nearest context wins.
    std::vector<std::unique_lock<std::recursive_mutex>> locks;
    QHash<ObjectID, const ManagedObject *> pending;
    QSet<ObjectID> deleted;
    std::vector<const ManagedObject *> pendingInOrder;
    // Without pending changes, rows are matched by their stored values alone, though a live object
    // found for a row is still returned with the values it has in memory.
    if (request.includesPendingChanges) {
        // The ancestors' mutexes stay locked until the function returns, because `pending` and the
        // candidates hold raw pointers to their objects.
        for (ManagedObjectContext *context = this; context; context = context->m_parent.get()) {
            if (context != this)
                locks.emplace_back(context->m_mutex);
            // The count per entity spares the walk over the lists when none of the changes concern
            // this entity.
            if (context->m_pendingPerEntity[entity->index()] == 0)
                continue;
            for (auto *list : {&context->m_inserted, &context->m_updated, &context->m_deleted}) {
                for (const auto &object : *list) {
                    // The walk goes from child to parent, so the first entry for an ID decides. An
                    // object updated here but deleted in the parent stays in `pending`, and the
                    // parent's entry is skipped.
                    if (object->m_entity != entity || pending.contains(object->m_id) || deleted.contains(object->m_id))
                        continue;
                    if (object->m_state == State::Deleted) {
                        deleted.insert(object->m_id);
                    } else {
                        pending.insert(object->m_id, object.get());
                        // Kept beside the hash because a QHash has no dependable order, and
                        // objects with equal sort keys should come out in the order of the lists.
                        pendingInOrder.push_back(object.get());
                    }
                }
            }
        }
    }
    // Once anything is overlaid, SQL may neither sort nor limit. With a limit of 10 and two of the
    // first ten rows deleted here, a LIMIT in SQL would leave 8 results although more rows match.
    // Several stores have the same problem, as each knows only its own rows.
    const bool overlay = !pending.isEmpty() || !deleted.isEmpty();
    const bool sqlOrders = !overlay && stores.size() <= 1;

    // Validate the predicate and sort keys even when no store is searched.
    PersistentStore *schemaStore = stores.isEmpty() ? m_coordinator->defaultStore(entity) : stores.first();
    if (!schemaStore)
        return makeError(StoreError::Code::UnknownEntity,
                         QStringLiteral("No store holds entity \"%1\"").arg(request.entityName));

    std::vector<FetchCandidate> candidates;
    qint64 storeCount = 0;
    // Counting in SQL works for several stores too, since the counts are simply added up; only an
    // overlay forces the rows to be looked at.
    const bool countInSql = countOnly && !overlay;
    // With no store to search, the default store lends its schema for validation, and the loop
    // stops before any SQL runs.
    const QList<PersistentStore *> searched = stores.isEmpty() ? QList<PersistentStore *>{schemaStore} : stores;
    for (PersistentStore *store : searched) {
        const bool validateOnly = stores.isEmpty();
        SqlQueryBuilder builder(store->schema(), request.entityName);
        if (!builder.isValid())
            return predicateError(request.entityName, builder.error());
        auto where = builder.addPredicate(request.predicate);
        if (!where)
            return predicateError(request.entityName, where.error());
        // Each IS NOT NULL term is the left operand of its own AND: SQLite only recognises such terms as
        // null-rejecting there.
        QString condition = QLatin1Char('(') + *where + QLatin1Char(')');
        QSet<QString> nonNil;
        collectNonNilPrefixes(request.predicate.root(), nonNil);
        for (const QString &prefix : std::as_const(nonNil)) {
            // A prefix without a column is skipped and is no error: the term only helps SQLite
            // plan, and the predicate in `condition` already decides which rows match.
            if (auto column = builder.columnForKeyPath(prefix))
                condition = QStringLiteral("%1 IS NOT NULL AND (%2)").arg(*column, condition);
        }
        // Built even when the sorting happens in memory, because columnForKeyPath() is also what
        // rejects an invalid sort key.
        QStringList order;
        for (const SortDescriptor &descriptor : request.sortDescriptors) {
            auto column = builder.columnForKeyPath(descriptor.keyPath);
            if (!column)
                return predicateError(request.entityName, column.error());
            order << *column + (descriptor.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        }
        if (validateOnly)
            break;
        QString sql;
        if (countInSql) {
            sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(builder.fromClause(), condition);
        } else {
            const QString columns = detail == CandidateDetail::Rows ? store->rowColumns(entity, builder.rootAlias())
                                                                    : builder.rootAlias() + QStringLiteral(".\"Z_PK\"");
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, builder.fromClause(), condition);
            // The ordering clause must come before LIMIT, which cuts the rows in that order.
            if (sqlOrders && !order.isEmpty())
                sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
            // SQLite accepts OFFSET only after LIMIT and reads a negative limit as none. A
            // fetchLimit of 0 with an offset of 20 becomes LIMIT -1 OFFSET 20.
            if (sqlOrders && (request.fetchLimit > 0 || request.fetchOffset > 0))
                sql += QStringLiteral(" LIMIT %1 OFFSET %2")
                           .arg(request.fetchLimit > 0 ? request.fetchLimit : -1)
                           .arg(std::max(0, request.fetchOffset));
        }
        // Held from preparing the statement until it has been reset, then released at the end of
        // this pass, so the lock is taken anew for each store.
        auto lock = m_coordinator->lockStores();
        QString error;
        std::shared_ptr<SqliteStatement> statement = store->statement(sql, &error);
        if (!statement)
            return makeError(StoreError::Code::SqlFailed, QStringLiteral("Fetch of \"%1\": %2").arg(request.entityName, error));
        const QVariantList &bindings = builder.bindings();
        // SQLite numbers parameters from 1, the list from 0.
        for (int i = 0; i < bindings.size(); ++i)
            statement->bindStorageValue(i + 1, bindings[i]);
        while (statement->step()) {
            if (countInSql) {
                storeCount += statement->int64(0);
                continue;
            }
            const ObjectID id = store->rowID(*statement, 0, entity);
            // The stored row is out of date for these objects. The pending ones are tested again
            // below with their values in memory, so one that matched only before its change drops
            // out.
            if (overlay && (pending.contains(id) || deleted.contains(id)))
                continue;
            FetchCandidate candidate;
            candidate.id = id;
            // A live registered object keeps its own values, so its row is not decoded. The strong
            // reference taken here keeps it alive until the caller has it; if lock() returns null,
            // the row is read instead.
            if (detail == CandidateDetail::Rows) {
                if (const Registration *registered = m_registered.find(id))
                    candidate.object = registered->weak.lock();
                if (!candidate.object)
                    candidate.row = store->readRow(*statement, 0, entity);
            }
            candidates.push_back(std::move(candidate));
        }
        if (auto failure = finishFetchStatement(*statement, request.entityName))
            return *failure;
    }

    if (countInSql) {
        // Offset and limit apply to the total over all stores. Counts of 7 and 5 with offset 3 and
        // limit 8 give 12 - 3 = 9, then 8. An offset beyond the total gives 0.
        qint64 count = std::max<qint64>(0, storeCount - std::max(0, request.fetchOffset));
        if (request.fetchLimit > 0)
            count = std::min<qint64>(count, request.fetchLimit);
        *countOnly = static_cast<int>(count);
        return candidates;
    }

    ObjectSubjectCache subjects(*this, pending, deleted);
    if (!pending.isEmpty()) {
        QHash<ManagedObject *, PersistentStore *> placements;
        // Unsaved objects never went through the SQL condition, so the restriction to stores and
        // the predicate are applied to each of them here.
        for (const ManagedObject *object : pendingInOrder) {
            ManagedObject *mutableObject = const_cast<ManagedObject *>(object);
            // Finds the store the object belongs to or would be saved in. placement() works it out
            // for this context's own objects; an ancestor's object has the store of its permanent
            // ID, or the assigned one, possibly null, while its ID is temporary.
            PersistentStore *store = object->m_context == this ? placement(mutableObject, placements, 0)
                                     : object->m_id.isTemporaryID() ? object->m_assignedStore
                                                                    : object->m_id.persistentStore();
            if (store && !stores.contains(store))
                continue;
            // An object without a known store cannot be said to lie in one of the requested
            // stores. With no such restriction it is kept.
            if (!store && !request.affectedStores.isEmpty())
                continue;
            if (!request.predicate.isAlwaysTrue()
                && !request.predicate.evaluate(*subjects.subject(object->m_id, &object->m_values)))
                continue;
            // Objects of this context are handed out themselves, with a strong reference. Those of
            // an ancestor must not leave it, so they travel as a raw pointer that is valid only
            // while the locks are held.
            FetchCandidate candidate;
            candidate.id = object->m_id;
            if (object->m_context == this)
                candidate.object = mutableObject->shared_from_this();
            else
                candidate.pending = object;
            candidate.assignedStore = object->m_assignedStore;
            candidates.push_back(std::move(candidate));
        }
    }

    if (!sqlOrders) {
        if (!request.sortDescriptors.isEmpty()) {
            // Sorts pairs of subject and index, so that the candidates, which may carry whole
            // rows, are moved once afterwards and not on each swap.
            std::vector<std::pair<const PredicateSubject *, size_t>> keyed;
            keyed.reserve(candidates.size());
            std::vector<RowValues> loaded;
            for (size_t i = 0; i < candidates.size(); ++i) {
                const FetchCandidate &candidate = candidates[i];
                // Takes the values the candidate already carries. When only IDs were asked for, a
                // stored row has none, and subjectFor() loads them.
                const SlotValues *values = nullptr;
                if (candidate.object)
                    values = &candidate.object->m_values;
                else if (candidate.pending)
                    values = &candidate.pending->m_values;
                else if (!candidate.row.values.empty())
                    values = &candidate.row.values;
                const PredicateSubject *subject = values ? subjects.subject(candidate.id, values)
                                                         : subjects.subjectFor(candidate.id);
                keyed.emplace_back(subject, i);
            }
            // Candidates whose values could not be found come first and count as equal to each
            // other, which keeps the ordering consistent. Ties keep the order of collection:
            // stored rows, then unsaved objects.
            std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
                if (!a.first || !b.first)
                    return a.first == nullptr && b.first != nullptr;
                return compareBySortDescriptors(*a.first, *b.first, request.sortDescriptors) < 0;
            });
            std::vector<FetchCandidate> sorted;
            sorted.reserve(candidates.size());
            for (const auto &entry : keyed)
                sorted.push_back(std::move(candidates[entry.second]));
            candidates = std::move(sorted);
        }
        // Cut only after sorting, offset first. Five candidates with offset 3 and limit 4 leave
        // two, so the limit changes nothing; an offset past the end leaves none.
        const size_t offset = static_cast<size_t>(std::max(0, request.fetchOffset));
        if (offset > 0)
            candidates.erase(candidates.begin(), candidates.begin() + std::min(offset, candidates.size()));
        if (request.fetchLimit > 0 && candidates.size() > static_cast<size_t>(request.fetchLimit))
            candidates.resize(request.fetchLimit);
    }
    // Taken after the cut, so it agrees with the SQL count, which applies the same offset and
    // limit.
    if (countOnly)
        *countOnly = static_cast<int>(candidates.size());
    // Rows of ancestors' objects are copied now, while their contexts are locked.
    for (FetchCandidate &candidate : candidates) {
        if (candidate.pending && detail == CandidateDetail::Rows)
            candidate.row = RowValues{candidate.pending->m_values, candidate.pending->m_version};
        // The pointer would outlive the ancestors' locks, which are released on return.
        candidate.pending = nullptr;
    }
    return candidates;
}

// The mutex is held over both steps, so registrations cannot change between collecting the
// candidates and materialize(). The ancestors' locks are already released by then, which is why
// candidates carry copied rows.
Result<QList<std::shared_ptr<ManagedObject>>> ManagedObjectContext::executeFetch(const FetchRequestBase &request)
{
    std::lock_guard lock(m_mutex);
    auto candidates = fetchCandidates(request, CandidateDetail::Rows);
    if (!candidates)
        return candidates.error();
    QList<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(static_cast<qsizetype>(candidates.value().size()));
    for (FetchCandidate &candidate : candidates.value()) {
        if (candidate.object)
            objects.append(std::move(candidate.object));
        else
            objects.append(materialize(candidate.id, std::move(candidate.row), candidate.assignedStore));
    }
    return objects;
}

// Builds no objects. The result can contain temporary IDs, namely those of inserted objects not
// yet saved.
Result<QList<ObjectID>> ManagedObjectContext::executeForObjectIDs(const FetchRequestBase &request)
{
    std::lock_guard lock(m_mutex);
    auto candidates = fetchCandidates(request, CandidateDetail::IDs);
    if (!candidates)
        return candidates.error();
    QList<ObjectID> ids;
    ids.reserve(static_cast<qsizetype>(candidates.value().size()));
    for (const FetchCandidate &candidate : candidates.value())
        ids.append(candidate.id);
    return ids;
}

// Counts what executeFetch() would return for the same request, offset and limit included.
Result<int> ManagedObjectContext::count(const FetchRequestBase &request)
{
    std::lock_guard lock(m_mutex);
    std::optional<int> count;
    auto candidates = fetchCandidates(request, CandidateDetail::IDs, &count);
    if (!candidates)
        return candidates.error();
    return count.value_or(0);
}

namespace {

// What a dictionary column holds: the attribute type at the end of a key path, or a to-one key.
struct ColumnKind {
    bool isAttribute = true;
    AttributeType type = AttributeType::String;
    // Set for to-one keys only; it is the entity that the foreign key in the column refers to.
    const EntityDescription *destination = nullptr;
};

// Walks the path one component at a time, moving to the destination entity after each to-one.
// "parent.title" steps to the entity of "parent" and ends at the attribute. Returns nothing for an
// unknown key, a to-many relationship, a transient attribute, or an attribute that is not last.
std::optional<ColumnKind> columnKind(const EntityDescription *entity, const QString &keyPath)
{
    const QStringList components = keyPath.split(QLatin1Char('.'));
    const EntityDescription *current = entity;
    for (int i = 0; i < components.size(); ++i) {
        const bool last = i == components.size() - 1;
        if (const AttributeDescription *attribute = current->attribute(components[i])) {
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

// Reads columns straight from the stores without making objects. Unsaved changes do not show,
// whatever includesPendingChanges says.
Result<QList<QVariantMap>> ManagedObjectContext::executeForDictionaries(const FetchRequestBase &request)
{
    std::lock_guard lock(m_mutex);
    const EntityDescription *entity = m_coordinator->model().entity(request.entityName);
    if (!entity)
        return makeError(StoreError::Code::UnknownEntity,
                         QStringLiteral("The model has no entity \"%1\"").arg(request.entityName));
    QStringList properties = request.propertiesToFetch;
    // The default is every stored attribute of the entity and every to-one relationship.
    if (properties.isEmpty()) {
        for (const auto &attribute : entity->attributes()) {
            if (!attribute.isTransient)
                properties << attribute.name;
        }
        for (const RelationshipDescription *relationship : entity->toOneRelationships())
            properties << relationship->name;
    }
    // Runs parallel to `properties`: kinds[i] tells how to read column i. An unknown property
    // fails here, before any store is queried.
    std::vector<ColumnKind> kinds;
    for (const QString &property : properties) {
        auto kind = columnKind(entity, property);
        if (!kind)
            return makeError(StoreError::Code::UnknownKey,
                             QStringLiteral("\"%1\" has no stored property \"%2\"").arg(entity->name(), property));
        kinds.push_back(*kind);
    }
    const QList<PersistentStore *> stores = storesForRequest(request, entity);
    // With several stores the sorting, removal of duplicates and cutting have to be repeated over
    // the combined rows below.
    const bool merged = stores.size() > 1;
    struct Row {
        QVariantMap values;
        // Filled only for merged results, in the order of the sort descriptors.
        QVariantList sortKeys;
    };
    std::vector<Row> rows;
    for (PersistentStore *store : stores) {
        SqlQueryBuilder builder(store->schema(), request.entityName);
        auto where = builder.addPredicate(request.predicate);
        if (!where)
            return predicateError(request.entityName, where.error());
        QStringList columns;
        for (const QString &property : properties) {
            auto column = builder.columnForKeyPath(property);
            if (!column)
                return predicateError(request.entityName, column.error());
            columns << *column;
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
        // Sort columns follow the properties when merging: two properties and one sort key give
        // columns 0, 1 and 2, the last being the key. DISTINCT then compares the key as well, so
        // duplicates by properties alone can remain until the merge.
        QString sql = QStringLiteral("SELECT %1%2 FROM %3 WHERE %4")
                          .arg(request.returnsDistinctResults ? QStringLiteral("DISTINCT ") : QString(),
                               (merged ? columns + sortColumns : columns).join(QStringLiteral(", ")),
                               builder.fromClause(), *where);
        if (!order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        // Not for merged results: an offset of 5 applied in each of two stores would skip ten rows
        // and not five.
        if (!merged && (request.fetchLimit > 0 || request.fetchOffset > 0))
            sql += QStringLiteral(" LIMIT %1 OFFSET %2")
                       .arg(request.fetchLimit > 0 ? request.fetchLimit : -1)
                       .arg(std::max(0, request.fetchOffset));
        auto storeLock = m_coordinator->lockStores();
        QString error;
        auto statement = store->statement(sql, &error);
        if (!statement)
            return makeError(StoreError::Code::SqlFailed, QStringLiteral("Fetch of \"%1\": %2").arg(request.entityName, error));
        const QVariantList &bindings = builder.bindings();
        for (int i = 0; i < bindings.size(); ++i)
            statement->bindStorageValue(i + 1, bindings[i]);
        while (statement->step()) {
            Row row;
            for (int i = 0; i < properties.size(); ++i) {
                const ColumnKind &kind = kinds[i];
                QVariant value;
                // A to-one column holds a bare row key, which becomes an ObjectID in the same
                // store. A nil reference keeps its entry in the map, with an invalid value.
                if (kind.isAttribute)
                    value = statement->attribute(i, kind.type);
                else if (!statement->isNull(i))
                    value = QVariant::fromValue(ObjectID::permanent(kind.destination, store, statement->int64(i)));
                row.values.insert(properties[i], value);
            }
            if (merged) {
                for (int i = 0; i < sortColumns.size(); ++i)
                    row.sortKeys << statement->anyValue(static_cast<int>(properties.size()) + i);
            }
            rows.push_back(std::move(row));
        }
        if (auto failure = finishFetchStatement(*statement, request.entityName))
            return *failure;
    }
    if (merged) {
        if (!request.sortDescriptors.isEmpty()) {
            // The first descriptor with a difference decides. Equal rows return false in both
            // directions, as a strict ordering requires, and keep the order of their stores.
            std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
                for (int i = 0; i < request.sortDescriptors.size(); ++i) {
                    const int order = compareStorageValues(a.sortKeys[i], b.sortKeys[i]);
                    if (order != 0)
                        return request.sortDescriptors[i].ascending ? order < 0 : order > 0;
                }
                return false;
            });
        }
        // Compares only the requested values, not the sort keys, and keeps the first of equal
        // rows, so the sorted order survives. Each row is checked against all kept ones, which
        // makes the cost quadratic in the number of distinct rows.
        if (request.returnsDistinctResults) {
            std::vector<Row> unique;
            for (Row &row : rows) {
                if (std::none_of(unique.begin(), unique.end(), [&](const Row &kept) { return kept.values == row.values; }))
                    unique.push_back(std::move(row));
            }
            rows = std::move(unique);
        }
        // Comes after the duplicates are gone, so that offset and limit count distinct rows.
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

// Deletes rows in the stores without loading objects; the contexts in `mergeInto` are told
// afterwards. Only the entity, the predicate and affectedStores select the rows: sort order,
// offset and limit play no part.
Result<QList<ObjectID>> ManagedObjectContext::executeBatchDelete(
    const FetchRequestBase &request, const QList<std::shared_ptr<ManagedObjectContext>> &mergeInto)
{
    std::lock_guard lock(m_mutex);
    const EntityDescription *entity = m_coordinator->model().entity(request.entityName);
    if (!entity)
        return makeError(StoreError::Code::UnknownEntity,
                         QStringLiteral("The model has no entity \"%1\"").arg(request.entityName));
    const QList<PersistentStore *> stores = storesForRequest(request, entity);
    QList<ObjectID> deletedIDs;
    // The SQL for all stores is built before write() starts, so an invalid predicate returns
    // before anything is deleted. statements[i] and bindings[i] belong together.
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
    auto result = m_coordinator->write(stores, [&]() -> Result<void> {
        for (size_t i = 0; i < statements.size(); ++i) {
            PersistentStore *store = statements[i].first;
            SqliteStatement select(store->connection(), statements[i].second);
            if (!select.isValid())
                return makeError(StoreError::Code::SqlFailed, select.errorMessage());
            for (int b = 0; b < bindings[i].size(); ++b)
                select.bindStorageValue(b + 1, bindings[i][b]);
            // All keys are collected before the first delete, because SQLite does not define what
            // a running SELECT sees when rows of its table are deleted.
            QList<qint64> keys;
            while (select.step())
                keys << select.int64(0);
            if (select.failed())
                return makeError(StoreError::Code::SqlFailed, select.errorMessage());
            SqliteStatement *remove = store->deleteStatement(entity);
            for (qint64 key : std::as_const(keys)) {
                // One statement serves all keys, so it has to be reset after each step before the
                // next key can be bound. As with a fetch, the outcome is read before the reset.
                remove->bindInt64(1, key);
                remove->step();
                const bool failed = remove->failed();
                const QString message = remove->errorMessage();
                remove->reset();
                if (failed)
                    return makeError(StoreError::Code::SqlFailed, message);
                // Collected for the return value and the merge. If a later step fails, the list is
                // dropped with the error.
                deletedIDs << ObjectID::permanent(entity, store, key);
            }
        }
        return {};
    });
    if (!result)
        return result.error();
    if (!deletedIDs.isEmpty() && !mergeInto.isEmpty()) {
        // One change set is shared by all contexts; null entries in the list are skipped.
        auto changes = std::make_shared<SaveChanges>();
        changes->deleted.assign(deletedIDs.begin(), deletedIDs.end());
        for (const auto &context : mergeInto) {
            if (context)
                context->scheduleMerge(changes);
        }
    }
    return deletedIDs;
}

// Tests the values the object has in memory, unsaved changes included. A null object never
// matches, not even a predicate that is always true.
bool ManagedObjectContext::evaluatePredicate(const Predicate &predicate, const std::shared_ptr<ManagedObject> &object)
{
    if (!object || predicate.isAlwaysTrue())
        return object != nullptr;
    std::lock_guard lock(m_mutex);
    // The overlay is empty here: related objects come from this context's live registrations or
    // through loadRow().
    const QHash<ObjectID, const ManagedObject *> pending;
    const QSet<ObjectID> deleted;
    ObjectSubjectCache subjects(*this, pending, deleted);
    return predicate.evaluate(*subjects.subject(object->m_id, &object->m_values));
}

// Sorts by the values in memory and keeps the order of equal objects. The list must hold no null
// pointers, since each object is dereferenced to make its subject.
void ManagedObjectContext::sortObjects(QList<std::shared_ptr<ManagedObject>> &objects,
                                       const QList<SortDescriptor> &descriptors)
{
    if (descriptors.isEmpty() || objects.size() < 2)
        return;
    std::lock_guard lock(m_mutex);
    const QHash<ObjectID, const ManagedObject *> pending;
    const QSet<ObjectID> deleted;
    ObjectSubjectCache subjects(*this, pending, deleted);
    // Each subject is made before sorting and looked up by address, so comparisons create no new
    // ones and related objects already resolved are reused.
    QHash<const ManagedObject *, const PredicateSubject *> bySubject;
    for (const auto &object : objects)
        bySubject.insert(object.get(), subjects.subject(object->m_id, &object->m_values));
    std::stable_sort(objects.begin(), objects.end(), [&](const auto &a, const auto &b) {
        return compareBySortDescriptors(*bySubject.value(a.get()), *bySubject.value(b.get()), descriptors) < 0;
    });
}

// Follows the path from the object's values in memory across to-one relationships. A null object
// gives an invalid QVariant.
QVariant ManagedObjectContext::valueForKeyPath(const std::shared_ptr<ManagedObject> &object, const QString &keyPath)
{
    if (!object)
        return QVariant();
    std::lock_guard lock(m_mutex);
    const QHash<ObjectID, const ManagedObject *> pending;
    const QSet<ObjectID> deleted;
    ObjectSubjectCache subjects(*this, pending, deleted);
    // The qualification is needed: inside the member function its own name hides the free function
    // of the namespace.
    return store::valueForKeyPath(*subjects.subject(object->m_id, &object->m_values), keyPath);
}

}  // namespace store
