#include "platform/store/FetchPlanner_p.h"

#include "platform/store/Model.h"
#include "platform/store/NamedSlots_p.h"
#include "platform/store/ObjectSubjects_p.h"
#include "platform/store/PendingOverlay_p.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SlotOrder_p.h"
#include "platform/store/Placement_p.h"
#include "platform/store/StoreQuery_p.h"
#include "platform/store/predicate/PredicateNode.h"
#include "platform/store/predicate/SqlQueryBuilder.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <optional>

namespace store {

namespace {

// Key-path prefixes ("parent", "parent.parent") that every match must have non-nil: those of top-level
// AND terms comparing a key path with a non-nil constant (such a term is false when the path hits nil).
// Saying so in SQL lets SQLite turn the LEFT JOINs along them into inner joins and start from an index
// at the far end (for example a note's record name), instead of scanning the entity's table.
void collectNonNilPrefixes(const PredicateNode &node, QSet<QString> &prefixes)
{
    if (node.kind == PredicateNode::Kind::And) {
        for (const auto &child : node.children)
            collectNonNilPrefixes(*child, prefixes);
        return;
    }
    if (node.kind != PredicateNode::Kind::Comparison || node.op == ComparisonOperator::NotEqual)
        return;
    const PredicateExpression *path = nullptr;
    const PredicateExpression *constant = nullptr;
    if (node.left.isKeyPath() && !node.right.isKeyPath()) {
        path = &node.left;
        constant = &node.right;
    } else if (node.right.isKeyPath() && !node.left.isKeyPath()) {
        path = &node.right;
        constant = &node.left;
    }
    if (!path || constant->isNilConstant() || path->keyPath.size() < 2)
        return;
    if (node.op == ComparisonOperator::In) {
        const QVariantList list = constant->constant.toList();
        for (const QVariant &element : list) {
            if (!element.isValid() || element.isNull())
                return;
        }
    }
    for (int length = 1; length < path->keyPath.size(); ++length)
        prefixes.insert(QStringList(path->keyPath.mid(0, length)).join(QLatin1Char('.')));
}

bool namesLazyAttribute(const EntityDescription *entity, const QStringList &keyPath)
{
    if (keyPath.size() != 1)
        return false;
    const AttributeDescription *attribute = entity->attribute(keyPath.first());
    return attribute && entity->lazySlots().contains(attribute->slot);
}

void collectAllKeyPaths(const PredicateNode &node, QList<QStringList> &paths)
{
    if (node.kind == PredicateNode::Kind::Comparison) {
        for (const PredicateExpression *side : {&node.left, &node.right}) {
            if (side->isKeyPath())
                paths << side->keyPath;
        }
        return;
    }
    for (const auto &child : node.children)
        collectAllKeyPaths(*child, paths);
}

bool predicateNamesLazyAttribute(const EntityDescription *entity, const PredicateNode &node)
{
    if (node.kind == PredicateNode::Kind::Comparison)
        return namesLazyAttribute(entity, node.left.keyPath) || namesLazyAttribute(entity, node.right.keyPath);
    return std::any_of(node.children.begin(), node.children.end(),
                       [entity](const auto &child) { return predicateNamesLazyAttribute(entity, *child); });
}

// Whether rows may leave out the values that allow external storage or are read on demand: not when the request compares or
// sorts by them, which may happen in memory.
bool leavesOutLazyValues(const EntityDescription *entity, const FetchRequestBase &request)
{
    if (!entity->lazySlots() || predicateNamesLazyAttribute(entity, request.predicate.root()))
        return false;
    return std::none_of(request.sortDescriptors.begin(), request.sortDescriptors.end(), [entity](const SortDescriptor &sort) {
        return namesLazyAttribute(entity, sort.keyPath.split(QLatin1Char('.')));
    });
}

// The attribute slots the rows leave out, to be read on first use: those that allow external storage or
// are read on demand (leavesOutLazyValues), and with loadedAttributes every attribute it does not name, unless the
// predicate or a sort descriptor names it.
SlotMask slotsLeftOut(const EntityDescription *entity, const FetchRequestBase &request)
{
    SlotMask leftOut = !request.includesLazyValues && leavesOutLazyValues(entity, request) ? entity->lazySlots() : SlotMask();
    if (request.loadedAttributes.isEmpty())
        return leftOut;
    QSet<QString> kept(request.loadedAttributes.begin(), request.loadedAttributes.end());
    QList<QStringList> named;
    collectAllKeyPaths(request.predicate.root(), named);
    for (const SortDescriptor &sort : request.sortDescriptors)
        named << sort.keyPath.split(QLatin1Char('.'));
    for (const QStringList &path : std::as_const(named)) {
        if (!path.isEmpty())
            kept.insert(path.first());
    }
    for (const auto &attribute : entity->attributes()) {
        if (!attribute.isTransient && !kept.contains(attribute.name))
            leftOut.insert(attribute.slot);
    }
    return leftOut;
}

// A relationship a key path follows: its prefix ("parent", "parent.parent") and the entity it leads to.
struct Hop {
    QString prefix;
    const EntityDescription *entity;
};

void collectKeyPaths(const PredicateNode &node, QList<QStringList> &paths)
{
    if (node.kind == PredicateNode::Kind::Comparison) {
        for (const PredicateExpression *side : {&node.left, &node.right}) {
            if (side->isKeyPath() && side->keyPath.size() > 1)
                paths << side->keyPath;
        }
        return;
    }
    for (const auto &child : node.children)
        collectKeyPaths(*child, paths);
}

// The hops of the key paths that lead through saved objects the chain changed or deleted. A row's value
// at the end of such a path may differ from what the stores say.
std::vector<Hop> changedHops(const EntityDescription *entity, const QList<QStringList> &paths, const PendingOverlay &overlay)
{
    std::vector<Hop> hops;
    for (const QStringList &path : paths) {
        const EntityDescription *current = entity;
        for (int length = 1; length < path.size(); ++length) {
            const RelationshipDescription *relationship = current->relationship(path[length - 1]);
            if (!relationship || relationship->isToMany)
                break;
            current = relationship->destination;
            const QString prefix = QStringList(path.mid(0, length)).join(QLatin1Char('.'));
            const bool known = std::any_of(hops.begin(), hops.end(), [&prefix](const Hop &hop) { return hop.prefix == prefix; });
            if (!known && overlay.hasChangedRows(current))
                hops.push_back(Hop{prefix, current});
        }
    }
    return hops;
}

// A candidate's sort values, read once (none for a row that no longer exists), and its place.
using KeyedCandidate = std::pair<std::optional<QVariantList>, size_t>;

// The subject a candidate's sort keys are read from; null for a row that no longer exists.
const ObjectSubjectCache::Subject *sortSubject(const FetchCandidate &candidate, ObjectSubjectCache &subjects)
{
    const SlotValues *values = nullptr;
    if (candidate.object)
        values = &internals(candidate.object).values;
    else if (candidate.pending)
        values = &internals(candidate.pending).values;
    else if (!candidate.row.values.empty())
        values = &candidate.row.values;
    return values ? subjects.subject(candidate.id, values) : subjects.subjectFor(candidate.id);
}

// The sort subjects of candidates [begin, end). The rows of candidates fetched without them, and the
// objects the sort key paths lead to, are read together rather than one query each.
std::vector<const ObjectSubjectCache::Subject *> sortSubjects(const std::vector<FetchCandidate> &candidates,
                                                              size_t begin, size_t end,
                                                              const QList<SortDescriptor> &descriptors,
                                                              ObjectSubjectCache &subjects)
{
    std::vector<ObjectID> unread;
    for (size_t i = begin; i < end; ++i) {
        const FetchCandidate &candidate = candidates[i];
        if (!candidate.object && !candidate.pending && candidate.row.values.empty())
            unread.push_back(candidate.id);
    }
    subjects.prefetch(unread);
    std::vector<const ObjectSubjectCache::Subject *> found;
    found.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        found.push_back(sortSubject(candidates[i], subjects));
    QList<QStringList> paths;
    for (const SortDescriptor &descriptor : descriptors) {
        const QStringList path = descriptor.keyPath.split(QLatin1Char('.'));
        if (path.size() > 1)
            paths << path;
    }
    if (!paths.isEmpty())
        subjects.prefetchAlong(found, paths);
    return found;
}

KeyedCandidate keyedCandidate(const PredicateSubject *subject, size_t index, const QList<SortDescriptor> &descriptors)
{
    if (!subject)
        return {std::nullopt, index};
    return {sortKeys(*subject, descriptors), index};
}

// Whether `a` sorts before `b`: by the descriptors, missing objects first.
bool sortsBefore(const KeyedCandidate &a, const KeyedCandidate &b, const QList<SortDescriptor> &descriptors)
{
    if (!a.first || !b.first)
        return !a.first && b.first;
    return compareSortKeys(*a.first, *b.first, descriptors) < 0;
}

std::vector<FetchCandidate> takeInOrder(std::vector<FetchCandidate> &candidates, const std::vector<KeyedCandidate> &order)
{
    std::vector<FetchCandidate> sorted;
    sorted.reserve(candidates.size());
    for (const KeyedCandidate &entry : order)
        sorted.push_back(std::move(candidates[entry.second]));
    return sorted;
}

// Sorts candidates [begin, end) in memory, stably.
void sortCandidates(std::vector<FetchCandidate> &candidates, size_t begin, size_t end,
                    const QList<SortDescriptor> &descriptors, ObjectSubjectCache &subjects)
{
    if (end - begin < 2)
        return;
    const auto found = sortSubjects(candidates, begin, end, descriptors, subjects);
    std::vector<KeyedCandidate> keyed;
    keyed.reserve(end - begin);
    for (size_t i = begin; i < end; ++i)
        keyed.push_back(keyedCandidate(found[i - begin], i, descriptors));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&descriptors](const auto &a, const auto &b) { return sortsBefore(a, b, descriptors); });
    std::vector<FetchCandidate> sorted;
    sorted.reserve(end - begin);
    for (const KeyedCandidate &entry : keyed)
        sorted.push_back(std::move(candidates[entry.second]));
    std::move(sorted.begin(), sorted.end(), candidates.begin() + static_cast<std::ptrdiff_t>(begin));
}

