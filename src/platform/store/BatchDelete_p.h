// Internal to platform/store: deleting rows in SQL without loading them.
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectID.h"
#include "platform/store/StoreError.h"

#include <QList>

namespace store {

class PersistentStoreCoordinator;

// Deletes the rows of an entity that match a request's predicate, in all of its stores (or the request's
// affected stores), in one save through the coordinator. Returns the deleted rows' IDs.
class BatchDelete {
public:
    explicit BatchDelete(PersistentStoreCoordinator &coordinator) : m_coordinator(coordinator) {}

    Result<QList<ObjectID>> execute(const FetchRequestBase &request);

private:
    PersistentStoreCoordinator &m_coordinator;
};

}  // namespace store
