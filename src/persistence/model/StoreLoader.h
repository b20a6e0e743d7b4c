#pragma once

#include "persistence/model/PersistenceError.h"

#include <QString>

#include <memory>

namespace store {
class Model;
class PersistentStore;
class PersistentStoreCoordinator;
}  // namespace store

namespace persistence {

// The coordinator with the three stores open. The store pointers are owned by the coordinator.
struct LoadedStores {
    std::shared_ptr<store::PersistentStoreCoordinator> coordinator;
    store::PersistentStore *cloud = nullptr;
    store::PersistentStore *shared = nullptr;
    store::PersistentStore *local = nullptr;
};

// Opens (or creates) "cloud.sqlite", "shared.sqlite" and "local.sqlite" in `folder` (created when
// missing) with their configurations. The first file that cannot be opened ends the loading with a
// StoreLoadFailed error that begins "Could not load persistent stores. " and names the file; that file
// and the others are left exactly as they were (nothing is deleted or rewritten to recover). The
// application shows the message and exits with a non-zero status.
Result<LoadedStores> loadPersistentStores(std::shared_ptr<const store::Model> model, const QString &folder);

}  // namespace persistence