// The candidates are runs, each store's rows as SQL sorted them and the unsaved objects last (sorted
// here): merges them into the order a stable sort of all of them gives. A single run with rows (the
// usual case: one store holds the note) is left as it is, without reading a sort key.
void mergeSortedRuns(std::vector<FetchCandidate> &candidates, const std::vector<size_t> &runEnds,
                     const QList<SortDescriptor> &descriptors, ObjectSubjectCache &subjects)
{
    const size_t pendingBegin = runEnds.size() > 1 ? runEnds[runEnds.size() - 2] : 0;
    sortCandidates(candidates, pendingBegin, candidates.size(), descriptors, subjects);
    std::vector<std::pair<size_t, size_t>> runs;
    size_t begin = 0;
    for (size_t end : runEnds) {
        if (end > begin)
            runs.emplace_back(begin, end);
        begin = end;
    }
    if (runs.size() < 2)
        return;
    std::vector<KeyedCandidate> merged;
    merged.reserve(candidates.size());
    std::vector<KeyedCandidate> run;
    std::vector<KeyedCandidate> next;
    for (const auto &[first, last] : runs) {
        run.clear();
        const auto found = sortSubjects(candidates, first, last, descriptors, subjects);
        for (size_t i = first; i < last; ++i)
            run.push_back(keyedCandidate(found[i - first], i, descriptors));
        next.clear();
        next.reserve(merged.size() + run.size());
        // std::merge takes from the first range on ties: earlier runs stay first, as in a stable sort.
        std::merge(merged.begin(), merged.end(), run.begin(), run.end(), std::back_inserter(next),
                   [&descriptors](const auto &a, const auto &b) { return sortsBefore(a, b, descriptors); });
        merged.swap(next);
    }
    candidates = takeInOrder(candidates, merged);
}

