// Internal to platform/store: the coordinator's state and the calls contexts make of it. Not for other
// libraries.
#pragma once

#include "platform/store/PersistentStoreCoordinator.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace store {

class ManagedObjectContext;
struct SaveChanges;

struct PersistentStoreCoordinator::Private {
    explicit Private(std::shared_ptr<const Model> model) : model(std::move(model)) {}

    static Private &of(PersistentStoreCoordinator &coordinator) { return *coordinator.d; }

    quint64 nextTemporaryId() { return nextTemporary.fetch_add(1, std::memory_order_relaxed); }

    // Writes one save into `stores` (in the order they were added; see the protocol at the top of
    // PersistentStoreCoordinator.cpp) under the store lock: opens a transaction on each, runs `work`
    // (which issues the SQL), then commits. On failure every file is left as it was.
    Result<void> write(const QList<PersistentStore *> &stores, const std::function<Result<void>()> &work);
    // Completes saves whose part in another store a crash or a failed commit lost. Under the store lock.
    Result<void> completeInterruptedTransactions();

    void registerRootContext(const std::shared_ptr<ManagedObjectContext> &context);
    void unregisterRootContext(const ManagedObjectContext *context);
    // Whether another root context merges saves automatically (so saves snapshot their changes).
    bool hasMergingRootContexts(const ManagedObjectContext *except) const;
    // Hands a root save on to the other root contexts (those that do not merge take only the IDs).
    void broadcastRootSave(const ManagedObjectContext *source, const std::shared_ptr<const SaveChanges> &changes);

    const std::shared_ptr<const Model> model;
    mutable std::mutex storeMutex;
    std::vector<std::unique_ptr<PersistentStore>> openStores;  // Guarded by `storeMutex`.
    std::atomic<quint64> nextTemporary{1};
    mutable std::mutex contextsMutex;
    // Guarded by `contextsMutex`.
    std::vector<std::pair<const ManagedObjectContext *, std::weak_ptr<ManagedObjectContext>>> rootContexts;
};

}  // namespace store
