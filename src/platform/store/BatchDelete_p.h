// Internal to platform/store: deleting rows in SQL without loading them.
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectID.h"
#include "platform/store/StoreError.h"

#include <QList>

#include <memory>

namespace store {

class PersistentStoreCoordinator;
struct SaveChanges;

// Deletes the rows of an entity that match a request's predicate, in all of its stores (or the request's
// affected stores), in one save through the coordinator, applying the delete rules as a context would:
// cascade deletes the related rows too, nullify clears the references other rows hold to deleted ones
// (also references without an inverse), and deny fails the whole batch (DeleteDenied) while a related
// row that is not deleted remains. Every deleted and nullified row gets its change-log entry.
class BatchDelete {
public:
    explicit BatchDelete(PersistentStoreCoordinator &coordinator) : m_coordinator(coordinator) {}

    struct Outcome {
        QList<ObjectID> matched;               // the rows the request matched
        std::shared_ptr<SaveChanges> changes;  // every deleted row, and the rows nullify changed
    };
    Result<Outcome> execute(const FetchRequestBase &request);

private:
    PersistentStoreCoordinator &m_coordinator;
};

}  // namespace store