// Sorts by the typed sort values; ties as SQL's ORDER BY of each store with the primary key last, the
// stores in turn, then the unsaved objects in the order they came.
void sortBySlots(std::vector<FetchCandidate> &candidates, const SlotOrder &order, int pendingRun,
                 ManagedObjectContext::Private &d)
{
    struct Keyed {
        const SlotValues *values;
        int run;
        qint64 tie;  // primary key of a row, position of an unsaved object
        size_t index;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i) {
        FetchCandidate &candidate = candidates[i];
        const SlotValues *values = &candidate.row.values;
        if (candidate.object) {
            // An object the context held before may have left a sort value in the store.
            d.loadUnloadedSlots(candidate.object.get(), order.slotBits());
            values = &internals(candidate.object).values;
        } else if (candidate.pending) {
            values = &internals(candidate.pending).values;
        }
        const qint64 tie = candidate.run < pendingRun ? candidate.id.primaryKey() : qint64(i);
        keyed.push_back(Keyed{values, candidate.run, tie, i});
    }
    std::sort(keyed.begin(), keyed.end(), [&order](const Keyed &a, const Keyed &b) {
        if (const int c = order.compare(*a.values, *b.values))
            return c < 0;
        if (a.run != b.run)
            return a.run < b.run;
        return a.tie < b.tie;
    });
    std::vector<FetchCandidate> sorted;
    sorted.reserve(candidates.size());
    for (const Keyed &entry : keyed)
        sorted.push_back(std::move(candidates[entry.index]));
    candidates = std::move(sorted);
}

