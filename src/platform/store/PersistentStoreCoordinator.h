#pragma once

#include "platform/store/PersistentStore.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace store {

class Model;

// The model and its store files. Contexts without a parent save into it. Every use of a store's
// connection happens under the coordinator's lock, so stores are never used by two threads at once.
class PersistentStoreCoordinator : public std::enable_shared_from_this<PersistentStoreCoordinator> {
public:
    explicit PersistentStoreCoordinator(std::shared_ptr<const Model> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator &) = delete;
    PersistentStoreCoordinator &operator=(const PersistentStoreCoordinator &) = delete;

    const Model &model() const;
    std::shared_ptr<const Model> sharedModel() const;

    // Opens (or creates) the file of a configuration. Changes that a crash left half-applied across
    // stores are completed as soon as every store they concern is open.
    Result<PersistentStore *> addPersistentStore(const QString &configuration, const QString &path);
    QList<PersistentStore *> persistentStores() const;
    PersistentStore *persistentStore(const QString &configuration) const;
    PersistentStore *persistentStoreWithIdentifier(const QString &identifier) const;
    // The first store, in the order they were added, whose configuration holds the entity.
    PersistentStore *defaultStore(const EntityDescription *entity) const;

    // Held by whoever uses a store's connection directly (the store's own parts take it themselves).
    std::unique_lock<std::mutex> lockStores() const;

    // The coordinator's state and what contexts call of it, in PersistentStoreCoordinator_p.h.
    struct Private;

private:
    std::unique_ptr<Private> d;
};

}  // namespace store
