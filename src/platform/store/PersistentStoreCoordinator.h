#pragma once

#include "platform/store/PersistentStore.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace store {

class Model;
class ManagedObjectContext;
struct SaveChanges;

// The model and its store files. Contexts without a parent save into it. Every use of a store's
// connection happens under the coordinator's lock, so stores are never used by two threads at once.
class PersistentStoreCoordinator : public std::enable_shared_from_this<PersistentStoreCoordinator> {
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const Model> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator &) = delete;
    PersistentStoreCoordinator &operator=(const PersistentStoreCoordinator &) = delete;

    const Model &model() const { return *m_model; }
    std::shared_ptr<const Model> sharedModel() const { return m_model; }

    // Opens (or creates) the file of a configuration. Changes that a crash left half-applied across
    // stores are completed as soon as every store they concern is open.
    Result<PersistentStore *> addPersistentStore(const QString &configuration, const QString &path);
    QList<PersistentStore *> persistentStores() const;
    PersistentStore *persistentStore(const QString &configuration) const;
    PersistentStore *persistentStoreWithIdentifier(const QString &identifier) const;
    // The first store, in the order they were added, whose configuration holds the entity.
    PersistentStore *defaultStore(const EntityDescription *entity) const;

    quint64 nextTemporaryId() { return m_nextTemporaryId.fetch_add(1, std::memory_order_relaxed); }

    // ---- used by contexts ----
    std::unique_lock<std::mutex> lockStores() const { return std::unique_lock<std::mutex>(m_storeMutex); }
    // Writes one save into `stores` under the store lock: opens a transaction on each, runs `work` (which
    // issues the SQL), then commits. With several stores the SQL of all but the first is also recorded in
    // the first, whose commit decides the save; a crash before the others commit is completed when the
    // stores are next opened. On failure every transaction is rolled back.
    Result<void> write(const QList<PersistentStore *> &stores, const std::function<Result<void>()> &work);

    void registerRootContext(const std::shared_ptr<ManagedObjectContext> &context);
    void unregisterRootContext(const ManagedObjectContext *context);
    // Whether another root context merges saves automatically (so saves snapshot their changes).
    bool hasMergingRootContexts(const ManagedObjectContext *except) const;
    // Hands a root save on to the other root contexts that merge changes automatically.
    void broadcastRootSave(const ManagedObjectContext *source,
                           const std::shared_ptr<const SaveChanges> &changes);

private:
    // Under the store lock.
    Result<void> completeInterruptedTransactions();

    std::shared_ptr<const Model> m_model;
    std::vector<std::unique_ptr<PersistentStore>> m_stores;
    mutable std::mutex m_storeMutex;
    std::atomic<quint64> m_nextTemporaryId{1};
    mutable std::mutex m_contextsMutex;
    std::vector<std::pair<const ManagedObjectContext *, std::weak_ptr<ManagedObjectContext>>> m_rootContexts;
};

}  // namespace store