QString jsonArray(const QList<qint64> &keys)
{
    QStringList numbers;
    numbers.reserve(keys.size());
    for (qint64 key : keys)
        numbers << QString::number(key);
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

// How a fetch's SELECT is ordered and limited in every store it searches.
struct QueryShape {
    bool orderInSql = false;
    bool sqlOrders = false;  // limit and offset in SQL too
    bool storesStopAtLimit = false;
};

// One store's part of a fetch: the joins and bindings, the condition and the sort terms.
struct StoreSelect {
    SqlQueryBuilder builder;
    QString condition;
    QStringList order;
};

Result<StoreSelect> storeSelect(PersistentStore *store, const FetchRequestBase &request)
{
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
        if (auto column = builder.columnForKeyPath(prefix))
            condition = QStringLiteral("%1 IS NOT NULL AND (%2)").arg(*column, condition);
    }
    QStringList order;
    for (const SortDescriptor &descriptor : request.sortDescriptors) {
        auto column = builder.columnForKeyPath(descriptor.keyPath);
        if (!column)
            return predicateError(request.entityName, column.error());
        order << *column + (descriptor.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
    }
    return StoreSelect{std::move(builder), std::move(condition), std::move(order)};
}

// The SELECT of columns under a condition, ordered and limited as the shape says.
QString selectSql(const StoreSelect &select, const QString &columns, const QString &condition,
                  const QueryShape &shape, const FetchRequestBase &request)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, select.builder.fromClause(), condition);
    // Ties keep the order of the primary keys (the order the objects were saved in), which is
    // also the order unsaved objects keep among themselves.
    if (shape.orderInSql && !select.order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + select.order.join(QStringLiteral(", ")) + QStringLiteral(", ")
               + select.builder.rootAlias() + QStringLiteral(".\"Z_PK\" ASC");
    if (shape.sqlOrders && (request.fetchLimit > 0 || request.fetchOffset > 0)) {
        sql += QStringLiteral(" LIMIT %1 OFFSET %2")
                   .arg(request.fetchLimit > 0 ? request.fetchLimit : -1)
                   .arg(std::max(0, request.fetchOffset));
    } else if (shape.orderInSql && shape.storesStopAtLimit) {
        // Several stores: no store gives more than the merged results can use.
        sql += QStringLiteral(" LIMIT %1").arg(qint64(request.fetchLimit) + std::max(0, request.fetchOffset));
    }
    return sql;
}

// Whether rows read ahead are still what the stores would give the request now: each store searched
// is asked the same SELECT with the same bindings as then (another predicate, sort, limit or set of
// values read is another query), and none of those stores was written since.
bool readAheadStillHolds(const FetchReadAhead::Rows &ahead, PersistentStoreCoordinator &coordinator,
                         const FetchRequestBase &request, const EntityDescription *entity,
                         const QList<PersistentStore *> &stores, SlotMask leftOut, const QueryShape &shape)
{
    if (ahead.entityName != request.entityName || ahead.stores != stores || ahead.leftOut != leftOut)
        return false;
    // A fetch handed a copy of the request the rows were read for (the usual case) skips compiling its
    // SELECTs again only to compare them.
    const bool sameQuery = ahead.predicate.isSameParse(request.predicate) &&
                           ahead.sortDescriptors == request.sortDescriptors &&
                           ahead.fetchLimit == request.fetchLimit && ahead.fetchOffset == request.fetchOffset;
    for (qsizetype i = 0; !sameQuery && i < stores.size(); ++i) {
        auto select = storeSelect(stores[i], request);
        if (!select)
            return false;
        const QString columns = stores[i]->rowColumns(entity, select.value().builder.rootAlias(), leftOut);
        if (selectSql(select.value(), columns, select.value().condition, shape, request) != ahead.sql[size_t(i)] ||
            select.value().builder.bindings() != ahead.bindings[size_t(i)])
            return false;
    }
    auto lock = coordinator.lockStores();
    for (qsizetype i = 0; i < stores.size(); ++i) {
        if (!stores[i]->changeStamp().sameAs(ahead.stamps[size_t(i)]))
            return false;
    }
    return true;
}

}  // namespace

