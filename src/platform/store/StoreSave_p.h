// Internal to platform/store: the save of a root context into its stores.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <functional>
#include <vector>

namespace store {

class SqliteStatement;

// Saves a root context's changes into the stores in one coordinator write: plans which store each
// inserted object goes to and which stores the save touches, writes inserts, version-guarded updates
// (resolving rows changed underneath by the merge policy) and deletes, each with its entry in the store's
// change log (ChangeLog.h), and once committed brings the
// objects in line (permanent IDs, versions, Unchanged), notifies observers and hands the permanent IDs
// and value snapshots to the contexts that hear of the save. Either all changes are saved or none.
// Callers hold the context's lock.
class StoreSave {
public:
    explicit StoreSave(ManagedObjectContext::Private &context) : d(context) {}

    // `committed`, when given, runs once the stores committed, before the objects are brought in line.
    Result<void> save(const std::function<void()> &committed = {});

private:
    // A row changed underneath and merged by the policy: the values written and their version.
    struct Resolved {
        ManagedObject *object;
        SlotValues values;
        qint64 version;
    };

    Result<void> plan();
    Result<void> write();
    Result<void> writeInserts();
    Result<void> writeUpdates();
    Result<void> writeDeletes();
    // Binds every stored slot, or with `only` just those slots (ascending), in the order of the columns.
    Result<int> bindValues(SqliteStatement &statement, int position, const EntityDescription *entity,
                           const SlotValues &values, const std::vector<int> *only = nullptr);
    // The permanent ID an object inserted in this save takes, or an invalid ID.
    ObjectID permanentFor(const ObjectID &temporary);
    ObjectID insertedID(size_t index) const;
    // The transaction author of the object's change, as its change log entry keeps it.
    const QString &authorOf(const ManagedObject *object) const;
    void finish();

    // Whether the save's changes to the store go into its change log.
    bool logs(const PersistentStore *store) const { return !m_unlogged.contains(store); }

    ManagedObjectContext::Private &d;
    MergePolicy m_policy = MergePolicy::Error;
    std::vector<PersistentStore *> m_insertedStores;  // by position in the inserted list
    // By position in the inserted list: the primary key each takes in its store (of m_insertedStores).
    std::vector<qint64> m_insertedKeys;
    QList<PersistentStore *> m_stores;                // touched, in the coordinator's order
    std::vector<qint64> m_newVersions;                // by position in the updated list
    std::vector<bool> m_vanished;                     // by position in the updated list
    std::vector<Resolved> m_resolved;
    QSet<const PersistentStore *> m_unlogged;  // stores whose own entries the save settles
    ObjectID m_lastTemporary;
    ObjectID m_lastPermanent;
};

}  // namespace store
