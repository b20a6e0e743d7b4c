// Why taking the child's values is sound: every write of a row raises its Z_OPT (saves, batch deletes'
// nullify, replayed saves), and versions only grow. An object marked committedIsStoredRow holds, in its
// stored slots, the row of its `version`; values loaded later (left-out and external attributes) come
// from the store when they are loaded, so if the row had moved on by then its version differs now too.
// Equal versions therefore mean equal stored values, and the parent gets exactly what a read would give.
#include "platform/store/ParentReadAhead_p.h"

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

namespace store {

namespace {

constexpr size_t kVersionKeysPerQuery = 256;

// A child's committed values as a read of their row gives them: transient attributes at their defaults.
void resetTransientSlots(SlotValues &values, const EntityDescription *entity)
{
    const SlotValues &defaults = entity->defaultValues();
    for (const auto &attribute : entity->attributes()) {
        if (attribute.isTransient)
            values.copySlot(attribute.slot, defaults);
    }
}

// The row a read of the store gives for a child's object whose committed values are that row.
RowValues storedRowOf(const ManagedObject::Internals &state)
{
    RowValues row{state.change()->committed, state.version, {}, true};
    resetTransientSlots(row.values, state.entity());
    return row;
}

// Z_OPT of each of `keys` (sorted, unique) that still has a row; nothing when the query cannot run.
std::optional<std::unordered_map<qint64, qint64>> rowVersions(PersistentStore &store, const EntityDescription *entity,
                                                              const std::vector<qint64> &keys)
{
    std::unordered_map<qint64, qint64> versions;
    versions.reserve(keys.size());
    const QString head = QStringLiteral("SELECT \"Z_PK\", \"Z_OPT\" FROM %1 WHERE \"Z_PK\" IN (")
                             .arg(PersistentStore::quoted(PersistentStore::tableName(entity)));
    for (size_t first = 0; first < keys.size(); first += kVersionKeysPerQuery) {
        const size_t count = std::min(kVersionKeysPerQuery, keys.size() - first);
        QString sql = head;
        for (size_t i = 0; i < count; ++i)
            sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        sql += QLatin1Char(')');
        const std::shared_ptr<SqliteStatement> statement = store.statement(sql);
        if (!statement)
            return std::nullopt;
        for (size_t i = 0; i < count; ++i)
            statement->bindInt64(int(i) + 1, keys[first + i]);
        while (statement->step())
            versions.emplace(statement->int64(0), statement->int64(1));
        const bool failed = statement->failed();
        statement->reset();
        if (failed)
            return std::nullopt;
    }
    return versions;
}

}  // namespace

std::vector<std::shared_ptr<ManagedObject>> ParentReadAhead::read()
{
    if (m_parent.parentContext())
        return {};
    // Rows to read whole, and rows the child may hand over, per store and entity.
    std::vector<ObjectID> toRead;
    std::map<std::pair<PersistentStore *, const EntityDescription *>, std::vector<const ManagedObject *>> handOver;
    for (const auto *list : {&m_child.changes.updated(), &m_child.changes.deleted()}) {
        for (const auto &object : *list) {
            const auto &state = internals(object);
            const ObjectID id = m_parent.objects.resolveAlias(state.id);
            if (!id.isValid() || id.isTemporaryID() || !id.persistentStore() || m_parent.objects.object(id))
                continue;
            if (state.committedIsStoredRow && state.change() && id == state.id)
                handOver[{id.persistentStore(), id.entity()}].push_back(object.get());
            else
                toRead.push_back(id);
        }
    }

    std::vector<std::shared_ptr<ManagedObject>> kept;
    if (!handOver.empty()) {
        std::vector<std::pair<const ManagedObject *, RowValues>> taken;
        {
            auto lock = m_parent.coordinator->lockStores();
            for (auto &[where, objects] : handOver) {
                auto [store, entity] = where;
                std::vector<qint64> keys;
                keys.reserve(objects.size());
                for (const ManagedObject *object : objects)
                    keys.push_back(internals(object).id.primaryKey());
                std::sort(keys.begin(), keys.end());
                keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
                const auto versions = rowVersions(*store, entity, keys);
                for (const ManagedObject *object : objects) {
                    const auto &state = internals(object);
                    bool current = false;
                    if (versions) {
                        const auto found = versions->find(state.id.primaryKey());
                        current = found != versions->end() && found->second == state.version;
                    }
                    if (current)
                        taken.emplace_back(object, storedRowOf(state));
                    else
                        toRead.push_back(state.id);  // changed or gone meanwhile: read as it is now
                }
            }
        }
        kept.reserve(taken.size());
        m_handedOver.reserve(taken.size());
        for (auto &[object, row] : taken) {
            kept.push_back(m_parent.materialize(internals(object).id, std::move(row), nullptr));
            m_handedOver.emplace(object, kept.back().get());
        }
    }
    std::vector<std::shared_ptr<ManagedObject>> read = m_parent.prefetchRows(toRead);
    kept.insert(kept.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return kept;
}

std::optional<SlotValues> ParentReadAhead::takeCommitted(ManagedObject *childObject, const ManagedObject *parentObject)
{
    const auto found = m_handedOver.find(childObject);
    if (found == m_handedOver.end() || found->second != parentObject
        || internals(parentObject).state != ManagedObject::State::Unchanged)
        return std::nullopt;
    m_handedOver.erase(found);
    auto &state = internals(childObject);
    SlotValues committed = std::move(state.change()->committed);
    resetTransientSlots(committed, state.entity());
    return committed;
}

}  // namespace store