FetchReadAhead::FetchReadAhead() = default;
FetchReadAhead::~FetchReadAhead() = default;
FetchReadAhead::FetchReadAhead(FetchReadAhead &&) noexcept = default;
FetchReadAhead &FetchReadAhead::operator=(FetchReadAhead &&) noexcept = default;

int FetchReadAhead::rowCount() const
{
    return m_rows ? int(m_rows->rows.size()) : 0;
}

Result<FetchReadAhead> FetchReadAhead::read(PersistentStoreCoordinator &coordinator, const FetchRequestBase &request)
{
    return FetchPlanner::readAhead(coordinator, request);
}

Result<FetchReadAhead> FetchPlanner::readAhead(PersistentStoreCoordinator &coordinator, const FetchRequestBase &request)
{
    const EntityDescription *entity = coordinator.model().entity(request.entityName);
    if (!entity)
        return unknownEntityError(request.entityName);
    auto rows = std::make_unique<FetchReadAhead::Rows>();
    rows->entityName = request.entityName;
    rows->stores = storesForRequest(coordinator, request, entity);
    rows->leftOut = slotsLeftOut(entity, request);
    rows->predicate = request.predicate;
    rows->sortDescriptors = request.sortDescriptors;
    rows->fetchLimit = request.fetchLimit;
    rows->fetchOffset = request.fetchOffset;
    // The shape candidates() gives an object fetch when no context of the chain has unsaved changes.
    QueryShape shape;
    shape.sqlOrders = rows->stores.size() <= 1;
    shape.storesStopAtLimit = request.fetchLimit > 0;
    shape.orderInSql = shape.sqlOrders || shape.storesStopAtLimit ||
                       !SlotOrder::forDescriptors(entity, request.sortDescriptors);
    for (PersistentStore *store : std::as_const(rows->stores)) {
        auto select = storeSelect(store, request);
        if (!select)
            return select.error();
        const QString columns = store->rowColumns(entity, select.value().builder.rootAlias(), rows->leftOut);
        const QString sql = selectSql(select.value(), columns, select.value().condition, shape, request);
        rows->sql.push_back(sql);
        rows->bindings.push_back(select.value().builder.bindings());
        // The stamp first: whatever is committed after it makes the rows stale, whenever the reader's
        // snapshot begins. The rows come from a reader connection, so the coordinator's stays free;
        // without one, from the coordinator's under its lock.
        std::unique_lock<std::mutex> lock = coordinator.lockStores();
        rows->stamps.push_back(store->changeStamp());
        lock.unlock();
        PersistentStore::Reader reader = store->reader();
        if (!reader)
            lock.lock();
        // Many rows read once: through a map of the file, on whichever connection reads them, instead of
        // filling a page cache with pages no one reads again. Unmapped once the statement is reset.
        const PersistentStore::MappedReads mapped(request.readsManyRowsOnce ? store : nullptr, &reader);
        QString error;
        auto bound = boundFetchStatement(reader ? reader.statement(sql, &error) : store->statement(sql, &error), error,
                                         request.entityName, select.value().builder.bindings());
        if (!bound)
            return bound.error();
        const std::shared_ptr<SqliteStatement> statement = std::move(bound).value();
        const int run = int(rows->runEnds.size());
        const PersistentStore::RowReader rowReader = store->rowReader(entity, rows->leftOut);
        while (statement->step())
            rows->rows.push_back(ReadAheadRow{store->rowID(*statement, 0, entity), rowReader.read(*statement, 0), run});
        if (auto failure = finishFetchStatement(*statement, request.entityName))
            return *failure;
        rows->runEnds.push_back(rows->rows.size());
    }
    FetchReadAhead ahead;
    ahead.m_rows = std::move(rows);
    return ahead;
}

Result<std::vector<FetchCandidate>> FetchPlanner::candidates(const FetchRequestBase &request, Detail detail,
                                                             std::optional<int> *countOnly, FetchReadAhead *readAhead)
{
    const EntityDescription *entity = d.coordinator->model().entity(request.entityName);
    if (!entity)
        return unknownEntityError(request.entityName);
    const QList<PersistentStore *> stores = storesForRequest(*d.coordinator, request, entity);

    const PendingOverlay overlay(d, entity, request.includesPendingChanges);
    // Rows whose predicate key paths pass through objects the chain changed are decided in memory, as
    // the chain sees them; sort keys through such objects sort in memory.
    QList<QStringList> predicatePaths;
    collectKeyPaths(request.predicate.root(), predicatePaths);
    QList<QStringList> sortPaths;
    for (const SortDescriptor &descriptor : request.sortDescriptors)
        sortPaths << descriptor.keyPath.split(QLatin1Char('.'));
    const std::vector<Hop> hops = changedHops(entity, predicatePaths, overlay);
    const bool rowsInMemory = !hops.empty();
    // Each store's rows come sorted from SQL unless a sort key or the predicate has to be decided in
    // memory; the rows of several stores and the unsaved objects are then merged (runs, below).
    const bool rowsSortedInSql = !rowsInMemory && changedHops(entity, sortPaths, overlay).empty();
    // With one store and nothing unsaved, limit and offset stay in SQL as well.
    const bool sqlOrders = rowsSortedInSql && overlay.isEmpty() && stores.size() <= 1;
    // Otherwise rows whose sort keys are plain attributes are ordered here, straight from their typed
    // values, which costs far less than SQLite's sorter; except when each store can stop early at a limit.
    const bool readRows = detail != Detail::IDs || rowsInMemory;
    const bool storesStopAtLimit = rowsSortedInSql && overlay.isEmpty() && request.fetchLimit > 0;
    const std::optional<SlotOrder> slotOrder = readRows && !sqlOrders && !storesStopAtLimit
                                                   ? SlotOrder::forDescriptors(entity, request.sortDescriptors)
                                                   : std::nullopt;
    const bool orderInSql = rowsSortedInSql && !slotOrder;

    // Validate the predicate and sort keys even when no store is searched.
    PersistentStore *schemaStore = stores.isEmpty() ? d.coordinator->defaultStore(entity) : stores.first();
    if (!schemaStore)
        return makeError(StoreError::Code::UnknownEntity,
                         QStringLiteral("No store holds entity \"%1\"").arg(request.entityName));

    std::vector<FetchCandidate> candidates;
    // The unsaved objects, and the rows of a fetch that SQL limits, are known in advance (bounded: a
    // limit may be far beyond what the stores hold).
    size_t expected = size_t(overlay.pending().size());
    if (request.fetchLimit > 0 && (sqlOrders || storesStopAtLimit)) {
        const size_t perStore = size_t(request.fetchLimit) + (sqlOrders ? 0 : size_t(std::max(0, request.fetchOffset)));
        expected += perStore * size_t(std::max<qsizetype>(1, stores.size()));
    }
    candidates.reserve(std::min<size_t>(expected, 4096));
    const SlotMask leftOut = slotsLeftOut(entity, request);
    qint64 storeCount = 0;
    const bool countInSql = countOnly && overlay.isEmpty() && !rowsInMemory;
    ObjectSubjectCache subjects(d, overlay.pending(), overlay.deleted());
    std::vector<size_t> decideInMemory;  // rows whose key paths pass through changed objects
    std::vector<size_t> runEnds;         // where each store's rows end in `candidates`
    const QList<PersistentStore *> searched = stores.isEmpty() ? QList<PersistentStore *>{schemaStore} : stores;
    const QueryShape shape{orderInSql, sqlOrders, storesStopAtLimit};
    // Rows read ahead stand for the stores' rows when this fetch would have read them just so (no
    // unsaved change to lay over them, IDs and counts aside) and the stores are as they were then.
    const bool takesReadAhead = readAhead && readAhead->m_rows && detail == Detail::Rows && !countOnly &&
                                overlay.isEmpty() && rowsSortedInSql && !stores.isEmpty() &&
                                readAheadStillHolds(*readAhead->m_rows, *d.coordinator, request, entity, stores, leftOut, shape);
    if (takesReadAhead) {
        FetchReadAhead::Rows &ahead = *readAhead->m_rows;
        candidates.reserve(ahead.rows.size());
        for (ReadAheadRow &row : ahead.rows) {
            FetchCandidate candidate;
            candidate.id = row.id;
            candidate.run = row.run;
            candidate.object = d.objects.object(row.id);
            if (!candidate.object) {
                candidate.row = std::move(row.values);
                candidate.unregistered = true;
            }
            candidates.push_back(std::move(candidate));
        }
        runEnds = ahead.runEnds;
        readAhead->m_rows.reset();
    }
    for (PersistentStore *store : takesReadAhead ? QList<PersistentStore *>() : searched) {
        const bool validateOnly = stores.isEmpty();
        auto select = storeSelect(store, request);
        if (!select)
            return select.error();
        SqlQueryBuilder &builder = select.value().builder;
        QString condition = select.value().condition;
        if (validateOnly)
            break;
        // With hops, the first column says whether the row's key paths pass through a changed object;
        // such rows are selected whatever SQL thinks of the predicate.
        QStringList hopTerms;
        QStringList hopKeys;
        for (const Hop &hop : hops) {
            const QList<qint64> keys = overlay.changedRows(hop.entity, store);
            auto column = builder.columnForKeyPath(hop.prefix);
            if (keys.isEmpty() || !column)
                continue;
            hopKeys << jsonArray(keys);
            hopTerms << QStringLiteral("%1 IN (SELECT value FROM json_each(?%2))")
                            .arg(*column)
                            .arg(builder.bindings().size() + hopKeys.size());
        }
        const QString hopCondition = hopTerms.isEmpty() ? QStringLiteral("0") : hopTerms.join(QStringLiteral(" OR "));
        const int firstColumn = rowsInMemory ? 1 : 0;
        QString sql;
        if (countInSql) {
            sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(builder.fromClause(), condition);
        } else {
            QString columns = readRows ? store->rowColumns(entity, builder.rootAlias(), leftOut)
                                       : builder.rootAlias() + QStringLiteral(".\"Z_PK\"");
            if (rowsInMemory) {
                columns = QStringLiteral("(%1), %2").arg(hopCondition, columns);
                condition = QStringLiteral("(%1) OR (%2)").arg(condition, hopCondition);
            }
            sql = selectSql(select.value(), columns, condition, shape, request);
        }
        auto lock = d.coordinator->lockStores();
        // Unmapped once this store's rows are read and its statement reset.
        const PersistentStore::MappedReads mapped(request.readsManyRowsOnce ? store : nullptr);
        QString error;
        const QVariantList &bindings = builder.bindings();
        auto bound = boundFetchStatement(store->statement(sql, &error), error, request.entityName, bindings);
        if (!bound)
            return bound.error();
        const std::shared_ptr<SqliteStatement> statement = std::move(bound).value();
        const PersistentStore::RowReader rowReader = store->rowReader(entity, leftOut);
        for (int i = 0; i < hopKeys.size(); ++i)
            statement->bindText(static_cast<int>(bindings.size()) + i + 1, hopKeys[i]);
        while (statement->step()) {
            if (countInSql) {
                storeCount += statement->int64(0);
                continue;
            }
            const ObjectID id = store->rowID(*statement, firstColumn, entity);
            if (!overlay.isEmpty() && overlay.covers(id))
                continue;
            FetchCandidate candidate;
            candidate.id = id;
            candidate.run = static_cast<int>(runEnds.size());
            if (readRows) {
                if (detail != Detail::RowsAsStored)
                    candidate.object = d.objects.object(id);
                if (!candidate.object) {
                    candidate.row = rowReader.read(*statement, firstColumn);
                    candidate.unregistered = detail != Detail::RowsAsStored;
                }
            }
            if (rowsInMemory && statement->int64(0) != 0)
                decideInMemory.push_back(candidates.size());  // once the stores are unlocked
            else if (detail == Detail::IDs)
                candidate = FetchCandidate{candidate.id, nullptr, nullptr, RowValues(), nullptr, candidate.run};
            candidates.push_back(std::move(candidate));
        }
        if (auto failure = finishFetchStatement(*statement, request.entityName))
            return *failure;
        runEnds.push_back(candidates.size());
    }
    if (!decideInMemory.empty()) {
        const SlotMask predicateSlots = slotsNamedByPredicate(entity, request.predicate.root());
        // Held objects missing a value the predicate names read what they left out, together.
        QList<std::shared_ptr<ManagedObject>> unloaded;
        for (size_t index : decideInMemory) {
            const FetchCandidate &candidate = candidates[index];
            if (candidate.object && (internals(candidate.object).unloadedSlots & predicateSlots))
                unloaded.append(candidate.object);
        }
        d.loadUnloadedSlotsOfMany(unloaded);
        std::vector<const ObjectSubjectCache::Subject *> deciding;
        deciding.reserve(decideInMemory.size());
        for (size_t index : decideInMemory) {
            FetchCandidate &candidate = candidates[index];
            if (candidate.object)
                d.loadUnloadedSlots(candidate.object.get(), predicateSlots);
            const SlotValues *values = candidate.object ? &internals(candidate.object).values : &candidate.row.values;
            deciding.push_back(subjects.subject(candidate.id, values));
        }
        // The objects the predicate's key paths lead to are read together, not one query each.
        subjects.prefetchAlong(deciding, predicatePaths);
        std::vector<bool> rejected(candidates.size(), false);
        for (size_t i = 0; i < decideInMemory.size(); ++i) {
            const size_t index = decideInMemory[i];
            FetchCandidate &candidate = candidates[index];
            rejected[index] = !request.predicate.evaluate(*deciding[i]);
            if (detail == Detail::IDs)
                candidate = FetchCandidate{candidate.id, nullptr, nullptr, RowValues(), nullptr, candidate.run};
        }
        size_t kept = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (!rejected[i])
                candidates[kept++] = std::move(candidates[i]);
        }
        candidates.resize(kept);
    }

    if (countInSql) {
        qint64 count = std::max<qint64>(0, storeCount - std::max(0, request.fetchOffset));
        if (request.fetchLimit > 0)
            count = std::min<qint64>(count, request.fetchLimit);
        *countOnly = static_cast<int>(count);
        return candidates;
    }

    if (!overlay.pending().isEmpty()) {
        // Each unsaved object is placed by the rule of the context holding it (locked by the overlay).
        std::vector<std::pair<ManagedObjectContext *, std::unique_ptr<Placement>>> placements;
        auto placementIn = [&placements](ManagedObjectContext *context) -> Placement & {
            for (auto &[owner, placement] : placements) {
                if (owner == context)
                    return *placement;
            }
            placements.emplace_back(context, std::make_unique<Placement>(ManagedObjectContext::Private::of(*context)));
            return *placements.back().second;
        };
        for (const ManagedObject *object : overlay.pendingInOrder()) {
            const auto &state = internals(object);
            ManagedObject *mutableObject = const_cast<ManagedObject *>(object);
            PersistentStore *store = placementIn(state.context()).storeFor(mutableObject);
            if (store && !stores.contains(store))
                continue;
            if (!store && !request.affectedStores.isEmpty())
                continue;
            if (!request.predicate.isAlwaysTrue() && !request.predicate.evaluate(*subjects.subject(state.id, &state.values)))
                continue;
            FetchCandidate candidate;
            candidate.id = state.id;
            if (state.context() == &d.q)
                candidate.object = mutableObject->shared_from_this();
            else
                candidate.pending = object;
            candidate.assignedStore = state.assignedStore();
            candidate.run = static_cast<int>(runEnds.size());
            candidates.push_back(std::move(candidate));
        }
    }
    runEnds.push_back(candidates.size());  // the unsaved objects: the last run

    if (!sqlOrders) {
        if (!request.sortDescriptors.isEmpty()) {
            if (slotOrder)
                sortBySlots(candidates, *slotOrder, static_cast<int>(runEnds.size()) - 1, d);
            else if (orderInSql)
                mergeSortedRuns(candidates, runEnds, request.sortDescriptors, subjects);
            else
                sortCandidates(candidates, 0, candidates.size(), request.sortDescriptors, subjects);
        }
        const size_t offset = static_cast<size_t>(std::max(0, request.fetchOffset));
        if (offset > 0)
            candidates.erase(candidates.begin(), candidates.begin() + std::min(offset, candidates.size()));
        if (request.fetchLimit > 0 && candidates.size() > static_cast<size_t>(request.fetchLimit))
            candidates.resize(request.fetchLimit);
    }
    if (countOnly)
        *countOnly = static_cast<int>(candidates.size());
    // Rows of ancestors' objects are copied now, while their contexts are locked.
    for (FetchCandidate &candidate : candidates) {
        if (candidate.pending && detail != Detail::IDs)
            candidate.row = RowValues{internals(candidate.pending).values, internals(candidate.pending).version,
                                      internals(candidate.pending).unloadedSlots};
        candidate.pending = nullptr;
    }
    return candidates;
}

}  // namespace store
